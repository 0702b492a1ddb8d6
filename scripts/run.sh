#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Installs what is missing, builds Parvane in Release (the "release" preset of
# CMakePresets.json, under build/) and starts its window.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
"$root/scripts/deps.sh"
cd "$root"
cmake --preset release >/dev/null
cmake --build --preset release
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
    echo "No display to show Parvane's window on; run it under a virtual one: xvfb-run -a $root/build/parvane" >&2
    exit 1
fi
exec "$root/build/parvane"
