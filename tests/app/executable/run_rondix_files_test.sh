#!/usr/bin/env bash
# Files the real game cannot use are told to the player: a damaged progress
# file, a puzzle file cut short, an oversized settings file, each on
# standard error and in the Warning dialog, with where the old file was
# kept; and a puzzle file named from outside the data folder, as a file
# opened from the desktop arrives, is copied into puzzles/ and played, or
# told of when it cannot be; a progress file that gives no piece opens
# the puzzle scrambled, untold. The files the game leaves are checked.
# Screenshots are measured at known places of the 800 x 600 window.
#   run_rondix_files_test.sh <rondix> [folder to keep the screenshots in]
set -u
RONDIX=$1
SHOTS=${2:-}
SEED=$(dirname "$RONDIX")/data
# shellcheck source=game_session.sh
source "$(dirname "$0")/game_session.sh"
own_display
needs "$SEED/puzzles"

# start [arguments]: the game on the player's home, its window at the
# screen's corner so screenshots are measured in window pixels.
start() { launch_at_corner "$HOME1" "$@"; }

# told <text>: standard error comes to hold the line (fixed text); quit
# checks that the whole run told it exactly once.
TOLD=()
told() {
  wait_file "the game did not tell: $1" "$WORK/err" "$(printf '%s' "$1" | sed 's/[][\.*^$+?(){}|/]/\\&/g')"
  TOLD+=("$1")
}

# quit: Ctrl+Q, the game's end, and each line it was to tell told once.
quit() {
  key ctrl+q
  finish
  local text n
  for text in "${TOLD[@]}"; do
    n=$(grep -cF -- "$text" "$WORK/err")
    [[ $n == 1 ]] || fail "told $n times: $text"
  done
  TOLD=()
}

# The first line of every file told of, on standard error.
FILE_TOLD="^Rondix: (Your (progress|settings) file could not be read|The puzzle file you (chose|opened))"

HOME1=$WORK/home
DATA=$HOME1/.local/share/Rondix
mkdir -p "$HOME1"
OUT=$WORK/outside
mkdir -p "$OUT"

# The first run fills the data folder; it has nothing to tell.
start
quit
! grep -qE "$FILE_TOLD" "$WORK/err" || fail "a fresh data folder told of a file: $(cat "$WORK/err")"

# 1. A damaged progress file is kept aside and told, in the Warning dialog
#    too, once the puzzle has been built; the puzzle starts again as it was
#    shipped, scrambled, and that start is its new progress file.
progress=puzzles/EarthDay.8.rxs
printf "<?xml version='1.0'?><JigsawPuzzle3D><Pieces><t row='1' col='\001\377 XX='9e9" >"$WORK/damaged.rxs"
cp "$WORK/damaged.rxs" "$DATA/$progress"
start EarthDay.8.rxp
told "Rondix: Your progress file could not be read: \"$progress\". It is damaged, or it is not a progress file. It was kept as: \"$progress.bad\". The puzzle starts again as it was shipped, with its pieces scrambled."
shot_until warning "no Warning dialog for the damaged progress file" warning_shown
wait_settled warning "the Warning dialog did not settle"
key Escape
# Where its right edge lay, the ball's dark ocean shows again.
shot_until warning-closed "Esc did not close the Warning dialog" dark 40x100+475+200 0.5
quit
cmp -s "$WORK/damaged.rxs" "$DATA/$progress.bad" || fail "the damaged progress file was not kept as $progress.bad"
grep -q "Pieces='8'" "$DATA/$progress" || fail "no sound progress file was written after the damaged one"
cmp -s "$SEED/$progress" "$DATA/$progress" ||
  fail "the puzzle did not start again as shipped: $(grep -o "Snapped='[0-9]*'" "$DATA/$progress")"
echo "ok: a damaged progress file is told on standard error and in the Warning dialog, kept aside, and the puzzle starts as shipped"

# 2. A puzzle file cut short: told, left as it was, and no progress file is
#    written under its name.
head -c 300 "$DATA/puzzles/EarthDay.8.rxp" >"$DATA/puzzles/Broken.rxp"
cp "$DATA/puzzles/Broken.rxp" "$WORK/broken.rxp"
start Broken.rxp
told "Rondix: The puzzle file you chose cannot show its picture: \"puzzles/Broken.rxp\". It is not a puzzle file, or it is cut short. It was left as it was. A stand-in picture is shown, and no progress is kept for it."
shot_until broken-warning "no Warning dialog for the puzzle file cut short" warning_shown
quit
[[ ! -e $DATA/puzzles/Broken.rxs ]] || fail "a progress file was written for the unreadable puzzle: $(head -c 300 "$DATA/puzzles/Broken.rxs")"
cmp -s "$WORK/broken.rxp" "$DATA/puzzles/Broken.rxp" || fail "the unreadable puzzle file was changed"
echo "ok: a puzzle file cut short is told, left alone, and gets no progress file"

# 3. A settings file past its bound is kept aside and told.
{
  printf 'currentpuzzle\tpuzzles/EarthDay.8.rxs\n'
  head -c 1100000 /dev/zero | tr '\0' 'x'
} >"$WORK/long.dat"
cp "$WORK/long.dat" "$DATA/rondix.dat"
start
told "Rondix: Your settings file could not be read: \"rondix.dat\". It is larger than 1 MB, the most a settings file may hold. It was kept as: \"rondix.dat.bad\". The game starts with its default settings."
quit
cmp -s "$WORK/long.dat" "$DATA/rondix.dat.bad" || fail "the long settings file was not kept as rondix.dat.bad"
[[ ! -e $DATA/rondix.dat || $(stat -c %s "$DATA/rondix.dat") -lt 10000 ]] || fail "the long settings file is still in use"
echo "ok: a settings file past its bound is told and kept aside"

# 4. A puzzle file from outside the data folder, as the desktop hands it
#    over, is copied into puzzles/ under its own name and played.
cp "$DATA/puzzles/OceanPlanet.16.rxp" "$OUT/MyOcean.16.rxp"
start "$OUT/MyOcean.16.rxp"
shot_until ocean "no ball for the puzzle from outside" dark 400x200+200+150 0.75
quit
! grep -qE "$FILE_TOLD" "$WORK/err" || fail "the puzzle from outside was told of: $(cat "$WORK/err")"
cmp -s "$OUT/MyOcean.16.rxp" "$DATA/puzzles/MyOcean.16.rxp" || fail "the puzzle from outside was not copied into puzzles/"
grep -q "Pieces='16'" "$DATA/puzzles/MyOcean.16.rxs" ||
  fail "the puzzle played was not the one from outside: $(grep -o "<Size[^>]*>" "$DATA/puzzles/MyOcean.16.rxs")"
grep -q "^currentpuzzle	puzzles/MyOcean.16.rxs$" "$DATA/rondix.dat" || fail "rondix.dat does not name the puzzle from outside"
echo "ok: a puzzle file from outside is copied into puzzles/ and played"
# It started scrambled: no join, and not one piece in its place (a piece in
# place is written as the identity).
scrambled() {
  grep -q "Snapped='0' " "$1" || fail "$2 has joins: $(grep -o "Snapped='[0-9]*'" "$1")"
  [[ $(grep -c "^		<t row=" "$1") == 16 ]] || fail "$2 does not hold its 16 pieces"
  ! grep -q "XX='1.0' XY='0.0' XZ='0.0' YX='0.0' YY='1.0'" "$1" || fail "$2 has a piece in its place"
}
scrambled "$DATA/puzzles/MyOcean.16.rxs" "the first progress file of the puzzle from outside"
cp "$DATA/puzzles/MyOcean.16.rxs" "$WORK/first.rxs"
# Left for another puzzle and opened again, it is still the same start:
# nothing joined when its progress file was read back.
start EarthDay.8.rxp
quit
start MyOcean.16.rxp
shot_until ocean-again "no ball for the puzzle from outside opened again" dark 400x200+200+150 0.75
quit
cmp -s "$WORK/first.rxs" "$DATA/puzzles/MyOcean.16.rxs" ||
  fail "the puzzle from outside changed when opened again: $(grep -o "Snapped='[0-9]*'" "$DATA/puzzles/MyOcean.16.rxs")"
echo "ok: a puzzle file from outside starts scrambled and stays so when opened again"

# 5. One that is no puzzle file is not copied, nor opened, and told; one
#    whose name another file in puzzles/ has is never put in its place.
head -c 300 "$OUT/MyOcean.16.rxp" >"$OUT/Cut.rxp"
cp "$DATA/puzzles/EarthDay.8.rxp" "$OUT/MyOcean.16.rxp"
start "$OUT/MyOcean.16.rxp"
told "Rondix: The puzzle file you opened could not be used: \"$OUT/MyOcean.16.rxp\". It could not be copied to: \"puzzles/MyOcean.16.rxp\". Another file of that name is there. It was not opened, and neither file was changed."
quit
cmp -s "$DATA/puzzles/OceanPlanet.16.rxp" "$DATA/puzzles/MyOcean.16.rxp" || fail "the puzzle in puzzles/ was replaced"
start "$OUT/Cut.rxp"
told "Rondix: The puzzle file you opened could not be used: \"$OUT/Cut.rxp\". It is not a puzzle file, or it is cut short. It was not opened, nor copied into the game's puzzles."
quit
[[ ! -e $DATA/puzzles/Cut.rxp && ! -e $DATA/puzzles/Cut.rxs ]] || fail "the file that is no puzzle was taken in"
echo "ok: a file from outside that cannot be taken in is told and leaves puzzles/ alone"

# 6. A first start on a data folder that takes no file: nothing is copied
#    into it and nothing can be saved, and with no puzzle to play the Choose
#    dialog is up. Each Warning comes over it in turn and the Choose dialog
#    comes back after them.
# The ball is not there, so the shots are measured against the light
# world behind the dialogs: the Warning leaves it bare left of the
# middle, where the Choose dialog's empty pack column has the even face
# of a dialog, under a title with lettering.
sd() { convert "$WORK/$1.png" -crop "$2" +repage -colorspace Gray -format "%[fx:standard_deviation]" info: 2>/dev/null; }
warning_over_world() {
  local world text
  world=$(mean "$1" 100x300+80+120)
  text=$(mean "$1" 200x180+300+190)
  SAW="world $world, text $text"
  above "$world" 0.97 && above "$text" 0.6 && below "$text" 0.95 && warning_edge "$1"
}
second_warning() { warning_over_world "$1" && changed "$1" ro-first 200x180+300+190 200; }
empty_choose() {
  local face title
  face=$(mean "$1" 100x300+80+120)
  title=$(sd "$1" 180x20+90+28)
  SAW="pack column $face (spread $(sd "$1" 100x300+80+120)), title spread $title"
  above "$face" 0.9 && below "$face" 0.95 && below "$(sd "$1" 100x300+80+120)" 0.01 && above "$title" 0.05
}
HOME2=$WORK/home2
DATA2=$HOME2/.local/share/Rondix
mkdir -p "$DATA2"
read_only "$DATA2"
if [[ -z $LOCKED ]]; then
  echo "skipped: no read-only folder can be made here"
else
  launch_at_corner "$HOME2"
  # No lock file can be made there, so this copy copies nothing into it.
  told "Rondix: The game cannot lock its data folder, because the folder takes no new file: \"$DATA2\"."
  told "Rondix: There are no puzzles in the game's data folder: \"$DATA2\""
  shot_until ro-first "no Warning over the Choose dialog" warning_over_world
  wait_settled ro-first "the first Warning did not settle"
  key Escape
  shot_until ro-second "no second Warning over the Choose dialog" second_warning
  wait_settled ro-second "the second Warning did not settle"
  key Escape
  shot_until ro-choose "the Choose dialog did not come back" empty_choose
  quit
  writable "$DATA2"
  [[ -z $(ls -A "$DATA2") ]] || fail "files were made in the folder that takes none: $(ls -A "$DATA2")"
  echo "ok: a data folder that takes no file is told over the Choose dialog, which comes back"
fi

# 7. A game whose shipped puzzles are not found: the data folder it fills
#    holds no puzzle, and the player is told so over the empty Choose
#    dialog, which comes back after it. The game is a copy beside its
#    asset archive only, not installed where it looks for the shipped
#    content.
PREFIX=$(sed -n 's/^CMAKE_INSTALL_PREFIX:PATH=//p' "$(dirname "$RONDIX")/../CMakeCache.txt" 2>/dev/null)
if [[ -d ${PREFIX:-/usr/local}/share/rondix/data ]]; then
  echo "skipped: the game is installed, so its shipped puzzles are found"
else
  mkdir -p "$WORK/bare/bin"
  cp "$RONDIX" "$(dirname "$RONDIX")/Rondix.lmz" "$WORK/bare/bin/"
  GAME=$RONDIX
  RONDIX=$WORK/bare/bin/rondix
  HOME3=$WORK/home3
  DATA3=$HOME3/.local/share/Rondix
  launch_at_corner "$HOME3"
  told "Rondix: There are no puzzles in the game's data folder: \"$DATA3\". The puzzles that come with the game were not found, so none could be copied there. Installing the game again brings them back."
  shot_until no-puzzles "no Warning over the Choose dialog" warning_over_world
  wait_settled no-puzzles "the Warning did not settle"
  key Escape
  shot_until no-puzzles-choose "the Choose dialog did not come back" empty_choose
  quit
  RONDIX=$GAME
  echo "ok: a data folder without puzzles is told over the Choose dialog, which comes back"
fi
# 8. A well-formed progress file of the right size that gives no piece
#    (its table empty, its join count claiming the puzzle whole) holds no
#    progress: the puzzle opens scrambled as shipped, at 0 %, as it opens
#    from the shipped start itself; nothing is told or kept aside, and the
#    shipped start becomes its progress file, opened again the same.
BALL=600x400+100+150
PERCENT=125x30+670+0
progress=puzzles/EarthDay.8.rxs
cp "$SEED/$progress" "$DATA/$progress"
# The ball is waited for before its stillness: on a busy machine the
# Loading dialog before it can stay unchanged as long.
start EarthDay.8.rxp
wait_ball shipped-start "the shipped start did not settle"
quit
sed -e "/^		<t /d" -e "s/Snapped='0'/Snapped='7'/" "$SEED/$progress" >"$WORK/no-piece.rxs"
grep -q "<Size Rows='2' Columns='32' Pieces='8' />" "$WORK/no-piece.rxs" || fail "the made progress file has no size"
! grep -q "<t " "$WORK/no-piece.rxs" || fail "the made progress file gives pieces"
cp "$WORK/no-piece.rxs" "$DATA/$progress"
for opening in first again; do
  start EarthDay.8.rxp
  wait_ball no-piece-$opening "the puzzle of the progress file without pieces did not settle"
  alike no-piece-$opening shipped-start $BALL 2000 || fail "the ball is not the shipped start ($opening, $SAW)"
  alike no-piece-$opening shipped-start $PERCENT 20 || fail "the box does not show 0 % ($opening, $SAW)"
  quit
  ! grep -qE "$FILE_TOLD" "$WORK/err" || fail "the progress file without pieces was told of: $(cat "$WORK/err")"
  kept=("$DATA/$progress".bad*)
  ((${#kept[@]} == 1)) || fail "the progress file without pieces was kept aside: ${kept[*]}"
  cmp -s "$SEED/$progress" "$DATA/$progress" ||
    fail "the quit did not write the shipped start ($opening): $(grep -o "Snapped='[0-9]*'" "$DATA/$progress")"
done
echo "ok: a progress file that gives no piece opens the shipped start at 0 %, which is written and opened again"

# 9. A puzzles/ folder that takes no file beside a settings file that does:
#    the folder is told once, at the start; a setting written meanwhile
#    and a move whose save fails bring no second Warning, and the quit names
#    the unsaved progress file once.
settings_changed() {
  SAW="rondix.dat: $(tr '\t\n' ' ;' <"$DATA/rondix.dat")"
  [[ $(cat "$DATA/rondix.dat") != "$1" ]]
}
read_only "$DATA/puzzles"
if [[ -z $LOCKED ]]; then
  echo "skipped: no read-only folder can be made here"
else
  start EarthDay.8.rxp
  told "Rondix: Your progress cannot be saved in this folder: \"$DATA/puzzles\"."
  shot_until ro-puzzles "no Warning for the folder that takes no file" warning_shown
  wait_settled ro-puzzles "the Warning did not settle"
  key Escape
  wait_still ro-puzzles-closed "the ball did not settle after the Warning closed"
  settings=$(cat "$DATA/rondix.dat")
  key alt+v s
  wait_until "the changed setting was not written" settings_changed "$settings"
  # The ocean's piece at the middle of the window, dragged to the left.
  xdotool mousemove --window "$WID" 500 300 mousedown 1 2>/dev/null
  for x in 460 420 380 340 300; do xdotool mousemove --window "$WID" $x 300 2>/dev/null; done
  xdotool mouseup 1 2>/dev/null
  # The move's save is tried within a second of the drop, while the screen
  # settles: a Warning then would keep it from settling without one.
  wait_still ro-moved "the ball did not settle after the move"
  ! warning_shown ro-moved || fail "a second Warning came after the move"
  ! grep -q "could not be saved" "$WORK/err" || fail "a failed save was told again: $(cat "$WORK/err")"
  quit
  writable "$DATA/puzzles"
  unsaved='Rondix: Your progress could not be saved. It was to be written to: "puzzles/EarthDay.8.rxs".'
  [[ $(grep -cF "$unsaved" "$WORK/err") == 1 && $(grep -c "could not be saved" "$WORK/err") == 1 ]] ||
    fail "the quit did not name the unsaved progress file once"
  echo "ok: a puzzles folder that takes no file is told once, however the settings are written"
fi
echo "all passed"
