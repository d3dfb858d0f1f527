#!/usr/bin/env bash
# A new player solves a shipped puzzle, which starts scrambled, to
# Congratulations with the mouse and the arrow keys alone. The planner
# (rondix_plan_solve) works the moves out from the puzzle's shipped files
# on its own copy of the ball; the game then gets them as real X input:
# pointer moves in steps of a few pixels, presses and releases of the left
# button, wheel steps, and arrow keys, after each of which the world's turn
# is let run out. Once Congratulations shows, the puzzle's progress file
# must count every join the planner made.
#   run_rondix_solve_test.sh <rondix> <planner> <puzzle file> [folder to keep the screenshots in]
# With RONDIX_SLOW_FSYNC naming the slow_fsync library, the game (and it
# alone) runs with that library preloaded: every flush to the disk takes
# RONDIX_FSYNC_SECONDS longer.
# A failing solve keeps its folder (the plan and the planner's account of
# each drag, the input sent, the game's home and last screenshots) and
# tells how many joins the progress file counts.
set -u
RONDIX=$1
PLANNER=$2
PUZZLE=$3
SHOTS=${4:-}
# shellcheck source=game_session.sh
KEEP_WORK_ON_FAILURE=1
source "$(dirname "$0")/game_session.sh"
own_display
needs "$(dirname "$RONDIX")/data/puzzles/$PUZZLE"

HOME1=$WORK/home
mkdir -p "$HOME1"
planned=$SECONDS
"$PLANNER" "$(dirname "$RONDIX")/data" "$PUZZLE" >"$WORK/plan" 2>"$WORK/plan.err" ||
  fail "the planner found no solve: $(tail -n 3 "$WORK/plan.err")"
joins=$(sed -n 's/^joins //p' "$WORK/plan")
echo "plan ($((SECONDS - planned)) s): $(grep -c '^down' "$WORK/plan") drags, $(grep -c '^wheel' "$WORK/plan")" \
  "wheel steps, $(grep -c '^key' "$WORK/plan") world turns, $(grep -c '^move' "$WORK/plan") pointer moves," \
  "$joins joins"

if [[ -n ${RONDIX_SLOW_FSYNC:-} ]]; then
  [[ -f $RONDIX_SLOW_FSYNC ]] || fail "no library $RONDIX_SLOW_FSYNC to preload"
  GAME_ENV=("LD_PRELOAD=$RONDIX_SLOW_FSYNC" "RONDIX_FSYNC_SECONDS=${RONDIX_FSYNC_SECONDS:-1.5}")
  # The data folder holds the shipped content already, as an earlier start
  # left it: the first start's copy of it (two flushes a file) is not what
  # this solve is about.
  mkdir -p "$HOME1/.local/share/Rondix"
  cp -R "$(dirname "$RONDIX")/data/." "$HOME1/.local/share/Rondix/"
fi

PROGRESS=$HOME1/.local/share/Rondix/puzzles/${PUZZLE%.rxp}.rxs
# told_joins: how many joins the progress file counts, beside the plan's.
told_joins() {
  progress_snapped "$PROGRESS" "$joins"
  local sent
  sent=$(wc -l <"$WORK/sent" 2>/dev/null)
  echo "$SAW; the plan makes $joins; ${sent:-none} of its $(wc -l <"$WORK/plan") lines were sent"
}
ON_FAILURE=told_joins

# The puzzle named on the command line opens at once, scrambled.
launch "$HOME1" "$PUZZLE"
if [[ -n ${RONDIX_SLOW_FSYNC:-} ]]; then
  grep -qF "$(basename "$RONDIX_SLOW_FSYNC")" "/proc/$PID/maps" || fail "the game runs without the slow flushes"
  echo "every flush of the game to the disk takes ${RONDIX_FSYNC_SECONDS:-1.5} s longer"
fi
wait_ball ball "the puzzle did not settle after its build"
wait_until "the puzzle's first progress file was not seeded" progress_snapped "$PROGRESS" 0
# The plan's input comes much faster than a game held up on a busy machine
# takes it, and SDL drops what is more than 127 events behind: after every
# PACED events sent the game is let catch up.
PACED=30
unpaced=0
# paced <events>: that many events were sent.
paced() {
  unpaced=$((unpaced + $1))
  if ((unpaced >= PACED)); then
    wait_caught_up "the game did not take the input sent (line $(wc -l <"$WORK/sent") of the plan)"
    unpaced=0
  fi
}
started=$SECONDS
: >"$WORK/sent"
while read -r what a b; do
  echo "$what $a $b" >>"$WORK/sent"
  case $what in
    move) xdotool mousemove --window "$WID" "$a" "$b" 2>/dev/null; paced 1 ;;
    down) xdotool mousedown 1 2>/dev/null; paced 1 ;;
    up) xdotool mouseup 1 2>/dev/null; paced 1 ;;
    wheel) xdotool click "$a" 2>/dev/null; paced 2 ;;
    key)
      turn_world "$a" "the world's turn by $a"
      unpaced=0
      ;;
  esac
done <"$WORK/plan"
shot_until done "no Congratulations after the last move" congratulated
echo "ok: solved to Congratulations in $((SECONDS - started)) s of play"
wait_until "the progress file does not count the $joins joins made" progress_snapped "$PROGRESS" "$joins"
echo "ok: the progress file counts the $joins joins"
key ctrl+q
finish
progress_snapped "$PROGRESS" "$joins" || fail "after the game ended, $SAW of $joins"
echo "all passed"
