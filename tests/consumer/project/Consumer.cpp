// SPDX-License-Identifier: GPL-3.0-or-later
// Code written with Qt's default settings, which Parvane's own sources do not allow: QStrings
// made from plain string literals.

#include "FileSplitter.h"
#include "Main.h"
#include "Utils.h"

#include <QString>

QString DescribeFirstPieceSize()
{
    QString Text = "The first piece size is ";
    Text += FormatByteSize(PieceSizes[0]);
    TFileSplitter Splitter;
    Text += Splitter.FileName.empty() ? " and no file is chosen." : ".";
    return Text;
}
