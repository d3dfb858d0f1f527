#!/usr/bin/env bash
# A new player solves a shipped puzzle, which starts scrambled, to
# Congratulations with the mouse and the arrow keys alone. The planner
# (rondix_plan_solve) works the moves out from the puzzle's shipped files
# on its own copy of the ball; the game then gets them as real X input:
# pointer moves in steps of a few pixels, presses and releases of the left
# button, wheel steps, and arrow keys, after each of which the world's turn
# is let run out.
#   run_rondix_solve_test.sh <rondix> <planner> <puzzle file> [folder to keep the screenshots in]
set -u
RONDIX=$1
PLANNER=$2
PUZZLE=$3
SHOTS=${4:-}
# shellcheck source=game_session.sh
source "$(dirname "$0")/game_session.sh"
needs "$(dirname "$RONDIX")/data/puzzles/$PUZZLE"
own_display

HOME1=$WORK/home
mkdir -p "$HOME1"
planned=$SECONDS
"$PLANNER" "$(dirname "$RONDIX")/data" "$PUZZLE" >"$WORK/plan" 2>"$WORK/plan.err" ||
  fail "the planner found no solve: $(tail -n 3 "$WORK/plan.err")"
joins=$(sed -n 's/^joins //p' "$WORK/plan")
echo "plan ($((SECONDS - planned)) s): $(grep -c '^down' "$WORK/plan") drags, $(grep -c '^wheel' "$WORK/plan")" \
  "wheel steps, $(grep -c '^key' "$WORK/plan") world turns, $(grep -c '^move' "$WORK/plan") pointer moves," \
  "$joins joins"

# The puzzle named on the command line opens at once, scrambled.
launch "$HOME1" "$PUZZLE"
wait_settled ball "the puzzle did not settle after its build"
grep -q "Snapped='0' " "$HOME1/.local/share/Rondix/puzzles/${PUZZLE%.rxp}.rxs" ||
  fail "the puzzle's first progress file was not seeded"
started=$SECONDS
while read -r what a b; do
  case $what in
    move) xdotool mousemove --window "$WID" "$a" "$b" 2>/dev/null ;;
    down) xdotool mousedown 1 2>/dev/null ;;
    up) xdotool mouseup 1 2>/dev/null ;;
    wheel) xdotool click "$a" 2>/dev/null ;;
    key)
      key "$a"
      wait_settled turned "the world's turn did not end"
      ;;
  esac
done <"$WORK/plan"
shot_until done "no Congratulations after the last move" congratulated
echo "ok: solved to Congratulations in $((SECONDS - started)) s of play"
key ctrl+q
finish
echo "all passed"
