#!/usr/bin/python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Waits for a top-level X window with the given title, then asks it to close the way a
window manager does (WM_DELETE_WINDOW), as a person clicking its close box would.

    close-window.py [--icon] TITLE [TIMEOUT_SECONDS]

Exits 0 once the request was sent, 1 when no such window appeared in time. With --icon the
window must also show an icon (_NET_WM_ICON) to the window manager; it is closed either way,
and the exit status is 2 when it shows none."""
import sys
import time

from Xlib import X, display, protocol

args = sys.argv[1:]
want_icon = bool(args) and args[0] == '--icon'
if want_icon:
    args = args[1:]
title = args[0]
timeout = float(args[1]) if len(args) > 1 else 20.0

d = display.Display()
root = d.screen().root
WM_PROTOCOLS = d.intern_atom('WM_PROTOCOLS')
WM_DELETE_WINDOW = d.intern_atom('WM_DELETE_WINDOW')
NET_WM_NAME = d.intern_atom('_NET_WM_NAME')
UTF8_STRING = d.intern_atom('UTF8_STRING')
NET_WM_ICON = d.intern_atom('_NET_WM_ICON')


def window_title(w):
    prop = w.get_full_property(NET_WM_NAME, UTF8_STRING)
    if prop is not None:
        return prop.value.decode('utf-8', 'replace')
    name = w.get_wm_name()
    return name if isinstance(name, str) else None


def find(w):
    for child in w.query_tree().children:
        try:
            attrs = child.get_attributes()
            if attrs.map_state == X.IsViewable and window_title(child) == title:
                return child
            found = find(child)
            if found is not None:
                return found
        except Exception:  # windows can vanish while we walk the tree
            continue
    return None


deadline = time.monotonic() + timeout
while True:
    window = find(root)
    if window is not None:
        break
    if time.monotonic() > deadline:
        print(f'no window titled "{title}" appeared within {timeout:g} s', file=sys.stderr)
        sys.exit(1)
    time.sleep(0.2)

has_icon = window.get_full_property(NET_WM_ICON, X.AnyPropertyType) is not None
event = protocol.event.ClientMessage(window=window, client_type=WM_PROTOCOLS,
                                     data=(32, [WM_DELETE_WINDOW, X.CurrentTime, 0, 0, 0]))
window.send_event(event)
d.flush()
print(f'window "{title}" appeared and was asked to close')
if want_icon and not has_icon:
    print(f'window "{title}" shows no icon', file=sys.stderr)
    sys.exit(2)
