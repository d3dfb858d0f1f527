#!/usr/bin/env bash
# One copy of the real game writes a data folder at a time. A second copy
# started on the same home says so on standard error and in the Warning
# dialog, plays, and leaves the data folder exactly as it was (names,
# sizes, times, contents), so the first copy's progress stands; a first
# copy killed without a chance to let go frees the folder for the next. A
# lock file that is not a plain file (a folder, a link), or one that does
# not open (the player's own, of mode 000), holds no copy, nor does a data
# folder of mode 555 without a lock file: the game says so the same way
# and writes nothing in the folder either.
#   run_rondix_lock_test.sh <rondix> [folder to keep the screenshots in]
set -u
RONDIX=$1
SHOTS=${2:-}
SEED=$(dirname "$RONDIX")/data
PUZZLE=EarthDay.8
OTHER=OceanPlanet.16
# shellcheck source=game_session.sh
source "$(dirname "$0")/game_session.sh"
own_display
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
# unopened_line <lock file>: what standard error says of a lock file that
# refuses the player.
unopened_line() {
  echo "Rondix: The game cannot lock its data folder, because this file cannot be opened: \"$1\". The system says: Permission denied. This copy saves neither your progress nor your settings. Remove it and start the game again to keep your progress."
}

# literal <text>: an extended regular expression that matches the text.
literal() {
  printf '%s' "$1" | sed 's/[][\.*^$+?(){}|/]/\\&/g'
}

# listing [folder]: every entry of the data folder (or of the folder
# given) with its size, time and mode, and every file's contents that can
# be read.
listing() {
  (cd "${1:-$DATA}" && find . -printf '%p %s %T@ %m\n' | sort && find . -type f -exec md5sum {} + 2>/dev/null | sort)
}

# refused_copy <name> <home> <line> <what>: a copy started on the home
# tells the line on standard error, once, and in the Warning dialog; a drag
# in another puzzle and the quit then leave the home's data folder as
# listed in before.
refused_copy() {
  local name=$1 home=$2 line=$3 what=$4 n after
  launch_at_corner "$home" "$OTHER.rxp"
  wait_file "$what was not told" "$WORK/err" "$(literal "$line")"
  shot_until "$name" "no Warning dialog for $what" warning_shown
  wait_settled "$name" "the Warning dialog did not settle"
  key Escape
  shot_until "$name-closed" "Esc did not close the Warning dialog" dark 220x20+290+165 0.75
  wait_ball "$name-ball" "the puzzle did not settle" $BALL
  drag_piece 8
  shot_until "$name-dragged" "dragging moved nothing" changed "$name-ball" $BALL 10000
  key ctrl+q
  finish
  n=$(grep -cF -- "$line" "$WORK/err")
  [[ $n == 1 ]] || fail "$what was told $n times"
  after=$(listing "$home/.local/share/Rondix")
  [[ $after == "$before" ]] || fail "with $what the data folder changed: $(diff <(echo "$before") <(echo "$after"))"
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
refused_copy held "$HOME1" "$HELD_LINE" "a second copy on a folder in use"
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
  refused_copy "unlockable-$kind" "$HOME1" "$UNLOCKABLE_LINE" "a $kind as the lock file"
  ! grep -qF "Another copy" "$WORK/err" || fail "a $kind as the lock file was told as another copy"
  [[ ! -e $WORK/elsewhere.lock ]] || fail "a file was made where the lock file's link leads"
  rm -rf "$LOCK"
done
echo "ok: a folder or a link as the lock file is told, on standard error and on screen, and nothing is written"

# 5. The player's own lock file, of mode 000, in a data folder of the
#    player's, and the game run as that player: the lock file does not
#    open, which is told on standard error and in the Warning dialog, and
#    neither a drag nor the quit changes a file of the folder. Root's
#    override of file modes opens any file, so as root the game runs as the
#    unprivileged user nobody, who then owns the home.
PLAYER_HOME=$WORK/player
PLAYER_DATA=$PLAYER_HOME/.local/share/Rondix
PLAYER_LOCK=$PLAYER_DATA/rondix.lock
AS_PLAYER=""
if [[ $(id -u) == 0 ]]; then
  player_uid=$(id -u nobody 2>/dev/null)
  player_gid=$(id -g nobody 2>/dev/null)
  if [[ -n $player_uid && $player_uid != 0 ]] && command -v setpriv >/dev/null &&
    setpriv --reuid="$player_uid" --regid="$player_gid" --clear-groups -- xdpyinfo >/dev/null 2>&1; then
    # The player runs a copy of the game, its asset archive and shipped
    # content beside it, inside this scratch folder: the build's own may lie
    # in a folder only root may pass through.
    mkdir "$WORK/game"
    cp -R "$RONDIX" "$(dirname "$RONDIX")/Rondix.lmz" "$SEED" "$WORK/game/" || fail "the game could not be copied for the player"
    chmod -R a+rX "$WORK/game"
    AS_PLAYER=$WORK/as-player
    printf '#!/bin/sh\nexec setpriv --reuid=%s --regid=%s --clear-groups -- "%s" "$@"\n' \
      "$player_uid" "$player_gid" "$WORK/game/$(basename "$RONDIX")" >"$AS_PLAYER"
    chmod 0755 "$AS_PLAYER"
  fi
fi
if [[ $(id -u) == 0 && -z $AS_PLAYER ]]; then
  echo "skipped: as root, with no user nobody, no setpriv or a display that user cannot reach, no lock file can refuse the game"
else
  mkdir -p "$PLAYER_HOME/.local/share"
  cp -R "$DATA" "$PLAYER_DATA"
  rm -rf "$PLAYER_LOCK"
  : >"$PLAYER_LOCK"
  chmod 0000 "$PLAYER_LOCK"
  if [[ -n $AS_PLAYER ]]; then
    chown -R "$player_uid:$player_gid" "$PLAYER_HOME"
    # The player's home and the folder the game starts in lie inside this
    # scratch folder, which the player may pass through.
    chmod 0711 "$WORK"
  fi
  before=$(listing "$PLAYER_DATA")
  UNOPENED_LINE=$(unopened_line "$PLAYER_LOCK")
  PLAYED_AS=$RONDIX
  [[ -n $AS_PLAYER ]] && RONDIX=$AS_PLAYER
  refused_copy unopened "$PLAYER_HOME" "$UNOPENED_LINE" "a lock file that does not open"
  RONDIX=$PLAYED_AS
  ! grep -qF "Another copy" "$WORK/err" || fail "a lock file that does not open was told as another copy"
  echo "ok: a lock file of mode 000 is told, on standard error and on screen, and nothing is written${AS_PLAYER:+ (the game run as nobody)}"

  # 6. The same player's data folder without a lock file and of mode 555,
  #    its puzzles/ still writable: no lock file can be made, so no copy
  #    holds the folder. That is told on standard error and in the Warning
  #    dialog, and neither a drag nor the quit changes a file of the folder,
  #    of puzzles/ either.
  rm -f "$PLAYER_LOCK"
  chmod 0555 "$PLAYER_DATA"
  before=$(listing "$PLAYER_DATA")
  NO_LOCK_LINE="Rondix: The game cannot lock its data folder, because the folder takes no new file: \"$PLAYER_DATA\". The system says: Permission denied. This copy saves neither your progress nor your settings. Make the folder writable and start the game again to keep your progress."
  [[ -n $AS_PLAYER ]] && RONDIX=$AS_PLAYER
  refused_copy no-lock-file "$PLAYER_HOME" "$NO_LOCK_LINE" "a folder that takes no lock file"
  RONDIX=$PLAYED_AS
  chmod 0755 "$PLAYER_DATA"
  [[ ! -e $PLAYER_LOCK ]] || fail "a lock file was made in the folder that takes none"
  ! grep -qF "Another copy" "$WORK/err" || fail "a folder that takes no lock file was told as another copy"
  ! grep -qF "cannot be saved in this folder" "$WORK/err" || fail "the copy said only that its progress cannot be saved"
  echo "ok: a data folder of mode 555 without a lock file is told, on standard error and on screen, and nothing is written${AS_PLAYER:+ (the game run as nobody)}"
fi
echo "all passed"
