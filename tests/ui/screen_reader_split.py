#!/usr/bin/python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Splits a file with Parvane through the desktop's accessibility bus alone, as a screen reader
would: finds the program, the edit "File to split" and the button "Split" by their names and
roles, sets the edit's text, presses the button through its action, hears the status line
announce the outcome and reads it, and checks the pieces on disk. Once in English, once in German
with the names the German translation gives (skipped, saying so, while there is none).

    screen_reader_split.py PARVANE [--ts TRANSLATION.ts]

Run it on a display with a private session bus, for example
    xvfb-run -a dbus-run-session -- /usr/bin/python3 screen_reader_split.py build/parvane
It starts the accessibility bus itself. Exits 77 when pyatspi or the bus launcher is missing."""

import argparse
import importlib.util
import os
import shutil
import subprocess
import sys
import tempfile
import time
import xml.etree.ElementTree as ElementTree

SKIP = 77
# Generous: the machine that runs the tests may be busy; every wait polls and ends early.
TIMEOUT = 90.0
POLL = 0.1
PIECE_SIZE = 1_457_664  # the first piece size the window offers, 1.44 MB
BUS_LAUNCHERS = ("/usr/libexec/at-spi-bus-launcher", "/usr/lib/at-spi2-core/at-spi-bus-launcher")

try:
    from gi.repository import Gio, GLib
except ImportError as error:
    print(f"skipped: PyGObject is not installed ({error})")
    sys.exit(SKIP)
# Imported once the accessibility bus runs (see start_bus): the import already asks for it.
pyatspi = None


class Failure(Exception):
    pass


def pump():
    """Lets the bus deliver what it has for us: the events we listen to."""
    context = GLib.MainContext.default()
    while context.pending():
        context.iteration(False)


def wait_for(what, probe, timeout=TIMEOUT):
    """Polls probe until it returns something true, and returns that; fails naming what."""
    end = time.monotonic() + timeout
    while True:
        pump()
        try:
            found = probe()
        except Exception:  # the object went or is not ready yet: ask again
            found = None
        if found:
            return found
        if time.monotonic() > end:
            raise Failure(f"waited {timeout:.0f} s in vain for {what}")
        time.sleep(POLL)


def find(root, role, name=None, description=None):
    def matches(node):
        return (node is not None and node.getRole() == role
                and (name is None or node.name == name)
                and (description is None or node.description == description))
    return pyatspi.findDescendant(root, matches)


def text_of(node):
    text = node.queryText()
    return text.getText(0, text.characterCount)


def application(name, process):
    def probe():
        if process.poll() is not None:
            raise SystemExit(f"FAIL: the program ended with status {process.returncode} before it showed up")
        for app in pyatspi.Registry.getDesktop(0):
            if app is not None and app.name == name and app.get_process_id() == process.pid:
                return app
        return None
    return wait_for(f"the application {name!r} on the accessibility bus", probe)


def press(node):
    action = node.queryAction()
    names = [action.getName(i) for i in range(action.nActions)]
    if "Press" not in names:
        raise Failure(f"{node.name!r} offers no Press action, only {names}")
    action.doAction(names.index("Press"))


class Translation:
    """The names the program shows in a language: from its .ts file, looked up by their English
    source text; English itself has no file."""

    def __init__(self, ts_file=None):
        self.texts = {}
        if ts_file is None:
            return
        for message in ElementTree.parse(ts_file).getroot().iter("message"):
            source = message.findtext("source")
            translation = message.find("translation")
            if (source and translation is not None and translation.text
                    and translation.get("type") not in ("unfinished", "vanished", "obsolete")):
                self.texts.setdefault(source, translation.text)

    def __call__(self, english):
        if self.texts and english not in self.texts:
            raise Failure(f"the translation has no finished entry for {english!r}")
        return self.texts.get(english, english)


def split_once(program, language, tr, work):
    """One split through the bus in language; returns the status line's message."""
    source = os.path.join(work, f"film-{language}.bin")
    content = bytes((i * 7 + 3) % 251 for i in range(2 * PIECE_SIZE + 4321))
    with open(source, "wb") as file:
        file.write(content)

    announced = []
    def heard(event):
        if event.source is not None and event.source.getRole() == pyatspi.ROLE_STATUS_BAR:
            announced.append(event.source.name)
    # Listening before the program starts, so that it knows from its first moment that someone does.
    pyatspi.Registry.registerEventListener(heard, "object:property-change:accessible-name")

    # On the X display: Qt's offscreen platform, which tests elsewhere use, has no accessibility.
    environment = dict(os.environ, QT_QPA_PLATFORM="xcb", LANGUAGE=language, QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1",
                       QT_ACCESSIBILITY="1", XDG_CONFIG_HOME=os.path.join(work, "config"))
    if language == "en":
        environment.update(LANG="C.UTF-8", LC_ALL="C.UTF-8")
    process = subprocess.Popen([program], env=environment)
    try:
        app = application("Parvane", process)
        edit = wait_for(f"the edit {tr('File to split')!r}",
                        lambda: find(app, pyatspi.ROLE_TEXT, tr("File to split")))
        split = wait_for(f"the button {tr('Split')!r}",
                         lambda: find(app, pyatspi.ROLE_PUSH_BUTTON, tr("Split")))
        edit.queryEditableText().setTextContents(source)
        # The output directory follows the file, on the same page.
        page = edit.parent
        output = wait_for(f"the edit {tr('Output directory')!r}",
                          lambda: find(page, pyatspi.ROLE_TEXT, tr("Output directory")))
        wait_for("the output directory to follow the file",
                 lambda: text_of(output) == work + os.sep)
        wait_for("Split to be enabled",
                 lambda: split.getState().contains(pyatspi.STATE_ENABLED))
        total = find(page, pyatspi.ROLE_PROGRESS_BAR, tr("Total progress"))
        if total is None:
            raise Failure(f"no progress bar {tr('Total progress')!r}")
        status = find(app, pyatspi.ROLE_STATUS_BAR, description=tr("Last operation"))
        if status is None:
            raise Failure(f"no status line described as {tr('Last operation')!r}")

        press(split)
        pieces = [f"{source}.{n:03d}" for n in (1, 2, 3)]
        message = wait_for("the status line to tell how the split ended",
                           lambda: status.name if status.name else None)
        wait_for("the status line's announcement", lambda: message in announced)
        wait_for("Split to be enabled again", lambda: split.getState().contains(pyatspi.STATE_ENABLED))
        for piece in pieces:
            if not os.path.isfile(piece):
                raise Failure(f"{piece} was not written; the status line says {message!r}")
        joined = b"".join(open(piece, "rb").read() for piece in pieces)
        if joined != content or os.path.exists(f"{source}.004"):
            raise Failure(f"the pieces do not make up {source}; the status line says {message!r}")
        value = total.queryValue()
        if value.maximumValue != len(pieces):
            raise Failure(f"the total progress bar reports {value.maximumValue} pieces, not {len(pieces)}")
        return message
    finally:
        pyatspi.Registry.deregisterEventListener(heard, "object:property-change:accessible-name")
        process.terminate()
        try:
            process.wait(timeout=TIMEOUT)
        except subprocess.TimeoutExpired:
            process.kill()
            process.wait()


def start_bus():
    """The accessibility bus of this session, as a desktop starts it, and pyatspi on it."""
    global pyatspi
    if importlib.util.find_spec("pyatspi") is None:
        print("skipped: pyatspi is not installed")
        sys.exit(SKIP)
    launcher = next((path for path in BUS_LAUNCHERS if os.access(path, os.X_OK)), None)
    launcher = launcher or shutil.which("at-spi-bus-launcher")
    if launcher is None:
        print("skipped: at-spi-bus-launcher is not installed")
        sys.exit(SKIP)
    if not os.environ.get("DBUS_SESSION_BUS_ADDRESS"):
        raise SystemExit("FAIL: no session bus; run under dbus-run-session")
    bus = subprocess.Popen([launcher, "--launch-immediately"])
    session = Gio.bus_get_sync(Gio.BusType.SESSION)
    def owned():
        if bus.poll() is not None:
            raise SystemExit(f"FAIL: {launcher} ended with status {bus.returncode}")
        return session.call_sync("org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus",
                                 "NameHasOwner", GLib.Variant("(s)", ("org.a11y.Bus",)),
                                 GLib.VariantType("(b)"), Gio.DBusCallFlags.NONE, -1, None).unpack()[0]
    wait_for("the accessibility bus", owned)
    import pyatspi as atspi
    pyatspi = atspi
    return bus


def main():
    arguments = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    arguments.add_argument("program")
    arguments.add_argument("--ts", help="the German translation's .ts file")
    options = arguments.parse_args()
    program = os.path.abspath(options.program)

    bus = start_bus()
    failed = False
    try:
        languages = [("en", Translation())]
        if options.ts and os.path.isfile(options.ts):
            languages.append(("de", Translation(options.ts)))
        else:
            print(f"German skipped: no translation file {options.ts or '(none given)'}")
        for language, tr in languages:
            with tempfile.TemporaryDirectory() as work:
                work = os.path.realpath(work)
                try:
                    message = split_once(program, language, tr, work)
                except Failure as failure:
                    print(f"FAIL ({language}): {failure}")
                    failed = True
                    continue
                if language == "en" and not message.startswith("Split done: "):
                    print(f"FAIL (en): the status line says {message!r}")
                    failed = True
                    continue
                print(f"ok ({language}): split through the accessibility bus; the status line says {message!r}")
    finally:
        bus.terminate()
        bus.wait()
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
