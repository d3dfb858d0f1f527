#!/usr/bin/env bash
# A copy of the real game keeps its data folder locked until its last write
# has ended. Every flush to the disk of the first copy takes
# RONDIX_FSYNC_SECONDS longer (8 s when unset; the slow_fsync library,
# preloaded into it alone), so its writes go on after its quit has stopped
# waiting for them. A second copy started on the same home once that wait
# is over, while the first copy still writes, says on standard error and in
# the Warning dialog that another copy uses the folder, and writes nothing
# there; once the first copy has ended, its last join is in its progress
# file.
#   run_rondix_lock_slow_disk_test.sh <rondix> <slow_fsync library> [folder to keep the screenshots in]
set -u
RONDIX=$1
SLOW=$2
SHOTS=${3:-}
SEED=$(dirname "$RONDIX")/data
PUZZLE=EarthDay.8
OTHER=OceanPlanet.16
# shellcheck source=game_session.sh
source "$(dirname "$0")/game_session.sh"
own_display
needs "$SEED/puzzles/$PUZZLE.rxp" "$SEED/puzzles/$PUZZLE.rxs" "$SEED/puzzles/$OTHER.rxp"
[[ -f $SLOW ]] || fail "no library $SLOW to preload"

# The first copy runs beside the one in PID; the exit ends it too.
FIRST=""
end_first() { [[ -n $FIRST ]] && kill -KILL "$FIRST" 2>/dev/null && wait "$FIRST" 2>/dev/null; }
eval "$(trap -p EXIT | sed "s/^trap -- '/trap -- 'end_first; /")"

HOME1=$WORK/home
DATA=$HOME1/.local/share/Rondix
PROGRESS=$DATA/puzzles/$PUZZLE.rxs
HELD_LINE="Rondix: Another copy of the game is using its data folder: \"$DATA\". This copy saves neither your progress nor your settings. Play on in the other copy to keep your progress."

# listing: every entry of the data folder with its size, time and mode,
# and every file's contents, but for the files the first copy may still be
# writing (its progress file, the settings file, its driver report and
# their temporaries).
# Folders are listed by name and mode alone: the first copy's writes change
# their times.
listing() {
  (cd "$DATA" && find . -type d -printf '%p %m\n' | sort &&
    find . ! -type d -printf '%p %s %T@ %m\n' | grep -Ev "^\./(rondix\.dat|glinfo\.txt|puzzles/$PUZZLE\.rxs)[ .]" | sort &&
    find . -type f ! -name rondix.dat ! -name glinfo.txt ! -name "$PUZZLE.rxs" ! -name '*.rondix-tmp-*' -exec md5sum {} + | sort)
}

# first_quit_over: the first copy has told that its progress was still
# being saved when its quit stopped waiting for it (its last word before its
# main function returns): its quit is over but for the writes still under
# way, which nothing but the process's own end waits for.
FIRST_QUIT_LINE="Rondix: Your progress was still being saved when the window closed: \"puzzles/$PUZZLE.rxs\". The game ends once it is written."
first_quit_over() {
  SAW="the first copy's standard error: $(grep -v '^ALSA' "$WORK/err.first" | tail -n 3)"
  grep -qxF -- "$FIRST_QUIT_LINE" "$WORK/err.first"
}

# first_lives: the first copy's process has not ended (a process that has
# ended but is not yet waited for holds no lock any more).
first_lives() {
  SAW="the first copy has ended"
  [[ -r /proc/$FIRST/stat ]] && [[ $(awk '{ print $3 }' "/proc/$FIRST/stat") != Z ]]
}

# The data folder holds the shipped content already, as an earlier start
# left it: the first fill's flushes are not what this test is about.
mkdir -p "$DATA"
cp -R "$SEED/." "$DATA/"
GAME_ENV=("LD_PRELOAD=$SLOW" "RONDIX_FSYNC_SECONDS=${RONDIX_FSYNC_SECONDS:-8}")

# 1. The first copy, on the slow disk, makes the puzzle's last join and is
#    quit at once: the join's write, and the quit's, are still under way
#    when the quit stops waiting for them, 5 s after Ctrl+Q.
last_join "$HOME1" "$SEED/puzzles/$PUZZLE.rxs" "$PUZZLE.rxp"
grep -qF "$(basename "$SLOW")" "/proc/$PID/maps" || fail "the game runs without the slow flushes"
key ctrl+q
FIRST=$PID
mv "$WORK/err" "$WORK/err.first"
PID=$FIRST
wait_until "the first copy's quit did not end by telling its progress was still being saved" first_quit_over
PID=""
first_lives || fail "the first copy ended before a second one could be started: the disk was not slow enough"
echo "the first copy's quit is over (it told its progress was still being saved); its process still writes"
before=$(listing)

# 2. A second copy on the same home, with a disk of its usual speed, after
#    the first copy's quit has stopped waiting and while that copy still
#    writes: told on standard error and in the Warning dialog, and its quit
#    writes nothing.
GAME_ENV=()
launch_at_corner "$HOME1" "$OTHER.rxp"
wait_file "the second copy did not say the folder is in use" "$WORK/err" "$(printf '%s' "$HELD_LINE" | sed 's/[][\.*^$+?(){}|/]/\\&/g')"
first_lives || fail "the first copy ended before the second one was told: the disk was not slow enough"
shot_until held-warning "no Warning dialog in the second copy" warning_shown
key Escape
key ctrl+q
finish
after=$(listing)
[[ $after == "$before" ]] || fail "the second copy changed the data folder: $(diff <(echo "$before") <(echo "$after"))"
echo "ok: a second copy started while the first one still writes says the folder is in use and writes nothing there"

# 3. The first copy ends once its writes have: its join is in its progress
#    file, whole, and the settings name its puzzle.
PID=$FIRST
FIRST=""
WAIT_SECONDS=$((WAIT_SECONDS + 120)) finish
progress_snapped "$PROGRESS" 7 || fail "the first copy's last join is not in its progress file: $SAW"
tail -n 1 "$PROGRESS" | grep -q '^</JigsawPuzzle3D>$' || fail "the first copy's progress file is not whole"
grep -qxF "$(printf 'currentpuzzle\t%s.rxp' "$PUZZLE")" "$DATA/rondix.dat" || fail "the settings do not name the first copy's puzzle: $(cat "$DATA/rondix.dat" 2>/dev/null)"
[[ -z $(find "$DATA" -name '*.rondix-tmp-*') ]] || fail "temporary files were left: $(find "$DATA" -name '*.rondix-tmp-*')"
echo "ok: the first copy's last join is in its progress file once it has ended"
echo "all passed"
