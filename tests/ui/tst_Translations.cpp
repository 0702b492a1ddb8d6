// SPDX-License-Identifier: GPL-3.0-or-later
// The window and the command line in another language. Run once per language (see
// CMakeLists.txt): under the pseudo-translation every text shown must carry its markers; under
// German and Persian every text must fit its place, and Persian must be right to left, and the
// engine's messages are translated by what they are, not by what their arguments read like.

#include <algorithm>
#include <stdexcept>

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QProcess>
#include <QRegularExpression>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QTabWidget>
#include <QStyledItemDelegate>
#include <QTest>
#include <QTreeWidget>
#include <QXmlStreamReader>

#include "ElidedLabel.h"
#include "FileError.h"
#include "FileLayer.h"
#include "Messages.h"
#include "Streams.h"
#include "Translations.h"
#include "WindowTest.h"

using namespace Qt::StringLiterals;

namespace {

// Texts that are data, not words to translate: numbers, paths, the product's name, the
// address of its home page, key names.
bool IsData(const QString& Text)
{
    static const QRegularExpression Data(
        uR"(^[\d\s.,:%/()\-]*$|^Parvane$|^https?://|^Ctrl\+|^(MB|KB|GB|Bytes|\.\.\.)$)"_s);
    return Text.trimmed().isEmpty() || Data.match(Text.trimmed()).hasMatch();
}

// The width a control needs to show its whole text: a label's size hint; a button's text and
// icon with the style's margins (its size hint has a floor of its own); a drop-down's longest item
// in its edit field.
int Needed(QWidget& W)
{
    if (auto* Button = qobject_cast<QAbstractButton*>(&W)) {
        QString Text = Button->text();
        Text.remove(u'&');
        const int Icon = Button->icon().isNull() ? 0 : Button->iconSize().width() + 4;
        const int Indicator =
            qobject_cast<QCheckBox*>(&W) ? W.style()->pixelMetric(QStyle::PM_IndicatorWidth) + 6 : 0;
        const int Margin = Text.isEmpty() ? 0 : 2 * W.style()->pixelMetric(QStyle::PM_ButtonMargin);
        return W.fontMetrics().horizontalAdvance(Text) + Icon + Indicator + Margin;
    }
    if (auto* Combo = qobject_cast<QComboBox*>(&W)) {
        QStyleOptionComboBox Option;
        Option.initFrom(Combo);
        const QRect Field =
            W.style()->subControlRect(QStyle::CC_ComboBox, &Option, QStyle::SC_ComboBoxEditField, Combo);
        int Widest = 0;
        for (int I = 0; I < Combo->count(); ++I)
            Widest = std::max(Widest, W.fontMetrics().horizontalAdvance(Combo->itemText(I)));
        return W.width() - Field.width() + Widest;
    }
    return W.sizeHint().width();
}

bool Marked(const QString& Text)
{
    return Text.contains(u'\u27e6') && Text.contains(u'\u27e7');
}

// Every text a widget shows the user, with where it is shown.
QList<std::pair<QString, QString>> ShownTexts(QWidget& Root)
{
    QList<std::pair<QString, QString>> Texts;
    const auto Add = [&Texts](const QObject& Where, const QString& What, const QString& Text) {
        Texts.append({Where.objectName() + u'.' + What, Text});
    };
    QList<QWidget*> All = Root.findChildren<QWidget*>();
    All.prepend(&Root);
    for (QWidget* W : All) {
        // Qt's own dialogs and controls are translated by Qt (qtbase_*.qm).
        bool QtOwn = W->objectName().isEmpty() || W->objectName().startsWith(u"Scroll"_s);
        for (const QWidget* Up = W; Up && !QtOwn; Up = Up->parentWidget())
            QtOwn = qobject_cast<const QFileDialog*>(Up) != nullptr;
        if (QtOwn)
            continue;
        Add(*W, u"toolTip"_s, W->toolTip());
        Add(*W, u"accessibleName"_s, W->accessibleName());
        Add(*W, u"accessibleDescription"_s, W->accessibleDescription());
        if (W->isWindow())
            Add(*W, u"windowTitle"_s, W->windowTitle());
        if (auto* Label = qobject_cast<QLabel*>(W))
            Add(*W, u"text"_s, Label->text());
        if (auto* Button = qobject_cast<QAbstractButton*>(W))
            Add(*W, u"text"_s, Button->text());
        if (auto* Edit = qobject_cast<QLineEdit*>(W))
            Add(*W, u"placeholderText"_s, Edit->placeholderText());
        if (auto* Combo = qobject_cast<QComboBox*>(W))
            for (int I = 0; I < Combo->count(); ++I)
                Add(*W, u"item"_s, Combo->itemText(I));
        if (auto* Tabs = qobject_cast<QTabWidget*>(W))
            for (int I = 0; I < Tabs->count(); ++I)
                Add(*W, u"tab"_s, Tabs->tabText(I));
        if (auto* Tree = qobject_cast<QTreeWidget*>(W))
            for (int I = 0; I < Tree->columnCount(); ++I)
                Add(*W, u"column"_s, Tree->headerItem()->text(I));
        if (auto* Menu = qobject_cast<QMenu*>(W))
            for (QAction* Action : Menu->actions())
                Add(*Action, u"text"_s, Action->text());
    }
    return Texts;
}

// The translations of one .ts file: source, translation, whether unfinished.
struct TEntry
{
    QString Source;
    QString Translation;
    bool Unfinished;
};

QList<TEntry> ReadTs(const QString& Path)
{
    QFile File(Path);
    if (!File.open(QIODevice::ReadOnly))
        qFatal("cannot read %s", qPrintable(Path));
    QXmlStreamReader Xml(&File);
    QList<TEntry> Entries;
    while (!Xml.atEnd()) {
        Xml.readNext();
        if (Xml.isStartElement() && Xml.name() == u"source")
            Entries.append({Xml.readElementText(), {}, false});
        else if (Xml.isStartElement() && Xml.name() == u"translation") {
            Entries.last().Unfinished = Xml.attributes().value(QLatin1StringView("type")) ==
                                        u"unfinished";
            Entries.last().Translation = Xml.readElementText(QXmlStreamReader::IncludeChildElements);
        }
    }
    return Entries;
}

QString EngineTr(const char* Text)
{
    return QCoreApplication::translate("Engine", Text);
}

// Runs the program in Dir with Input on its standard input; its standard error.
QString ProgramErrors(const QStringList& Arguments, const QString& Dir, const QByteArray& Input = {})
{
    QProcess Program;
    Program.setWorkingDirectory(Dir);
    Program.start(QStringLiteral(PARVANE_PROGRAM), Arguments);
    Program.write(Input);
    Program.closeWriteChannel();
    if (!Program.waitForFinished(60'000))
        qFatal("parvane did not finish");
    return QString::fromUtf8(Program.readAllStandardError());
}

QStringList Places(const QString& Text)
{
    static const QRegularExpression Place(u"%[1-9n]"_s);
    QStringList Found;
    for (const QRegularExpressionMatch& Match : Place.globalMatch(Text))
        Found.append(Match.captured());
    Found.sort();
    Found.removeDuplicates();
    return Found;
}

} // namespace

class TTranslations : public TWindowTest
{
    Q_OBJECT

private Q_SLOTS:
    // Every text of the window, its menu, its boxes and the engine's messages it shows.
    void Walk()
    {
        QMenu* Menu = Find<QMenu>("pmJoinFiles");
        QVERIFY(Menu);
        // A message of the engine on the Split page, and the boxes of the Join page's menu.
        auto* File = Find<QLineEdit>("edtSplitFile");
        File->setFocus();
        QTest::keyClicks(File, ScratchPath(u"missing.bin"_s));
        Answers = {QMessageBox::No};
        Find<QAction>("miRemoveAll")->trigger();
        QList<std::pair<QString, QString>> Texts = ShownTexts(*Window);
        for (const TShownMessage& Message : std::as_const(Messages))
            Texts.append({u"message box"_s, Message.Text});
        QVERIFY(!Messages.isEmpty());
        Texts.append({u"box title"_s, QCoreApplication::translate("Utils", "Confirm")});
        QStringList Unmarked;
        for (const auto& [Where, Text] : std::as_const(Texts))
            if (!IsData(Text) && !Marked(Text))
                Unmarked.append(Where + u": "_s + Text);
        QVERIFY2(Unmarked.isEmpty(), qPrintable(Unmarked.join(u'\n')));
        QVERIFY(Marked(Find<QLabel>("lblFileSize")->text()));
    }

    // The command line's --help and its messages.
    void Commands()
    {
        const auto Run = [](const QStringList& Arguments) {
            QProcess Program;
            Program.start(QStringLiteral(PARVANE_PROGRAM), Arguments);
            if (!Program.waitForFinished(60'000))
                qFatal("parvane did not finish");
            return QString::fromUtf8(Program.readAllStandardOutput() + Program.readAllStandardError());
        };
        const QString Missing = QDir::temp().filePath(u"parvane-no-such-file"_s);
        for (const QStringList& Arguments :
             {QStringList{u"--help"_s}, QStringList{u"join"_s},
              QStringList{u"split"_s, Missing, u"-b"_s, u"1x"_s},
              QStringList{u"split"_s, Missing, u"-b"_s, u"1K"_s}, QStringList{u"--bogus"_s}}) {
            const QStringList Lines = Run(Arguments).split(u'\n', Qt::SkipEmptyParts);
            QVERIFY(!Lines.isEmpty());
            if (Arguments.front() == u"--help")
                QVERIFY2(Marked(Lines.front()) || Lines.front().startsWith(u'\u27e6'),
                         qPrintable(Lines.front()));
            else
                for (const QString& Line : Lines)
                    QVERIFY2(Line.contains(u'\u27e6'),
                             qPrintable(Arguments.join(u' ') + u": "_s + Line));
        }
    }

    // No entry unfinished or empty, and each keeps its source's places and mnemonic.
    void Complete()
    {
        for (const QString& Language : {u"de"_s, u"fa"_s}) {
            const QList<TEntry> Entries =
                ReadTs(QStringLiteral(PARVANE_TS_DIR) + u"/parvane_"_s + Language + u".ts"_s);
            QVERIFY(!Entries.isEmpty());
            for (const TEntry& Entry : Entries) {
                const QString Where = Language + u": "_s + Entry.Source;
                QVERIFY2(!Entry.Unfinished && !Entry.Translation.isEmpty(), qPrintable(Where));
                QVERIFY2(Places(Entry.Source) == Places(Entry.Translation), qPrintable(Where));
                QVERIFY2(Entry.Source.count(u'&') == Entry.Translation.count(u'&'), qPrintable(Where));
            }
        }
    }

    // A message's arguments: a name is shown as it is, whatever it reads like (the name of a
    // stream, a whole message), and only an argument that is itself a message is translated, in
    // nested messages and in the errors of the file layer alike.
    void EngineMessages()
    {
        QVERIFY(Translated());
        const QString StandardInput = EngineTr(parvane::fs::StandardInputName);
        QVERIFY(StandardInput != QString::fromUtf8(parvane::fs::StandardInputName));
        for (const char* Name :
             {parvane::fs::StandardInputName, "Input file 'x' does not exist.", "%2 %1"})
            QCOMPARE(EngineText(parvane::MissingInputMessage(Name)),
                     FillText(EngineTr(parvane::MissingInputText), {Isolated(QString::fromUtf8(Name))}));
        QCOMPARE(EngineText(parvane::NothingToSplitMessage(
                     parvane::fs::Stream::StandardInput().NameArgument())),
                 FillText(EngineTr(parvane::NothingToSplitText), {StandardInput}));
        QCOMPARE(EngineText(parvane::UseFittingPiecesQuestion("5 GB", parvane::fs::FatLargestFile,
                                                              "4294967295")),
                 FillText(EngineTr(parvane::UseFittingPiecesText),
                          {FillText(EngineTr(parvane::PiecesDoNotFitFatText), {Isolated(u"5 GB"_s)}),
                           Isolated(u"4294967295"_s)}));

        // A file held by another open: the path isolated, the file layer's reason translated.
        const QString Held = MakeFile(u"The file is in use by another process."_s, 10);
        const parvane::fs::File First = parvane::fs::File::OpenRead(Held.toStdString());
        try {
            parvane::fs::File::OpenRead(Held.toStdString());
            QFAIL("a held file opened");
        } catch (const parvane::fs::EFOpenError& Error) {
            QCOMPARE(QString::fromUtf8(Error.what()), u"Cannot open file \""_s + Held + u"\". "_s +
                                                          QString::fromUtf8(parvane::fs::InUseReason));
            QCOMPARE(EngineText(Error), FillText(EngineTr(parvane::fs::CannotOpenText),
                                                 {Isolated(Held), EngineTr(parvane::fs::InUseReason)}));
        }
        // An error made from a finished text is shown as it is, even one that reads as a message.
        QCOMPARE(EngineText(std::runtime_error(parvane::fs::InUseReason)),
                 QString::fromUtf8(parvane::fs::InUseReason));
        QCOMPARE(EngineText(EFileError(std::string(parvane::fs::StandardInputName))),
                 QString::fromUtf8(parvane::fs::StandardInputName));
    }

    // The same through the window and the command line: a file named "standard input" that
    // does not exist is named as it is, and standard input itself in the user's language.
    void EngineMessagesShown()
    {
        auto* File = Find<QLineEdit>("edtSplitFile");
        for (const QString& Name : {u"standard input"_s, u"Input file 'x' does not exist."_s}) {
            File->setText(ScratchPath(Name));
            QCOMPARE(Find<QLabel>("lblFileSize")->text(),
                     FillText(EngineTr(parvane::MissingInputText), {Isolated(ScratchPath(Name))}));
            QCOMPARE(ProgramErrors({u"split"_s, Name, u"-b"_s, u"1K"_s}, ScratchDir()),
                     u"parvane: "_s + FillText(EngineTr(parvane::MissingInputText), {Isolated(Name)}) +
                         u'\n');
        }
        QCOMPARE(ProgramErrors({u"split"_s, u"-"_s, u"--name"_s, u"e"_s, u"-b"_s, u"1K"_s},
                               ScratchDir()),
                 u"parvane: "_s +
                     FillText(EngineTr(parvane::NothingToSplitText),
                              {EngineTr(parvane::fs::StandardInputName)}) +
                     u'\n');
        QVERIFY(QDir(ScratchDir()).entryList(QDir::Files).isEmpty());
    }

    // Every label, button, check box and drop-down of every page shows its whole text.
    void Fits()
    {
        QVERIFY(Translated());
        Window->show();
        QVERIFY(QTest::qWaitForWindowExposed(Window.get()));
        QCOMPARE(Window->size(), QSize(537, 282));
        auto* Pages = Find<QTabWidget>("pcMain");
        QStringList Clipped;
        for (int Page = 0; Page < Pages->count(); ++Page) {
            Pages->setCurrentIndex(Page);
            for (QWidget* W : Pages->widget(Page)->findChildren<QWidget*>()) {
                const auto* Label = qobject_cast<QLabel*>(W);
                const bool Checked = (Label && !Label->wordWrap() && !qobject_cast<TElidedLabel*>(W)) ||
                                     qobject_cast<QAbstractButton*>(W) || qobject_cast<QComboBox*>(W);
                if (Checked && W->isVisibleTo(Window.get()) && Needed(*W) > W->width())
                    Clipped.append(W->objectName() + u": "_s + QString::number(Needed(*W)) + u" > "_s +
                                   QString::number(W->width()));
            }
        }
        QVERIFY2(Clipped.isEmpty(), qPrintable(Clipped.join(u'\n')));
    }

    // The help in another language: its note that the pages are English takes one line beside
    // the history buttons and no band above the pages, its title is translated, and F1 opens
    // the contents again after a search.
    void Help()
    {
        Window->SetHelpFile(QStringLiteral(PARVANE_HELP_FILE));
        Window->show();
        QVERIFY(QTest::qWaitForWindowExposed(Window.get()));
        Window->activateWindow();
        QTRY_COMPARE(QApplication::activeWindow(), Window.get());
        QTest::keyClick(Window.get(), Qt::Key_F1);
        auto* Help = Find<QWidget>("HelpWindow");
        QVERIFY(Help);
        QVERIFY(QTest::qWaitForWindowExposed(Help));
        const QString Title = QCoreApplication::translate("THelpWindow", "Parvane Help");
        QVERIFY(Title != u"Parvane Help"_s);
        QCOMPARE(Help->windowTitle(), Title);
        auto* Note = Help->findChild<QLabel*>(u"lblEnglishOnly"_s);
        QVERIFY(Note && Note->isVisible());
        QVERIFY(Note->height() < 2 * Note->fontMetrics().lineSpacing());
        auto* Search = Help->findChild<QLineEdit*>(u"edHelpSearch"_s);
        auto* Page = Help->findChild<QWidget*>(u"tbTopic"_s);
        // Below the bar of buttons and the search field, and nothing else.
        QVERIFY2(Page->mapTo(Help, QPoint()).y() <=
                     Search->mapTo(Help, QPoint()).y() + 2 * Search->height(),
                 qPrintable(QString::number(Page->mapTo(Help, QPoint()).y())));
        QVERIFY(Note->mapTo(Help, QPoint()).y() < Page->mapTo(Help, QPoint()).y());

        auto* Contents = Help->findChild<QWidget*>(u"tvContents"_s);
        auto* Results = Help->findChild<QWidget*>(u"lstHelpResults"_s);
        QVERIFY(Contents->isVisible());
        QTest::keyClicks(Search, u"qqqzzz"_s);
        QTest::keyClick(Search, Qt::Key_Return);
        QVERIFY(Results->isVisible());
        Window->activateWindow();
        QTRY_COMPARE(QApplication::activeWindow(), Window.get());
        QTest::keyClick(Window.get(), Qt::Key_F1);
        QTRY_VERIFY(Contents->isVisible());
        QVERIFY(!Results->isVisible());
        QVERIFY(Search->text().isEmpty());
    }

    // Persian: the whole window right to left; the file's label, read first, is right of its edit,
    // and both stay inside the page.
    void RightToLeft()
    {
        QCOMPARE(QApplication::layoutDirection(), Qt::RightToLeft);
        Window->show();
        QVERIFY(QTest::qWaitForWindowExposed(Window.get()));
        auto* Label = Find<QLabel>("lblSplitFile");
        auto* Edit = Find<QLineEdit>("edtSplitFile");
        QVERIFY(Label && Label->buddy() == Edit);
        QVERIFY(Label->x() >= Edit->x() + Edit->width());
        QVERIFY(Edit->x() >= 0 && Label->x() + Label->width() <= Label->parentWidget()->width());
        // The Join list's paths read left to right inside the right-to-left list.
        auto* List = Find<QAbstractItemView>("lvJoinFiles");
        auto* Names = qobject_cast<QStyledItemDelegate*>(List->itemDelegateForColumn(0));
        QVERIFY(Names);
        QCOMPARE(Names->displayText(u"/tmp/x.001"_s, QLocale()),
                 QChar(0x2066) + u"/tmp/x.001"_s + QChar(0x2069));
    }
};

int main(int argc, char* argv[])
{
    QApplication Application(argc, argv);
    InstallTranslators();
    TTranslations Test;
    return QTest::qExec(&Test, argc, argv);
}

#include "tst_Translations.moc"
