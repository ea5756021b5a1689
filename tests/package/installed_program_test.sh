#!/bin/sh
# Installs the build into a scratch prefix and checks that a desktop can start what it
# finds there: the program and the tool, a valid desktop entry with its icon, valid
# AppStream metainfo, all of one version.
#   installed_program_test.sh BUILD_DIR WORK_DIR VERSION
set -eu
build=$1 work=$2 version=$3
id=org.hoardwell.Hoardwell
fail() { echo "FAILED: $*" >&2; exit 1; }

rm -rf "$work"
mkdir -p "$work"
cmake --install "$build" --prefix "$work/prefix" > "$work/install.log"
prefix=$work/prefix
for file in bin/Hoardwin bin/hoardwell "share/applications/$id.desktop" \
    "share/icons/hicolor/scalable/apps/$id.svg" "share/metainfo/$id.metainfo.xml" \
    lib/cmake/VantryDef/VantryDefConfig.cmake; do
    [ -e "$prefix/$file" ] || fail "$file was not installed"
done

entry=$prefix/share/applications/$id.desktop
desktop-file-validate "$entry" || fail "the desktop entry is not valid"
appstreamcli validate --no-net "$prefix/share/metainfo/$id.metainfo.xml" ||
    fail "the metainfo is not valid"
grep -qx "Name=Hoardwell" "$entry" || fail "the entry's name"
grep -qx "Icon=$id" "$entry" || fail "the entry's icon"
grep -qx "Categories=Game;Utility;" "$entry" || fail "the entry's categories"
grep -qx "Exec=Hoardwin --user-data" "$entry" || fail "the entry does not start on the data folder"
grep -q "<release version=\"$version\"" "$prefix/share/metainfo/$id.metainfo.xml" ||
    fail "the metainfo's release is not $version"
grep -q "<svg" "$prefix/share/icons/hicolor/scalable/apps/$id.svg" || fail "the icon is no SVG"

# Both programs run from the prefix alone, and answer without a display.
shown=$(env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM "$prefix/bin/Hoardwin" --version)
[ "$shown" = "Hoardwin (Hoardwell) $version" ] || fail "Hoardwin --version said: $shown"
env -u DISPLAY -u WAYLAND_DISPLAY "$prefix/bin/Hoardwin" --help | grep -q "^Usage: Hoardwin" ||
    fail "Hoardwin --help"
shown=$("$prefix/bin/hoardwell" --version)
[ "$shown" = "hoardwell $version" ] || fail "hoardwell --version said: $shown"
echo "installed and valid: $prefix"
