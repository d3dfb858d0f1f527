#!/usr/bin/env bash
# Plays the real game under the test display with a fresh home and the
# shipped content: the Choose dialog of a new player, Play, the ball and the
# head-up boxes, a key turn of a piece after Play (Tab, then Shift+Tab past
# the ball) and after the next start, zoom keys, a drag of a piece, View >
# Show Frame Counter, and the settings and progress files it leaves. Screenshots are measured at known places of
# the 800 x 600 window.
#   run_rondix_play_test.sh <rondix> [folder to keep the screenshots in]
set -u
RONDIX=$1
SHOTS=${2:-}
# shellcheck source=game_session.sh
source "$(dirname "$0")/game_session.sh"
own_display
needs "$(dirname "$RONDIX")/data/puzzles"

# start [arguments]: the game on the player's home, its window at the
# screen's corner so screenshots are measured in window pixels.
start() { launch_at_corner "$HOME1" "$@"; }

HOME1=$WORK/home
mkdir -p "$HOME1"
DATA=$HOME1/.local/share/Rondix
PERCENT=125x30+670+0   # the percentage box, 5 pixels from the right edge
COUNTER=125x30+5+0     # the frame counter box, 5 pixels from the left edge
BALL=600x400+100+150

# progress_sums: a checksum line of each progress file of the data folder.
progress_sums() {
  (cd "$DATA/puzzles" && md5sum -- *.rxs)
}

# progress_changed <sums>: progress files differ from the sums given (a
# change of theirs is written while the game runs); CHANGED names them.
CHANGED=""
progress_changed() {
  CHANGED=$(diff <(echo "$1") <(progress_sums) | sed -n 's/^> [0-9a-f]*  //p' | paste -sd " ")
  SAW="no progress file changed"
  [[ -n $CHANGED ]]
}

# key_turn <name> <when>: one Tab and one Right once the ball is still: the
# Tab gives the first piece the keyboard focus (the ball had it), Right
# turns that piece, and the turn is in the puzzle's progress file while the
# game runs, which no other file of the folder takes. Right with the focus
# left on the ball, or on a handler that turns nothing, would turn the ball
# or nothing, and no progress file would change.
key_turn() {
  wait_settled "$1" "the ball did not settle $2" $BALL
  local sums
  sums=$(progress_sums)
  key Tab Right
  shot_until "$1-turning" "Tab and Right $2 turned nothing" changed "$1" $BALL 2000
  wait_settled "$1-turned" "the key turn $2 did not come to rest" $BALL
  wait_until "Tab and Right $2 turned no piece: no progress file changed" progress_changed "$sums"
  [[ $CHANGED != *" "* ]] || fail "Tab and Right $2 changed more than one progress file: $CHANGED"
}

# 1. A new player sees the Choose dialog with the shipped packs, over the
#    percentage box.
start
# The dialog's light face in the middle; the first row's Play button.
shot_until choose "no light dialog face in the middle of the window" bright 300x40+330+500 0.75
shot_until choose "no Play button on the first row" bright 90x20+585+280 0.7
# The shipped thumbnails: the first pack tile's and the first row's
# pictures of the dark Earth.
shot_until choose "no thumbnail on the first pack tile" dark 40x40+120+110 0.45
shot_until choose "no thumbnail on the first puzzle row" dark 60x30+240+275 0.45
shot_until choose "no percentage box at the top right" bright $PERCENT 0.6
echo "ok: a new player starts with the Choose dialog and the percentage box"

# 2. Play on the first puzzle: it is built, the dialog swings away and the
#    ball shows behind the head-up box.
# The dialog has swung in and its buttons take the mouse.
wait_settled choose "the Choose dialog did not settle"
xdotool mousemove --window "$WID" 625 285 2>/dev/null
xdotool mousemove --window "$WID" 631 288 2>/dev/null
xdotool click 1 2>/dev/null
# The puzzle opens at its shipped, scrambled start, the same on every
# machine: a dark piece of ocean lies right of the middle.
shot_until ball "no piece of the ball after Play" dark 100x200+470+200 0.6
wait_still ball "the ball was not drawn to the end"
shot_until ball "no percentage box over the ball" bright $PERCENT 0.6
echo "ok: Play builds the puzzle and shows the ball"

# 2b. One Tab and one Right after Play turn a piece: the closed Choose
#     dialog and its lists, which the game keeps for the next showing, take
#     neither the focus nor the key.
key_turn played "after Play"
PLAYED=$CHANGED

# 2c. Shift+Tab goes back from that piece to the ball and then round to the
#     last piece, and Right turns that one: nothing else between the ball
#     and the pieces takes a Tab stop (the scene, whose shortcut keys take
#     no arrow, neither), where Right would turn the ball or nothing. The
#     last piece may lie out of sight: its progress file tells the turn.
wait_still played-back "the ball was not still before Shift+Tab" $BALL
sums=$(progress_sums)
key shift+Tab
wait_caught_up "the game did not take the first Shift+Tab"
key shift+Tab Right
wait_until "Shift+Tab twice and Right turned no piece: no progress file changed" progress_changed "$sums"
[[ $CHANGED == "$PLAYED" ]] || fail "Shift+Tab twice and Right changed $CHANGED, not the progress file $PLAYED"
echo "ok: Shift+Tab past the ball comes round to the last piece, and Right turns it"
# The ball as the zoom below starts from: with the piece turned.
wait_settled ball "the ball did not settle after the key turn" $BALL
echo "ok: one Tab and one Right after Play turn a piece, and its progress file holds the turn"

# 3. Ctrl+plus zooms in, Ctrl+minus out: the ball's picture changes, the
#    head-up box does not.
key ctrl+plus
shot_until zoomed "zooming in did not change the ball" changed ball 600x400+100+150 20000
wait_settled zoomed "the zoomed ball did not settle"
# The box keeps its place and size (to a pixel of rounding).
m=$(mean zoomed 105x20+680+5)
above "$m" 0.6 || fail "zooming in moved the percentage box ($m)"
key ctrl+minus
shot_until unzoomed "zooming back out did not bring the ball back" alike ball 600x400+100+150 5000
wait_settled unzoomed "the ball did not settle after zooming out"
echo "ok: zoom keys change the ball's size and keep the head-up box"

# 4. A drag of a piece moves it.
drag_piece 10
shot_until dragged "dragging a piece moved nothing" changed unzoomed 600x400+100+150 10000
echo "ok: a piece follows the mouse"

# 5. View > Show Frame Counter shows the counter box at the top left.
key alt+v f
shot_until counter "no frame counter box after View > Show Frame Counter" bright $COUNTER 0.6
key ctrl+q
finish
grep -q "^showframecounter	1$" "$DATA/rondix.dat" || fail "rondix.dat lacks showframecounter 1: $(cat "$DATA/rondix.dat")"
grep -q "^currentpuzzle	puzzles/.*\.rxs$" "$DATA/rondix.dat" || fail "rondix.dat lacks currentpuzzle"
progress=$(sed -n 's/^currentpuzzle	//p' "$DATA/rondix.dat")
[[ -f $DATA/$progress ]] || fail "no progress file $progress"
grep -q "<JigsawPuzzle3D" "$DATA/$progress" || fail "progress file $progress is not one"
grep -q "Pieces='8'" "$DATA/$progress" || fail "progress file $progress is not of the 8-piece puzzle"
[[ puzzles/$PLAYED == "$progress" ]] || fail "the key turn changed $PLAYED, not the progress file $progress of the puzzle played"
echo "ok: the frame counter and the puzzle are stored at quitting"

# 6. The next start opens the stored puzzle at once, with the counter; one
#    Tab and one Right then turn a piece of it.
start
shot_until again "the stored puzzle was not opened" dark 400x200+200+150 0.75
shot_until again "the frame counter is not shown on the next start" bright $COUNTER 0.6
key_turn started "after the next start"
[[ puzzles/$CHANGED == "$progress" ]] || fail "the key turn after the start changed $CHANGED, not $progress"
key ctrl+q
finish
echo "ok: the stored puzzle and switches come back, and one Tab and one Right turn a piece of it"
echo "all passed"
