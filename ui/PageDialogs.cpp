// SPDX-License-Identifier: GPL-3.0-or-later
#include "PageDialogs.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileDialog>

#include "Utils.h"

using namespace Qt::Literals::StringLiterals;

void ShowModal(QDialog& Dialog)
{
    Dialog.setWindowModality(Qt::ApplicationModal);
    Dialog.show();
}

void BrowseForFolder(QWidget& Parent, std::function<void(const QString& Dir)> OnChosen)
{
    auto* Dialog = new QFileDialog(&Parent, QCoreApplication::translate("TfrmMain", "Select output directory..."));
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
