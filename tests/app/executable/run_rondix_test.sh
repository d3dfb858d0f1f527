#!/usr/bin/env bash
# Starts the game under the test display with a fresh home and drives it as
# a player would: the window and its title, Ctrl+Q, the close box, a menu
# choice, and what the data folder holds afterwards.
#   run_rondix_test.sh <rondix> <close_window>
set -u
RONDIX=$1
CLOSE=$2
# shellcheck source=game_session.sh
source "$(dirname "$0")/game_session.sh"
own_display
needs
# start <home, or - for none> [arguments]
start() { launch "$@"; }

# 1. Ctrl+Q quits; nothing was changed, so there is no settings file.
HOME1=$WORK/home1
mkdir -p "$HOME1"
start "$HOME1"
DATA=$HOME1/.local/share/Rondix
[[ -d $DATA ]] || fail "no data folder $DATA"
[[ $(stat -c %a "$DATA") == 700 ]] || fail "data folder mode $(stat -c %a "$DATA")"
key ctrl+q
finish
[[ ! -e $DATA/rondix.dat ]] || fail "rondix.dat written although no setting changed"
[[ -z $(ls -A "$WORK/start") ]] || fail "files left in the start folder: $(ls -A "$WORK/start")"
echo "ok: window titled Rondix, Ctrl+Q quits with 0, no settings file"

# 2. The close box quits too.
start "$HOME1"
"$CLOSE" "$WID" || fail "could not send the close request"
finish
[[ ! -e $DATA/rondix.dat ]] || fail "rondix.dat written on close although no setting changed"
echo "ok: the close box quits with 0"

# 3. A menu choice that changes a setting: Alt+V opens View, S is Sound.
start "$HOME1"
key alt+v
key s
key ctrl+q
finish
[[ -f $DATA/rondix.dat ]] || fail "no rondix.dat after Sound was switched"
grep -q "^sound	0$" "$DATA/rondix.dat" || fail "rondix.dat lacks sound 0: $(cat "$DATA/rondix.dat")"
echo "ok: View > Sound writes the setting"

# 4. The settings file of the last run is read: Sound again turns it back on.
start "$HOME1"
press F10 "F10 did not open the menu bar"
press Right "Right did not open the next menu"
for i in 1 2 3 4 5 6 7 8 9; do press Down "Down number $i did not light the next item"; done
press Return "Enter did not choose the lit item"
key ctrl+q
finish
grep -q "^sound	1$" "$DATA/rondix.dat" || fail "Sound chosen with the arrows did not write 1: $(cat "$DATA/rondix.dat")"
echo "ok: F10, arrows and Enter choose Sound"

# 5. A window dragged to an odd size is set to even sizes of at least
# 800 by 600; "useopengl" 0 is reported and OpenGL used all the same.
printf 'useopengl\t0\n' >"$DATA/rondix.dat"
start "$HOME1"
wait_file "no message about useopengl 0" "$WORK/err" "useopengl is 0"
xdotool windowsize "$WID" 1001 701
wait_until "the window resized to 1001x701 did not become 1000x700" window_geometry 1000x700
xdotool windowsize "$WID" 640 480
wait_until "the window resized to 640x480 did not become 800x600" window_geometry 800x600
key ctrl+q
finish
echo "ok: resizes keep even sizes of at least 800x600; useopengl 0 is reported"

# 6. "-opengl" turns it back on for later runs.
start "$HOME1" -opengl
key ctrl+q
finish
grep -q "^useopengl	1$" "$DATA/rondix.dat" || fail "-opengl did not write useopengl 1: $(cat "$DATA/rondix.dat")"
echo "ok: -opengl writes useopengl 1"

# 7. Without a home the game says so, runs, and writes nothing anywhere.
start -
wait_file "no message about the missing data folder" "$WORK/err" "no data folder"
key alt+v
key s
key ctrl+q
finish
[[ -z $(ls -A "$WORK/start") ]] || fail "files written without a data folder: $(ls -A "$WORK/start")"
echo "ok: without HOME nothing is written"

# 8. The two start-up failures: a message, exit code 1, and no settings
# written although "-opengl" asked to write one.
HOME3=$WORK/home3
mkdir -p "$HOME3"
env SDL_VIDEODRIVER=none-such HOME="$HOME3" "$RONDIX" -opengl >"$WORK/out" 2>"$WORK/err"
rc=$?
[[ $rc == 1 ]] || fail "without a video driver the exit code is $rc"
grep -q "^Couldn't initialize SDL: " "$WORK/err" || fail "no message for the missing video driver"
env SDL_VIDEODRIVER=dummy HOME="$HOME3" "$RONDIX" -opengl >"$WORK/out" 2>"$WORK/err"
rc=$?
[[ $rc == 1 ]] || fail "without an OpenGL video mode the exit code is $rc"
grep -q "^Couldn't set 800x600 video mode: " "$WORK/err" || fail "no message for the video mode"
[[ ! -e $HOME3/.local/share/Rondix/rondix.dat ]] || fail "a failed start wrote rondix.dat"
echo "ok: start-up failures give their message and exit code 1, writing nothing"

# 9. Shipped content, when built beside the game, seeds the data folder.
SEED=$(dirname "$RONDIX")/data
if [[ -d $SEED ]]; then
  HOME2=$WORK/home2
  mkdir -p "$HOME2/.local/share/Rondix"
  echo "player's own" >"$HOME2/.local/share/Rondix/3dpuzzles.xml"
  start "$HOME2"
  key ctrl+q
  finish
  [[ $(cat "$HOME2/.local/share/Rondix/3dpuzzles.xml") == "player's own" ]] || fail "seeding replaced a player's file"
  for f in $(cd "$SEED" && find . -type f); do
    [[ -f $HOME2/.local/share/Rondix/$f ]] || fail "shipped $f was not copied"
  done
  echo "ok: shipped content seeds the data folder and keeps the player's files"
fi
# 10. A data folder that takes no file: no lock file can be made there,
# so the game says on standard error (and in the Warning dialog), once,
# that it cannot lock the folder and saves nothing; it copies nothing
# into it, writes no setting changed by Sound at the quit, runs and ends
# with 0, and nothing in the folder changes. Read-only by mode for a user;
# root writes through modes, so for root it is a read-only bind mount.
HOME4=$WORK/home4
DATA4=$HOME4/.local/share/Rondix
mkdir -p "$DATA4/puzzles"
printf 'sound\t1\n' >"$DATA4/rondix.dat"
read_only "$DATA4" "$DATA4/puzzles"
if [[ -n $LOCKED ]]; then
  before=$(ls -lR "$DATA4")
  NO_LOCK="Rondix: The game cannot lock its data folder, because the folder takes no new file: \"$DATA4\"."
  start "$HOME4"
  wait_file "the folder that takes no lock file was not told" "$WORK/err" "cannot lock its data folder, because the folder takes no new file"
  key alt+v s ctrl+q
  finish
  after=$(ls -lR "$DATA4")
  writable "$DATA4" "$DATA4/puzzles"
  [[ $(grep -cF -- "$NO_LOCK" "$WORK/err") == 1 ]] || fail "the folder that takes no lock file was not told exactly once: $(grep -v '^ALSA' "$WORK/err")"
  grep -qF "This copy saves neither your progress nor your settings." "$WORK/err" || fail "the player was not told that nothing is saved"
  ! grep -qE "could not be saved|cannot be saved|could be copied" "$WORK/err" || fail "a save or a copy was tried: $(grep -v '^ALSA' "$WORK/err")"
  [[ $before == "$after" ]] || fail "the read-only data folder changed"
  echo "ok: a read-only data folder without a lock file is reported once and left as it was"
fi
echo "all passed"
