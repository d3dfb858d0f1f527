#!/usr/bin/env bash
# The game started without a display (no DISPLAY, as over a plain ssh
# login): it says "Couldn't initialize SDL: ..." on one line and ends with
# 1, writing nothing else to the terminal (no text-terminal video driver
# takes it over) and nothing in the data folder beyond what every start
# writes before the video starts: the copy of the shipped content and the
# lock file. Needs no display.
#   run_rondix_no_display_test.sh <rondix>
set -u
RONDIX=$1
SEED=$(dirname "$RONDIX")/data
# shellcheck source=game_session.sh
source "$(dirname "$0")/game_session.sh"
if ! command -v script >/dev/null; then
  echo "no script: skipped"
  exit 77
fi
unset DISPLAY SDL_VIDEODRIVER XDG_DATA_HOME

# checks_data <home>: the data folder holds the shipped content as shipped
# and the empty lock file, nothing more (no settings file).
checks_data() {
  local data=$1/.local/share/Rondix expected found
  expected=$( (echo . && echo ./rondix.lock && [[ -d $SEED ]] && cd "$SEED" && find . -mindepth 1) | sort)
  found=$(cd "$data" 2>/dev/null && find . | sort)
  [[ $found == "$expected" ]] || fail "the data folder holds other files: $(diff <(echo "$expected") <(echo "$found"))"
  [[ ! -d $SEED ]] || diff -r -x rondix.lock "$SEED" "$data" >/dev/null || fail "the shipped content was changed"
  [[ ! -s $data/rondix.lock ]] || fail "the lock file is not empty"
}

# 1. On a terminal (script gives the game one, TERM names a terminal that a
#    text-terminal driver would draw on): the terminal shows the one line.
HOME1=$WORK/home1
mkdir -p "$HOME1"
TERM=xterm HOME=$HOME1 script -q -e -c "$(printf %q "$RONDIX")" /dev/null </dev/null >"$WORK/terminal" 2>&1
rc=$?
[[ $rc == 1 ]] || fail "started on a terminal without a display the exit code is $rc"
shown=$(tr -d '\r' <"$WORK/terminal")
[[ $shown == "Couldn't initialize SDL: "* && $shown != *$'\n'* ]] ||
  fail "the terminal shows more than start-up's line: $(od -c "$WORK/terminal" | head -20)"
! grep -q $'\e' "$WORK/terminal" || fail "escape codes written to the terminal: $(od -c "$WORK/terminal" | head -20)"
checks_data "$HOME1"
echo "ok: on a terminal without a display start-up's line is all that shows, and the game ends with 1"

# 2. With its output captured: standard output stays empty, standard error
#    holds the one line; a second failed start on the same folder writes
#    nothing more.
HOME2=$WORK/home2
mkdir -p "$HOME2"
for start in first second; do
  HOME=$HOME2 "$RONDIX" </dev/null >"$WORK/out" 2>"$WORK/err"
  rc=$?
  [[ $rc == 1 ]] || fail "the $start start without a display ended with $rc"
  [[ ! -s $WORK/out ]] || fail "the $start start wrote to standard output: $(od -c "$WORK/out" | head -20)"
  if [[ $(wc -l <"$WORK/err") != 1 ]] || ! grep -q "^Couldn't initialize SDL: [^"$'\e'"]*$" "$WORK/err"; then
    fail "standard error of the $start start is not start-up's one line: $(od -c "$WORK/err" | head -20)"
  fi
  checks_data "$HOME2"
done
echo "ok: without a display standard error has start-up's line alone, standard output nothing"

echo "all passed"
