#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""The translation files against the code.

Runs lupdate as the update_translations target runs it, but into copies of the .ts files, and
fails when it would add a text (one in the code that a .ts file lacks, or whose source there
differs), or mark one vanished or obsolete (a text the code no longer has), or when a text of the
code has no finished, non-empty translation.

    TranslationDrift.py --lupdate LUPDATE --ts A.ts B.ts ... -- LUPDATE-ARGUMENTS...
"""

import pathlib
import shutil
import subprocess
import sys
import tempfile
import xml.etree.ElementTree as ET

GONE = ("vanished", "obsolete")


def entries(path):
    """(context, source) -> (type of the translation, its text) for every entry of a .ts file."""
    found = {}
    for context in ET.parse(path).getroot().iter("context"):
        name = context.findtext("name")
        for message in context.iter("message"):
            translation = message.find("translation")
            kind = translation.get("type") if translation is not None else "unfinished"
            text = "".join(translation.itertext()) if translation is not None else ""
            found[(name, message.findtext("source"))] = (kind, text)
    return found


def current(found):
    return {key for key, (kind, _) in found.items() if kind not in GONE}


def main(argv):
    if "--" not in argv:
        sys.exit(__doc__)
    own, lupdate_arguments = argv[: argv.index("--")], argv[argv.index("--") + 1 :]
    lupdate = own[own.index("--lupdate") + 1]
    ts_files = [pathlib.Path(name) for name in own[own.index("--ts") + 1 :]]
    problems = []
    with tempfile.TemporaryDirectory(prefix="parvane-drift-") as scratch:
        copies = [pathlib.Path(scratch) / ts.name for ts in ts_files]
        for ts, copy in zip(ts_files, copies):
            shutil.copyfile(ts, copy)
        run = subprocess.run([lupdate, "-silent", *lupdate_arguments, "-ts", *map(str, copies)],
                             capture_output=True, text=True)
        if run.returncode != 0:
            sys.exit(f"lupdate failed ({run.returncode}):\n{run.stdout}{run.stderr}")
        for ts, copy in zip(ts_files, copies):
            before, after = entries(ts), entries(copy)
            for context, source in sorted(current(after) - current(before)):
                problems.append(f"{ts.name}: [{context}] {source!r} is in the code but not in the file")
            for context, source in sorted(current(before) - current(after)):
                problems.append(f"{ts.name}: [{context}] {source!r} is in the file but no longer in the code")
            for context, source in sorted(current(after)):
                kind, text = after[(context, source)]
                if kind == "unfinished" or not text.strip():
                    problems.append(f"{ts.name}: [{context}] {source!r} has no finished translation")
            if not any(context == "Engine" for context, _ in current(after)):
                problems.append(f"{ts.name}: lupdate found none of the engine's texts")
    for problem in problems:
        print(problem)
    if problems:
        print("Run the update_translations target and translate what it adds.")
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
