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
trap '[[ -n $HELD ]] && xdotool keyup $HELD 2>/dev/null; [[ -n $PID ]] && kill $PID 2>/dev/null && wait $PID 2>/dev/null; [[ -n $XVFB ]] && kill $XVFB 2>/dev/null && wait $XVFB 2>/dev/null; rm -rf "$WORK"' EXIT

# own_display: moves the session onto a virtual X server of its own, so a
# long test can run beside the others instead of waiting for the shared
# display (the pointer and the keyboard are the display's).
own_display() {
  local fifo=$WORK/displayfd n
  mkfifo "$fifo"
  Xvfb -displayfd 3 -noreset -screen 0 1024x768x24 -nolisten tcp 3>"$fifo" >/dev/null 2>&1 &
  XVFB=$!
  read -r -t 60 n <"$fifo" || fail "no virtual X server of its own"
  export DISPLAY=":$n"
}

fail() {
  echo "FAIL: $*"
  echo "--- standard error of the game:"
  grep -v '^ALSA' "$WORK/err" 2>/dev/null
  exit 1
}

# shellcheck source=waits.sh
source "$(dirname "${BASH_SOURCE[0]}")/waits.sh"

# launch <home, or - for none> [arguments]: starts the game in an empty
# folder and waits for its window titled Rondix and its first frame (SDL
# may replace the window it showed first, so the one titled Rondix is looked
# up again after it). Input sent from then on is handled in order, however
# slowly the game runs.
launch() {
  local home=$1
  shift
  rm -rf "$WORK/start"
  mkdir -p "$WORK/start"
  if [[ $home == - ]]; then
    (cd "$WORK/start" && exec env -u HOME -u XDG_DATA_HOME "$RONDIX" "$@") >"$WORK/out" 2>"$WORK/err" &
  else
    (cd "$WORK/start" && exec env -u XDG_DATA_HOME HOME="$home" "$RONDIX" "$@") >"$WORK/out" 2>"$WORK/err" &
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

# finish: waits for the game to end and checks its exit code 0.
finish() {
  local pid=$PID
  wait_until "the game did not end" game_ended
  PID=""
  [[ $RC == 0 ]] || fail "exit code $RC (process $pid)"
}

# key <keys...>: keys to the window. The game takes one event a frame, in
# the order sent, so nothing waits here; a test waits for what the keys
# should show.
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
  shot_until after-press "$2" changed before-press "$(identify -format "%wx%h+0+0" "$WORK/before-press.png")" 0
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
