// SPDX-License-Identifier: GPL-3.0-or-later
#include "HelpWindow.h"

#include "ChmFile.h"
#include "Sitemap.h"
#include "Translations.h"

#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHeaderView>
#include <QKeySequence>
#include <QLabel>
#include <QShortcut>
#include <QSplitter>
#include <QStringConverter>
#include <QStyle>
#include <QTextBrowser>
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
                return MessagePage(THelpWindow::tr("Topic not found"),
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
    : QWidget(parent, Qt::Window)
    , FFile(std::make_unique<TChmFile>())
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

    FPanes = new QSplitter(Qt::Horizontal, this);
    FPanes->setChildrenCollapsible(false);
    FPanes->addWidget(FContents);
    FPanes->addWidget(FPage);
    FPanes->setStretchFactor(1, 1);

    auto* Layout = new QVBoxLayout(this);
    Layout->setContentsMargins(4, 4, 4, 4);
    Layout->addWidget(FPanes);
    // The pages are written in English alone; in another language the window says so.
    if (Translated()) {
        auto* Note = new QLabel(tr("The help pages are in English."), this);
        Note->setObjectName(QStringLiteral("lblEnglishOnly"));
        Layout->insertWidget(0, Note);
    }
    resize(800, 560);

    // The keys that close a document window.
    for (const QKeySequence& Keys : {QKeySequence(Qt::Key_Escape), QKeySequence(Qt::CTRL | Qt::Key_W)})
        connect(new QShortcut(Keys, this), &QShortcut::activated, this, &QWidget::close);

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
    if (!FLoaded)
        Load();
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
        ShowMessage(tr("The help file cannot be read"),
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

    if (!FFile->Title().isEmpty())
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
        ShowMessage(tr("The help file has no contents"),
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
    const int Wanted = FContents->columnWidth(0) + 2 * FContents->frameWidth()
                     + FContents->style()->pixelMetric(QStyle::PM_ScrollBarExtent);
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
