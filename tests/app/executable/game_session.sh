# Shared by the executable tests (sourced): the game's environment, a
# scratch folder removed at exit, and starting, driving, photographing and
# ending the real game. The sourcing script sets RONDIX (and SHOTS, a
# folder to keep screenshots in, or empty) first.
export LIBGL_ALWAYS_SOFTWARE=1 LP_NUM_THREADS=0 SDL_AUDIODRIVER=dummy MESA_SHADER_CACHE_DISABLE=true
WORK=$(mktemp -d)
PID=""
WID=""
RC=""
# Keys held down (xdotool keydown) are let go at exit, so that a failing
# test leaves none held on the display.
HELD=""
XVFB=""
# Folders made read-only (read_only) are made writable again at exit.
LOCKED=""
LOCKED_FOLDERS=()
# KEEP_WORK_ON_FAILURE: when set, a failing test leaves its scratch folder
# (the game's home, its standard output and error, the screenshots) and
# tells where it is. ON_FAILURE: a command a failing test runs to tell more
# of what it saw (it must not fail itself).
KEEP_WORK_ON_FAILURE=${KEEP_WORK_ON_FAILURE:-}
ON_FAILURE=""
WORK_KEPT=""
trap '[[ -n $HELD ]] && xdotool keyup $HELD 2>/dev/null; [[ -n $PID ]] && kill $PID 2>/dev/null && wait $PID 2>/dev/null; [[ -n $XVFB ]] && kill $XVFB 2>/dev/null && wait $XVFB 2>/dev/null; [[ -n $LOCKED ]] && writable "${LOCKED_FOLDERS[@]}"; [[ -n $WORK_KEPT ]] || rm -rf "$WORK"' EXIT

# own_display: moves the session onto a virtual X server of its own, so a
# long test can run beside the others instead of waiting for the shared
# display (the pointer and the keyboard are the display's). It takes the
# first free display number, or RONDIX_TEST_DISPLAY when that names one.
own_display() {
  local fifo=$WORK/displayfd n
  mkfifo "$fifo"
  Xvfb ${RONDIX_TEST_DISPLAY:+":$RONDIX_TEST_DISPLAY"} -displayfd 3 -noreset -screen 0 1024x768x24 -nolisten tcp 3>"$fifo" >/dev/null 2>&1 &
  XVFB=$!
  read -r -t 60 n <"$fifo" || fail "no virtual X server of its own"
  export DISPLAY=":$n"
}

# needs <shipped file or folder>...: the test is skipped (exit 77) without a
# display, ImageMagick, xdotool or the shipped content it plays.
needs() {
  if [[ -z ${DISPLAY:-} ]]; then
    echo "no display: skipped"
    exit 77
  fi
  local path
  for path in "$@"; do
    if [[ ! -e $path ]]; then
      echo "no $path in the shipped content: skipped"
      exit 77
    fi
  done
  if ! command -v import >/dev/null || ! command -v xdotool >/dev/null; then
    echo "no ImageMagick or xdotool: skipped"
    exit 77
  fi
}

fail() {
  echo "FAIL: $*"
  if [[ -n $ON_FAILURE ]]; then
    local hook=$ON_FAILURE
    ON_FAILURE=""
    $hook
  fi
  if [[ -n $KEEP_WORK_ON_FAILURE ]]; then
    WORK_KEPT=1
    echo "the test's folder is kept: $WORK"
  fi
  echo "--- standard error of the game:"
  grep -v '^ALSA' "$WORK/err" 2>/dev/null
  exit 1
}

# shellcheck source=waits.sh
source "$(dirname "${BASH_SOURCE[0]}")/waits.sh"

# GAME_ENV: settings of the environment (NAME=value) for the game alone, not
# for the tools that drive it (a preloaded library, for one).
GAME_ENV=()

# launch <home, - for none, or xdg=<folder>> [arguments]: starts the game
# in a new folder (empty, or a copy of START_CONTENT when that names a
# folder) and waits for its window titled Rondix and its first frame (SDL
# may replace the window it showed first, so the one titled Rondix is looked
# up again after it). With xdg=<folder> the game has no HOME and that
# XDG_DATA_HOME. Input sent from then on is handled in order, however slowly
# the game runs, as long as the game is never more than 127 events behind
# (wait_caught_up).
launch() {
  local home=$1
  shift
  rm -rf "$WORK/start"
  mkdir -p "$WORK/start"
  [[ -n ${START_CONTENT:-} ]] && cp -R "$START_CONTENT/." "$WORK/start/"
  if [[ $home == - ]]; then
    (cd "$WORK/start" && exec env -u HOME -u XDG_DATA_HOME "${GAME_ENV[@]}" "$RONDIX" "$@") >"$WORK/out" 2>"$WORK/err" &
  elif [[ $home == xdg=* ]]; then
    (cd "$WORK/start" && exec env -u HOME XDG_DATA_HOME="${home#xdg=}" "${GAME_ENV[@]}" "$RONDIX" "$@") >"$WORK/out" 2>"$WORK/err" &
  else
    (cd "$WORK/start" && exec env -u XDG_DATA_HOME HOME="$home" "${GAME_ENV[@]}" "$RONDIX" "$@") >"$WORK/out" 2>"$WORK/err" &
  fi
  PID=$!
  WID=""
  wait_window
  wait_drawn first
  wait_window
  [[ $(xdotool getwindowname "$WID") == Rondix ]] || fail "window title is '$(xdotool getwindowname "$WID")'"
}

# launch_at_corner <home, or -> [arguments]: launch, then the window moved
# to the screen's corner so that screenshots are measured in window pixels.
launch_at_corner() {
  launch "$@"
  xdotool windowmove "$WID" 0 0 2>/dev/null
  wait_until "the window did not move to the screen's corner" window_at 0,0
}

# finish: waits for the game to end and checks its exit code 0 and that it
# told of no failed OpenGL call (builds that check OpenGL calls tell one on
# standard error, graphics/gl_check.h).
finish() {
  local pid=$PID
  wait_until "the game did not end" game_ended
  PID=""
  [[ $RC == 0 ]] || fail "exit code $RC (process $pid)"
  ! grep -q "^OpenGL error" "$WORK/err" || fail "the game told of an OpenGL error"
}

# key <keys...>: keys to the window. The game handles every event in the
# order sent, so nothing waits here; a test waits for what the keys should
# show.
key() {
  xdotool key --window "$WID" "$@" 2>/dev/null
}

# press <key> <failure>: the key to the window, then a wait until the window
# shows a change. The same key twice in a row needs it: SDL takes a release
# followed at once by a press of the same key (as xdotool sends them, without
# times) for the keyboard's own repeat, and drops both.
press() {
  shot before-press
  key "$1"
  wait_changed after-press before-press "$2"
}

# turn_world <arrow key> <failure>: the key to the window once the screen is
# still, then waits for the world's turn to start (the window changes) and
# to end (it is still again). A game that has not taken the key yet shows
# the same screen too: a wait for stillness alone would let the next key in
# while this turn runs. So would a game held up on a busy machine, whose
# frames of the turn can come seconds apart: stillness is waited for with
# the game at rest (wait_still), and input sent after it finds the world
# where the turn ends. Not for a game showing the frame counter.
turn_world() {
  wait_still before-turn "$2 (the screen was not still before the key)"
  key "$1"
  wait_changed turning before-turn "$2 (the turn did not start)"
  wait_still turned "$2 (the turn did not end)"
}

# take_shot <name>: a screenshot of the window, or a failure status.
# ImageMagick's import asks for a window to be picked with the mouse when it
# cannot take the one it is given, and would wait for that for ever.
take_shot() {
  timeout 30 import -window "$WID" "$WORK/$1.png" 2>/dev/null || return 1
  [[ -n ${SHOTS:-} ]] && cp "$WORK/$1.png" "$SHOTS/"
  return 0
}

# shot <name>: a screenshot of the window.
shot() {
  take_shot "$1" || fail "no screenshot $1"
}

# mean <name> <w>x<h>+<x>+<y>: mean brightness 0..1 of a part of a shot.
mean() {
  convert "$WORK/$1.png" -crop "$2" +repage -colorspace Gray -format "%[fx:mean]" info: 2>/dev/null
}

# above <value> <limit> / below <value> <limit>
above() { awk -v a="$1" -v b="$2" 'BEGIN { exit !(a > b) }'; }
below() { awk -v a="$1" -v b="$2" 'BEGIN { exit !(a < b) }'; }

# differs <a> <b> <region>: how many pixels of the region differ.
differs() {
  convert "$WORK/$1.png" -crop "$3" +repage "$WORK/a.png" 2>/dev/null
  convert "$WORK/$2.png" -crop "$3" +repage "$WORK/b.png" 2>/dev/null
  compare -metric AE "$WORK/a.png" "$WORK/b.png" null: 2>&1 | cut -d' ' -f1
}

# ctrl_click <name> <failure> <condition> [arguments]: the left button with
# Ctrl held, let go once the condition holds on a shot (see shot_until).
# The game reads the state of Ctrl when it takes the click, so a game
# running behind would see a Ctrl let go at once as already up.
ctrl_click() {
  HELD=ctrl
  xdotool keydown ctrl click 1 2>/dev/null
  shot_until "$@"
  xdotool keyup ctrl 2>/dev/null
  HELD=""
}

# drag_piece <steps> [<x> <y>]: the left button pressed at (x, y) of the
# window, (150, 450) when not given, the pointer carried up and to the
# right in that many steps of 25 by -15 pixels and the button let go: the
# piece there is dragged over the ball.
drag_piece() {
  local x=${2:-150} y=${3:-450} i
  xdotool mousemove --window "$WID" "$x" "$y" 2>/dev/null
  xdotool mousedown 1 2>/dev/null
  for ((i = 1; i <= $1; i++)); do
    xdotool mousemove --window "$WID" $((x + i * 25)) $((y - i * 15)) 2>/dev/null
  done
  xdotool mouseup 1 2>/dev/null
}

# pixels <name> <w>x<h>+<x>+<y> <fx condition on r, g, b or u>: how many
# pixels of a part of a shot meet the condition.
pixels() {
  convert "$WORK/$1.png" -crop "$2" +repage -fx "$3" -format "%[fx:round(mean * w * h)]" info: 2>/dev/null
}

# congratulated <name>: the Congratulations dialog has swung in: its light
# panel beside the Ok button and under the title, the title's dark blue
# letters on it, and the dark letters of the Ok button. The ball's light
# stripes, seen between pieces, are as bright as the panel but carry no
# letters.
congratulated() {
  local panel title letters ok
  panel=$(mean "$1" 40x20+498+300)
  title=$(mean "$1" 200x20+300+240)
  letters=$(pixels "$1" 240x18+270+222 "b > r + 0.25 && b < 0.75")
  ok=$(pixels "$1" 24x14+392+326 "(r + g + b) / 3 < 0.3")
  SAW="$panel beside the button, $title under the title, ${letters:-no} title letter and ${ok:-no} Ok letter pixels"
  above "$panel" 0.8 && above "$title" 0.8 && ((${letters:-0} > 300 && ${ok:-0} > 30 && ${ok:-0} < 150))
}

# warning_edge <name>: the right edge of a Warning dialog, whose lines are
# as wide for every Warning: its even face ends at x = 583 (the wider About
# dialog goes on), and the world shows beyond it.
warning_edge() {
  local inside outside spread
  inside=$(mean "$1" 4x80+576+260)
  outside=$(mean "$1" 4x80+588+260)
  spread=$(convert "$WORK/$1.png" -crop 4x80+588+260 +repage -colorspace Gray -format "%[fx:standard_deviation]" info: 2>/dev/null)
  SAW="face $inside inside the edge, $outside (spread $spread) beyond it"
  above "$inside" 0.9 && awk -v i="$inside" -v o="$outside" -v s="$spread" 'BEGIN { d = i - o; exit !(s > 0.02 || d > 0.03 || d < -0.03) }'
}

# warning_shown <name>: the Warning dialog faces the player over the ball:
# its light face, lines of dark text on it, and its right edge.
warning_shown() {
  local face text
  face=$(mean "$1" 220x20+290+165)
  text=$(mean "$1" 200x180+300+190)
  above "$face" 0.85 && below "$text" 0.95 && above "$text" 0.6 || {
    SAW="face $face, text $text"
    return 1
  }
  warning_edge "$1"
}

# one_join_short <progress file> <made file>: the 8-piece progress file
# with every piece in place but one, turned a wheel step away about the
# point of the ball under (400, 150) of the 800 x 600 window as the puzzle
# opens: a Ctrl-click there makes the last join.
one_join_short() {
  awk '
    /^\t\t<t row=/ {
      match($0, /row=.[0-9]+. col=.[0-9]+. /)
      cell = substr($0, RSTART, RLENGTH)
      if (cell != "row=\x271\x27 col=\x270\x27 ") print "\t\t<t " cell "/>"
      else print "\t\t<t " cell "XX=\x270.995\x27 XY=\x270.031\x27 XZ=\x270.093\x27 YX=\x27-0.031\x27 YY=\x271.0\x27 YZ=\x27-0.001\x27 ZX=\x27-0.093\x27 ZY=\x27-0.001\x27 ZZ=\x270.996\x27 />"
      next
    }
    { print }' "$1" >"$2"
}

# last_join <home> <shipped progress file> <puzzle file>: the game on the
# home opens the 8-piece puzzle one join short (one_join_short of the
# shipped file as the home's progress file), and a Ctrl-click at (400, 150)
# makes the last join, up to Congratulations.
last_join() {
  local progress=$1/.local/share/Rondix/puzzles/${3%.rxp}.rxs
  mkdir -p "$(dirname "$progress")"
  one_join_short "$2" "$progress"
  grep -q "Snapped='0' " "$progress" || fail "the made progress file does not start with no joins"
  launch_at_corner "$1" "$3"
  shot_until restored "the stored puzzle was not opened at once" dark "$BALL_SHOWN" 0.75
  wait_still restored "the stored puzzle did not settle" 600x400+100+150
  xdotool mousemove --window "$WID" 400 150 2>/dev/null
  ctrl_click completed "no Congratulations after the last join" congratulated
}

# all_in_place <progress file> <made file>: the progress file with every
# piece in its place: a finished puzzle, which loads without celebrating,
# its ball whole in the window.
all_in_place() {
  awk '
    /^\t\t<t row=/ {
      match($0, /row=.[0-9]+. col=.[0-9]+. /)
      print "\t\t<t " substr($0, RSTART, RLENGTH) "/>"
      next
    }
    { print }' "$1" >"$2"
}

# read_only <folder> [folders inside it]: makes the folders refuse new
# files, by their modes for a user and with a read-only bind mount of the
# first for root, whom modes do not stop; sets LOCKED (mode or mount), or
# leaves it empty when neither can be done. writable <same folders> undoes
# it (and the exit does, after a failure).
read_only() {
  LOCKED=""
  LOCKED_FOLDERS=("$@")
  if [[ $(id -u) != 0 ]]; then
    chmod 0555 "$@" && LOCKED=mode
  elif mount --bind "$1" "$1" 2>/dev/null; then
    if mount -o remount,bind,ro "$1" 2>/dev/null; then LOCKED=mount; else umount "$1"; fi
  fi
}
writable() {
  if [[ $LOCKED == mount ]]; then umount "$1"; elif [[ $LOCKED == mode ]]; then chmod 0755 "$@"; fi
  LOCKED=""
}
