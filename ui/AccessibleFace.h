// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QAccessible>
#include <QLatin1StringView>
#include <QString>

// Gives every widget of the class Widget the accessible interface Face (constructed from the
// widget) that screen readers meet. Installed once, before the first such widget is asked for.
template <typename Widget, typename Face> void InstallAccessibleFace()
{
    static const bool Installed = [] {
        QAccessible::installFactory(
            [](const QString& ClassName, QObject* Object) -> QAccessibleInterface* {
                if (ClassName == QLatin1StringView(Widget::staticMetaObject.className()))
                    return new Face(static_cast<Widget*>(Object));
                return nullptr;
            });
        return true;
    }();
    Q_UNUSED(Installed);
}
