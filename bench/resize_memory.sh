#!/bin/bash
# The game's resident memory over 50 window resizes, on a display (run it
# under xvfb-run or the display ./rondix.sh bench starts):
#
#   bench/resize_memory.sh build/app/rondix [puzzle, e.g. EarthDay.184.rxp]
#
# Starts the game in a fresh home folder, lets it settle (SETTLE seconds,
# default 10), resizes its window with xdotool between 1000x700 and 900x650
# and prints VmRSS in megabytes at the start and after every tenth resize.
# Each resize is a video-mode change, so a figure that keeps climbing with
# the resizes is memory a mode change leaves behind.

[[ $# -ge 1 ]] || { echo "usage: $0 <rondix> [puzzle]" >&2; exit 2; }
RONDIX=$(readlink -f "$1")
source "$(dirname "$0")/../tests/app/executable/game_session.sh"
mkdir -p "$WORK/home"
SETTLE=${SETTLE:-10} launch "$WORK/home" ${2:+"$2"}
rss() { awk '/VmRSS/ {print int($2 / 1024)}' "/proc/$PID/status"; }
line="start $(rss)"
for i in $(seq 1 50); do
  if ((i % 2)); then size="1000 700"; else size="900 650"; fi
  # shellcheck disable=SC2086
  xdotool windowsize "$WID" $size
  sleep 0.6
  if ((i % 10 == 0)); then line="$line | $i: $(rss)"; fi
done
echo "RSS MB: $line"
key ctrl+q
finish
