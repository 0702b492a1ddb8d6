// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Parvane's help viewer: a window of its own (owned by whichever widget creates it) with the
// table of contents of a compiled help file (.chm) on the left and the chosen topic on the right.
// Pages, images and style sheets come from inside the file; links between topics are followed.
// Back and Forward walk the topics shown, and a search lists the topics that hold all the words
// typed, with the words marked in the page. The window opens centred on the window that asked for
// it and wholly on that window's screen.
// When the file is missing, is not a help file or is not the one built with the program, the page
// area says so.

#include <QIcon>
#include <QString>
#include <QWidget>

#include <memory>
#include <vector>

class QLineEdit;
class QListWidget;
class QListWidgetItem;
class QSplitter;
class QStackedWidget;
class QTimer;
class QToolButton;
class QTreeWidget;
class QTreeWidgetItem;
class QTextBrowser;
class QUrl;
class TChmFile;
class THelpBrowser;
struct TSitemapEntry;

class THelpWindow : public QWidget
{
    Q_OBJECT

public:
    // The help window is a top-level window even when it has a parent; the parent owns it.
    explicit THelpWindow(QWidget* parent = nullptr);
    ~THelpWindow() override;

    // Reads the help file at Path and lists its contents. Returns false, and says why in the page
    // area, when the file cannot be read as help.
    bool SetHelpFile(const QString& Path);
    QString HelpFile() const { return FHelpFile; }

    // Shows the window at the table of contents, with the file's default topic on the right. A file
    // that could not be read before is read again, in case it has been put in place since.
    void ShowContents();
    // Shows a topic by its path inside the file ("joining.html#order"); false when there is none.
    bool ShowTopic(const QString& Topic);

private:
    bool Load();
    // Looked up once for the whole tree, not once per entry.
    struct TEntryIcons
    {
        QIcon Book;  // an entry with entries below it
        QIcon Topic; // an entry without
    };
    void AddEntries(QTreeWidgetItem* Parent, const std::vector<TSitemapEntry>& Entries,
                    const TEntryIcons& Icons);
    void FitContents();
    void ShowMessage(const QString& Heading, const QString& Text);
    void ContentsItemChanged(QTreeWidgetItem* Current);
    void PageChanged(const QUrl& Url);
    void LinkClicked(const QUrl& Url);
    void PlaceOnScreen();
    // The search: lists the topics whose text holds every word of the field and shows the first.
    void Search();
    void SearchTextChanged(const QString& Text);
    void ResultChanged(QListWidgetItem* Current);
    void HighlightWords();

    // A topic's title and its words, read from the file on the first search.
    struct TTopicText
    {
        QString Path;
        QString Title;
        QString Text;
    };
    const std::vector<TTopicText>& TopicTexts();

    QString FHelpFile;
    std::unique_ptr<TChmFile> FFile;
    bool FLoaded = false;
    QString FDefaultTopic;
    QSplitter* FPanes = nullptr;
    QTreeWidget* FContents = nullptr;
    THelpBrowser* FPage = nullptr;
    QToolButton* FBack = nullptr;
    QToolButton* FForward = nullptr;
    QLineEdit* FSearch = nullptr;
    QTimer* FSearchDelay = nullptr;
    QStackedWidget* FSide = nullptr; // the contents, or the results of a search
    QListWidget* FResults = nullptr;
    std::vector<TTopicText> FTopicTexts;
    bool FTopicTextsRead = false;
    QStringList FSearchWords; // of the search last run, marked in every page shown
};
