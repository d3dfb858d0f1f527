#!/usr/bin/env bash
# The checks by which the solve tests judge a solve, on made cases (no game
# runs). What the game wrote (progress_snapped, waits.sh), on progress files
# of the 8-piece puzzle: only a file that counts all seven joins passes; the
# shipped scrambled file, a ball one join short and broken files do not.
# What the game showed (congratulated, game_session.sh): the ball's light
# stripes, bright where the dialog's panel would be, are no Congratulations.
#   run_solve_checks_test.sh <data folder of the build>
set -u
DATA=$1
RONDIX=""
# shellcheck source=game_session.sh
source "$(dirname "$0")/game_session.sh"
SHIPPED=$DATA/puzzles/EarthDay.8.rxs
[[ -f $SHIPPED ]] || {
  echo "no $SHIPPED in the shipped content: skipped"
  exit 77
}
grep -q "Snapped='0' " "$SHIPPED" || fail "the shipped progress file does not start with no joins"

# <case> <passes or fails> <sed script making the file from the shipped one>
# (- for no file at all)
cases=(
  "shipped, scrambled|fails|"
  "one join of seven|fails|s/Snapped='0'/Snapped='1'/"
  "one join short|fails|s/Snapped='0'/Snapped='6'/"
  "every join|passes|s/Snapped='0'/Snapped='7'/"
  "no file|fails|-"
  "empty file|fails|d"
  "cut before the count|fails|/JigsawGeneral/,\$d"
  "cut inside the count|fails|s/Snapped='0'.*/Snapped='7/;/<Size/,\$d"
  "count without a number|fails|s/Snapped='0'/Snapped=''/"
  "count of more than seven|fails|s/Snapped='0'/Snapped='17'/"
  "two counts|fails|s/Snapped='0'/Snapped='7' Snapped='7'/"
  "seven joins in another element only|fails|\$a <t Snapped='7' />"
  "two general elements|fails|s/Snapped='0'/Snapped='7'/;\$a <JigsawGeneral Snapped='7' >"
)
failed=0
for entry in "${cases[@]}"; do
  IFS='|' read -r name want edit <<<"$entry"
  file=$WORK/EarthDay.8.rxs
  rm -f "$file"
  [[ $edit != - ]] && sed -e "$edit" "$SHIPPED" >"$file"
  if progress_snapped "$file" 7; then got=passes; else got=fails; fi
  if [[ $got == "$want" ]]; then
    echo "ok: $name $got ($SAW)"
  else
    echo "FAIL: $name $got, should have ${want%s}ed ($SAW)"
    failed=1
  fi
done

if command -v convert >/dev/null; then
  # The background ball's stripes as they show between pieces: white and
  # light blue, lit from the left.
  convert -size 800x600 xc:white -fill "rgb(224,224,255)" \
    -draw "rectangle 0,60 800,150" -draw "rectangle 0,220 800,300" -draw "rectangle 0,380 800,460" \
    \( -size 800x600 gradient:white-gray80 -rotate 90 \) -compose multiply -composite "$WORK/stripes.png"
  if congratulated stripes; then
    echo "FAIL: the ball's stripes pass for Congratulations ($SAW)"
    failed=1
  else
    echo "ok: the ball's stripes are no Congratulations ($SAW)"
  fi
else
  echo "no ImageMagick: the screen check is not tried"
fi
((failed == 0)) || exit 1
echo "all passed"
