// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QLabel>

// A label that stands for a link: screen readers meet it as a link named by its text, and their
// Press emits Pressed. What a mouse does on it stays with whoever watches the label's events.
class TLinkLabel : public QLabel
{
    Q_OBJECT

public:
    explicit TLinkLabel(QWidget* Parent = nullptr);

signals:
    void Pressed();
};
