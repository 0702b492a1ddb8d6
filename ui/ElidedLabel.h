// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QLabel>

// A one-line label that keeps its whole text but shows it shortened in the middle when it
// is wider than the label, with the whole text as its tooltip. For texts the program writes
// at run time, such as paths and messages, into a layout of fixed size.
class TElidedLabel : public QLabel
{
    Q_OBJECT

public:
    using QLabel::QLabel;

protected:
    bool event(QEvent* Event) override;
    void paintEvent(QPaintEvent* Event) override;

private:
    QString ShownText() const;
};
