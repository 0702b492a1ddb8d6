// SPDX-License-Identifier: GPL-3.0-or-later
#include "HelpWindow.h"

#include "ChmFile.h"
#include "Sitemap.h"
#include "Translations.h"

#include <QApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHeaderView>
#include <QKeySequence>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QRegularExpression>
#include <QScreen>
#include <QShortcut>
#include <QSplitter>
#include <QStackedWidget>
#include <QStringConverter>
#include <QStyle>
#include <QTextBrowser>
#include <QTextDocumentFragment>
#include <QTimer>
#include <QToolButton>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>
#include <QUrl>
#include <QVBoxLayout>

#include <algorithm>

namespace {

QString DefaultTitle()
{
    return THelpWindow::tr("Parvane Help");
}
// Topics are addressed as chm:///path/in/file.html#fragment, so that relative links, images and
// style sheets resolve against the page that names them.
const QString TopicScheme = QStringLiteral("chm");
constexpr int TopicRole = Qt::UserRole;
// A search runs this long after the last key, or at once on Enter, so that typing a word does
// not fill the history with the hits of its first letters.
constexpr int SearchDelayMs = 300;

QUrl TopicUrl(const QString& Path)
{
    return QUrl(TopicScheme + u"://" + Path, QUrl::TolerantMode);
}

QString WithoutFragment(const QString& Path)
{
    const qsizetype Hash = Path.indexOf(u'#');
    return Hash < 0 ? Path : Path.left(Hash);
}

QString NativePath(const QString& Path)
{
    return QDir::toNativeSeparators(Path).toHtmlEscaped();
}

QString MessagePage(const QString& Heading, const QString& Text)
{
    return u"<html><body><h2>" + Heading.toHtmlEscaped() + u"</h2><p>" + Text + u"</p></body></html>";
}

QStringList SearchWords(const QString& Text)
{
    static const QRegularExpression Space(QStringLiteral("\\s+"));
    return Text.split(Space, Qt::SkipEmptyParts);
}

// One history key: every binding the platform has for it, and always Alt with the arrow.
void AddHistoryShortcut(QWidget* Window, QKeySequence::StandardKey Standard, const QKeySequence& Arrow,
                        QToolButton* Button)
{
    QList<QKeySequence> Keys = QKeySequence::keyBindings(Standard);
    if (!Keys.contains(Arrow))
        Keys.append(Arrow);
    auto* Shortcut = new QShortcut(Window);
    Shortcut->setKeys(Keys);
    QObject::connect(Shortcut, &QShortcut::activated, Button, &QToolButton::click);
}

} // namespace

// The page area: a text browser whose documents, images and style sheets all come from the help
// file.
class THelpBrowser : public QTextBrowser
{
public:
    using QTextBrowser::QTextBrowser;

    void SetFile(const TChmFile* File) { FFile = File; }

    QVariant loadResource(int Type, const QUrl& Name) override
    {
        const QUrl Url = Name.isRelative() ? source().resolved(Name) : Name;
        if (Url.scheme() != TopicScheme || !FFile)
            return {}; // nothing outside the help file is read (data: URLs the document handles itself)
        const QString Path = Url.path(QUrl::FullyDecoded);
        const QByteArray Data = FFile->Read(Path);
        if (Data.isNull()) {
            if (Type == QTextDocument::HtmlResource)
                return MessagePage(
                    THelpWindow::tr("Topic not found"),
                    THelpWindow::tr("The help file has no topic %1.").arg(Path.toHtmlEscaped()));
            return {};
        }
        if (Type == QTextDocument::HtmlResource) {
            // chmlib hands out zeros for the part of a topic that a damaged or truncated file lacks.
            if (Data.contains('\0') && !Data.startsWith("\xFF\xFE") && !Data.startsWith("\xFE\xFF"))
                return MessagePage(THelpWindow::tr("Topic damaged"),
                                   THelpWindow::tr("The topic %1 cannot be read from the help file.")
                                       .arg(Path.toHtmlEscaped()));
            if (const auto Encoding = QStringConverter::encodingForHtml(Data))
                return QStringDecoder(*Encoding).decode(Data).operator QString();
            return DecodeHelpText(Data);
        }
        if (Type == QTextDocument::StyleSheetResource)
            return DecodeHelpText(Data);
        return Data;
    }

private:
    const TChmFile* FFile = nullptr;
};

THelpWindow::THelpWindow(QWidget* parent)
    : QWidget(parent, Qt::Window), FFile(std::make_unique<TChmFile>())
{
    setObjectName(QStringLiteral("HelpWindow"));
    setWindowTitle(DefaultTitle());

    FContents = new QTreeWidget(this);
    FContents->setObjectName(QStringLiteral("tvContents"));
    FContents->setHeaderHidden(true);
    FContents->setColumnCount(1);
    // Entries keep their whole titles; a narrow pane scrolls rather than cutting them.
    FContents->header()->setStretchLastSection(false);
    FContents->header()->setSectionResizeMode(0, QHeaderView::ResizeToContents);

    FPage = new THelpBrowser(this);
    FPage->setObjectName(QStringLiteral("tbTopic"));
    FPage->setOpenLinks(false);

    FResults = new QListWidget(this);
    FResults->setObjectName(QStringLiteral("lstHelpResults"));

    FSide = new QStackedWidget(this);
    FSide->addWidget(FContents);
    FSide->addWidget(FResults);

    FPanes = new QSplitter(Qt::Horizontal, this);
    FPanes->setChildrenCollapsible(false);
    FPanes->addWidget(FSide);
    FPanes->addWidget(FPage);
    FPanes->setStretchFactor(1, 1);

    const auto HistoryButton = [this](const char* Name, const QString& Text,
                                      QStyle::StandardPixmap Icon) {
        auto* Button = new QToolButton(this);
        Button->setObjectName(QLatin1String(Name));
        Button->setIcon(style()->standardIcon(Icon));
        Button->setToolTip(Text);
        Button->setAccessibleName(Text);
        Button->setEnabled(false);
        return Button;
    };
    FBack = HistoryButton("btnHelpBack", tr("Back"), QStyle::SP_ArrowBack);
    FForward = HistoryButton("btnHelpForward", tr("Forward"), QStyle::SP_ArrowForward);

    FSearch = new QLineEdit(this);
    FSearch->setObjectName(QStringLiteral("edHelpSearch"));
    FSearch->setPlaceholderText(tr("Search"));
    FSearch->setAccessibleName(tr("Search help"));
    FSearch->setClearButtonEnabled(true);
    FSearch->setMinimumWidth(220);
    FSearchDelay = new QTimer(this);
    FSearchDelay->setSingleShot(true);
    FSearchDelay->setInterval(SearchDelayMs);

    auto* Bar = new QHBoxLayout;
    Bar->addWidget(FBack);
    Bar->addWidget(FForward);
    // The pages are written in English alone; in another language the window says so, in the
    // bar beside the history buttons, where it costs the pages no room.
    if (Translated()) {
        auto* Note = new QLabel(tr("The help pages are in English."), this);
        Note->setObjectName(QStringLiteral("lblEnglishOnly"));
        Note->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
        Bar->addSpacing(8);
        Bar->addWidget(Note);
    }
    Bar->addStretch();
    Bar->addWidget(FSearch);

    auto* Layout = new QVBoxLayout(this);
    Layout->setContentsMargins(4, 4, 4, 4);
    Layout->addLayout(Bar);
    Layout->addWidget(FPanes, 1);
    resize(800, 560);

    // The keys that close a document window.
    for (const QKeySequence& Keys : {QKeySequence(Qt::Key_Escape), QKeySequence(Qt::CTRL | Qt::Key_W)})
        connect(new QShortcut(Keys, this), &QShortcut::activated, this, &QWidget::close);
    AddHistoryShortcut(this, QKeySequence::Back, QKeySequence(Qt::ALT | Qt::Key_Left), FBack);
    AddHistoryShortcut(this, QKeySequence::Forward, QKeySequence(Qt::ALT | Qt::Key_Right), FForward);

    // The page keeps the history of the topics shown, however they were reached.
    connect(FBack, &QToolButton::clicked, FPage, &QTextBrowser::backward);
    connect(FForward, &QToolButton::clicked, FPage, &QTextBrowser::forward);
    connect(FPage, &QTextBrowser::backwardAvailable, FBack, &QToolButton::setEnabled);
    connect(FPage, &QTextBrowser::forwardAvailable, FForward, &QToolButton::setEnabled);

    connect(FSearch, &QLineEdit::textChanged, this,
            [this](const QString& Text) { SearchTextChanged(Text); });
    connect(FSearch, &QLineEdit::returnPressed, this, [this] { Search(); });
    connect(FSearchDelay, &QTimer::timeout, this, [this] { Search(); });
    connect(FResults, &QListWidget::currentItemChanged, this,
            [this](QListWidgetItem* Current) { ResultChanged(Current); });
    // A click on the result already chosen goes back to it after a link led elsewhere.
    connect(FResults, &QListWidget::itemClicked, this,
            [this](QListWidgetItem* Item) { ResultChanged(Item); });

    connect(FContents, &QTreeWidget::currentItemChanged, this,
            [this](QTreeWidgetItem* Current) { ContentsItemChanged(Current); });
    connect(FPage, &QTextBrowser::anchorClicked, this, [this](const QUrl& Url) { LinkClicked(Url); });
    connect(FPage, &QTextBrowser::sourceChanged, this, [this](const QUrl& Url) { PageChanged(Url); });
}

THelpWindow::~THelpWindow() = default;

bool THelpWindow::SetHelpFile(const QString& Path)
{
    FHelpFile = Path;
    return Load();
}

void THelpWindow::ShowContents()
{
    if (!FLoaded) {
        Load();
    } else {
        // The contents and the file's default topic, whatever the window showed last: an
        // earlier search is done with.
        FSearch->clear();
        FSide->setCurrentWidget(FContents);
        FPage->setSource(TopicUrl(FDefaultTopic));
    }
    if (!isVisible())
        PlaceOnScreen();
    show();
    raise();
    activateWindow();
}

bool THelpWindow::ShowTopic(const QString& Topic)
{
    const QString Path = SitemapTopicPath(Topic);
    if (!FLoaded || Path.isEmpty() || !FFile->Contains(WithoutFragment(Path)))
        return false;
    FPage->setSource(TopicUrl(Path));
    return true;
}

bool THelpWindow::Load()
{
    FLoaded = false;
    FDefaultTopic.clear();
    FTopicTexts.clear();
    FTopicTextsRead = false;
    FSearch->clear(); // its results were topics of the file before
    FPage->SetFile(nullptr);
    FFile->Close();
    {
        const QSignalBlocker Blocker(FContents);
        FContents->clear();
    }
    // Forget the pages, style sheets and images of the file shown before.
    FPage->clear();
    FPage->clearHistory();
    setWindowTitle(DefaultTitle());

    const QFileInfo Info(FHelpFile);
    if (FHelpFile.isEmpty() || !Info.isFile()) {
        ShowMessage(tr("The help file cannot be found"),
                    tr("There is no help file at %1.").arg(NativePath(Info.absoluteFilePath())));
        return false;
    }
    QFile Probe(FHelpFile);
    if (!Probe.open(QIODevice::ReadOnly)) {
        ShowMessage(
            tr("The help file cannot be read"),
            tr("%1 cannot be read: %2").arg(NativePath(FHelpFile), Probe.errorString().toHtmlEscaped()));
        return false;
    }
    Probe.close();
    switch (FFile->Open(FHelpFile)) {
    case TChmFile::TOpenResult::Opened:
        break;
    case TChmFile::TOpenResult::NotHelp:
        ShowMessage(tr("This is not a help file"),
                    tr("%1 is not a compiled HTML Help file (.chm).").arg(NativePath(FHelpFile)));
        return false;
    case TChmFile::TOpenResult::Damaged:
        ShowMessage(tr("The help file is damaged"),
                    tr("%1 is damaged, or it is not the help file of this version of Parvane. "
                       "Installing Parvane again puts the right one in place.")
                        .arg(NativePath(FHelpFile)));
        return false;
    }

    // The file's own title is English, as its pages are; a translated window keeps its own.
    if (!FFile->Title().isEmpty() && !Translated())
        setWindowTitle(FFile->Title());
    if (!FFile->ContentsFile().isEmpty())
        AddEntries(nullptr, ParseSitemap(DecodeHelpText(FFile->Read(FFile->ContentsFile()))),
                   {style()->standardIcon(QStyle::SP_DirIcon),
                    style()->standardIcon(QStyle::SP_FileIcon)});
    FContents->expandAll();
    FitContents();

    if (!FFile->DefaultTopic().isEmpty() && FFile->Contains(FFile->DefaultTopic()))
        FDefaultTopic = FFile->DefaultTopic();
    for (QTreeWidgetItemIterator It(FContents); *It && FDefaultTopic.isEmpty(); ++It)
        FDefaultTopic = (*It)->data(0, TopicRole).toString();

    if (FDefaultTopic.isEmpty()) {
        FFile->Close();
        ShowMessage(
            tr("The help file has no contents"),
            tr("%1 holds no table of contents and no topic to show.").arg(NativePath(FHelpFile)));
        return false;
    }

    FLoaded = true;
    FPage->SetFile(FFile.get());
    FPage->setSource(TopicUrl(FDefaultTopic));
    return true;
}

// The parser keeps the tree shallow (MaxSitemapDepth), so the recursion stays short.
void THelpWindow::AddEntries(QTreeWidgetItem* Parent, const std::vector<TSitemapEntry>& Entries,
                             const TEntryIcons& Icons)
{
    for (const TSitemapEntry& Entry : Entries) {
        auto* Item = Parent ? new QTreeWidgetItem(Parent) : new QTreeWidgetItem(FContents);
        Item->setText(0, Entry.Name.isEmpty() ? Entry.Local : Entry.Name);
        Item->setData(0, TopicRole, SitemapTopicPath(Entry.Local));
        Item->setIcon(0, Entry.Children.empty() ? Icons.Topic : Icons.Book);
        AddEntries(Item, Entry.Children, Icons);
    }
}

// Gives the contents the width of their longest entry, within reason, so that no title is cut.
void THelpWindow::FitContents()
{
    FContents->resizeColumnToContents(0);
    const int Wanted = FContents->columnWidth(0) + 2 * FContents->frameWidth() +
                       FContents->style()->pixelMetric(QStyle::PM_ScrollBarExtent);
    const int Total = std::max(FPanes->width(), width());
    const int Width = std::clamp(Wanted, 200, Total / 2);
    FPanes->setSizes({Width, Total - Width});
}

void THelpWindow::ShowMessage(const QString& Heading, const QString& Text)
{
    FPage->setHtml(MessagePage(Heading, Text));
}

void THelpWindow::ContentsItemChanged(QTreeWidgetItem* Current)
{
    if (!Current || !FLoaded)
        return;
    const QString Path = Current->data(0, TopicRole).toString();
    if (!Path.isEmpty())
        FPage->setSource(TopicUrl(Path));
}

void THelpWindow::LinkClicked(const QUrl& Url)
{
    const QString Scheme = Url.scheme();
    if (Scheme == TopicScheme)
        FPage->setSource(Url);
    else if (Scheme == u"http" || Scheme == u"https" || Scheme == u"mailto")
        QDesktopServices::openUrl(Url); // the user's own browser or mail program shows it
}

// Keeps the contents in step with the page shown, however it was reached: the entry of the
// topic and anchor if there is one, otherwise the entry of the topic.
void THelpWindow::PageChanged(const QUrl& Url)
{
    HighlightWords();
    const QString Path = Url.path(QUrl::FullyDecoded);
    const QString Fragment = Url.fragment(QUrl::FullyDecoded);
    const QString Full = Fragment.isEmpty() ? Path : Path + u'#' + Fragment;
    QTreeWidgetItem* Match = nullptr;
    for (QTreeWidgetItemIterator It(FContents); *It; ++It) {
        const QString Topic = (*It)->data(0, TopicRole).toString();
        if (Topic.compare(Full, Qt::CaseInsensitive) == 0) {
            Match = *It;
            break;
        }
        if (!Match && WithoutFragment(Topic).compare(Path, Qt::CaseInsensitive) == 0)
            Match = *It;
    }
    if (!Match || Match == FContents->currentItem())
        return;
    const QSignalBlocker Blocker(FContents);
    FContents->setCurrentItem(Match);
    FContents->scrollToItem(Match);
}

// Centred on the window that asked for help (or the active one), and moved, and if need be made
// smaller, so that the whole window with its frame lies on the available part of that screen.
void THelpWindow::PlaceOnScreen()
{
    QWidget* Anchor = parentWidget() ? parentWidget()->window() : QApplication::activeWindow();
    if (Anchor == this || (Anchor && !Anchor->isVisible()))
        Anchor = nullptr;
    QScreen* Screen = Anchor ? Anchor->screen() : screen();
    QPoint Centre = Anchor ? Anchor->frameGeometry().center() : Screen->availableGeometry().center();
    if (QScreen* At = QGuiApplication::screenAt(Centre))
        Screen = At;
    const QRect Available = Screen->availableGeometry();
    Centre.setX(std::clamp(Centre.x(), Available.left(), Available.right()));
    Centre.setY(std::clamp(Centre.y(), Available.top(), Available.bottom()));

    // Before the window is first shown its frame is unknown; the asking window's is a fair guess.
    const QWidget* Framed = isVisible() || !Anchor ? this : Anchor;
    const QSize FrameExtra = Framed->frameGeometry().size() - Framed->size();
    resize(size().boundedTo(Available.size() - FrameExtra));
    QRect Frame(QPoint(), size() + FrameExtra);
    Frame.moveCenter(Centre);
    // Against the top left where even the smallest window the layout allows is too large.
    Frame.moveLeft(
        std::max(Available.left(), std::min(Frame.left(), Available.right() + 1 - Frame.width())));
    Frame.moveTop(
        std::max(Available.top(), std::min(Frame.top(), Available.bottom() + 1 - Frame.height())));
    setScreen(Screen);
    move(Frame.topLeft()); // a window's position is that of its frame
}

const std::vector<THelpWindow::TTopicText>& THelpWindow::TopicTexts()
{
    if (FTopicTextsRead || !FLoaded)
        return FTopicTexts;
    FTopicTextsRead = true;
    // Each page once, under the title of its first entry in the contents.
    for (QTreeWidgetItemIterator It(FContents); *It; ++It) {
        const QString Path = WithoutFragment((*It)->data(0, TopicRole).toString());
        if (Path.isEmpty() ||
            std::any_of(FTopicTexts.begin(), FTopicTexts.end(), [&Path](const TTopicText& Topic) {
                return Topic.Path.compare(Path, Qt::CaseInsensitive) == 0;
            }))
            continue;
        const QString Html = FPage->loadResource(QTextDocument::HtmlResource, TopicUrl(Path)).toString();
        FTopicTexts.push_back(
            {Path, (*It)->text(0), QTextDocumentFragment::fromHtml(Html).toPlainText()});
    }
    return FTopicTexts;
}

void THelpWindow::SearchTextChanged(const QString& Text)
{
    if (!SearchWords(Text).isEmpty()) {
        FSearchDelay->start();
        return;
    }
    // An empty field goes back to the contents, in step with the page shown.
    FSearchDelay->stop();
    FSearchWords.clear();
    FResults->clear();
    FSide->setCurrentWidget(FContents);
    PageChanged(FPage->source());
}

void THelpWindow::Search()
{
    FSearchDelay->stop();
    FSearchWords = SearchWords(FSearch->text());
    if (FSearchWords.isEmpty())
        return;
    {
        const QSignalBlocker Blocker(FResults);
        FResults->clear();
        for (const TTopicText& Topic : TopicTexts()) {
            if (std::all_of(FSearchWords.begin(), FSearchWords.end(), [&Topic](const QString& Word) {
                    return Topic.Text.contains(Word, Qt::CaseInsensitive);
                })) {
                auto* Item = new QListWidgetItem(Topic.Title, FResults);
                Item->setData(TopicRole, Topic.Path);
            }
        }
        if (FResults->count() == 0)
            (new QListWidgetItem(tr("No topics found"), FResults))->setFlags(Qt::NoItemFlags);
    }
    FSide->setCurrentWidget(FResults);
    if (FResults->item(0)->data(TopicRole).isValid()) {
        FResults->setCurrentRow(0); // shows the first hit
    } else {
        FSearchWords.clear(); // words that are nowhere together are not marked one by one
        HighlightWords();
    }
}

void THelpWindow::ResultChanged(QListWidgetItem* Current)
{
    if (!Current || !FLoaded)
        return;
    const QString Path = Current->data(TopicRole).toString();
    if (Path.isEmpty())
        return;
    const QUrl Url = TopicUrl(Path);
    if (FPage->source() == Url)
        HighlightWords();
    else
        FPage->setSource(Url);
    // The first word found, in view.
    const QList<QTextEdit::ExtraSelection> Found = FPage->extraSelections();
    if (!Found.isEmpty()) {
        QTextCursor At = Found.first().cursor;
        At.clearSelection();
        FPage->setTextCursor(At);
        FPage->ensureCursorVisible();
    }
}

// Marks every place the page holds a word of the search, whatever its case.
void THelpWindow::HighlightWords()
{
    QList<QTextEdit::ExtraSelection> Marks;
    QTextCharFormat Format;
    Format.setBackground(QColor(255, 226, 90));
    Format.setForeground(Qt::black);
    QTextDocument* Document = FPage->document();
    for (const QString& Word : std::as_const(FSearchWords))
        for (QTextCursor At = Document->find(Word); !At.isNull(); At = Document->find(Word, At))
            Marks.append({At, Format});
    std::sort(Marks.begin(), Marks.end(),
              [](const QTextEdit::ExtraSelection& A, const QTextEdit::ExtraSelection& B) {
                  return A.cursor.selectionStart() < B.cursor.selectionStart();
              });
    FPage->setExtraSelections(Marks);
}
