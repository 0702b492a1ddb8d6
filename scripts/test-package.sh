#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Builds the Debian package from a configured build directory, checks it with lintian, unpacks it
# into a scratch root, checks what it installs, validates the launcher entry, the AppStream file,
# the file types, the service menus and the manual page, runs a command without a display,
# starts the installed program on a virtual display to see its window appear and close cleanly,
# and splits a file with it through the accessibility bus as a screen reader would.
# Last it makes the parts of the build that carry a time again and packs them once more, to see
# that the package's contents come out the same.
#   test-package.sh [BUILD_DIR]
# BUILD_DIR is the test command's build, build-tests/, unless given.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=$(cd "${1:-$root/build-tests}" && pwd)
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

fail() { echo "package check: $*" >&2; exit 1; }

pack() {
    (cd "$build" && cpack -G DEB >"$scratch/cpack.log" 2>&1) || { cat "$scratch/cpack.log" >&2; fail "cpack failed"; }
}
pack
version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$build/CMakeCache.txt")
deb="$build/parvane_${version}_$(dpkg --print-architecture).deb"
[ -f "$deb" ] || fail "no $deb"
cp "$deb" "$scratch/first.deb"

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
         usr/share/icons/hicolor/48x48/apps/$app.png usr/share/icons/hicolor/256x256/apps/$app.png \
         usr/share/man/man1/parvane.1.gz usr/share/mime/packages/$app.xml \
         usr/share/kio/servicemenus/$app.split.desktop usr/share/kio/servicemenus/$app.join.desktop \
         usr/share/bash-completion/completions/parvane; do
    [ -s "$scratch/root/$f" ] || fail "the package does not install $f"
done

desktop-file-validate "$scratch/root/usr/share/applications/$app.desktop"
appstreamcli validate --no-net --no-color "$scratch/root/usr/share/metainfo/$app.metainfo.xml" >"$scratch/as.log" \
    || { cat "$scratch/as.log" >&2; fail "AppStream validation failed"; }

# The file types: the description must load without a complaint next to the shared database,
# give pieces and checksum files Parvane's types by name (as a file manager asks, through GIO)
# and leave the types that own such names by their own patterns alone.
mime="$scratch/data/mime"
mkdir -p "$mime/packages"
cp /usr/share/mime/packages/freedesktop.org.xml "$scratch/root/usr/share/mime/packages/$app.xml" "$mime/packages/"
if ! XDG_DATA_DIRS="$scratch/data" update-mime-database "$mime" 2>"$scratch/mime.log" || [ -s "$scratch/mime.log" ]; then
    cat "$scratch/mime.log" >&2
    fail "the shared-mime-info description does not load cleanly"
fi
mkdir "$scratch/files"
for entry in holiday.mkv.001=application/x-parvane-piece holiday.mkv.0012=application/x-parvane-piece \
             holiday.mkv.xxh128=text/x-xxh128-checksums budget.123=application/vnd.lotus-1-2-3 \
             archive.7z.001=application/x-7z-compressed; do
    name=${entry%%=*}
    echo content >"$scratch/files/$name"
    type=$(XDG_DATA_DIRS="$scratch/data" XDG_DATA_HOME="$scratch/none" \
           gio info -a standard::fast-content-type "$scratch/files/$name" | sed -n 's/.*fast-content-type: //p')
    [ "$type" = "${entry#*=}" ] || fail "$name has the type '$type', not ${entry#*=}"
done
grep -q '^MimeType=application/x-parvane-piece;text/x-xxh128-checksums;$' \
    "$scratch/root/usr/share/applications/$app.desktop" || fail "the launcher entry does not take the file types"

# Dolphin's service menus are not application entries, which desktop-file-validate insists on:
# check what Dolphin reads of them.
for menu in "$scratch/root/usr/share/kio/servicemenus/"*.desktop; do
    python3 - "$menu" <<'PYTHON' || fail "$(basename "$menu") is not a service menu Dolphin can use"
import configparser, sys
entry = configparser.ConfigParser(interpolation=None, strict=True)
entry.optionxform = str
entry.read(sys.argv[1], encoding="utf-8")
main = entry["Desktop Entry"]
assert main["Type"] == "Service" and main["MimeType"].endswith(";"), "Type or MimeType"
actions = [a for a in main["Actions"].split(";") if a]
assert actions, "no action"
for action in actions:
    group = entry["Desktop Action " + action]
    assert group["Name"] and group["Exec"].split()[0] == "parvane", action
PYTHON
done

# The manual page reads as one, and the commands run where there is no display.
manual=$(man -l "$scratch/root/usr/share/man/man1/parvane.1.gz" 2>&1)
grep -q 'parvane split FILE' <<<"$manual" || fail "the manual page does not show the command line"
shown=$(unset DISPLAY WAYLAND_DISPLAY; "$scratch/root/usr/bin/parvane" --version) \
    || fail "parvane --version does not run without a display"
[ "$shown" = "parvane (Parvane) $version" ] || fail "parvane --version shows '$shown'"

# The completion loads as bash-completion loads it, and completes the commands.
completed=$(bash -c 'source "$1"; COMP_WORDS=(parvane sp); COMP_CWORD=1; _parvane; echo "${COMPREPLY[*]}"' \
    _ "$scratch/root/usr/share/bash-completion/completions/parvane") \
    || fail "the bash completion does not load"
[ "$completed" = split ] || fail "the bash completion completes 'parvane sp' as '$completed'"

# The installed program, as a person starts it: its window must appear with its icon and close
# on request. A process that has ended but is not yet reaped counts as ended. When it is still
# running after the request, what it was doing is shown, and the start is tried once more: a
# second refusal fails the check.
show_window() {
    xvfb-run -a -s "-screen 0 800x600x24" bash -c '
        "$1/usr/bin/parvane" & pid=$!
        running() { local state; state=$(ps -o stat= -p "$pid" 2>/dev/null) && [ "${state#Z}" = "$state" ]; }
        python3_out=$(/usr/bin/python3 "$2/scripts/close-window.py" --icon Parvane 30); closer=$?
        echo "$python3_out"
        if [ $closer -eq 1 ]; then kill $pid; wait $pid; exit 3; fi
        for _ in $(seq 200); do running || break; sleep 0.1; done
        if running; then
            echo "still running 20 s after the request to close:" >&2
            ps -o pid,stat,wchan:32,etime,args -p "$pid" >&2
            for task in /proc/$pid/task/*; do
                echo "thread $(cat "$task/comm" 2>/dev/null): $(cat "$task/wchan" 2>/dev/null)" >&2
            done
            command -v gdb >/dev/null && gdb -batch -p "$pid" -ex "thread apply all bt 12" 2>/dev/null | grep -E "^(#|Thread)" >&2
            command -v xwininfo >/dev/null && xwininfo -root -tree | grep -i parvane >&2
            kill -9 $pid; wait $pid; exit 4
        fi
        wait $pid || exit
        if [ $closer -ne 0 ]; then exit 5; fi' _ "$scratch/root" "$root"
}
set +e
show_window
status=$?
if [ $status -eq 4 ]; then
    echo "package check: WARNING: the installed program did not close on the first request; trying once more" >&2
    show_window
    status=$?
fi
set -e
case $status in
    0) ;;
    3) fail "the installed program showed no window" ;;
    4) fail "the installed program did not close when asked" ;;
    5) fail "the installed program's window shows no icon" ;;
    *) fail "the installed program exited with status $status" ;;
esac
# The installed program through the desktop's accessibility bus, as a screen reader uses it: a
# split found, filled in, pressed and read back by names alone, in English and in German.
set +e
xvfb-run -a -s "-screen 0 800x600x24" dbus-run-session -- /usr/bin/python3 \
    "$root/tests/ui/screen_reader_split.py" "$scratch/root/usr/bin/parvane" \
    --ts "$root/translations/parvane_de.ts" >"$scratch/reader.log" 2>&1
status=$?
set -e
case $status in
    0) ;;
    77) grep '^skipped' "$scratch/reader.log" >&2 || true ;;
    *) cat "$scratch/reader.log" >&2; fail "a screen reader cannot split a file with the installed program" ;;
esac
# Reproducible: the help file and the manual page, which their tools stamp with the time they
# ran, made again (and with the help file's fingerprint, the program) give the same package:
# the same files with the same modes, owners and bytes, and the same control fields.
rm -f "$build/Parvane.chm" "$build/parvane.1" "$build/parvane.1.gz"
cmake --build "$build" >"$scratch/rebuild.log" 2>&1 || { cat "$scratch/rebuild.log" >&2; fail "the build failed to make its files again"; }
pack
dpkg-deb -x "$deb" "$scratch/again"
rm -rf "$scratch/first"
dpkg-deb -x "$scratch/first.deb" "$scratch/first"
diff -r --no-dereference "$scratch/first" "$scratch/again" >&2 || fail "a second build packs other contents"
# The listing without its time column.
listing() { dpkg-deb -c "$1" | awk '{ $4 = ""; $5 = ""; print }'; }
diff <(listing "$scratch/first.deb") <(listing "$deb") >&2 || fail "a second build packs other names, modes or owners"
diff <(dpkg-deb -f "$scratch/first.deb") <(dpkg-deb -f "$deb") >&2 || fail "a second build has other control fields"

echo "package check: $(basename "$deb") installs, validates, starts and closes cleanly, and builds again alike"
