#!/usr/bin/env bash
# The real game on a slow disk: every fsync, fdatasync and syncfs takes
# 1.5 s longer (slow_fsync.c, preloaded into the game alone), and none of
# that shows. The frame counter is shown, so the game draws frames without
# end, and every frame it presents is logged. After the first frame and
# after a click on Play of another puzzle, frames keep coming; from the
# first frame to Ctrl+Q, through a move, its save and a switch, the main
# thread is never asleep or blocked between two frames for near the time of
# a flush; the window is gone within 5 s of Ctrl+Q; the main thread flushes
# nothing; and once the game has ended, the move made and the puzzle
# switched to are in its files, and the quit wrote nothing that had not
# changed. The first start's fill of the data folder flushes it to the disk
# once, with a syncfs, before its copies take their names. With a write
# that hangs, the window still
# goes within 5 s, the file still being written is named on standard error
# and the process lives on to write it. A disk that starts failing is told
# in a Warning with no input after the move whose save failed.
#   run_rondix_slow_disk_test.sh <rondix> <slow_fsync library> [folder to keep the screenshots in]
set -u
RONDIX=$1
SLOW_FSYNC=$2
SHOTS=${3:-}
SEED=$(dirname "$RONDIX")/data
FIRST=EarthNight.24
# shellcheck source=game_session.sh
source "$(dirname "$0")/game_session.sh"
own_display
needs "$SEED/puzzles/$FIRST.rxp" "$SEED/puzzles/EarthDay.8.rxp"
[[ -f $SLOW_FSYNC ]] || fail "no library $SLOW_FSYNC to preload"

TAB=$'\t'
COUNTER=125x30+5+0  # the frame counter box, 5 pixels from the left edge
BALL=600x400+100+150
# A dark piece of the first puzzle's shipped start lies under (600, 300).
PIECE_X=600
PIECE_Y=300
FRAMES=$WORK/frames    # the frames presented (slow_fsync.c)
FLUSHES=$WORK/flushes  # the flushes made, by thread (slow_fsync.c)
FILLED=$WORK/filled    # the data folder as the first start left it

# slow_game <seconds> [NAME=value...]: the next launch preloads the slow
# flushes, each that many seconds longer, with fresh logs of frames and
# flushes.
slow_game() {
  rm -f "$FRAMES" "$FLUSHES"
  GAME_ENV=("LD_PRELOAD=$SLOW_FSYNC" "RONDIX_FSYNC_SECONDS=$1" "RONDIX_FSYNC_LOG=$FLUSHES"
    "RONDIX_FRAME_LOG=$FRAMES" "${@:2}")
}

# home_of <name>: a new home holding the filled data folder (put in HOME1,
# DATA, PROGRESS, SETTINGS).
home_of() {
  HOME1=$WORK/$1
  DATA=$HOME1/.local/share/Rondix
  PROGRESS=$DATA/puzzles/$FIRST.rxs
  SETTINGS=$DATA/rondix.dat
  mkdir -p "$HOME1/.local/share"
  cp -R "$FILLED" "$DATA"
}

# now_ms: the wall clock in ms, as the frame log's second column.
now_ms() { awk -v t="$EPOCHREALTIME" 'BEGIN { printf "%.3f", t * 1000 }'; }

# frames_until <from> <span>: the game has presented a frame span ms or more
# after the moment from (wall clock ms).
frames_until() {
  local last
  last=$(tail -n 1 "$FRAMES" 2>/dev/null | cut -d' ' -f2)
  SAW="no frame"
  [[ -n $last ]] && SAW="the last frame $(awk -v a="$last" -v b="$1" 'BEGIN { printf "%.0f", a - b }') ms after"
  [[ -n $last ]] && awk -v a="$last" -v b="$1" -v s="$2" 'BEGIN { exit !(a >= b + s) }'
}

# frames_timed: every frame logged so far carries the main thread's time on
# a CPU and waiting for one (slow_fsync.c logs them where the system keeps
# them), and its time on a CPU has grown over the frames (a system that
# keeps no such account may show zeros).
frames_timed() {
  awk 'NF != 4 { bad = 1 } NR == 1 { first = $3 } { last = $3 } END { exit !(NR > 1 && !bad && last > first) }' \
    "$FRAMES" 2>/dev/null
}

# longest_gap <from> <span>: the longest time in ms between two frames
# presented one after the other, over the frames from the last one before
# the moment from to the first one span ms after it, and where it ended in
# ms after from: "<gap> <at>" (by the monotonic clock; the wall clock only
# places the frames).
longest_gap() {
  awk -v from="$1" -v span="$2" '
    NF < 2 { next }
    $2 < from { last = $1; seen = 1; next }
    {
      if (seen && $1 - last > gap) { gap = $1 - last; at = $2 - from }
      last = $1
      seen = 1
      if ($2 >= from + span) { done = 1; exit }
    }
    END { if (done) printf "%.0f %.0f\n", gap, at }' "$FRAMES"
}

# longest_blocked <from> <to>: over the frames presented from the moment
# from to the moment to (wall clock ms), the longest time in ms the main
# thread was asleep or blocked between two of them one after the other (the
# time between them, less the growth of its time on a CPU and waiting for
# one), where that ended in ms after from, the longest time between two of
# them and the number of frames: "<blocked> <at> <gap> <frames>".
longest_blocked() {
  awk -v from="$1" -v to="$2" '
    NF != 4 || $2 < from || $2 >= to { next }
    n++ {
      wall = $1 - mono
      blocked = wall - ($3 - run) - ($4 - queued)
      if (blocked > most) { most = blocked; at = $2 - from }
      if (wall > gap) gap = wall
    }
    { mono = $1; run = $3; queued = $4 }
    END { if (n > 1) printf "%.0f %.0f %.0f %d\n", most, at, gap, n }' "$FRAMES"
}

# BLOCKED_MS: the longest time between two frames that the main thread of a
# game which never waits for the disk may be asleep or blocked. A busy
# machine holds it up for seconds, but on a CPU or waiting for one, which
# this leaves out; asleep or blocked, it is at most about 0.15 s here, a
# build of a puzzle included. One flush on the main thread takes 1.5 s, a
# file written there two of them.
BLOCKED_MS=1000
# GAP_MS: where the system keeps no account of a thread's time on a CPU,
# the longest time between two frames, over the 5 s after the first frame
# and after the click on Play. On a quiet machine the game draws the next
# frame within a second, its build of a puzzle included (about 0.3 s here);
# a machine with every core busy holds it up to about 1.2 s, and on a very
# busy one this bound measures the machine. A file written on the main
# thread holds a frame for two flushes, 3 s, which this bound still finds; a
# lone flush there is found in the log of flushes.
GAP_MS=2000

# frames_keep_coming <after what> <from>: frames come for 5 s from the
# moment from (wall clock ms); without the threads' times (frames_timed),
# none GAP_MS or more after the one before.
frames_keep_coming() {
  local gap at
  wait_until "frames stopped coming $1" frames_until "$2" 5000
  read -r gap at <<<"$(longest_gap "$2" 5000)"
  [[ $gap =~ ^[0-9]+$ ]] || fail "no frames to measure $1"
  if ! frames_timed; then
    ((gap < GAP_MS)) || fail "the game presented no frame for $gap ms, up to $at ms $1"
  fi
  echo "ok: frames keep coming $1 (the longest gap $gap ms, of $(wc -l <"$FRAMES") frames so far)"
}

# never_blocked <from> <to>: from the moment from to the moment to (wall
# clock ms), the main thread was never asleep or blocked BLOCKED_MS or more
# between two frames (where frames_timed; else only told).
never_blocked() {
  local blocked at gap frames
  if ! frames_timed; then
    echo "the system keeps no account of the main thread's time on a CPU: frames bound by the time between them alone"
    return
  fi
  read -r blocked at gap frames <<<"$(longest_blocked "$1" "$2")"
  [[ $blocked =~ ^-?[0-9]+$ ]] || fail "no frames to measure from the first frame to Ctrl+Q"
  ((blocked < BLOCKED_MS)) ||
    fail "the main thread was asleep or blocked for $blocked ms between two frames, up to $at ms after the first frame"
  echo "ok: from the first frame to Ctrl+Q the main thread was asleep or blocked at most $blocked ms between two frames (of $frames frames; the longest gap $gap ms)"
}

# window_gone: the game's window is no longer on the screen.
window_gone() {
  if window_shown; then
    SAW="the window is still shown"
    return 1
  fi
  SAW="the window is gone"
}

# quit_closes: Ctrl+Q, and the window is gone within 5 s of it, whatever
# the disk does. QUIT_AT: the moment of the key (wall clock ms).
quit_closes() {
  local asked=$EPOCHREALTIME took
  QUIT_AT=$(now_ms)
  key ctrl+q
  wait_until "the window stayed after Ctrl+Q" window_gone
  took=$(awk -v a="$EPOCHREALTIME" -v b="$asked" 'BEGIN { printf "%.2f", a - b }')
  below "$took" 5 || fail "the window went $took s after Ctrl+Q"
  echo "ok: the window went $took s after Ctrl+Q"
}

# move_piece <name>: the piece under (PIECE_X, PIECE_Y) dragged once the
# ball is still; the window shows it moved (the shot named name).
move_piece() {
  wait_settled "$1-before" "the ball did not settle before the move" $BALL
  drag_piece 6 $PIECE_X $PIECE_Y
  shot_until "$1" "dragging a piece moved nothing" changed "$1-before" $BALL 10000
}

# flushes_on_writer <file>...: every flush the game made ran on a thread
# other than the main one, and the files named were flushed there (their
# new text, written under a name that starts with theirs).
flushes_on_writer() {
  local main file
  main=$(grep -c '^[a-z]* main ' "$FLUSHES" 2>/dev/null)
  ((${main:-0} == 0)) || fail "the main thread flushed $main times: $(grep '^[a-z]* main ' "$FLUSHES")"
  for file in "$@"; do
    grep '^[a-z]* other ' "$FLUSHES" 2>/dev/null | grep -qF " $file." ||
      fail "no flush of $file on the writer thread: $(cat "$FLUSHES" 2>/dev/null)"
  done
  echo "ok: every flush on the writer thread ($(wc -l <"$FLUSHES") of them), ${*##*/} among them"
}

# texts_written <file>: how many new texts of the file were flushed.
texts_written() { grep -cF " $1." "$FLUSHES"; }

# running <process>: the process runs (an ended one not yet waited for
# still answers kill -0).
running() {
  local state
  state=$(sed 's/^.*) //' "/proc/$1/stat" 2>/dev/null | cut -d' ' -f1)
  [[ -n $state && $state != Z ]]
}

# err_line <line>: standard error holds the line.
err_line() {
  SAW="standard error: $(grep -v '^ALSA' "$WORK/err" | tail -n 3)"
  grep -qxF -- "$1" "$WORK/err"
}

# whole <progress file>: the file ends as a progress file does.
whole() {
  tail -n 1 "$1" | grep -q '^</JigsawPuzzle3D>$' || fail "the progress file is not whole: $(tail -c 200 "$1")"
}

# 1. The first start, on a disk of its usual speed (the flushes logged and
#    not slowed), fills the data folder and shows the frame counter from
#    then on. The fill flushes its copies to the disk once, with a syncfs of
#    the data folder's file system, before any flush of the game's own
#    writes or of the folders the copies took their names in.
mkdir -p "$WORK/first"
slow_game 0
launch_at_corner "$WORK/first" "$FIRST.rxp"
wait_ball first-ball "the first start's puzzle did not settle" $BALL
key alt+v f
shot_until first-counter "no frame counter box after View > Show Frame Counter" bright $COUNTER 0.6
key ctrl+q
finish
GAME_ENV=()
cp -R "$WORK/first/.local/share/Rondix" "$FILLED"
grep -qxF "showframecounter${TAB}1" "$FILLED/rondix.dat" || fail "the frame counter is not in the settings"
n=$(grep -c '^syncfs ' "$FLUSHES")
((n == 1)) || fail "the first start made $n syncfs calls, not the fill's one: $(cat "$FLUSHES" 2>/dev/null)"
awk -v folder="$WORK/first/.local/share/Rondix" 'NR == 1 { exit !($1 == "syncfs" && $5 == folder) }' "$FLUSHES" ||
  fail "the first flush is not the fill's syncfs of the data folder: $(cat "$FLUSHES")"
echo "ok: the data folder is filled, and flushed to the disk once before anything else"

# 2. Start, a move, a switch and the quit on the slow disk.
home_of slow
cp "$PROGRESS" "$WORK/before.rxs"
slow_game 1.5
launch_at_corner "$HOME1"
grep -qF "$(basename "$SLOW_FSYNC")" "/proc/$PID/maps" || fail "the game runs without the slow flushes"
first=$(head -n 1 "$FRAMES" 2>/dev/null | cut -d' ' -f2)
[[ -n $first ]] || fail "no frame logged once the window showed one"
frames_keep_coming "after the first frame" "$first"
shot_until slow-start "no frame counter box on the slow disk" bright $COUNTER 0.6
move_piece slow-moved
key alt+p c
shot_until slow-choose "no Play button on the Choose dialog's first row" bright 90x20+585+280 0.7
wait_settled slow-choose "the Choose dialog did not settle" $BALL
# The first row's Play (Earth by Day, 8 pieces), reached in two steps so
# that the button sees the mouse arrive.
xdotool mousemove --window "$WID" 625 285 2>/dev/null
xdotool mousemove --window "$WID" 631 288 2>/dev/null
clicked=$(now_ms)
xdotool click 1 2>/dev/null
frames_keep_coming "after the click on Play" "$clicked"
# The other puzzle's shipped start: a dark piece of ocean right of the
# middle.
shot_until slow-switched "no piece of the other puzzle after Play" dark 100x200+470+200 0.6
quit_closes
finish
never_blocked "$first" "$QUIT_AT"
flushes_on_writer "$PROGRESS" "$SETTINGS"
# The switch wrote the settings; the quit, which changed nothing, wrote
# neither them nor the untouched second puzzle's progress.
n=$(texts_written "$SETTINGS")
((n == 1)) || fail "the settings were written $n times: $(cat "$FLUSHES")"
n=$(texts_written "$DATA/puzzles/EarthDay.8.rxs")
((n == 0)) || fail "the second puzzle's progress, unchanged, was written $n times: $(cat "$FLUSHES")"
whole "$PROGRESS"
! cmp -s "$WORK/before.rxs" "$PROGRESS" || fail "the move is not in the progress file"
grep -qxF "currentpuzzle${TAB}puzzles/EarthDay.8.rxs" "$SETTINGS" ||
  fail "the settings do not name the puzzle switched to: $(cat "$SETTINGS")"
echo "ok: after the game ended, the move and the switch are in its files"

# 3. A write that hangs: the window goes within 5 s of Ctrl+Q all the same,
#    standard error names the progress file still being saved, and the
#    process lives on to write it (it is not waited for here).
home_of hung
slow_game 60
launch_at_corner "$HOME1"
move_piece hung-moved
quit_closes
wait_until "standard error did not name the progress file still being saved" err_line \
  "Rondix: Your progress was still being saved when the window closed: \"puzzles/$FIRST.rxs\". The game ends once it is written."
running "$PID" || fail "the game ended before its write did"
! grep -qF "Your settings" "$WORK/err" || fail "the quit wrote the settings, which had not changed"
flushes_on_writer "$DATA/glinfo.txt"
kill -KILL "$PID"
wait "$PID" 2>/dev/null
PID=""
echo "ok: a hung write keeps the process, not the window"

# 4. A disk that starts failing once the game runs, with the frame counter
#    hidden (the game then waits for input): after the move, with no input
#    at all, the failed save is told in a Warning and on standard error.
home_of failing
sed -i "/^showframecounter${TAB}/d" "$SETTINGS"
slow_game 1.5 "RONDIX_FSYNC_FAIL=$WORK/failing"
launch_at_corner "$HOME1"
touch "$WORK/failing"
move_piece failing-moved
shot_until failing-warning "no Warning of the failed save without input" warning_shown
wait_until "standard error did not tell the failed save" file_holds "$WORK/err" "Your progress could not be saved"
grep -qF "\"puzzles/$FIRST.rxs\"" "$WORK/err" || fail "standard error did not name the progress file"
key Escape
shot_until failing-closed "Esc did not close the Warning dialog" dark 220x20+290+165 0.75
quit_closes
finish
echo "ok: a failed save is told with no input after it"
echo "all passed"
