// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The window's layout puts its controls at fixed places, which Qt does not mirror for a
// language written right to left as it mirrors layouts.

class QWidget;

// Right to left, mirrors the place of every control below Root that no layout manages within
// its parent, and keeps it that far from its parent's right edge when the parent is resized.
void MirrorFixedPlaces(QWidget& Root);

class QAbstractItemView;

// Keeps the file names and paths that View shows in Column left to right inside, however the
// window is laid out: a path like /tmp/x.001 would otherwise show its leading slash at its end.
void KeepNamesLeftToRight(QAbstractItemView& View, int Column);
