// SPDX-License-Identifier: GPL-3.0-or-later
#include "LinkLabel.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QMetaObject>

#include "AccessibleFace.h"

namespace {

// Presents a TLinkLabel to screen readers as a link with a press action, which emits the label's
// Pressed signal from the event loop; the label's constructor installs it.
class TLinkLabelAccessible : public QAccessibleWidget
{
public:
    explicit TLinkLabelAccessible(TLinkLabel* Label) : QAccessibleWidget(Label, QAccessible::Link) {}

    QString text(QAccessible::Text Kind) const override
    {
        // An accessible name set on the widget takes precedence over the label's text.
        if (Kind == QAccessible::Name && widget()->accessibleName().isEmpty())
            return Label()->text();
        return QAccessibleWidget::text(Kind);
    }

    QStringList actionNames() const override
    {
        return QStringList{pressAction()} + QAccessibleWidget::actionNames();
    }

    // A press on a disabled label goes to the base class and does not emit Pressed here.
    void doAction(const QString& Action) override
    {
        // After the screen reader's call has its answer, as a button's press comes.
        if (Action == pressAction() && Label()->isEnabled())
            QMetaObject::invokeMethod(Label(), &TLinkLabel::Pressed, Qt::QueuedConnection);
        else
            QAccessibleWidget::doAction(Action);
    }

private:
    // The cast holds because the constructor accepts only a TLinkLabel.
    TLinkLabel* Label() const { return static_cast<TLinkLabel*>(widget()); }
};

} // namespace

TLinkLabel::TLinkLabel(QWidget* Parent) : QLabel(Parent)
{
    InstallAccessibleFace<TLinkLabel, TLinkLabelAccessible>();
}
