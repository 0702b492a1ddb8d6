// SPDX-License-Identifier: GPL-3.0-or-later
#include "ElidedLabel.h"

#include <QHelpEvent>
#include <QPainter>
#include <QStyle>
#include <QToolTip>

// Works out the shortened text anew from the current font and width for both painting and the
// tooltip, so the two agree and no stored copy goes stale after a resize.
QString TElidedLabel::ShownText() const
{
    return fontMetrics().elidedText(text(), Qt::ElideMiddle, contentsRect().width());
}

bool TElidedLabel::event(QEvent* Event)
{
    // A tooltip set on the label wins and is left to QLabel.
    if (Event->type() == QEvent::ToolTip && toolTip().isEmpty()) {
        const auto* Help = static_cast<QHelpEvent*>(Event);
        if (ShownText() != text())
            QToolTip::showText(Help->globalPos(), text(), this);
        else
            QToolTip::hideText();
        return true;
    }
    return QLabel::event(Event);
}

void TElidedLabel::paintEvent(QPaintEvent*)
{
    QPainter Painter(this);
    style()->drawItemText(&Painter, contentsRect(), int(alignment()), palette(), isEnabled(),
                          ShownText(), foregroundRole());
}
