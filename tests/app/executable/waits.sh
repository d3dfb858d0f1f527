# Waiting in the executable tests (sourced by game_session.sh, which defines
# fail, PID and the screenshots these conditions look at). Every wait polls
# for its condition until a deadline and, when that passes, fails with what
# the condition saw last. Nothing here sleeps for a time in the hope that
# something has happened by then.
#
# WAIT_SECONDS is the deadline of one wait: long enough for the sanitizer
# build on a machine whose every core is busy. A passing test never waits
# for it, so it may be generous.
WAIT_SECONDS=${RONDIX_WAIT_SECONDS:-120}
# POLL_PAUSE: the pause between two looks (0 to look as often as possible).
POLL_PAUSE=${POLL_PAUSE:-0.2}
# STABLE_SECONDS: how long a screen must stay the same to count as settled.
STABLE_SECONDS=${STABLE_SECONDS:-1.5}
# REST_SHARE: the most of that time the game's main thread may have spent on
# a CPU or waiting for one and still count as at rest (wait_still). A game
# that waits for input wakes a hundred times a second to look at its queue,
# on a CPU for a few thousandths of the time; on a busy machine each of
# those looks can wait for a CPU, up to a third of the time in all. A game
# that builds a puzzle or draws a turn slower than a frame in that time is
# on a CPU, or waits for one, for all of it.
REST_SHARE=${REST_SHARE:-0.6}

# What the last condition saw, set by the conditions and shown when a wait
# fails.
SAW=""

# wait_until <failure> <condition> [arguments]: runs the condition (a command)
# until it succeeds. Fails with the failure message and what the condition
# saw when WAIT_SECONDS pass, or at once when the game (PID) ends meanwhile.
wait_until() {
  local failure=$1
  shift
  local start=$SECONDS
  SAW=""
  while :; do
    "$@" && return 0
    if [[ -n $PID ]] && ! kill -0 "$PID" 2>/dev/null; then
      # The game may have ended between the look and this test: the
      # condition is asked once more (it may be about that very end).
      "$@" && return 0
      fail "$failure (the game ended; last seen: ${SAW:-nothing})"
    fi
    if ((SECONDS - start >= WAIT_SECONDS)); then
      fail "$failure (after $((SECONDS - start)) s: ${SAW:-nothing seen})"
    fi
    sleep "$POLL_PAUSE"
  done
}

# Conditions. Each succeeds or fails at once and sets SAW.

# window_shown: the game's own window (of PID) titled Rondix, mapped on the
# screen, put in WID (the last one when SDL has made more than one). Both
# conditions must hold (--all): xdotool takes a window that meets either one
# by default, the window of another running copy too.
window_shown() {
  WID=$(xdotool search --all --onlyvisible --pid "$PID" --name '^Rondix$' 2>/dev/null | tail -n 1)
  SAW="no window titled Rondix on the screen"
  [[ -n $WID ]]
}

# window_geometry <width>x<height>: the window has that size.
window_geometry() {
  SAW=$(xdotool getwindowgeometry "$WID" 2>/dev/null | sed -n 's/.*Geometry: //p')
  SAW="the window is ${SAW:-gone}"
  [[ $SAW == "the window is $1" ]]
}

# window_at <x>,<y>: the window's top left corner is there on the screen.
window_at() {
  SAW=$(xdotool getwindowgeometry "$WID" 2>/dev/null | sed -n 's/.*Position: \([0-9-]*,[0-9-]*\).*/\1/p')
  SAW="the window is at ${SAW:-no place}"
  [[ $SAW == "the window is at $1" ]]
}

# file_holds <file> [extended regular expression]: the file exists (and has
# a line that matches).
file_holds() {
  if [[ ! -e $1 ]]; then
    SAW="no file $1"
    return 1
  fi
  (($# < 2)) && return 0
  grep -Eq -- "$2" "$1" && return 0
  SAW="$1 holds: $(head -c 400 "$1")"
  return 1
}

# file_changed <copy> <file>: the file exists and differs from the copy.
file_changed() {
  SAW="$2 is as it was"
  [[ -e $2 ]] || SAW="no file $2"
  [[ -e $2 ]] && ! cmp -s "$1" "$2"
}

# progress_snapped <progress file> <joins>: the puzzle's progress file
# counts that many joins (its JigsawGeneral's Snapped); a file that is
# missing, has no such count or more than one counts as none.
progress_snapped() {
  if [[ ! -f $1 ]]; then
    SAW="no file $1"
    return 1
  fi
  local general counts
  general=$(grep -Eo "<JigsawGeneral( [A-Za-z]+='[^']*')* ?>" "$1" 2>/dev/null)
  counts=$(grep -Eo " Snapped='[0-9]{1,6}'" <<<"$general" | tr -dc "0-9\n" | paste -sd " ")
  SAW="$1 counts ${counts:-no} joins"
  [[ $(wc -l <<<"$general") == 1 && $counts =~ ^[0-9]+$ ]] && ((10#$counts == $2))
}

# game_ended: the game has ended; its exit code is put in RC.
game_ended() {
  SAW="the game still runs"
  kill -0 "$PID" 2>/dev/null && return 1
  wait "$PID"
  RC=$?
  return 0
}

# Conditions on a screenshot: the first argument names the shot (taken by
# shot_until). Regions are <w>x<h>+<x>+<y> in window pixels.

# bright <name> <region> <limit> / dark <name> <region> <limit>: the mean
# brightness (0..1) of the region is above / below the limit.
bright() {
  SAW=$(mean "$1" "$2")
  above "$SAW" "$3"
}
dark() {
  SAW=$(mean "$1" "$2")
  below "$SAW" "$3"
}

# changed <name> <other shot> <region> <pixels>: more than that many pixels
# of the region differ from the other shot.
changed() {
  local n
  n=$(differs "$2" "$1" "$3")
  SAW="$n pixels differ from $2"
  [[ $n =~ ^[0-9]+$ ]] && ((n > $4))
}

# alike <name> <other shot> <region> <pixels>: fewer than that many pixels
# of the region differ from the other shot.
alike() {
  local n
  n=$(differs "$2" "$1" "$3")
  SAW="$n pixels differ from $2"
  [[ $n =~ ^[0-9]+$ ]] && ((n < $4))
}

# drawn <name>: the window shows something other than black.
drawn() {
  SAW=$(convert "$WORK/$1.png" -colorspace Gray -format "%[fx:maxima]" info: 2>/dev/null)
  SAW="brightest pixel ${SAW:-unreadable}"
  above "${SAW#brightest pixel }" 0
}

# game_busy_ns: the nanoseconds the game's main thread (PID) has spent on a
# CPU and waiting for one (the first two fields of its schedstat), or
# nothing where the system does not tell them.
game_busy_ns() {
  local run wait rest
  [[ -n $PID ]] && read -r run wait rest 2>/dev/null <"/proc/$PID/task/$PID/schedstat" &&
    [[ $run =~ ^[0-9]+$ && $wait =~ ^[0-9]+$ ]] && echo $((run + wait))
}

# game_resting: the game's main thread has been on a CPU or waiting for one
# for no more than REST_SHARE of the time since the first look, over
# REST_LOOK seconds at least, and is asleep now (the first look marks the
# time, and a look that finds the game busy marks it again). A game that
# is behind its input takes event after event and draws, and is busy all
# that time; where the system does not tell a thread's times, the game
# counts as resting.
REST_LOOK=${REST_LOOK:-0.3}
RESTING_SINCE=""
RESTING_BUSY=""
game_resting() {
  local now held busy state
  now=$(game_busy_ns)
  if [[ -z $now ]]; then
    SAW="the system tells no times of the game's threads"
    return 0
  fi
  if [[ -n $RESTING_SINCE ]]; then
    held=$(awk -v a="$EPOCHREALTIME" -v b="$RESTING_SINCE" 'BEGIN { printf "%.2f", a - b }')
    above "$held" "$REST_LOOK" || return 1
    busy=$(awk -v a="$now" -v b="$RESTING_BUSY" 'BEGIN { printf "%.2f", (a - b) / 1e9 }')
    state=$(sed -n 's/^[0-9]* (.*) \([A-Za-z]\) .*/\1/p' "/proc/$PID/task/$PID/stat" 2>/dev/null)
    SAW="the game busy for $busy s of $held s, its main thread in state ${state:-unknown}"
    # Asleep (S) at the last look: a thread stopped (T) or waiting for the
    # disk (D) spends no time on a CPU either, and takes no input.
    [[ $state == S ]] && awk -v b="$busy" -v h="$held" -v s="$REST_SHARE" 'BEGIN { exit !(b <= h * s) }' && return 0
  fi
  RESTING_SINCE=$EPOCHREALTIME
  RESTING_BUSY=$now
  return 1
}

# settled <name> [region]: the region (the whole shot when none is given)
# has not changed over the shots of the last STABLE_SECONDS, and over two
# shots at least. An animation that runs, a dialog that swings and a ball
# that is still being drawn all change it.
# With SETTLE_AT_REST set (wait_still), the game must also have been at
# rest over that time: its main thread on a CPU or waiting for one for no
# more than REST_SHARE of it. A game held up on a busy machine can show
# the same frame for seconds while it builds a puzzle or turns the world;
# it is not at rest then. Where the system does not tell a thread's times,
# the screen alone is looked at.
SETTLED_SINCE=""
SETTLED_BUSY=""
settled() {
  local name=$1 region=${2:-}
  if [[ -z $region ]]; then
    region=$(identify -format "%wx%h+0+0" "$WORK/$name.png" 2>/dev/null)
  fi
  if [[ -f $WORK/$name.before.png && -n $SETTLED_SINCE ]]; then
    local n
    n=$(differs "$name.before" "$name" "$region")
    if [[ $n == 0 ]]; then
      local held busy now
      held=$(awk -v a="$EPOCHREALTIME" -v b="$SETTLED_SINCE" 'BEGIN { printf "%.1f", a - b }')
      SAW="the same for $held s"
      above "$held" "$STABLE_SECONDS" || return 1
      [[ -z ${SETTLE_AT_REST:-} ]] && return 0
      now=$(game_busy_ns)
      [[ -z $now || -z $SETTLED_BUSY ]] && return 0
      busy=$(awk -v a="$now" -v b="$SETTLED_BUSY" 'BEGIN { printf "%.2f", (a - b) / 1e9 }')
      SAW="the same for $held s, the game busy for $busy s of it"
      awk -v b="$busy" -v h="$held" -v s="$REST_SHARE" 'BEGIN { exit !(b <= h * s) }' && return 0
      # Not at rest: the time starts again from this shot.
    else
      SAW="$n pixels changed between the last two shots"
    fi
  fi
  cp "$WORK/$name.png" "$WORK/$name.before.png"
  SETTLED_SINCE=$EPOCHREALTIME
  SETTLED_BUSY=$(game_busy_ns)
  return 1
}

# shot_until <name> <failure> <condition> [arguments]: takes screenshots of
# the window under the name until the condition holds for one of them, as
# "<condition> <name> [arguments]"; the last shot keeps the name.
shot_until() {
  local name=$1 failure=$2
  shift 2
  [[ $1 == settled ]] && rm -f "$WORK/$name.before.png"
  wait_until "$failure" shot_holds "$name" "$@"
}
shot_holds() {
  local name=$1 condition=$2
  shift 2
  if ! take_shot "$name"; then
    SAW="no screenshot of the window"
    return 1
  fi
  "$condition" "$name" "$@"
}

# Waits named for what they wait for.

# wait_window: the game's window titled Rondix (WID).
wait_window() { wait_until "no window titled Rondix" window_shown; }

# wait_file <failure> <file> [extended regular expression]
wait_file() {
  local failure=$1
  shift
  wait_until "$failure" file_holds "$@"
}

# wait_settled <name> <failure> [region]: screenshots until the screen (or
# the region) stays the same.
wait_settled() { shot_until "$1" "$2" settled "${@:3}"; }

# wait_still <name> <failure> [region]: screenshots until the screen (or
# the region) stays the same while the game is at rest (settled with
# SETTLE_AT_REST): nothing it shows is still to come. A game showing the
# frame counter draws for ever and is never at rest: wait_settled is for
# it.
wait_still() { SETTLE_AT_REST=1 shot_until "$1" "$2" settled "${@:3}"; }

# wait_caught_up <failure>: waits until the game has taken the input sent
# to it (game_resting). SDL keeps at most 127 events that the game has not
# taken yet and drops the ones that come after them, button presses and
# releases, wheel steps and keys as well as pointer moves: a test that
# sends more than that in a row lets the game catch up between them.
wait_caught_up() {
  RESTING_SINCE=""
  wait_until "$1" game_resting
}

# wait_ball <name> <failure> [region]: screenshots until the ball is shown,
# its dark globe over the middle of the window (the light world behind a
# dialog, the Loading dialog's among them, is brighter), and then until
# the screen (or the region) is still (wait_still).
BALL_SHOWN=400x200+200+150
wait_ball() {
  shot_until "$1" "$2 (no ball)" dark "$BALL_SHOWN" 0.75
  wait_still "$1" "$2" "${@:3}"
}

# wait_changed <name> <other shot> <failure>: screenshots until the window
# differs from the other shot anywhere.
wait_changed() {
  shot_until "$1" "$3" changed "$2" "$(identify -format "%wx%h+0+0" "$WORK/$2.png" 2>/dev/null)" 0
}

# wait_drawn <name>: screenshots until the game has drawn its first frame.
wait_drawn() { shot_until "$1" "the game drew nothing in its window" drawn; }
