// SPDX-License-Identifier: GPL-3.0-or-later
#include "PageDialogs.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QCompleter>
#include <QDir>
#include <QEvent>
#include <QFileDialog>
#include <QPointer>

#include "Utils.h"

using namespace Qt::Literals::StringLiterals;

namespace {

// Tidies up after one showing of a dialog, whichever way it closes (accepted, rejected, Enter
// on a typed path, Escape, a double click): a completion list of the dialog that is still up
// would stay on screen as a popup of its own and keep every key, and the focus goes back to
// the control that opened the dialog. It acts on the dialog's hiding, before the handlers of
// its result, so that a box one of them opens keeps the focus.
class TDialogClosing : public QObject
{
public:
    TDialogClosing(QDialog& Dialog, QWidget* Opener) : QObject(&Dialog), FOpener(Opener) {}

    bool eventFilter(QObject* Watched, QEvent* Event) override
    {
        if (Event->type() != QEvent::Hide || Event->spontaneous())
            return false;
        for (QCompleter* Completer : Watched->findChildren<QCompleter*>())
            if (Completer->popup() && Completer->popup()->isVisible())
                Completer->popup()->hide();
        if (FOpener) {
            FOpener->window()->activateWindow();
            FOpener->setFocus(Qt::OtherFocusReason);
        }
        deleteLater();
        Watched->removeEventFilter(this);
        return false;
    }

private:
    QPointer<QWidget> FOpener;
};

} // namespace

void ShowModal(QDialog& Dialog)
{
    Dialog.installEventFilter(new TDialogClosing(Dialog, QApplication::focusWidget()));
    Dialog.setWindowModality(Qt::ApplicationModal);
    Dialog.show();
}

void BrowseForFolder(QWidget& Parent, std::function<void(const QString& Dir)> OnChosen)
{
    auto* Dialog =
        new QFileDialog(&Parent, QApplication::translate("TfrmMain", "Select output directory..."));
    Dialog->setAttribute(Qt::WA_DeleteOnClose);
    Dialog->setFileMode(QFileDialog::Directory);
    Dialog->setOption(QFileDialog::ShowDirsOnly);
    QObject::connect(Dialog, &QDialog::accepted, Dialog, [Dialog, OnChosen = std::move(OnChosen)] {
        const QStringList Chosen = Dialog->selectedFiles();
        if (!Chosen.isEmpty() && !Chosen.constFirst().isEmpty())
            OnChosen(JoinPath(QString(), QDir::toNativeSeparators(Chosen.constFirst())));
    });
    ShowModal(*Dialog);
}
