// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QColor>
#include <QIcon>
#include <QLabel>
#include <QMessageBox>
#include <QStringList>

// The line beside the page tabs that tells how the last operation ended. It keeps the whole
// message as its text and shows its first line whole where it can: on one line, else wrapped to
// as many lines as its height holds, with the directories of the paths in it shortened in their
// middle before anything else (the file and piece names stay), and only what still does not fit
// cut off, keeping the end of every file name in view. A mark before the message tells its kind
// (the platform's information, warning and error icons), and a failure is written in the colour
// for errors. The line is a link: a click shows the whole message in a box.
//
// Screen readers meet it as a status bar named by its whole message, and hear each new message.
//
// After an operation that left a file on disk, a button at its left end opens that file's folder.
class QToolButton;

class TStatusLine : public QLabel
{
    Q_OBJECT

public:
    explicit TStatusLine(QWidget* Parent = nullptr);

    // Shows Message, which the box behind the link shows with Kind's icon and title.
    void ShowMessage(const QString& Message, QMessageBox::Icon Kind);
    // The lines drawn, as they read.
    QStringList ShownLines() const;
    // The mark drawn before the message; null while there is none.
    QIcon ShownIcon() const;
    // The colour the message is written in.
    QColor TextColour() const;
    // Offers "Open folder" for File's folder, with File selected where the file manager can;
    // an empty File takes the offer back.
    void OfferFolder(const QString& File);

    // Takes the room its minimum size gives it, whatever its text.
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* Event) override;
    void mouseReleaseEvent(QMouseEvent* Event) override;

private:
    // Where the mark goes, and the room for the lines beside it.
    int MarkSize() const;
    QRect TextRoom() const;

    QMessageBox::Icon FKind = QMessageBox::Information;
    QToolButton* FOpenFolder = nullptr;
    QString FFolderFile; // the file whose folder FOpenFolder opens
};
