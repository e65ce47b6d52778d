#!/bin/sh
# Builds the Debian package from a finished build, checks it with lintian, extracts it into a
# scratch root and plays a level headless with the binary found there, on the data installed
# beside it.   tests/package/package_test.sh BUILD_DIR
set -eu
build="$1"
out="$(mktemp -d)"
trap 'rm -rf "$out"' EXIT
if ! cpack --config "$build/CPackConfig.cmake" -G DEB -B "$out" >"$out/cpack.log" 2>&1; then
    cat "$out/cpack.log"
    exit 1
fi
deb="$(ls "$out"/tankline_*.deb)"
echo "package: $(basename "$deb"), $(du -k "$deb" | cut -f1) KiB"
depends="$(dpkg-deb -f "$deb" Depends)"
echo "Depends: $depends"
# The libraries it links became dependencies (shlibdeps), beside the ones it opens at run time.
for lib in libsdl2 libbullet libopenal libsqlite3 libepoxy fonts-dejavu-core; do
    case "$depends" in *"$lib"*) ;; *) echo "Depends lacks $lib" >&2; exit 1 ;; esac
done
lintian --fail-on error --suppress-tags-from-file /dev/null "$deb"
dpkg-deb -x "$deb" "$out/root"
for f in usr/games/tankline usr/share/applications/example.tankline.Tankline.desktop \
         usr/share/metainfo/example.tankline.Tankline.metainfo.xml \
         usr/share/icons/hicolor/48x48/apps/tankline.png usr/share/icons/hicolor/256x256/apps/tankline.png \
         usr/share/tankline/baked/stamp usr/share/doc/tankline/copyright; do
    [ -e "$out/root/$f" ] || { echo "the package lacks /$f" >&2; exit 1; }
done
"$out/root/usr/games/tankline" --version
ALSOFT_DRIVERS=null SDL_AUDIODRIVER=dummy "$out/root/usr/games/tankline" --headless --level 1 --autopilot \
    --data-dir "$out/data" --dump-state "$out/state.json" 2>"$out/run.log"
grep -q "game files: $out/root/usr/share/tankline/baked" "$out/data/tankline.log" ||
    { echo "the installed game did not read its own files:" >&2; head -5 "$out/data/tankline.log" >&2; exit 1; }
grep -q '"state": "completed"' "$out/state.json" || { echo "level 1 did not complete" >&2; exit 1; }
echo "the packaged game completed level 1 headless"
# The same rules install under any prefix, and the game found there reads its own files too.
cmake --install "$build" --prefix "$out/prefix" >/dev/null
ALSOFT_DRIVERS=null SDL_AUDIODRIVER=dummy "$out/prefix/games/tankline" --headless --frames 2 --data-dir "$out/data2" 2>/dev/null
grep -q "game files: $out/prefix/share/tankline/baked" "$out/data2/tankline.log" ||
    { echo "the game installed under a prefix did not read its own files" >&2; exit 1; }
echo "cmake --install under a prefix: the game there runs on its own files"
