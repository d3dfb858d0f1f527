#!/usr/bin/env bash
# The player's progress as the real game keeps it: a join made in play is
# in the progress file soon after, so a game killed then (no quit, no
# switch) has lost nothing; and a game without a data folder writes no
# progress anywhere, not into the folder it was started from either.
#   run_rondix_progress_test.sh <rondix> [folder to keep the screenshots in]
set -u
RONDIX=$1
SHOTS=${2:-}
SEED=$(dirname "$RONDIX")/data
PUZZLE=EarthDay.8
# shellcheck source=game_session.sh
source "$(dirname "$0")/game_session.sh"
needs "$SEED/puzzles/$PUZZLE.rxp" "$SEED/puzzles/$PUZZLE.rxs"

BALL=600x400+100+150

# 1. The puzzle opens one join short; a Ctrl-click makes the last join. The
#    progress file holds it while the game still runs, and a kill (no quit
#    runs) leaves it there, whole.
HOME1=$WORK/home
DATA=$HOME1/.local/share/Rondix
PROGRESS=$DATA/puzzles/$PUZZLE.rxs
mkdir -p "$DATA/puzzles"
one_join_short "$SEED/puzzles/$PUZZLE.rxs" "$PROGRESS"
grep -q "Snapped='0' " "$PROGRESS" || fail "the made progress file does not start with no joins"
launch_at_corner "$HOME1" "$PUZZLE.rxp"
shot_until restored "the stored puzzle was not opened at once" dark 400x200+200+150 0.75
wait_settled restored "the stored puzzle did not settle" $BALL
xdotool mousemove --window "$WID" 400 150 2>/dev/null
ctrl_click completed "no Congratulations after the last join" congratulated
wait_file "the last join was not written while the game ran" "$PROGRESS" "Snapped='7' "
kill -KILL "$PID"
wait "$PID" 2>/dev/null
PID=""
tail -n 1 "$PROGRESS" | grep -q '^</JigsawPuzzle3D>$' || fail "the progress file is not whole: $(tail -c 200 "$PROGRESS")"
! grep -q "XX='0.995'" "$PROGRESS" || fail "the progress file still has the piece turned away"
echo "ok: a join is in the progress file soon after it is made, and a killed game keeps it"

# 2. No data folder (XDG_DATA_HOME inside a folder that takes no new
#    folder): the game says settings and progress will not be saved, and
#    a drag and the quit leave the folder it was started from as it was,
#    although that folder holds the puzzle's "puzzles/".
LOCKED_FOLDER=$WORK/locked
mkdir -p "$LOCKED_FOLDER" "$WORK/content/puzzles"
cp "$SEED/puzzles/$PUZZLE.rxp" "$WORK/content/puzzles/"
read_only "$LOCKED_FOLDER"
if [[ -z $LOCKED ]]; then
  echo "skipped: no read-only folder can be made here"
else
  START_CONTENT=$WORK/content launch_at_corner "xdg=$LOCKED_FOLDER/data" "$PUZZLE.rxp"
  wait_file "no message about the missing data folder" "$WORK/err" "settings and progress will not be saved"
  shot_until ball "the puzzle did not open" dark 400x200+200+150 0.75
  wait_settled ball "the puzzle did not settle" $BALL
  drag_piece 8
  shot_until dragged "dragging a piece moved nothing" changed ball $BALL 10000
  key ctrl+q
  finish
  writable "$LOCKED_FOLDER"
  left=$(cd "$WORK/start" && find . | sort | tr '\n' ' ')
  [[ $left == ". ./puzzles ./puzzles/$PUZZLE.rxp " ]] || fail "files written without a data folder: $left"
  echo "ok: without a data folder no progress is written"
fi
echo "all passed"
