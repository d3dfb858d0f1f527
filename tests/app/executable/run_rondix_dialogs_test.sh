#!/usr/bin/env bash
# Plays the real game under the test display with a fresh home, as a player
# uses it: a puzzle chosen in the Choose dialog and Play, the Loading
# dialog closing on the ball, a piece turned with Ctrl-click and the wheel
# and dragged, Info (F1), Credits and About from the Help menu, the menu bar
# from F10 and the mouse, Ctrl+Q and the settings and progress files it
# leaves; a puzzle one join short restored and completed (its sounds and
# Congratulations), Shuffle's No and Yes; damaged progress and puzzle files
# met without a crash and without touching the player's other files. Screenshots are measured at
# known places of the 800 x 600 window.
#   run_rondix_dialogs_test.sh <rondix> [folder to keep the screenshots in]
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

# menu <menu key> <item key>: a menu item chosen from the keyboard.
menu() {
  key "alt+$1" "$2"
}

# click <x> <y>: the left button over a place of the window (moved there in
# two steps so that the buttons see the mouse arrive).
click() {
  xdotool mousemove --window "$WID" $(($1 - 6)) $(($2 - 3)) 2>/dev/null
  xdotool mousemove --window "$WID" "$1" "$2" 2>/dev/null
  xdotool click 1 2>/dev/null
}

# pixel <name> <x> <y>: "r,g,b" of one pixel.
pixel() {
  convert "$WORK/$1.png" -format "%[fx:int(255*p{$2,$3}.r)],%[fx:int(255*p{$2,$3}.g)],%[fx:int(255*p{$2,$3}.b)]" \
    info: 2>/dev/null
}

# loading_shown <name>: the Loading dialog's light face and the white end
# of its bar.
loading_shown() {
  SAW="face $(mean "$1" 200x20+300+280), bar end $(pixel "$1" 560 325)"
  above "$(mean "$1" 200x20+300+280)" 0.8 && [[ $(pixel "$1" 560 325) == 255,255,255 ]]
}

# loading_filled_or_gone <name>: the Loading dialog's bar is caught grey at
# its start (GREY is set), or the dialog has gone.
GREY=""
loading_filled_or_gone() {
  loading_shown "$1" || return 0
  [[ $(pixel "$1" 300 325) == 180,180,180 ]] && GREY=1
}

HOME1=$WORK/home
mkdir -p "$HOME1"
DATA=$HOME1/.local/share/Rondix
BALL=600x400+100+150

# 1. A new player: the Choose dialog; Play on the first puzzle shows the
#    Loading dialog, which closes on the ball.
start
shot_until choose "no Play button on the Choose dialog's first row" bright 90x20+585+280 0.7
wait_settled choose "the Choose dialog did not settle"
# The shipped puzzles start scrambled; this session measures dialogs over
# the ball, so its puzzle opens finished, every piece in its place and the
# ball whole in the window (the scrambled start has its own tests).
all_in_place "$DATA/puzzles/EarthDay.8.rxs" "$WORK/in-place.rxs"
cp "$WORK/in-place.rxs" "$DATA/puzzles/EarthDay.8.rxs"
click 631 288
# The Loading dialog replaces the Choose dialog at once: its light face and
# the white bar, which fills from the left in grey as the pieces are made.
# It shows only while the pieces are made, so it is looked for without a
# pause between the shots.
POLL_PAUSE=0 shot_until loading "no Loading dialog after Play" loading_shown
POLL_PAUSE=0 shot_until loading "the Loading dialog stayed" loading_filled_or_gone
shot_until ball "the ball does not fill the window after Play" dark 200x200+300+200 0.6
echo "ok: Play builds the puzzle and the ball shows"
if [[ -n $GREY ]]; then
  echo "ok: the Loading dialog shows, its bar filling in grey"
else
  echo "ok: the Loading dialog shows (the build ended before its bar was caught filling)"
fi
shot_until ball "a dialog still covers the ball" dark 400x200+200+150 0.75
wait_still ball "the ball was not drawn to the end"

# 2. Ctrl-click turns the piece under the mouse (here with the group it is
#    joined in: the whole ball), so does the wheel, and a drag moves one.
xdotool mousemove --window "$WID" 400 120 2>/dev/null
ctrl_click turned "Ctrl-click turned nothing" changed ball $BALL 5000
wait_settled turned "the turned piece did not settle" $BALL
xdotool click 4 click 4 2>/dev/null
shot_until wheeled "the wheel turned nothing" changed turned $BALL 5000
wait_settled wheeled "the wheeled piece did not settle" $BALL
echo "ok: Ctrl-click and the wheel turn a piece"
# A drag carries a piece over the ball.
drag_piece 8
shot_until dragged "dragging a piece moved nothing" changed wheeled $BALL 10000
echo "ok: a dragged piece follows the mouse"

# reddish <name> <region>: how many pixels of the region are a strong red.
reddish() {
  convert "$WORK/$1.png" -crop "$2" +repage -fx "r>0.55&&g<0.3&&b<0.3" -format "%[fx:int(mean*w*h+0.5)]" info: 2>/dev/null
}
# bluish <name> <region>: how many pixels are a clear blue.
bluish() {
  convert "$WORK/$1.png" -crop "$2" +repage -fx "b>0.4&&b>r+0.2" -format "%[fx:int(mean*w*h+0.5)]" info: 2>/dev/null
}

# 3. F1 shows Info, Esc closes it; Credits and About come from Help.
# red <name> <region> <pixels> / blue <name> <region> <pixels>: more than
# that many strong red / clear blue pixels in the region.
red() {
  SAW="$(reddish "$1" "$2") red pixels"
  ((${SAW%% *} > $3))
}
blue() {
  SAW="$(bluish "$1" "$2") blue pixels"
  ((${SAW%% *} > $3))
}

# 3. F1 shows Info, Esc closes it; Credits and About come from Help.
key F1
shot_until info "no Info dialog after F1" bright 400x180+230+200 0.7
wait_settled info "the Info dialog did not settle"
m=$(mean info 400x180+230+200)
below "$m" 0.95 || fail "the Info dialog shows no text ($m)"
key Escape
shot_until closed "Esc did not close the Info dialog" dark 400x180+230+200 0.7
wait_settled closed "the ball did not settle after Info closed"
menu h c
shot_until credits "no Credits dialog after Help > Credits" bright 380x330+205+130 0.7
wait_settled credits "the Credits dialog did not settle"
n=$(reddish credits 100x340+200+130)
[[ $n -gt 200 ]] || fail "the Credits dialog shows no names in red ($n pixels)"
key Escape
shot_until credits-closed "Esc did not close the Credits dialog" dark 380x330+205+130 0.7
wait_settled credits-closed "the ball did not settle after Credits closed"
menu h a
shot_until about "no About dialog after Help > About" bright 240x120+155+300 0.7
wait_settled about "the About dialog did not settle"
n=$(bluish about 240x110+410+170)
[[ $n -gt 10000 ]] || fail "the About dialog shows no Lumora badge ($n blue pixels)"
click 388 453
shot_until about-ok "Ok did not close the About dialog" dark 240x120+155+300 0.7
wait_settled about-ok "the ball did not settle after About closed"
echo "ok: Info, Credits and About show their texts and close"
# The menu bar opens with F10 and with a click on the tab at the top.
key F10
shot_until menu-key "F10 did not open the menu bar" changed about-ok 800x30+0+0 1000
key Escape
shot_until menu-closed "Esc did not close the menu bar" alike about-ok 800x30+0+0 1000
wait_settled menu-closed "the menu bar did not settle after closing"
click 399 5
shot_until menu-mouse "a click on the tab did not open the menu bar" changed menu-closed 800x30+0+0 1000
key Escape
shot_until menu-closed "Esc did not close the menu bar" alike about-ok 800x30+0+0 1000
echo "ok: the menu bar opens with F10 and with the mouse"

# 4. Ctrl+Q writes the settings and the puzzle's progress.
key ctrl+q
finish
grep -q "^currentpuzzle	puzzles/.*\.rxs$" "$DATA/rondix.dat" || fail "rondix.dat lacks currentpuzzle: $(cat "$DATA/rondix.dat")"
progress=$(sed -n 's/^currentpuzzle	//p' "$DATA/rondix.dat")
[[ -f $DATA/$progress ]] || fail "no progress file $progress"
head -n 1 "$DATA/$progress" | grep -q '^<?xml version="1.0" encoding="ISO-8859-1"?>$' || fail "$progress lacks its declaration"
grep -q "^<JigsawPuzzle3D StaticPuzzle='puzzles/.*\.rxp' >$" "$DATA/$progress" || fail "$progress is not a progress file"
grep -q "Snapped='7' " "$DATA/$progress" || fail "$progress does not hold the finished puzzle's seven joins"
pieces=$(grep -c "^		<t row=" "$DATA/$progress")
[[ $pieces -ge 8 ]] || fail "$progress holds $pieces cells"
tail -n 1 "$DATA/$progress" | grep -q '^</JigsawPuzzle3D>$' || fail "$progress is not whole"
echo "ok: quitting stores the current puzzle and its progress"

# 5. A progress file of all pieces in place but one, turned a wheel step
#    away about the point of the ball under (400, 150): the next start opens
#    that puzzle at once with its six joins, and a Ctrl-click there makes
#    the last join: the completion sound and Congratulations.
one_join_short "$DATA/$progress" "$WORK/made.rxs"
cp "$WORK/made.rxs" "$DATA/$progress"
start
shot_until restored "the stored puzzle was not opened at once" dark 400x200+200+150 0.75
key ctrl+q
finish
grep -q "Snapped='6' " "$DATA/$progress" || fail "the made progress did not come back with six joins"
export SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE=$WORK/audio.raw SDL_DISKAUDIODELAY=10
start
shot_until restored "the stored puzzle was not opened at once" dark 400x200+200+150 0.75
wait_still restored "the stored puzzle did not settle" $BALL
xdotool mousemove --window "$WID" 400 150 2>/dev/null
# The disk driver writes the sound as it plays, signed 16-bit samples of
# 4096-sample buffers. mark: the length written so far; sound_from
# <mark> <bytes>: whether that many bytes were written after the mark
# (SAW: how many of them are not silence); loud_from <mark> <bytes>: more
# than that many of the bytes written after the mark are not silence.
mark() { stat -c %s "$WORK/audio.raw" 2>/dev/null || echo 0; }
LOUD=0
sound_from() {
  local size
  size=$(mark)
  LOUD=$(tail -c +$(($1 + 1)) "$WORK/audio.raw" | od -An -v -tu1 | tr -s ' ' '\n' | grep -cv '^0*$')
  SAW="$((size - $1)) bytes of sound written, $LOUD of them not silence"
  ((size - $1 >= $2))
}
loud_from() {
  sound_from "$1" 0
  ((LOUD > $2))
}
# Twenty buffers written while nothing happens are silence.
before=$(mark)
wait_until "the game wrote no sound" sound_from "$before" $((20 * 8192))
((LOUD < 100)) || fail "the game makes sound while nothing happens ($SAW)"
before=$(mark)
ctrl_click completed "no Congratulations after the last join" congratulated
wait_until "the last join was silent" loud_from "$before" 1000
echo "ok: the last join plays its sounds and shows Congratulations"
key Escape
shot_until restored "Esc did not close Congratulations" dark 200x20+300+240 0.8
wait_settled restored "the ball did not settle after Congratulations closed"
export SDL_AUDIODRIVER=dummy
menu p s
shot_until shuffle "no Shuffle warning after Puzzle > Shuffle" bright 260x15+270+228 0.8
wait_settled shuffle "the Shuffle warning did not settle"
click 480 352
shot_until kept "No in the Shuffle warning changed the ball" alike restored $BALL 2000
wait_settled kept "the ball did not settle after No"
menu p s
shot_until shuffle "no Shuffle warning after Puzzle > Shuffle" bright 260x15+270+228 0.8
wait_settled shuffle "the Shuffle warning did not settle"
click 380 352
shot_until shuffled "the Shuffle warning stayed after Yes" dark 260x15+270+228 0.8
shot_until shuffled "Yes did not shuffle the pieces" changed restored $BALL 20000
echo "ok: Shuffle asks, and Yes shuffles the pieces"

key ctrl+q
finish
grep -q "Snapped='0' " "$DATA/$progress" || fail "the shuffled puzzle was not stored with no joins"
echo "ok: a stored puzzle comes back at once, and Shuffle's No and Yes"

# 6. A damaged progress file, then a damaged puzzle file: the game starts,
#    plays on and quits cleanly each time, and the player's other files are
#    left as they were.
puzzle=$(sed -n "s/^<JigsawPuzzle3D StaticPuzzle='\(.*\)' >$/\1/p" "$DATA/$progress")
[[ -f $DATA/$puzzle ]] || fail "no puzzle file $puzzle"
others() {
  (cd "$DATA" && find . -type f ! -path "./$progress" ! -path "./$progress.bad" ! -path "./$puzzle" ! -name rondix.dat ! -name glinfo.txt \
    -print0 | sort -z | xargs -0 md5sum)
}
others >"$WORK/before"
{ head -n 8 "$WORK/made.rxs"; printf "\t\t<t row='1' col='\001\377 XX='9e99999' <<</JigsawGen"; } >"$WORK/damaged.rxs"
cp "$WORK/damaged.rxs" "$DATA/$progress"
start
shot_until damaged "no ball after a damaged progress file" dark 400x200+200+150 0.75
key ctrl+q
finish
cmp -s "$WORK/damaged.rxs" "$DATA/$progress.bad" || fail "the damaged progress file was not kept aside as $progress.bad"
grep -q "^</JigsawPuzzle3D>$" "$DATA/$progress" || fail "no sound progress file written after the damaged one"
echo "ok: a damaged progress file is kept aside, a sound one written, without a crash"
head -c 300 "$DATA/$puzzle" >"$WORK/cut.rxp"
cp "$WORK/cut.rxp" "$DATA/$puzzle"
start
wait_still damaged-puzzle "the game did not settle on a damaged puzzle file"
kill -0 "$PID" 2>/dev/null || fail "the game ended on a damaged puzzle file"
key ctrl+q
finish
others >"$WORK/after"
diff "$WORK/before" "$WORK/after" >/dev/null || fail "the player's other files changed: $(diff "$WORK/before" "$WORK/after")"
grep -q "^currentpuzzle	$progress$" "$DATA/rondix.dat" || fail "rondix.dat lost the current puzzle"
echo "ok: a damaged puzzle file is met without a crash, and the other files are untouched"
echo "all passed"
