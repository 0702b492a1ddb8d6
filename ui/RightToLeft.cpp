// SPDX-License-Identifier: GPL-3.0-or-later
#include "RightToLeft.h"

#include <QAbstractItemView>
#include <QEvent>
#include <QLayout>
#include <QResizeEvent>
#include <QStyledItemDelegate>
#include <QWidget>

namespace {

bool FixedPlace(const QWidget& Child)
{
    const QWidget* Parent = Child.parentWidget();
    return !Child.isWindow() && Parent && (!Parent->layout() || Parent->layout()->indexOf(&Child) < 0);
}

// The width of a parent that its fixed children were last placed for.
constexpr const char* PlacedWidth = "parvanePlacedWidth";

// Moves the fixed children of a resized parent by the change of its width since they were
// placed, so that each keeps its distance from the parent's right edge.
class TRightAnchor : public QObject
{
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* Watched, QEvent* Event) override
    {
        if (Event->type() == QEvent::Resize || Event->type() == QEvent::Show) {
            auto& Parent = static_cast<QWidget&>(*Watched);
            const int Shift = Parent.width() - Parent.property(PlacedWidth).toInt();
            if (Shift != 0) {
                for (QWidget* Child : Parent.findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
                    if (FixedPlace(*Child))
                        Child->move(Child->x() + Shift, Child->y());
                Parent.setProperty(PlacedWidth, Parent.width());
            }
        }
        return false;
    }
};

} // namespace

void MirrorFixedPlaces(QWidget& Root)
{
    if (!Root.isRightToLeft())
        return;
    auto* Anchor = new TRightAnchor(&Root);
    const auto Mirror = [Anchor](QWidget& Parent, const auto& Self) -> void {
        bool Fixed = false;
        for (QWidget* Child : Parent.findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
            if (FixedPlace(*Child)) {
                Child->move(Parent.width() - Child->x() - Child->width(), Child->y());
                Fixed = true;
            }
            Self(*Child, Self);
        }
        if (Fixed) {
            Parent.setProperty(PlacedWidth, Parent.width());
            Parent.installEventFilter(Anchor);
        }
    };
    Mirror(Root, Mirror);
}

namespace {

// Shows a name between a left-to-right isolate and its end; the item's data stays as it is.
class TLeftToRightNames : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    QString displayText(const QVariant& Value, const QLocale& Locale) const override
    {
        const QString Text = QStyledItemDelegate::displayText(Value, Locale);
        return Text.isEmpty() ? Text : QChar(0x2066) + Text + QChar(0x2069);
    }
};

} // namespace

void KeepNamesLeftToRight(QAbstractItemView& View, int Column)
{
    View.setItemDelegateForColumn(Column, new TLeftToRightNames(&View));
}
