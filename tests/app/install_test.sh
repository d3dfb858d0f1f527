#!/usr/bin/env bash
# The installed game as a desktop sees it: the executable, the desktop entry
# and the type of puzzle files it opens, installed under a scratch prefix.
# The type's XML must be well formed and taken by the shared MIME database
# tool, and the desktop entry must name that type and pass the file to the
# game, so that opening a puzzle file in a file manager starts the game on
# it.
#   install_test.sh <build folder>
set -u
BUILD=$1
PREFIX=$(mktemp -d)
trap 'rm -rf "$PREFIX"' EXIT
fail() {
  echo "FAIL: $*"
  exit 1
}

cmake --install "$BUILD" --prefix "$PREFIX" >"$PREFIX.log" 2>&1 || fail "cmake --install failed: $(tail -n 5 "$PREFIX.log")"
rm -f "$PREFIX.log"
ENTRY=$PREFIX/share/applications/rondix.desktop
TYPES=$PREFIX/share/mime/packages/rondix.xml
for f in "$PREFIX/bin/rondix" "$ENTRY" "$TYPES"; do
  [[ -f $f ]] || fail "not installed: ${f#"$PREFIX"/}"
done
[[ -x $PREFIX/bin/rondix ]] || fail "bin/rondix is not executable"

# The type file: well formed, one type with the glob of puzzle files.
if command -v xmllint >/dev/null; then
  xmllint --noout "$TYPES" || fail "rondix.xml is not well-formed XML"
  type=$(xmllint --xpath "string(//*[local-name()='mime-type']/@type)" "$TYPES")
  glob=$(xmllint --xpath "string(//*[local-name()='mime-type']/*[local-name()='glob']/@pattern)" "$TYPES")
else
  # Without xmllint: the parts a reader needs, by their text.
  grep -q '<mime-info xmlns="http://www.freedesktop.org/standards/shared-mime-info">' "$TYPES" || fail "no mime-info"
  grep -q '</mime-info>' "$TYPES" || fail "rondix.xml is not closed"
  type=$(sed -n 's/.*<mime-type type="\([^"]*\)".*/\1/p' "$TYPES")
  glob=$(sed -n 's/.*<glob pattern="\([^"]*\)".*/\1/p' "$TYPES")
fi
[[ $type == application/x-rondix-puzzle ]] || fail "the type is '$type'"
[[ $glob == '*.rxp' ]] || fail "the glob is '$glob'"
echo "ok: share/mime/packages/rondix.xml names $type for $glob"
# The install builds the prefix's MIME database from it where the
# freedesktop tool is there, so the desktop knows the type at once.
if command -v update-mime-database >/dev/null; then
  grep -q "^application/x-rondix-puzzle:\*\.rxp$" "$PREFIX/share/mime/globs" ||
    fail "the install left no MIME database with a glob for puzzle files: $(cat "$PREFIX/share/mime/globs" 2>/dev/null)"
  echo "ok: the install built the MIME database with the type"
fi

# The desktop entry names the type and hands the file to the game.
grep -qx "MimeType=\(.*;\)\?$type;\(.*\)\?" "$ENTRY" || fail "the desktop entry names no type: $(grep MimeType "$ENTRY")"
exec_line=$(sed -n 's/^Exec=//p' "$ENTRY")
[[ $exec_line =~ ^rondix\ %[fF]$ ]] || fail "the desktop entry runs '$exec_line'"
if command -v desktop-file-validate >/dev/null; then
  said=$(desktop-file-validate "$ENTRY" 2>&1) || fail "desktop-file-validate: $said"
  [[ -z $said ]] || fail "desktop-file-validate: $said"
fi
echo "ok: the desktop entry opens $type files with '$exec_line'"
# And the desktop's cache of which entry opens which type.
if command -v update-desktop-database >/dev/null; then
  grep -q "^$type=rondix.desktop;$" "$PREFIX/share/applications/mimeinfo.cache" ||
    fail "the install left no desktop cache naming the game for $type"
  echo "ok: the install built the desktop cache"
fi
# Installing into a staging folder builds no database there.
STAGE=$(mktemp -d)
DESTDIR=$STAGE cmake --install "$BUILD" --prefix /opt/rondix >/dev/null 2>&1 || fail "staged install failed"
[[ ! -e $STAGE/opt/rondix/share/mime/globs && ! -e $STAGE/opt/rondix/share/applications/mimeinfo.cache ]] ||
  fail "a staged install built the desktop databases"
rm -rf "$STAGE"
echo "all passed"
