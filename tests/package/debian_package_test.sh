#!/bin/bash
# The Debian package: built by CPack from a build configured for it, its files where a
# Debian desktop looks for them, lintian without errors and, where the machine allows
# (root with apt-get), installed, run from /usr/bin and removed again.
#   debian_package_test.sh SOURCE_DIR WORK_DIR VERSION
set -u
source_dir=$1 work=$2 version=$3
deb=hoardwell_${version}_amd64.deb
id=org.hoardwell.Hoardwell
fail() { echo "FAILED: $*" >&2; exit 1; }

rm -rf "$work"
mkdir -p "$work"
cmake -S "$source_dir" -B "$work/build" -DHOARD_DEBIAN_PACKAGE=ON -DHOARD_BUILD_TESTS=OFF \
    -DHOARD_BUILD_BENCH=OFF -DCMAKE_INSTALL_PREFIX=/usr >"$work/configure.log" 2>&1 ||
    { cat "$work/configure.log"; fail "configuring the package build"; }
cmake --build "$work/build" -j"$(nproc)" >"$work/build.log" 2>&1 ||
    { tail -50 "$work/build.log"; fail "building"; }
(cd "$work/build" && cpack -G DEB >"$work/cpack.log" 2>&1) ||
    { cat "$work/cpack.log"; fail "cpack -G DEB"; }
package=$work/build/$deb
[ -f "$package" ] || fail "no $deb"

files=$(dpkg-deb -c "$package" | awk '{ print $6 }')
for file in usr/bin/Hoardwin usr/bin/hoardwell "usr/share/applications/$id.desktop" \
    "usr/share/icons/hicolor/scalable/apps/$id.svg" "usr/share/metainfo/$id.metainfo.xml" \
    usr/share/man/man1/hoardwell.1.gz usr/share/man/man1/Hoardwin.1.gz \
    usr/share/bash-completion/completions/hoardwell usr/share/doc/hoardwell/copyright \
    usr/share/doc/hoardwell/changelog.gz usr/include/VantryDef/VantryDef.h \
    usr/lib/x86_64-linux-gnu/libVantryDef.so.3 \
    usr/lib/x86_64-linux-gnu/cmake/VantryDef/VantryDefConfig.cmake; do
    grep -qx "\./$file" <<<"$files" || fail "the package lacks /$file"
done
control=$(dpkg-deb -f "$package")
for field in Maintainer Description Section Depends; do
    grep -q "^$field: ." <<<"$control" || fail "the control file has no $field"
done
grep -q "^Depends:.*libqt6widgets6" <<<"$control" || fail "the dependencies were not read off the binaries"

lintian --fail-on error "$package" >"$work/lintian.log" 2>&1 ||
    { cat "$work/lintian.log"; fail "lintian reports errors"; }
echo "lintian: $(grep -c '^W:' "$work/lintian.log") warning(s), no errors"

if [ "$(id -u)" -ne 0 ] || ! command -v apt-get >/dev/null; then
    echo "not root: the package was built and checked, not installed"
    exit 0
fi
if dpkg -s hoardwell >/dev/null 2>&1; then
    echo "a hoardwell package is installed already: left alone, not installed over"
    exit 0
fi
DEBIAN_FRONTEND=noninteractive apt-get install -y "$package" >"$work/install.log" 2>&1 ||
    { cat "$work/install.log"; fail "apt-get install ./$deb"; }
trap 'DEBIAN_FRONTEND=noninteractive apt-get remove -y hoardwell >/dev/null 2>&1' EXIT
[ "$(/usr/bin/hoardwell --version)" = "hoardwell $version" ] || fail "/usr/bin/hoardwell --version"
/usr/bin/Hoardwin --version | grep -q "$version" || fail "/usr/bin/Hoardwin --version"
[ -f "/usr/share/applications/$id.desktop" ] || fail "the launcher is not where the desktop looks"
[ -f "/usr/share/icons/hicolor/scalable/apps/$id.svg" ] || fail "the icon is not in the theme"
DEBIAN_FRONTEND=noninteractive apt-get remove -y hoardwell >"$work/remove.log" 2>&1 ||
    { cat "$work/remove.log"; fail "apt-get remove hoardwell"; }
trap - EXIT
[ ! -e /usr/bin/hoardwell ] && [ ! -e /usr/bin/Hoardwin ] || fail "removing left the programs behind"
[ ! -e /usr/lib/x86_64-linux-gnu/libVantryDef.so.3 ] || fail "removing left the library behind"
echo "installed, run from /usr/bin and removed"
