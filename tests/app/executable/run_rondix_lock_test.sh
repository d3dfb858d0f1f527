#!/usr/bin/env bash
# One copy of the real game writes a data folder at a time. A second copy
# started on the same home says so on standard error and in the Warning
# dialog, plays, and leaves the data folder exactly as it was (names,
# sizes, times, contents), so the first copy's progress stands; a first
# copy killed without a chance to let go frees the folder for the next. A
# lock file that is not a plain file (a folder, a link) holds no copy: the
# game says so the same way and writes nothing in the folder either.
#   run_rondix_lock_test.sh <rondix> [folder to keep the screenshots in]
set -u
RONDIX=$1
SHOTS=${2:-}
SEED=$(dirname "$RONDIX")/data
PUZZLE=EarthDay.8
OTHER=OceanPlanet.16
# shellcheck source=game_session.sh
source "$(dirname "$0")/game_session.sh"
needs "$SEED/puzzles/$PUZZLE.rxp" "$SEED/puzzles/$PUZZLE.rxs" "$SEED/puzzles/$OTHER.rxp"

# The first copy runs beside the one in PID; the exit ends it too.
FIRST=""
end_first() { [[ -n $FIRST ]] && kill -KILL "$FIRST" 2>/dev/null && wait "$FIRST" 2>/dev/null; }
eval "$(trap -p EXIT | sed "s/^trap -- '/trap -- 'end_first; /")"

BALL=600x400+100+150
HOME1=$WORK/home
DATA=$HOME1/.local/share/Rondix
PROGRESS=$DATA/puzzles/$PUZZLE.rxs
LOCK=$DATA/rondix.lock
HELD_LINE="Rondix: Another copy of the game is using its data folder: \"$DATA\". This copy saves neither your progress nor your settings. Play on in the other copy to keep your progress."
UNLOCKABLE_LINE="Rondix: The game cannot lock its data folder, because this is not a plain file: \"$LOCK\". This copy saves neither your progress nor your settings. Remove it and start the game again to keep your progress."

# literal <text>: an extended regular expression that matches the text.
literal() {
  printf '%s' "$1" | sed 's/[][\.*^$+?(){}|/]/\\&/g'
}

# listing: every entry of the data folder with its size, time and mode,
# and every file's contents.
listing() {
  (cd "$DATA" && find . -printf '%p %s %T@ %m\n' | sort && find . -type f -exec md5sum {} + | sort)
}

# 1. The first copy fills the data folder and makes the puzzle's last join,
#    which it writes at once; then it is held still (it keeps its lock), so
#    that whatever changes in the folder from now on is the second copy's.
last_join "$HOME1" "$SEED/puzzles/$PUZZLE.rxs" "$PUZZLE.rxp"
wait_file "the first copy did not write its join" "$PROGRESS" "Snapped='7' "
wait_settled completed "the first copy did not settle"
! grep -qF "Another copy" "$WORK/err" || fail "the first copy said another one runs"
mv "$WORK/err" "$WORK/err.first"
FIRST=$PID
PID=""
kill -STOP "$FIRST"
before=$(listing)

# 2. The second copy on the same home: told on standard error and in the
#    Warning dialog; a drag in another puzzle and the quit write nothing.
launch_at_corner "$HOME1" "$OTHER.rxp"
wait_file "the second copy did not say the folder is in use" "$WORK/err" "$(literal "$HELD_LINE")"
shot_until held-warning "no Warning dialog in the second copy" warning_shown
wait_settled held-warning "the Warning dialog did not settle"
key Escape
shot_until held-closed "Esc did not close the Warning dialog" dark 220x20+290+165 0.75
wait_settled held-ball "the second copy's puzzle did not settle" $BALL
drag_piece 8
shot_until held-dragged "dragging in the second copy moved nothing" changed held-ball $BALL 10000
key ctrl+q
finish
n=$(grep -cF -- "$HELD_LINE" "$WORK/err")
[[ $n == 1 ]] || fail "the second copy told $n times that the folder is in use"
after=$(listing)
[[ $after == "$before" ]] || fail "the second copy changed the data folder: $(diff <(echo "$before") <(echo "$after"))"
grep -q "Snapped='7' " "$PROGRESS" || fail "the first copy's progress was lost"
echo "ok: a second copy says the folder is in use, on standard error and on screen, and writes nothing there"

# 3. The first copy killed (no quit runs): the next start holds the folder,
#    tells nothing of another copy, and writes its settings at its quit.
kill -CONT "$FIRST"
kill -KILL "$FIRST"
wait "$FIRST" 2>/dev/null
FIRST=""
tail -n 1 "$PROGRESS" | grep -q '^</JigsawPuzzle3D>$' || fail "the first copy's progress file is not whole"
launch_at_corner "$HOME1" "$OTHER.rxp"
wait_ball next-ball "the next start's puzzle did not settle" $BALL
key ctrl+q
finish
! grep -qF "Another copy" "$WORK/err" || fail "the folder stayed locked after its holder was killed"
grep -qxF "$(printf 'currentpuzzle\t%s.rxp' "$OTHER")" "$DATA/rondix.dat" || fail "the next start wrote no settings: $(cat "$DATA/rondix.dat" 2>/dev/null)"
grep -q "Snapped='7' " "$PROGRESS" || fail "the first copy's progress was lost"
echo "ok: a killed copy leaves the folder free for the next start"

# 4. A folder, then a link to a file that does not exist, in the lock
#    file's place: a copy started then is told on standard error and in the
#    Warning dialog, and neither a drag nor the quit writes anything in the
#    folder (nor where the link leads).
for kind in folder link; do
  rm -rf "$LOCK"
  if [[ $kind == folder ]]; then mkdir "$LOCK"; else ln -s "$WORK/elsewhere.lock" "$LOCK"; fi
  before=$(listing)
  launch_at_corner "$HOME1" "$OTHER.rxp"
  wait_file "a $kind as the lock file was not told" "$WORK/err" "$(literal "$UNLOCKABLE_LINE")"
  shot_until "unlockable-$kind" "no Warning dialog for a $kind as the lock file" warning_shown
  wait_settled "unlockable-$kind" "the Warning dialog did not settle"
  key Escape
  shot_until "unlockable-$kind-closed" "Esc did not close the Warning dialog" dark 220x20+290+165 0.75
  wait_settled "unlockable-$kind-ball" "the puzzle did not settle" $BALL
  drag_piece 8
  shot_until "unlockable-$kind-dragged" "dragging moved nothing" changed "unlockable-$kind-ball" $BALL 10000
  key ctrl+q
  finish
  n=$(grep -cF -- "$UNLOCKABLE_LINE" "$WORK/err")
  [[ $n == 1 ]] || fail "a $kind as the lock file was told $n times"
  ! grep -qF "Another copy" "$WORK/err" || fail "a $kind as the lock file was told as another copy"
  after=$(listing)
  [[ $after == "$before" ]] || fail "with a $kind as the lock file the data folder changed: $(diff <(echo "$before") <(echo "$after"))"
  [[ ! -e $WORK/elsewhere.lock ]] || fail "a file was made where the lock file's link leads"
  rm -rf "$LOCK"
done
echo "ok: a folder or a link as the lock file is told, on standard error and on screen, and nothing is written"
echo "all passed"
