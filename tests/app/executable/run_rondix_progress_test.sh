#!/usr/bin/env bash
# The player's progress as the real game keeps it: a join made in play and
# a piece turned by the arrow keys are in the progress file soon after, so
# a game killed then (no quit, no switch) has lost nothing; and a game
# without a data folder writes no progress anywhere, not into the folder it
# was started from either.
#   run_rondix_progress_test.sh <rondix> [folder to keep the screenshots in]
set -u
RONDIX=$1
SHOTS=${2:-}
SEED=$(dirname "$RONDIX")/data
PUZZLE=EarthDay.8
# shellcheck source=game_session.sh
source "$(dirname "$0")/game_session.sh"
own_display
needs "$SEED/puzzles/$PUZZLE.rxp" "$SEED/puzzles/$PUZZLE.rxs"

BALL=600x400+100+150

# 1. The puzzle opens one join short; a Ctrl-click makes the last join. The
#    progress file holds it while the game still runs, and a kill (no quit
#    runs) leaves it there, whole.
HOME1=$WORK/home
DATA=$HOME1/.local/share/Rondix
PROGRESS=$DATA/puzzles/$PUZZLE.rxs
last_join "$HOME1" "$SEED/puzzles/$PUZZLE.rxs" "$PUZZLE.rxp"
wait_file "the last join was not written while the game ran" "$PROGRESS" "Snapped='7' "
kill -KILL "$PID"
wait "$PID" 2>/dev/null
PID=""
tail -n 1 "$PROGRESS" | grep -q '^</JigsawPuzzle3D>$' || fail "the progress file is not whole: $(tail -c 200 "$PROGRESS")"
! grep -q "XX='0.995'" "$PROGRESS" || fail "the progress file still has the piece turned away"
echo "ok: a join is in the progress file soon after it is made, and a killed game keeps it"

# 2. A piece turned by the arrow keys: Tab moves the keyboard focus from the
#    ball to the first piece's rotator, whose Right arrow then turns that
#    piece. The turn is in the progress file once it has ended, with no
#    other change to write it; after a kill the game opens with the piece
#    turned.
HOME2=$WORK/home2
PROGRESS2=$HOME2/.local/share/Rondix/puzzles/$PUZZLE.rxs
mkdir -p "$(dirname "$PROGRESS2")"
cp "$SEED/puzzles/$PUZZLE.rxs" "$PROGRESS2"
cp "$PROGRESS2" "$WORK/before-turn.rxs"
launch_at_corner "$HOME2" "$PUZZLE.rxp"
shot_until unturned "the stored puzzle was not opened at once" dark 400x200+200+150 0.75
wait_still unturned "the stored puzzle did not settle" $BALL
key Tab Right
shot_until turning "the Right arrow turned nothing" changed unturned $BALL 10000
wait_still turned "the key turn did not come to rest" $BALL
wait_until "the key turn was not written while the game ran" file_changed "$WORK/before-turn.rxs" "$PROGRESS2"
kill -KILL "$PID"
wait "$PID" 2>/dev/null
PID=""
tail -n 1 "$PROGRESS2" | grep -q '^</JigsawPuzzle3D>$' || fail "the progress file is not whole: $(tail -c 200 "$PROGRESS2")"
cp "$PROGRESS2" "$WORK/killed.rxs"
launch_at_corner "$HOME2" "$PUZZLE.rxp"
shot_until reopened "the puzzle was not opened after the kill" dark 400x200+200+150 0.75
wait_still reopened "the puzzle did not settle after the kill" $BALL
alike reopened turned $BALL 2000 || fail "the game opened without the key turn ($SAW)"
key ctrl+q
finish
cmp -s "$WORK/killed.rxs" "$PROGRESS2" || fail "the game read back another progress than it wrote: $(diff "$WORK/killed.rxs" "$PROGRESS2")"
echo "ok: a key turn of a piece is in the progress file soon after it ends, and a killed game keeps it"

# 3. No data folder (XDG_DATA_HOME inside a folder that takes no new
#    folder): the game says it saves neither progress nor settings, and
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
  wait_file "no message about the missing data folder" "$WORK/err" "The game has no data folder, so it saves neither your progress nor your settings."
  shot_until ball "the puzzle did not open" dark 400x200+200+150 0.75
  wait_still ball "the puzzle did not settle" $BALL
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
