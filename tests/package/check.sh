#!/usr/bin/env bash
# Makes the Debian package from a built tree and checks it: the files it installs, its control
# fields, the desktop entry and the AppStream metainfo, and lintian (no errors).
#   usage: tests/package/check.sh BUILD_DIR
set -uo pipefail
build=$1
for tool in cpack dpkg-deb lintian desktop-file-validate appstreamcli; do
    command -v "$tool" > /dev/null || { echo "check.sh: $tool is missing (tools/install-packages package)"; exit 77; }
done
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

(cd "$build" && cpack -G DEB -B "$work/cpack" -D CPACK_OUTPUT_FILE_PREFIX="$work" > "$work/cpack.log" 2>&1) \
    || { cat "$work/cpack.log"; echo "FAIL: cpack could not make the package"; exit 1; }
deb="$work/kelvo-lab_5.2.0_amd64.deb"
[ -f "$deb" ] || { ls "$work"; echo "FAIL: the package is not named kelvo-lab_5.2.0_amd64.deb"; exit 1; }

# The files a user gets, by path (each must be present).
dpkg-deb -c "$deb" | awk '{ $1 = $2 = $3 = $4 = $5 = ""; sub(/^ +/, ""); print }' > "$work/files"
while read -r path; do
    grep -qxF "./$path" "$work/files" || fail "the package lacks /$path"
done << 'LIST'
usr/bin/kelvo-lab
usr/bin/kelvo-render
usr/lib/vst3/Kelvo Lab.vst3/Contents/x86_64-linux/Kelvo Lab.so
usr/lib/lv2/Kelvo Lab.lv2/manifest.ttl
usr/lib/lv2/Kelvo Lab.lv2/dsp.ttl
usr/lib/lv2/Kelvo Lab.lv2/libKelvo Lab.so
usr/lib/vst3/Kelvo Lab Multi.vst3/Contents/x86_64-linux/Kelvo Lab Multi.so
usr/lib/lv2/Kelvo Lab Multi.lv2/manifest.ttl
usr/lib/lv2/Kelvo Lab Multi.lv2/dsp.ttl
usr/lib/lv2/Kelvo Lab Multi.lv2/libKelvo Lab Multi.so
usr/share/applications/audio.dasko.KelvoLab.desktop
usr/share/metainfo/audio.dasko.KelvoLab.metainfo.xml
usr/share/icons/hicolor/scalable/apps/audio.dasko.KelvoLab.svg
usr/share/icons/hicolor/16x16/apps/audio.dasko.KelvoLab.png
usr/share/icons/hicolor/48x48/apps/audio.dasko.KelvoLab.png
usr/share/icons/hicolor/256x256/apps/audio.dasko.KelvoLab.png
usr/share/man/man1/kelvo-render.1.gz
usr/share/man/man1/kelvo-lab.1.gz
usr/share/doc/kelvo-lab/copyright
usr/share/doc/kelvo-lab/changelog.gz
usr/share/doc/kelvo-lab/NOTICE-sounds
usr/share/doc/kelvo-lab/NOTICE-typeface
LIST
# Nothing outside /usr, and nothing from the build tree.
grep -v '^\./usr/\|^\./$' "$work/files" | grep . && fail "the package installs files outside /usr"

# Control fields.
field() { dpkg-deb -f "$deb" "$1"; }
[ "$(field Package)" = kelvo-lab ] || fail "Package is '$(field Package)'"
[ "$(field Version)" = 5.2.0 ] || fail "Version is '$(field Version)'"
[ "$(field Architecture)" = amd64 ] || fail "Architecture is '$(field Architecture)'"
[ "$(field Section)" = sound ] || fail "Section is '$(field Section)'"
for dependency in libc6 libstdc++6 libasound2 libfreetype6 libflac12 libx11-6; do
    field Depends | grep -q "\b$dependency\b" || fail "Depends lacks $dependency: $(field Depends)"
done

# The desktop entry and the metainfo, as installed.
mkdir -p "$work/root"
dpkg-deb -x "$deb" "$work/root"
desktop-file-validate "$work/root/usr/share/applications/audio.dasko.KelvoLab.desktop" || fail "desktop-file-validate"
grep -qx 'Exec=kelvo-lab' "$work/root/usr/share/applications/audio.dasko.KelvoLab.desktop" || fail "the desktop entry does not start kelvo-lab"
grep -q '^Categories=.*Audio;.*Midi;.*Music;' "$work/root/usr/share/applications/audio.dasko.KelvoLab.desktop" \
    || fail "the desktop entry's categories lack Audio, Midi or Music"
appstreamcli validate --no-net "$work/root/usr/share/metainfo/audio.dasko.KelvoLab.metainfo.xml" > "$work/appstream.log" 2>&1 \
    || { cat "$work/appstream.log"; fail "appstreamcli validate"; }
[ -x "$work/root/usr/bin/kelvo-lab" ] || fail "kelvo-lab is not executable"
"$work/root/usr/bin/kelvo-render" --list programs > "$work/programs" 2>&1 && [ "$(wc -l < "$work/programs")" -gt 400 ] \
    || fail "the installed kelvo-render does not list the factory programs"

# lintian: errors fail; warnings are printed.
lintian --fail-on error "$deb" > "$work/lintian.log" 2>&1
status=$?
grep -v 'running with root privileges' "$work/lintian.log"
[ $status -eq 0 ] || fail "lintian reports errors"

if [ $failures -gt 0 ]; then
    echo "$failures check(s) of the package failed"
    exit 1
fi
echo "The package passed every check."
