# Shared by the executable tests (sourced): the game's environment, a
# scratch folder removed at exit, and starting, driving, photographing and
# ending the real game. The sourcing script sets RONDIX (and SHOTS, a
# folder to keep screenshots in, or empty) first.
export LIBGL_ALWAYS_SOFTWARE=1 LP_NUM_THREADS=0 SDL_AUDIODRIVER=dummy
WORK=$(mktemp -d)
PID=""
WID=""
trap '[[ -n $PID ]] && kill $PID 2>/dev/null && wait $PID 2>/dev/null; rm -rf "$WORK"' EXIT

fail() {
  echo "FAIL: $*"
  echo "--- standard error of the game:"
  grep -v '^ALSA' "$WORK/err" 2>/dev/null
  exit 1
}

# launch <home, or - for none> [arguments]: starts the game in an empty
# folder and waits for its window titled Rondix. SETTLE seconds (default 1)
# let the first frames through before any input; SDL may replace the window
# it showed first, so the one titled Rondix is looked up again after them.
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
  for _ in $(seq 1 200); do
    WID=$(xdotool search --pid "$PID" --name '^Rondix$' 2>/dev/null | head -n 1)
    [[ -n $WID ]] && break
    kill -0 "$PID" 2>/dev/null || fail "the game ended before its window opened"
    sleep 0.1
  done
  [[ -n $WID ]] || fail "no window titled Rondix"
  sleep "${SETTLE:-1}"
  WID=$(xdotool search --pid "$PID" --name '^Rondix$' 2>/dev/null | tail -n 1)
  [[ -n $WID ]] || fail "the window titled Rondix went away"
  [[ $(xdotool getwindowname "$WID") == Rondix ]] || fail "window title is '$(xdotool getwindowname "$WID")'"
}

# finish: waits up to 20 s for the game to end and checks its exit code 0.
finish() {
  local rc=""
  for _ in $(seq 1 200); do
    if ! kill -0 "$PID" 2>/dev/null; then
      wait "$PID"
      rc=$?
      break
    fi
    sleep 0.1
  done
  [[ -n $rc ]] || fail "the game did not end"
  PID=""
  [[ $rc == 0 ]] || fail "exit code $rc"
}

# key <keys...>: keys to the window, then KEY_PAUSE seconds (default 0.5).
key() {
  xdotool key --window "$WID" "$@" 2>/dev/null
  sleep "${KEY_PAUSE:-0.5}"
}

# shot <name>: a screenshot of the window.
shot() {
  import -window "$WID" "$WORK/$1.png" 2>/dev/null || fail "no screenshot $1"
  [[ -n ${SHOTS:-} ]] && cp "$WORK/$1.png" "$SHOTS/"
  return 0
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
