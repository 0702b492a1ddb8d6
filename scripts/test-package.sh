#!/usr/bin/env bash
# Builds the Debian package from a configured build directory, checks it with lintian, unpacks it
# into a scratch root, checks what it installs, validates the launcher entry and the AppStream
# file, and starts the installed program on a virtual display to see its window appear and close
# cleanly.
#   test-package.sh BUILD_DIR
set -euo pipefail
build=$(cd "${1:?usage: test-package.sh BUILD_DIR}" && pwd)
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

fail() { echo "package check: $*" >&2; exit 1; }

(cd "$build" && cpack -G DEB >"$scratch/cpack.log" 2>&1) || { cat "$scratch/cpack.log" >&2; fail "cpack failed"; }
version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$build/CMakeCache.txt")
deb="$build/parvane_${version}_$(dpkg --print-architecture).deb"
[ -f "$deb" ] || fail "no $deb"

# Errors fail the check; warnings are shown.
lintian --fail-on error --tag-display-limit 0 "$deb" || fail "lintian found errors in $(basename "$deb")"

depends=$(dpkg-deb -f "$deb" Depends)
for lib in libqt6widgets6 libqt6gui6 libqt6core6 libc6 libchm1 qt6-qpa-plugins libqt6svg6; do
    grep -q "\b$lib\b" <<<"$depends" || fail "Depends lacks $lib: $depends"
done

dpkg-deb -x "$deb" "$scratch/root"
app=org.example.parvane
for f in usr/bin/parvane usr/share/parvane/Parvane.chm \
         usr/share/doc/parvane/copyright usr/share/doc/parvane/changelog.gz \
         usr/share/applications/$app.desktop usr/share/metainfo/$app.metainfo.xml \
         usr/share/icons/hicolor/scalable/apps/$app.svg \
         usr/share/icons/hicolor/48x48/apps/$app.png usr/share/icons/hicolor/256x256/apps/$app.png; do
    [ -s "$scratch/root/$f" ] || fail "the package does not install $f"
done

desktop-file-validate "$scratch/root/usr/share/applications/$app.desktop"
appstreamcli validate --no-net --no-color "$scratch/root/usr/share/metainfo/$app.metainfo.xml" >"$scratch/as.log" \
    || { cat "$scratch/as.log" >&2; fail "AppStream validation failed"; }

# The installed program, as a person starts it: its window must appear with its icon and close
# on request.
set +e
xvfb-run -a -s "-screen 0 800x600x24" bash -c '
    "$1/usr/bin/parvane" & pid=$!
    python3_out=$(/usr/bin/python3 "$2/scripts/close-window.py" --icon Parvane 30); closer=$?
    echo "$python3_out"
    if [ $closer -eq 1 ]; then kill $pid; wait $pid; exit 3; fi
    for _ in $(seq 100); do kill -0 $pid 2>/dev/null || break; sleep 0.1; done
    if kill -0 $pid 2>/dev/null; then kill $pid; wait $pid; exit 4; fi
    wait $pid || exit
    if [ $closer -ne 0 ]; then exit 5; fi' _ "$scratch/root" "$root"
status=$?
set -e
case $status in
    0) ;;
    3) fail "the installed program showed no window" ;;
    4) fail "the installed program did not close when asked" ;;
    5) fail "the installed program's window shows no icon" ;;
    *) fail "the installed program exited with status $status" ;;
esac
echo "package check: $(basename "$deb") installs, validates, starts and closes cleanly"
