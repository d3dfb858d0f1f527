#!/usr/bin/env bash
# The settings as the real game keeps them: the puzzle played and an option
# toggled in a menu are in the settings file while the game runs, so a game
# killed after a switch (no quit runs) opens the switched-to puzzle with the
# option again.
#   run_rondix_settings_test.sh <rondix> [folder to keep the screenshots in]
set -u
RONDIX=$1
SHOTS=${2:-}
SEED=$(dirname "$RONDIX")/data
# shellcheck source=game_session.sh
source "$(dirname "$0")/game_session.sh"
# A display of its own: the test runs beside the others.
own_display
needs "$SEED/puzzles/EarthNight.24.rxp"

HOME1=$WORK/home
mkdir -p "$HOME1"
DATA=$HOME1/.local/share/Rondix
SETTINGS=$DATA/rondix.dat
TAB=$'\t'
COUNTER=125x30+5+0  # the frame counter box, 5 pixels from the left edge
# Away from the frame counter, whose figures change with every frame.
MIDDLE=600x400+100+150

# click <x> <y>: the left button over a place of the window (moved there in
# two steps so that the buttons see the mouse arrive).
click() {
  xdotool mousemove --window "$WID" $(($1 - 6)) $(($2 - 3)) 2>/dev/null
  xdotool mousemove --window "$WID" "$1" "$2" 2>/dev/null
  xdotool click 1 2>/dev/null
}

# switched_away: the settings name a puzzle other than the first one
# (put in switched).
switched_away() {
  switched=$(sed -n "s/^currentpuzzle${TAB}//p" "$SETTINGS" 2>/dev/null)
  SAW="the settings name ${switched:-no puzzle}"
  [[ -n $switched && $switched != EarthNight.24.rxp ]]
}

# 1. The puzzle named on the command line is in the settings once built,
#    and so is the frame counter once View > Show Frame Counter is chosen.
launch_at_corner "$HOME1" EarthNight.24.rxp
# The shipped puzzles start scrambled: the ball is known by its dark globe
# and its settling.
wait_ball ball "the puzzle named on the command line was not drawn to the end"
wait_file "the puzzle played was not in the settings while the game ran" "$SETTINGS" \
  "^currentpuzzle${TAB}EarthNight\.24\.rxp$"
key alt+v f
shot_until counter "no frame counter box after View > Show Frame Counter" bright $COUNTER 0.6
wait_file "the frame counter was not in the settings while the game ran" "$SETTINGS" "^showframecounter${TAB}1$"
echo "ok: the puzzle played and a toggled option are written while the game runs"

# 2. Puzzle > Choose, Play on the first row: another puzzle (the first row
#    never shows EarthNight.24) is in the settings at once.
key alt+p c
shot_until choose "no Play button on the Choose dialog's first row" bright 90x20+585+280 0.7
wait_settled choose "the Choose dialog did not settle" $MIDDLE
click 631 288
wait_until "the switch was not in the settings while the game ran" switched_away
kill -KILL "$PID"
wait "$PID" 2>/dev/null
PID=""
[[ $(grep -c "^currentpuzzle${TAB}" "$SETTINGS") == 1 ]] || fail "the settings file is not whole: $(cat "$SETTINGS")"
echo "ok: a switch is in the settings before the game is killed ($switched)"

# 3. The next start opens the switched-to puzzle with the frame counter; its
#    quit names that puzzle still.
launch_at_corner "$HOME1"
# The frame counter draws for ever: the screen away from it is what
# settles, once the ball is there (the Loading dialog before it stays
# unchanged as long on a busy machine).
shot_until again "no ball after the kill" dark "$BALL_SHOWN" 0.75
wait_settled again "no puzzle was drawn to the end after the kill" $MIDDLE
shot_until again "the frame counter is not shown after the kill" bright $COUNTER 0.6
key ctrl+q
finish
grep -q "^currentpuzzle${TAB}$switched$" "$SETTINGS" || fail "the game opened another puzzle: $(cat "$SETTINGS")"
[[ -f $DATA/$switched ]] || fail "no progress file $switched after the quit"
echo "ok: after a kill the game opens the switched-to puzzle with the option kept"
echo "all passed"
