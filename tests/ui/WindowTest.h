// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// What the window's tests share: the real window with its widgets found by name, its message
// boxes recorded and answered through the message helper's seam, its file dialogs answered as
// a user would, and scratch files with known bytes.

#include <functional>
#include <memory>

#include <QByteArray>
#include <QFileDialog>
#include <QFont>
#include <QList>
#include <QLocale>
#include <QMessageBox>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <QTimer>

#include "Main.h"

struct TShownMessage
{
    QString Text;
    QMessageBox::Icon Kind;
};

// Answers the next file dialog the window runs modally, as a user would: selects Paths in it
// (files, or one directory) and accepts it; rejects it when Paths is empty. It also records
// what the dialog showed and what it returned.
class TFileDialogAnswer
{
public:
    explicit TFileDialogAnswer(QStringList Paths);

    bool Answered = false;
    QString Title;
    QFileDialog::FileMode Mode = QFileDialog::AnyFile;
    QStringList Selected; // selectedFiles() at the moment of accepting

private:
    void Answer(QFileDialog& Dialog);

    QStringList FPaths;
    QTimer FPoll;
};

class TWindowTest : public QObject
{
    Q_OBJECT

protected Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();

protected:
    template <typename T> T* Find(const char* Name) const
    {
        return Window->findChild<T*>(QString::fromLatin1(Name));
    }
    // A scratch file of Size bytes that differ from offset to offset; returns its native path.
    QString MakeFile(const QString& Name, qint64 Size, int Seed = 0) const;
    QString ScratchPath(const QString& Name) const;
    QString ScratchDir() const; // native, ending in the separator
    // Chooses the file to split with "...", and the files to join with Add, through their dialogs.
    void ChooseSplitFile(const QString& Path);
    void AddJoinFiles(const QStringList& Paths);
    // Chooses "Custom..." and types Text with the unit Unit (an index of cbByteSize) chosen first.
    void ChooseCustomSize(const QString& Text, int Unit);
    // Runs Action from inside the operation about to be started, at its first event.
    void DuringOperation(std::function<void()> Action);
    QStringList MessageTexts() const;
    // Rows of a column "Name" with file names in a few scripts.
    static void FileNameRows();
    // The idle look of the page that runs Operation ("Split" or "Join"): labels empty, bars
    // hidden, Cancel off.
    void VerifyIdle(const QString& Operation) const;

    std::unique_ptr<TfrmMain> Window;
    std::unique_ptr<QTemporaryDir> Scratch;
    QList<TShownMessage> Messages;
    // Answers to the questions the window asks next, in order; No when none is left.
    QList<QMessageBox::StandardButton> Answers;

private:
    QLocale FLocale;
    QFont FFont;
    QTemporaryDir FConfigHome; // the tests' XDG_CONFIG_HOME
};

QByteArray Pattern(qint64 Size, int Seed = 0);
QByteArray ReadAll(const QString& Path);
