#!/usr/bin/env bash
# The real game on a disk that fails for a while and then takes writes
# again (slow_fsync.c, preloaded into the game alone: while its flag file
# exists every fsync fails). A piece of EarthDay.8 is turned with the arrow
# keys while the disk fails, and the failed save is told; then Puzzle >
# Choose..., Play of EarthDay.40, whose hand-over of EarthDay.8's progress
# fails too. The disk comes back. Either Ctrl+Q at once, or Play of
# EarthDay.8 again, which shows the turn, and then Ctrl+Q: each time the
# turn is in EarthDay.8.rxs once the game has ended, the settings name the
# puzzle played last, the quit names no file as not saved, and every
# flush, of the saves written again among them, ran off the main thread.
# Last, a turn while the disk fails, the disk back and nothing more: the
# game writes the turn by itself within 20 s, and a kill -9 then finds it
# in the file.
#   run_rondix_failed_save_test.sh <rondix> <slow_fsync library> [folder to keep the screenshots in]
set -u
RONDIX=$1
SLOW_FSYNC=$2
SHOTS=${3:-}
SEED=$(dirname "$RONDIX")/data
PUZZLE=EarthDay.8
OTHER=EarthDay.40
# shellcheck source=game_session.sh
source "$(dirname "$0")/game_session.sh"
own_display
needs "$SEED/puzzles/$PUZZLE.rxp" "$SEED/puzzles/$OTHER.rxp"
[[ -f $SLOW_FSYNC ]] || fail "no library $SLOW_FSYNC to preload"

TAB=$'\t'
BALL=600x400+100+150
FILLED=$WORK/filled    # the data folder as the first start left it
FLAG=$WORK/failing     # while it exists, the disk fails (slow_fsync.c)
FLUSHES=$WORK/flushes  # the flushes made (slow_fsync.c)

# flushed <file> <count>: the game has started that many flushes of new
# texts of the file (written under a name that starts with the file's),
# or more.
flushed() {
  local n
  n=$(grep -cF " $1." "$FLUSHES" 2>/dev/null)
  SAW="${n:-no} flushes of $1"
  ((${n:-0} >= $2))
}

# told <text>: how many lines of standard error hold the text.
told() { grep -cF -- "$1" "$WORK/err"; }

# play_row <name> <row> <region of its Play button>: Puzzle > Choose...,
# then the Play button of that row of the first pack, reached in two steps
# so that the button sees the mouse arrive.
play_row() {
  local x=${3#*+}
  local y=${x#*+}
  x=${x%+*}
  key alt+p c
  shot_until "$1" "no Play button on the Choose dialog's row $2" bright "$3" 0.7
  wait_settled "$1" "the Choose dialog did not settle" $BALL
  xdotool mousemove --window "$WID" $((x + 40)) $((y + 5)) 2>/dev/null
  xdotool mousemove --window "$WID" $((x + 46)) $((y + 8)) 2>/dev/null
  xdotool click 1 2>/dev/null
}
FIRST_ROW=90x20+585+280
SECOND_ROW=90x20+585+354

# close_warning <name> <what>: a Warning dialog shows; Esc closes it.
close_warning() {
  shot_until "$1" "no Warning of $2" warning_shown
  key Escape
  shot_until "$1-closed" "Esc did not close the Warning of $2" dark 220x20+290+165 0.75
}

# The first start, on a plain disk, fills the data folder.
mkdir -p "$WORK/first"
launch_at_corner "$WORK/first" "$PUZZLE.rxp"
wait_ball first "the first start's puzzle did not settle" $BALL
key ctrl+q
finish
cp -R "$WORK/first/.local/share/Rondix" "$FILLED"
grep -qxF "currentpuzzle${TAB}$PUZZLE.rxp" "$FILLED/rondix.dat" ||
  fail "the first start's settings do not name $PUZZLE: $(cat "$FILLED/rondix.dat")"
echo "ok: the data folder is filled"

# session <name> <come back>: the turn, the switch and the quit, coming
# back to the first puzzle before the quit when come back is 1.
session() {
  local name=$1 back=$2
  local home=$WORK/$name
  local data=$home/.local/share/Rondix
  local progress=$data/puzzles/$PUZZLE.rxs settings=$data/rondix.dat
  mkdir -p "$home/.local/share"
  cp -R "$FILLED" "$data"
  cp "$progress" "$WORK/$name-before.rxs"
  rm -f "$FLAG" "$FLUSHES"
  GAME_ENV=("LD_PRELOAD=$SLOW_FSYNC" "RONDIX_FSYNC_SECONDS=0.2" "RONDIX_FSYNC_LOG=$FLUSHES" "RONDIX_FSYNC_FAIL=$FLAG")
  launch_at_corner "$home"
  grep -qF "$(basename "$SLOW_FSYNC")" "/proc/$PID/maps" || fail "the game runs without the slow flushes"
  wait_ball "$name-unturned" "the stored puzzle did not settle" $BALL

  # The disk fails (the flag holds 28, ENOSPC, as on a full disk). A turn
  # of the first piece by the keys.
  echo 28 >"$FLAG"
  key Tab Right
  shot_until "$name-turning" "the Right arrow turned nothing" changed "$name-unturned" $BALL 10000
  close_warning "$name-warning" "the failed save of the turn"
  wait_still "$name-turned" "the key turn did not come to rest" $BALL
  changed "$name-turned" "$name-unturned" $BALL 10000 || fail "the turn did not stay ($SAW)"
  wait_until "standard error did not tell the failed save" file_holds "$WORK/err" "Your progress could not be saved"
  cmp -s "$WORK/$name-before.rxs" "$progress" || fail "the progress file changed on the failing disk"

  # The other puzzle: the first one's progress is handed over again and
  # fails, and so does the settings' new current puzzle.
  local progressTries
  progressTries=$(grep -cF " $progress." "$FLUSHES")
  play_row "$name-choose" 2 $SECOND_ROW
  wait_until "leaving $PUZZLE wrote nothing of it" flushed "$progress" $((progressTries + 1))
  wait_until "the switch wrote no settings" flushed "$settings" 1
  close_warning "$name-settings-warning" "the failed save of the settings"
  wait_ball "$name-other" "$OTHER did not settle" $BALL
  cmp -s "$WORK/$name-before.rxs" "$progress" || fail "the progress file changed on the failing disk"
  cmp -s "$FILLED/rondix.dat" "$settings" || fail "the settings changed on the failing disk"

  # The disk takes writes again.
  rm -f "$FLAG"
  if ((back)); then
    play_row "$name-back" 1 $FIRST_ROW
    wait_until "the settings do not name $PUZZLE once the disk is back" file_holds "$settings" \
      "^currentpuzzle${TAB}puzzles/$PUZZLE.rxs\$"
    wait_ball "$name-back" "$PUZZLE did not settle when played again" $BALL
    alike "$name-back" "$name-turned" $BALL 2000 || fail "$PUZZLE opened again without the turn ($SAW)"
  fi
  local progressTold settingsTold
  progressTold=$(told "Your progress could not be saved")
  settingsTold=$(told "Your settings could not be saved")
  key ctrl+q
  finish
  local main
  main=$(grep -c '^[a-z]* main ' "$FLUSHES")
  ((main == 0)) || fail "the main thread flushed $main times: $(grep '^[a-z]* main ' "$FLUSHES")"
  ((progressTold == 1 && settingsTold == 1)) ||
    fail "the failures were told $progressTold (progress) and $settingsTold (settings) times during play"
  (($(told "could not be saved") == 2)) || fail "the quit named a file as not saved: $(grep -v '^ALSA' "$WORK/err")"
  (($(told "still being saved") == 0)) || fail "the quit named a file still being saved: $(grep -v '^ALSA' "$WORK/err")"
  tail -n 1 "$progress" | grep -q '^</JigsawPuzzle3D>$' || fail "the progress file is not whole: $(tail -c 200 "$progress")"
  ! cmp -s "$WORK/$name-before.rxs" "$progress" || fail "the turn is not in $PUZZLE.rxs after the quit"
  local last=$OTHER
  ((back)) && last=$PUZZLE
  grep -qxF "currentpuzzle${TAB}puzzles/$last.rxs" "$settings" ||
    fail "the settings do not name $last after the quit: $(cat "$settings")"
}

# 1. Leave the puzzle and quit.
session quit 0
echo "ok: a turn whose save failed on a puzzle left is in its file after the quit, once the disk is back"

# 2. Leave it, come back to it, and quit.
session back 1
echo "ok: a puzzle played again shows the turn whose save failed, and the file holds it after the quit"

# 3. A turn while the disk fails, the disk back, and the player does
#    nothing more: the game writes the turn by itself, within 20 s, with
#    no flush on the main thread, and it is in the file when the game is
#    killed without a chance to quit.
HOME3=$WORK/alone
DATA3=$HOME3/.local/share/Rondix
PROGRESS3=$DATA3/puzzles/$PUZZLE.rxs
mkdir -p "$HOME3/.local/share"
cp -R "$FILLED" "$DATA3"
cp "$PROGRESS3" "$WORK/alone-before.rxs"
rm -f "$FLAG" "$FLUSHES"
GAME_ENV=("LD_PRELOAD=$SLOW_FSYNC" "RONDIX_FSYNC_SECONDS=0.2" "RONDIX_FSYNC_LOG=$FLUSHES" "RONDIX_FSYNC_FAIL=$FLAG")
launch_at_corner "$HOME3"
wait_ball alone-unturned "the stored puzzle did not settle" $BALL
echo 28 >"$FLAG"
key Tab Right
shot_until alone-turning "the Right arrow turned nothing" changed alone-unturned $BALL 10000
close_warning alone-warning "the failed save of the turn"
wait_until "standard error did not tell the failed save" file_holds "$WORK/err" "Your progress could not be saved"
cmp -s "$WORK/alone-before.rxs" "$PROGRESS3" || fail "the progress file changed on the failing disk"
rm -f "$FLAG"
back_at=$SECONDS
# written_alone: the progress file holds a new whole text.
written_alone() {
  SAW="the progress file as before"
  ! cmp -s "$WORK/alone-before.rxs" "$PROGRESS3" && tail -n 1 "$PROGRESS3" | grep -q '^</JigsawPuzzle3D>$'
}
wait_until "the turn was not written once the disk was back" written_alone
((SECONDS - back_at <= 20)) || fail "the turn was written $((SECONDS - back_at)) s after the disk was back"
kill -KILL "$PID"
wait "$PID" 2>/dev/null
PID=""
written_alone || fail "after the kill the progress file does not hold the turn"
main=$(grep -c '^[a-z]* main ' "$FLUSHES")
((main == 0)) || fail "the main thread flushed $main times: $(grep '^[a-z]* main ' "$FLUSHES")"
echo "ok: a turn whose save failed is written by itself once the disk is back, and a kill keeps it"
echo "all passed"
