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
if [[ -z ${DISPLAY:-} ]]; then
  echo "no display: skipped"
  exit 77
fi
if [[ ! -d $(dirname "$RONDIX")/data/puzzles ]] || ! command -v import >/dev/null || ! command -v xdotool >/dev/null; then
  echo "no shipped content, ImageMagick or xdotool: skipped"
  exit 77
fi
SETTLE=2
# shellcheck source=game_session.sh
source "$(dirname "$0")/game_session.sh"

# start [arguments]: the game on the player's home, its window at the
# screen's corner so screenshots are measured in window pixels.
start() {
  launch "$HOME1" "$@"
  xdotool windowmove "$WID" 0 0 2>/dev/null
  sleep 0.5
}

# menu <menu key> <item key>: a menu item chosen from the keyboard; waits
# for the dialog it opens to swing in.
menu() {
  key "alt+$1"
  key "$2"
  sleep 1.2
}

# click <x> <y>: the left button over a place of the window (moved there in
# two steps so that the buttons see the mouse arrive).
click() {
  xdotool mousemove --window "$WID" $(($1 - 6)) $(($2 - 3)) 2>/dev/null
  sleep 0.3
  xdotool mousemove --window "$WID" "$1" "$2" 2>/dev/null
  sleep 0.3
  xdotool click 1 2>/dev/null
}

# pixel <name> <x> <y>: "r,g,b" of one pixel.
pixel() {
  convert "$WORK/$1.png" -format "%[fx:int(255*p{$2,$3}.r)],%[fx:int(255*p{$2,$3}.g)],%[fx:int(255*p{$2,$3}.b)]" \
    info: 2>/dev/null
}

HOME1=$WORK/home
mkdir -p "$HOME1"
DATA=$HOME1/.local/share/Rondix
BALL=600x400+100+150

# 1. A new player: the Choose dialog; Play on the first puzzle shows the
#    Loading dialog, which closes on the ball.
start
shot choose
m=$(mean choose 90x20+585+280)
above "$m" 0.7 || fail "no Play button on the Choose dialog's first row ($m)"
click 631 288
# The Loading dialog replaces the Choose dialog at once: its light face and
# the white bar, which fills from the left in grey as the pieces are made.
loading=""
grey=""
for i in $(seq 1 12); do
  shot loading$i
  if above "$(mean loading$i 200x20+300+280)" 0.8 && [[ $(pixel loading$i 560 325) == 255,255,255 ]]; then
    loading=$i
    [[ $(pixel loading$i 300 325) == 180,180,180 ]] && grey=$i && break
  fi
done
sleep 4
shot ball
m=$(mean ball 200x200+300+200)
below "$m" 0.6 || fail "the ball does not fill the window after Play ($m)"
echo "ok: Play builds the puzzle and the ball shows"
[[ -n $loading ]] || fail "no Loading dialog after Play"
if [[ -n $grey ]]; then
  echo "ok: the Loading dialog shows, its bar filling in grey"
else
  echo "ok: the Loading dialog shows (the build ended before its bar was caught filling)"
fi
m=$(mean ball 400x200+200+150)
below "$m" 0.75 || fail "a dialog still covers the ball ($m)"

# 2. Ctrl-click turns the piece under the mouse, so does the wheel, and a
#    drag moves one.
xdotool mousemove --window "$WID" 400 120 2>/dev/null
sleep 0.3
xdotool keydown ctrl click 1 keyup ctrl 2>/dev/null
sleep 1.5
shot turned
n=$(differs ball turned $BALL)
[[ $n -gt 5000 ]] || fail "Ctrl-click turned nothing ($n pixels changed)"
xdotool click 4 click 4 2>/dev/null
sleep 1.5
shot wheeled
n=$(differs turned wheeled $BALL)
[[ $n -gt 5000 ]] || fail "the wheel turned nothing ($n pixels changed)"
echo "ok: Ctrl-click and the wheel turn a piece"
# A drag carries a piece over the ball.
xdotool mousemove --window "$WID" 150 450 2>/dev/null
sleep 0.3
xdotool mousedown 1 2>/dev/null
for i in 1 2 3 4 5 6 7 8; do
  xdotool mousemove --window "$WID" $((150 + i * 25)) $((450 - i * 15)) 2>/dev/null
  sleep 0.1
done
xdotool mouseup 1 2>/dev/null
sleep 1
shot dragged
n=$(differs wheeled dragged $BALL)
[[ $n -gt 10000 ]] || fail "dragging a piece changed only $n pixels"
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
key F1
sleep 1.2
shot info
m=$(mean info 400x180+230+200)
above "$m" 0.7 || fail "no Info dialog after F1 ($m)"
below "$m" 0.95 || fail "the Info dialog shows no text ($m)"
key Escape
sleep 1.2
shot closed
m=$(mean closed 400x180+230+200)
below "$m" 0.7 || fail "Esc did not close the Info dialog ($m)"
menu h c
shot credits
m=$(mean credits 380x330+205+130)
above "$m" 0.7 || fail "no Credits dialog after Help > Credits ($m)"
n=$(reddish credits 100x340+200+130)
[[ $n -gt 200 ]] || fail "the Credits dialog shows no names in red ($n pixels)"
key Escape
sleep 1.2
menu h a
shot about
m=$(mean about 240x120+155+300)
above "$m" 0.7 || fail "no About dialog after Help > About ($m)"
n=$(bluish about 240x110+410+170)
[[ $n -gt 10000 ]] || fail "the About dialog shows no Lumora badge ($n blue pixels)"
click 388 453
sleep 1.5
shot about-ok
m=$(mean about-ok 240x120+155+300)
below "$m" 0.7 || fail "Ok did not close the About dialog ($m)"
echo "ok: Info, Credits and About show their texts and close"
# The menu bar opens with F10 and with a click on the tab at the top.
key F10
sleep 0.5
shot menu-key
n=$(differs about-ok menu-key 800x30+0+0)
[[ $n -gt 1000 ]] || fail "F10 did not open the menu bar ($n pixels changed)"
key Escape
sleep 0.5
shot menu-closed
click 399 5
sleep 0.8
shot menu-mouse
n=$(differs menu-closed menu-mouse 800x30+0+0)
[[ $n -gt 1000 ]] || fail "a click on the tab did not open the menu bar ($n pixels changed)"
key Escape
sleep 0.5
echo "ok: the menu bar opens with F10 and with the mouse"

# 4. Ctrl+Q writes the settings and the puzzle's progress.
key ctrl+q
finish
grep -q "^currentpuzzle	puzzles/.*\.rxs$" "$DATA/rondix.dat" || fail "rondix.dat lacks currentpuzzle: $(cat "$DATA/rondix.dat")"
progress=$(sed -n 's/^currentpuzzle	//p' "$DATA/rondix.dat")
[[ -f $DATA/$progress ]] || fail "no progress file $progress"
head -n 1 "$DATA/$progress" | grep -q '^<?xml version="1.0" encoding="ISO-8859-1"?>$' || fail "$progress lacks its declaration"
grep -q "^<JigsawPuzzle3D StaticPuzzle='puzzles/.*\.rxp' >$" "$DATA/$progress" || fail "$progress is not a progress file"
grep -q "Snapped='0' " "$DATA/$progress" || fail "$progress does not hold the shuffle's zero joins"
pieces=$(grep -c "^		<t row=" "$DATA/$progress")
[[ $pieces -ge 8 ]] || fail "$progress holds $pieces cells"
tail -n 1 "$DATA/$progress" | grep -q '^</JigsawPuzzle3D>$' || fail "$progress is not whole"
echo "ok: quitting stores the current puzzle and its progress"

# 5. A progress file of all pieces in place but one, turned a wheel step
#    away about the point of the ball under (400, 150): the next start opens
#    that puzzle at once with its six joins, and a Ctrl-click there makes
#    the last join: the completion sound and Congratulations.
awk '
  /^\t\t<t row=/ {
    match($0, /row=.[0-9]+. col=.[0-9]+. /)
    cell = substr($0, RSTART, RLENGTH)
    if (cell != "row=\x271\x27 col=\x270\x27 ") print "\t\t<t " cell "/>"
    else print "\t\t<t " cell "XX=\x270.995\x27 XY=\x270.031\x27 XZ=\x270.093\x27 YX=\x27-0.031\x27 YY=\x271.0\x27 YZ=\x27-0.001\x27 ZX=\x27-0.093\x27 ZY=\x27-0.001\x27 ZZ=\x270.996\x27 />"
    next
  }
  { print }' "$DATA/$progress" >"$WORK/made.rxs"
cp "$WORK/made.rxs" "$DATA/$progress"
start
shot restored
m=$(mean restored 400x200+200+150)
below "$m" 0.75 || fail "the stored puzzle was not opened at once ($m)"
key ctrl+q
finish
grep -q "Snapped='6' " "$DATA/$progress" || fail "the made progress did not come back with six joins"
export SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE=$WORK/audio.raw SDL_DISKAUDIODELAY=10
start
xdotool mousemove --window "$WID" 400 150 2>/dev/null
sleep 0.3
# loud: how many bytes of the sound written since the last call are not
# silence (the disk driver writes signed 16-bit samples).
loud() {
  local n
  n=$(od -An -v -tu1 "$WORK/audio.raw" | tr -s ' ' '\n' | grep -cv '^0*$')
  : >"$WORK/audio.raw"
  echo "$n"
}
loud >/dev/null
sleep 1
quiet=$(loud)
[[ $quiet -lt 100 ]] || fail "the game makes sound while nothing happens ($quiet bytes)"
xdotool keydown ctrl click 1 keyup ctrl 2>/dev/null
# The dialog swings in over about a second; a slow (sanitizer) build may
# take longer, so the shot is taken until it shows, for up to 10 s.
congratulated=""
for _ in $(seq 1 20); do
  sleep 0.5
  shot completed
  if above "$(mean completed 40x20+498+300)" 0.8 && above "$(mean completed 200x20+300+240)" 0.8; then
    congratulated=1
    break
  fi
done
[[ -n $congratulated ]] || fail "no Congratulations after the last join ($(mean completed 200x20+300+240))"
sound=$(loud)
[[ $sound -gt 1000 ]] || fail "the last join was silent ($sound sound bytes)"
echo "ok: the last join plays its sounds and shows Congratulations"
key Escape
sleep 1.2
export SDL_AUDIODRIVER=dummy
shot restored
menu p s
shot shuffle
m=$(mean shuffle 260x15+270+228)
above "$m" 0.8 || fail "no Shuffle warning after Puzzle > Shuffle ($m)"
click 480 352
sleep 1.5
shot kept
n=$(differs restored kept $BALL)
[[ $n -lt 2000 ]] || fail "No in the Shuffle warning changed the ball ($n pixels)"
menu p s
menu p s
shot shuffle
m=$(mean shuffle 260x15+270+228)
above "$m" 0.8 || fail "no Shuffle warning after Puzzle > Shuffle ($m)"
click 380 352
sleep 1.5
shot shuffled
m=$(mean shuffled 260x15+270+228)
below "$m" 0.8 || fail "the Shuffle warning stayed after Yes ($m)"
n=$(differs restored shuffled $BALL)
[[ $n -gt 20000 ]] || fail "Yes did not shuffle the pieces ($n pixels changed)"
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
shot damaged
m=$(mean damaged 400x200+200+150)
below "$m" 0.75 || fail "no ball after a damaged progress file ($m)"
key ctrl+q
finish
cmp -s "$WORK/damaged.rxs" "$DATA/$progress.bad" || fail "the damaged progress file was not kept aside as $progress.bad"
grep -q "^</JigsawPuzzle3D>$" "$DATA/$progress" || fail "no sound progress file written after the damaged one"
echo "ok: a damaged progress file is kept aside, a sound one written, without a crash"
head -c 300 "$DATA/$puzzle" >"$WORK/cut.rxp"
cp "$WORK/cut.rxp" "$DATA/$puzzle"
start
shot damaged-puzzle
kill -0 "$PID" 2>/dev/null || fail "the game ended on a damaged puzzle file"
key ctrl+q
finish
others >"$WORK/after"
diff "$WORK/before" "$WORK/after" >/dev/null || fail "the player's other files changed: $(diff "$WORK/before" "$WORK/after")"
grep -q "^currentpuzzle	$progress$" "$DATA/rondix.dat" || fail "rondix.dat lost the current puzzle"
echo "ok: a damaged puzzle file is met without a crash, and the other files are untouched"
echo "all passed"
