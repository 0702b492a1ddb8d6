// SPDX-License-Identifier: GPL-3.0-or-later
// The main window and its Split page, driven like a user drives them.

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QSpinBox>
#include <QPushButton>
#include <QStyle>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QTreeWidget>
#include <QWheelEvent>

#ifdef Q_OS_LINUX
#include <sys/stat.h>
#endif

#include "FileLayer.h"
#include "SizeTables.h"
#include "Utils.h"
#include "WindowTest.h"

using namespace Qt::Literals::StringLiterals;

namespace {

// Drives the main window through its widgets and compares what the page shows, which messages
// appear and which files end up on disk. The tests share the window, the scratch folder and the
// recorded messages that come from TWindowTest. Most follow one path: make a file, choose it, set
// a piece size, click Split, then read labels and the folder. Whatever must be seen or done in the
// middle of a split is handed to DuringOperation before the click, and its findings go into local
// variables that are checked once the click has returned.
constexpr qint64 FloppySize = 1'457'664;
constexpr qint64 FifteenMB = 15'728'640;
constexpr int CustomIndex = 9;

} // namespace

// Qt Test runs the private slots in the order they are declared, and a slot called X_data fills
// the rows for X. A new test therefore has to be declared here, and its data slot must carry
// exactly the test's name plus _data.
class TestSplitPage : public TWindowTest
{
    Q_OBJECT

private Q_SLOTS:
    void startUp();
    void layoutFits_data();
    void layoutFits();
    void mainRoad_data();
    void mainRoad();
    void typedPath_data();
    void typedPath();
    void presets_data();
    void presets();
    void pastedPaths_data();
    void pastedPaths();
    void customSizes_data();
    void customSizes();
    void keyFilter_data();
    void keyFilter();
    void customSizeRefill();
    void folderBrowser_data();
    void folderBrowser();
    void cancel();
    void closeGuardAndPageLock();
    void startRefusedWhileRunning();
    void fileInfoWhileSplitRuns();
    void errors_data();
    void errors();
    void recoveryData();
    void joinInstructions();

private:
    void ChooseFile(const QString& Path);
    QStringList PiecesOnDisk() const;
};

// Chooses a file by way of the "..." button. The answer object has to exist before the click so
// that it can meet the dialog, and QTRY_VERIFY keeps events running until the dialog has been
// answered. The mode check makes sure the dialog asks for one existing file.
void TestSplitPage::ChooseFile(const QString& Path)
{
    TFileDialogAnswer Answer({Path});
    QTest::mouseClick(Find<QPushButton>("btnSelectFile"), Qt::LeftButton);
    QTRY_VERIFY(Answer.Answered);
    QCOMPARE(Answer.Mode, QFileDialog::ExistingFile);
}

// Lists files in the scratch folder whose name contains ".0", sorted by name, so pieces come in
// their numeric order. Unfinished ones such as "big.bin.001.part" match as well, directories do
// not, and a piece numbered 100 or above would not match, so keep the tests that use this below
// 100 pieces.
QStringList TestSplitPage::PiecesOnDisk() const
{
    return QDir(Scratch->path()).entryList({u"*.0*"_s}, QDir::Files, QDir::Name);
}

void TestSplitPage::startUp()
{
    QCOMPARE(Window->size(), QSize(537, 282));
    // Equal minimum and maximum sizes are what makes the window fixed: the user cannot resize it.
    QCOMPARE(Window->minimumSize(), Window->maximumSize());
    QCOMPARE(Window->windowTitle(), u"Parvane"_s);
    QVERIFY(!Window->windowFlags().testFlag(Qt::WindowMaximizeButtonHint));
    QVERIFY(Window->windowFlags().testFlag(Qt::WindowMinimizeButtonHint));

    auto* Pages = Find<QTabWidget>("pcMain");
    QCOMPARE(Pages->currentWidget(), Find<QWidget>("tsSplit"));
    for (int Page = 0; Page < Pages->count(); ++Page)
        QVERIFY(!Pages->tabIcon(Page).pixmap(16, 16).isNull());
    QVERIFY(!Find<QPushButton>("btnSplit")->isEnabled());
    QVERIFY(!Find<QPushButton>("btnJoin")->isEnabled());
    VerifyIdle(u"Split"_s);
    QCOMPARE(Find<QComboBox>("cbSize")->currentText(), u"1.44 MB"_s);
    QCOMPARE(Find<QComboBox>("cbByteSize")->currentText(), u"MB"_s);
    QCOMPARE(Find<QLineEdit>("edtCustomSize")->text(), u"10"_s);
    // The custom size controls are off at the start because the chosen size is a preset, although
    // the field already holds the 10 MB it offers.
    for (const char* Name : {"edtCustomSize", "cbByteSize", "lblCustomSize"})
        QVERIFY2(!Find<QWidget>(Name)->isEnabled(), Name);
    QCOMPARE(Find<QLabel>("lblProduct")->text(), u"Parvane v1.0.0"_s);

    auto* List = Find<QTreeWidget>("lvJoinFiles");
    QCOMPARE(List->columnWidth(0), 375);
    // The second column gets what the first leaves of 491 pixels, less the style's scroll bar and
    // 4 more. With a scroll bar of 16 pixels that is 491 - 375 - 16 - 4 = 96. The width is asked
    // from the style because it differs between desktops.
    QCOMPARE(List->columnWidth(1),
             491 - 375 - List->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, List) - 4);
}

void TestSplitPage::layoutFits_data()
{
    QTest::addColumn<QString>("Family");
    QTest::addColumn<int>("Size");
    // An empty family tells layoutFits to keep the window it was given; the other row replaces the
    // font and builds a new window.
    QTest::newRow("desktop font") << QString() << 0;
    QTest::newRow("wide serif") << u"DejaVu Serif"_s << 11;
}

// Whatever the desktop's font, the window takes a size of it at which no caption is cut off,
// without falling back to its smallest size; no two controls sit on top of each other and
// nothing leaves its page.
void TestSplitPage::layoutFits()
{
    QFETCH(QString, Family);
    QFETCH(int, Size);
    if (!Family.isEmpty()) {
        // The font is set before the new window is built, so that the window works out its own
        // font size with the wide one already in force.
        QApplication::setFont(QFont(Family, Size));
        Window = std::make_unique<TfrmMain>();
        Window->show();
    }
    // A size of 6 points or less counts as having fallen back to the smallest size, which would
    // make the caption checks below pass for the wrong reason.
    QVERIFY(Window->font().pointSizeF() > 6);
    for (const char* PageName : {"tsSplit", "tsJoin", "tsAbout"}) {
        auto* Page = Find<QWidget>(PageName);
        // Direct children only: their geometry is in the page's coordinates, so it can be compared
        // with the page's rectangle and with each other. A widget nested deeper would be measured
        // from another origin.
        const QList<QWidget*> Controls = Page->findChildren<QWidget*>(Qt::FindDirectChildrenOnly);
        for (qsizetype I = 0; I < Controls.size(); ++I) {
            const QWidget* Control = Controls[I];
            const QByteArray Name = Control->objectName().toUtf8();
            QVERIFY2(Page->rect().contains(Control->geometry()), Name.constData());
            // Starting at I + 1 compares each pair once and keeps a control from being compared
            // with itself. Controls that merely touch at an edge do not intersect.
            for (qsizetype J = I + 1; J < Controls.size(); ++J) {
                const QByteArray Pair = Name + " overlaps " + Controls[J]->objectName().toUtf8();
                QVERIFY2(!Control->geometry().intersects(Controls[J]->geometry()), Pair.constData());
            }
            if (const auto* Label = qobject_cast<const QLabel*>(Control)) {
                // The contents rectangle leaves out the label's frame and margins, so the text is
                // measured against the room it really has. The whole text is measured as a single
                // line.
                const QRect Room = Label->contentsRect();
                QVERIFY2(Label->fontMetrics().horizontalAdvance(Label->text()) <= Room.width(),
                         Name.constData());
                QVERIFY2(Label->fontMetrics().height() <= Room.height(), Name.constData());
            }
        }
    }
}

void TestSplitPage::mainRoad_data()
{
    FileNameRows();
}

void TestSplitPage::mainRoad()
{
    QFETCH(QString, Name);
    // Two full pieces and one byte, 2 x 1,457,664 + 1 = 2,915,329 bytes, so the piece count has to
    // be rounded up to 3 and the last piece is as short as it can be.
    const QString Input = MakeFile(Name, 2 * FloppySize + 1);
    ChooseFile(Input);
    QCOMPARE(Find<QLineEdit>("edtSplitFile")->text(), Input);
    QCOMPARE(Find<QLineEdit>("edtSplitDir")->text(), ScratchDir());
    QVERIFY(Find<QPushButton>("btnSplit")->isEnabled());
    QCOMPARE(Find<QLabel>("lblFileSize")->text(), u"2.78 MB (2,915,329 bytes)"_s);
    QCOMPARE(Find<QLabel>("lblNumPieces")->text(), u"3"_s);

    QStringList Seen;
    // Runs inside the split, while the click further down has not yet returned. The comparison of
    // Seen with exactly two texts also proves that this ran, and ran once: with no call the list
    // would be empty, with two it would hold four texts.
    DuringOperation([&] {
        Seen << Find<QLabel>("lblSplitPart")->text() << Find<QLabel>("lblSplitTotal")->text();
        QVERIFY(Find<QProgressBar>("pgsSplitPart")->isVisible());
        QVERIFY(Find<QProgressBar>("pgsSplitTotal")->isVisible());
        QCOMPARE(Find<QProgressBar>("pgsSplitTotal")->maximum(), 3);
        QVERIFY(!Find<QPushButton>("btnSplit")->isEnabled());
        QVERIFY(Find<QPushButton>("btnCancelSplit")->isEnabled());
    });
    QTest::mouseClick(Find<QPushButton>("btnSplit"), Qt::LeftButton);

    QCOMPARE(Seen, QStringList({u"Creating file "_s + Name + u".001"_s, u"Creating piece 1 of 3"_s}));
    QCOMPARE(MessageTexts(), QStringList());
    QCOMPARE(PiecesOnDisk(), QStringList({Name + u".001"_s, Name + u".002"_s, Name + u".003"_s}));
    const QByteArray Whole = Pattern(2 * FloppySize + 1);
    // The pieces are compared with slices of the same pattern the input was made from. For the
    // third, mid() starts at 2,915,328 and has one byte left to return, so a wrong length shows up
    // as well as wrong contents.
    for (int Piece = 0; Piece < 3; ++Piece)
        QCOMPARE(ReadAll(Input + u".00"_s + QString::number(Piece + 1)),
                 Whole.mid(Piece * FloppySize, FloppySize));
    VerifyIdle(u"Split"_s);
    QVERIFY(Find<QPushButton>("btnSplit")->isEnabled());
}

enum class TTypedPath { RegularFile, Folder, Missing, Fifo };
Q_DECLARE_METATYPE(TTypedPath)

void TestSplitPage::typedPath_data()
{
    // Each row says how the path gets into the edit and what was set before it. The file size is
    // the same as in mainRoad, so a path that is accepted shows 2.78 MB and 3 pieces.
    QTest::addColumn<TTypedPath>("Kind");
    QTest::addColumn<bool>("Pasted");      // else typed key by key
    QTest::addColumn<bool>("AfterChosen"); // over a file chosen with "..." before
    QTest::addColumn<bool>("DirGiven");    // a folder typed into the output directory before
    QTest::addColumn<QString>("Info");     // lblFileSize afterwards; %1 is the path
    const QString NotRegular = u"Input file '%1' is not a regular file, so it cannot be split."_s;
    QTest::newRow("regular file, typed")
        << TTypedPath::RegularFile << false << false << false << u"2.78 MB (2,915,329 bytes)"_s;
    QTest::newRow("regular file, pasted over a folder given")
        << TTypedPath::RegularFile << true << false << true << u"2.78 MB (2,915,329 bytes)"_s;
    QTest::newRow("folder") << TTypedPath::Folder << false << false << false << NotRegular;
    QTest::newRow("missing, pasted over a chosen file")
        << TTypedPath::Missing << true << true << false << u"Input file '%1' does not exist."_s;
    QTest::newRow("FIFO") << TTypedPath::Fifo << false << false << false << NotRegular;
}

// A path typed or pasted into the file edit is chosen as "..." chooses it when it names a regular
// file, without opening it; anything else turns Split off and the page says why. The output
// directory takes the file's folder only while it is empty.
void TestSplitPage::typedPath()
{
    QFETCH(TTypedPath, Kind);
    QFETCH(bool, Pasted);
    QFETCH(bool, AfterChosen);
    QFETCH(bool, DirGiven);
    QFETCH(QString, Info);
    const QString Input = MakeFile(u"a.bin"_s, 2 * FloppySize + 1);
    QString Path = Input;
    switch (Kind) {
    case TTypedPath::RegularFile:
        break;
    case TTypedPath::Folder:
        Path = ScratchDir();
        break;
    case TTypedPath::Missing:
        Path = ScratchPath(u"gone.bin"_s);
        break;
    case TTypedPath::Fifo:
#ifdef Q_OS_LINUX
        Path = ScratchPath(u"fifo"_s);
        // Opening a FIFO for reading normally blocks until something opens it for writing. Nothing
        // does so here, so a page that opened the path to look at it would hang instead of
        // reporting it.
        QCOMPARE(::mkfifo(QFile::encodeName(Path).constData(), 0600), 0);
#else
        QSKIP("FIFOs are made here on Linux only");
#endif
        break;
    }
    // Dir collects what the output directory edit should hold at the end. A file chosen earlier
    // leaves the scratch folder there, a folder given by hand replaces it, and only if neither
    // happened does an accepted path fill it in.
    const QString Given = ScratchPath(u"given"_s) + QDir::separator();
    QString Dir;
    if (AfterChosen) {
        ChooseFile(Input);
        Dir = ScratchDir();
    }
    if (DirGiven) {
        QVERIFY(QDir().mkdir(Given));
        Find<QLineEdit>("edtSplitDir")->setText(Given);
        Dir = Given;
    }
    const bool Splits = Kind == TTypedPath::RegularFile;
    if (Splits && Dir.isEmpty())
        Dir = ScratchDir();

    auto* Edit = Find<QLineEdit>("edtSplitFile");
    Edit->selectAll();
    if (Pasted) {
        QApplication::clipboard()->setText(Path);
        QTest::keyClick(Edit, Qt::Key_V, Qt::ControlModifier);
    } else {
        // The page sees every partial path on the way, and those name a folder or nothing. None of
        // them may fill the output directory, and what they made the page show must be gone once
        // the last key completes the path.
        QTest::keyClicks(Edit, Path);
    }
    QCOMPARE(Edit->text(), Path);
    QCOMPARE(Find<QPushButton>("btnSplit")->isEnabled(), Splits);
    // Only the refusals contain %1. For a size text QString::arg finds no marker and returns the
    // text as it is.
    QCOMPARE(Find<QLabel>("lblFileSize")->text(), Info.arg(Path));
    QCOMPARE(Find<QLabel>("lblNumPieces")->text(), Splits ? u"3"_s : QString());
    QCOMPARE(Find<QLineEdit>("edtSplitDir")->text(), Dir);

    // The click is sent even when Split should be off. A disabled button ignores it, so for a
    // refused path there must be neither a message nor a piece.
    QTest::mouseClick(Find<QPushButton>("btnSplit"), Qt::LeftButton);
    QCOMPARE(MessageTexts(), QStringList());
    const QStringList Pieces = QDir(Dir).entryList({u"a.bin.0*"_s}, QDir::Files, QDir::Name);
    QCOMPARE(Pieces,
             Splits ? QStringList({u"a.bin.001"_s, u"a.bin.002"_s, u"a.bin.003"_s}) : QStringList());
}

void TestSplitPage::presets_data()
{
    QTest::addColumn<int>("Index");
    QTest::addColumn<QString>("Count");
    QTest::addColumn<bool>("CustomEnabled");
    // The file is 15,728,640 bytes. In pieces of 1,457,664 that is 10.8, so 11; the 15 MB preset
    // fits it exactly and must give 1, not 2; the custom 10 MB gives 1.5, so 2.
    QTest::newRow("1.44 MB") << 0 << u"11"_s << false;
    QTest::newRow("15 MB") << 1 << u"1"_s << false;
    QTest::newRow("50 MB") << 2 << u"1"_s << false;
    QTest::newRow("8.5 GB DVD") << 8 << u"1"_s << false;
    QTest::newRow("Custom... at 10 MB") << CustomIndex << u"2"_s << true;
}

void TestSplitPage::presets()
{
    QFETCH(int, Index);
    QFETCH(QString, Count);
    QFETCH(bool, CustomEnabled);
    ChooseFile(MakeFile(u"f.bin"_s, FifteenMB));
    // Selects another entry first. A combo box does not signal a change when it is set to the
    // index it already has, so without this step the row for index 0 would test the start-up state
    // and not the selection.
    Find<QComboBox>("cbSize")->setCurrentIndex(Index == 0 ? 1 : 0);
    Find<QComboBox>("cbSize")->setCurrentIndex(Index);
    QCOMPARE(Find<QLabel>("lblFileSize")->text(), u"15.00 MB (15,728,640 bytes)"_s);
    QCOMPARE(Find<QLabel>("lblNumPieces")->text(), Count);
    for (const char* Name : {"edtCustomSize", "cbByteSize", "lblCustomSize"})
        QCOMPARE(Find<QWidget>(Name)->isEnabled(), CustomEnabled);
}

void TestSplitPage::pastedPaths_data()
{
    QTest::addColumn<QString>("Field");
    QTest::addColumn<QString>("Pasted"); // %1 the scratch folder, without its last separator
    QTest::addColumn<QString>("Path");   // the same
    const QString File = u"%1/my file.bin"_s;
    // The file path has a space in it and the folder paths end in a separator, so the clean-up has
    // to keep inner spaces and the final separator while it takes off quotes, line ends and the
    // blank after a closing quote.
    for (const QString& Field : {u"edtSplitFile"_s, u"edtSplitDir"_s, u"edtOutputDir"_s}) {
        const QString Path = Field == u"edtSplitFile"_s ? File : u"%1/"_s;
        const QByteArray Name = Field.toLatin1();
        QTest::addRow("%s, new line after", Name.data()) << Field << Path + u"\n"_s << Path;
        QTest::addRow("%s, in double quotes", Name.data()) << Field << u'"' + Path + u"\" "_s << Path;
        QTest::addRow("%s, in single quotes", Name.data()) << Field << u'\'' + Path + u'\'' << Path;
        // The text will hold both %1 and %20 when the folder is filled in. QString::arg replaces
        // the lowest numbered marker only, so %1 becomes the folder and the encoded space
        // survives.
        QTest::addRow("%s, file URI", Name.data())
            << Field << u"file://"_s + QString(Path).replace(u" "_s, u"%20"_s) + u"\r\n"_s << Path;
    }
}

// A path pasted into a path field is the path the user meant, and the page takes it as such.
void TestSplitPage::pastedPaths()
{
    QFETCH(QString, Field);
    QFETCH(QString, Pasted);
    QFETCH(QString, Path);
    MakeFile(u"my file.bin"_s, FifteenMB);
    const QString Folder = QDir::fromNativeSeparators(Scratch->path());
    auto* Edit = Window->findChild<QLineEdit*>(Field);
    // The field must be on the visible page before it is given the focus and the key press;
    // edtOutputDir is on the second page.
    Find<QTabWidget>("pcMain")->setCurrentIndex(Field == u"edtOutputDir"_s ? 1 : 0);
    QApplication::clipboard()->setText(Pasted.arg(Folder));
    Edit->setFocus();
    Edit->selectAll();
    QTest::keyClick(Edit, Qt::Key_V, Qt::ControlModifier);
    // The folder was pasted with forward slashes, and the edit is expected to show the platform's
    // own separators.
    QCOMPARE(Edit->text(), QDir::toNativeSeparators(Path.arg(Folder)));
    if (Field == u"edtSplitFile"_s) {
        QCOMPARE(Find<QLabel>("lblFileSize")->text(), FormatByteSize(FifteenMB));
        QVERIFY(Find<QPushButton>("btnSplit")->isEnabled());
    }
    // Typed, the same characters stay as they come, one at a time.
    Edit->clear();
    // The lone quote and the blank at the end are what a paste would have lost. Cleaning up typed
    // text as well would take characters away while the user is still in the middle of a path.
    QTest::keyClicks(Edit, u"'a "_s);
    QCOMPARE(Edit->text(), u"'a "_s);
}

void TestSplitPage::customSizes_data()
{
    // Typed goes in key by key, through the filter keyFilter tests; Pasted then replaces it and
    // skips that filter, so signs and words can reach the edit. Unit is the index in cbByteSize: 0
    // bytes, 1 KB, 2 MB, 3 GB. PieceSize is what the size table must hold afterwards.
    QTest::addColumn<QString>("Locale");
    QTest::addColumn<QString>("Typed");
    QTest::addColumn<QString>("Pasted"); // over whatever was typed
    QTest::addColumn<int>("Unit");
    QTest::addColumn<qint64>("PieceSize");
    QTest::addColumn<QString>("Count");
    QTest::addColumn<bool>("SplitOn");
    // An entry that cannot be read leaves the size table as it was: at its initial value, or at
    // the last valid size, as when -5 pasted over 3 MB leaves 3,145,728. The count label and the
    // button tell the user about it, not the stored size.
    const qint64 Kept = InitialCustomPieceSize;
    const QString Invalid = u"Invalid custom size"_s;
    QTest::newRow("1.5 MB") << u"C"_s << u"1.5"_s << QString() << 2 << qint64(1'572'864) << u"10"_s
                            << true;
    QTest::newRow("1000 KB") << u"C"_s << u"1000"_s << QString() << 1 << qint64(1'024'000) << u"16"_s
                             << true;
    QTest::newRow("0.5 GB") << u"C"_s << u"0.5"_s << QString() << 3 << qint64(536'870'912) << u"1"_s
                            << true;
    QTest::newRow("bytes") << u"C"_s << u"1048576"_s << QString() << 0 << qint64(1'048'576) << u"15"_s
                           << true;
    // The fraction is cut off, not rounded: 1000.9 bytes become 1000. The count is rounded up:
    // 15,728,640 / 1000 = 15,728.64, so 15,729 pieces.
    QTest::newRow("fraction of a byte")
        << u"C"_s << u"1000.9"_s << QString() << 0 << qint64(1000) << u"15729"_s << true;
    QTest::newRow("German 1,5 MB") << u"de_DE"_s << u"1,5"_s << QString() << 2 << qint64(1'572'864)
                                   << u"10"_s << true;
    QTest::newRow("German 1,5 MB, language alone")
        << u"de"_s << u"1,5"_s << QString() << 2 << qint64(1'572'864) << u"10"_s << true;
    QTest::newRow("Persian digits") << u"fa"_s << u"\u06F1\u06F0"_s << QString() << 2
                                    << qint64(10'485'760) << u"2"_s << true;
    QTest::newRow("Persian digits and separator")
        << u"fa"_s << u"\u06F1\u066B\u06F5"_s << QString() << 2 << qint64(1'572'864) << u"10"_s << true;
    // Persian and ASCII digits may be mixed in one number. This one reads as 11 KB, 11,264 bytes,
    // and 15,728,640 / 11,264 = 1396.4 gives 1397 pieces.
    QTest::newRow("Persian and ASCII digits")
        << u"fa"_s << u"\u06F11"_s << QString() << 1 << qint64(11'264) << u"1397"_s << true;
    // The C locale has no use for the comma, so the key is dropped and 15 remains: 15 MB, which
    // the file fills with exactly one piece.
    QTest::newRow("stray comma in C")
        << u"C"_s << u"1,5"_s << QString() << 2 << qint64(15'728'640) << u"1"_s << true;
    // The filter takes neither digit, so the edit stays empty. An empty edit shows no count at
    // all, whereas text that is not a valid size shows the message.
    QTest::newRow("Arabic digits in Persian")
        << u"fa"_s << u"\u0661\u0660"_s << QString() << 2 << Kept << QString() << false;
    QTest::newRow("pasted 2") << u"C"_s << QString() << u"2"_s << 2 << qint64(2'097'152) << u"8"_s
                              << true;
    QTest::newRow("pasted with Ctrl+V")
        << u"C"_s << QString() << u"-2"_s << 2 << Kept << Invalid << false;
    QTest::newRow("point alone") << u"C"_s << u"."_s << QString() << 2 << Kept << Invalid << false;
    QTest::newRow("pasted negative") << u"C"_s << QString() << u"-5"_s << 2 << Kept << Invalid << false;
    QTest::newRow("pasted negative after a valid size")
        << u"C"_s << u"3"_s << u"-5"_s << 2 << qint64(3'145'728) << Invalid << false;
    QTest::newRow("pasted negative fraction")
        << u"C"_s << QString() << u"-0.5"_s << 0 << Kept << Invalid << false;
    QTest::newRow("pasted words") << u"C"_s << QString() << u"ten"_s << 2 << Kept << Invalid << false;
    QTest::newRow("pasted with spaces around")
        << u"C"_s << QString() << u" 2 "_s << 2 << qint64(2'097'152) << u"8"_s << true;
    QTest::newRow("pasted Arabic digits and separator")
        << u"ar_EG"_s << QString() << u"\u0661\u066B\u0665"_s << 2 << qint64(1'572'864) << u"10"_s
        << true;
    QTest::newRow("pasted exponent") << u"C"_s << QString() << u"1e3"_s << 0 << Kept << Invalid << false;
    QTest::newRow("pasted plus sign") << u"C"_s << QString() << u"+2"_s << 2 << Kept << Invalid << false;
    QTest::newRow("pasted English point in German")
        << u"de_DE"_s << QString() << u"1.5"_s << 2 << Kept << Invalid << false;
    // 9,999,999,999 GB is about 1.07e19 bytes, more than the 9.22e18 a signed 64-bit number can
    // hold. It has to be refused before it is stored, as a wrapped value could pass for a size.
    QTest::newRow("pasted beyond 64 bits")
        << u"C"_s << QString() << u"9999999999"_s << 3 << Kept << Invalid << false;
    // Zero is a readable number, so unlike the invalid entries it is stored, as 0. The same goes
    // for half a byte, which is cut to 0. Split must then be off, and the next row shows that a
    // valid size after it puts everything right again.
    QTest::newRow("zero") << u"C"_s << u"0"_s << QString() << 2 << qint64(0) << QString() << false;
    QTest::newRow("less than a byte")
        << u"C"_s << u"0.5"_s << QString() << 0 << qint64(0) << QString() << false;
    QTest::newRow("a size after zero")
        << u"C"_s << u"0"_s << u"3"_s << 2 << qint64(3'145'728) << u"5"_s << true;
    QTest::newRow("emptied") << u"C"_s << u"3"_s << u""_s << 2 << qint64(3'145'728) << QString()
                             << false;
}

// Split is on exactly while the custom size is one it can use, and the page shows what that
// size makes of the file: its size, or why there is none.
void TestSplitPage::customSizes()
{
    QFETCH(QString, Locale);
    QFETCH(QString, Typed);
    QFETCH(QString, Pasted);
    QFETCH(int, Unit);
    QFETCH(qint64, PieceSize);
    QFETCH(QString, Count);
    QFETCH(bool, SplitOn);
    // The default locale decides which digits and which decimal separator the edit takes, so it
    // has to be set before the first key arrives.
    QLocale::setDefault(QLocale(Locale));
    ChooseFile(MakeFile(u"f.bin"_s, FifteenMB));
    ChooseCustomSize(Typed, Unit);
    auto* Edit = Find<QLineEdit>("edtCustomSize");
    // This row is picked by its name, because an empty Pasted already means that nothing is
    // pasted. Backspace removes the single digit typed before.
    if (QTest::currentDataTag() == "emptied"_ba) {
        QTest::keyClick(Edit, Qt::Key_Backspace);
    } else if (!Pasted.isEmpty()) {
        QApplication::clipboard()->setText(Pasted);
        // With everything selected, the paste replaces the typed text instead of adding to it.
        Edit->selectAll();
        if (QTest::currentDataTag() == "pasted with Ctrl+V"_ba)
            QTest::keyClick(Edit, Qt::Key_V, Qt::ControlModifier);
        else
            Edit->paste(); // as the edit's context menu pastes
        QCOMPARE(Edit->text(), Pasted);
    }
    QCOMPARE(PieceSizes[CustomIndex], PieceSize);
    QCOMPARE(Find<QLabel>("lblNumPieces")->text(), Count);
    QCOMPARE(Find<QPushButton>("btnSplit")->isEnabled(), SplitOn);
    // A stored size of 0 shows a division error in place of the file's size; an invalid or empty
    // entry leaves the file's size on show, since the size kept in the table is still usable.
    QCOMPARE(Find<QLabel>("lblFileSize")->text(),
             PieceSize == 0 ? u"Floating point division by zero"_s : FormatByteSize(FifteenMB));
    // Back from a preset, the page shows the same again.
    Find<QComboBox>("cbSize")->setCurrentIndex(0);
    QVERIFY(Find<QPushButton>("btnSplit")->isEnabled());
    Find<QComboBox>("cbSize")->setCurrentIndex(CustomIndex);
    // Coming back to the custom entry refills an empty edit with 10, so the rows that ended empty
    // now have a usable size and Split is on. Rows with invalid or zero text keep that text and
    // stay off.
    QCOMPARE(Find<QPushButton>("btnSplit")->isEnabled(), SplitOn || Edit->text() == u"10"_s);
}

void TestSplitPage::keyFilter_data()
{
    QTest::addColumn<QString>("Locale");
    QTest::addColumn<QString>("Keys");
    QTest::addColumn<QString>("Text");
    // The second point is dropped and the digits after it are still taken: 12.5.6 becomes 12.56.
    QTest::newRow("one point") << u"C"_s << u"12.5.6"_s << u"12.56"_s;
    QTest::newRow("letters and signs") << u"C"_s << u"a-+ e,1"_s << u"1"_s;
    QTest::newRow("backspace") << u"C"_s << u"12\b3"_s << u"13"_s;
    // A point is allowed again once the first has been erased, so the filter has to look at the
    // text as it stands and not remember that a point was typed.
    QTest::newRow("a second point after backspace") << u"C"_s << u"1.\b.5"_s << u"1.5"_s;
    QTest::newRow("ten characters at most") << u"C"_s << u"123456789012"_s << u"1234567890"_s;
    // Each locale takes its own separator, once: in German the comma is kept, while the point and
    // the second comma are dropped, which leaves 1,52.
    QTest::newRow("German comma") << u"de_DE"_s << u"1,5.2,"_s << u"1,52"_s;
    QTest::newRow("Persian digits and separator")
        << u"fa"_s << u"\u06F1\u066B\u06F5,.\u066B"_s << u"\u06F1\u066B\u06F5"_s;
    QTest::newRow("Arabic digits in Persian") << u"fa"_s << u"\u0661\u06F2"_s << u"\u06F2"_s;
}

void TestSplitPage::keyFilter()
{
    QFETCH(QString, Locale);
    QFETCH(QString, Keys);
    QFETCH(QString, Text);
    QLocale::setDefault(QLocale(Locale));
    ChooseCustomSize(Keys, 2);
    QCOMPARE(Find<QLineEdit>("edtCustomSize")->text(), Text);
}

// An emptied custom size comes back as "10 MB", and that is the size the page then shows and
// Split uses.
void TestSplitPage::customSizeRefill()
{
    ChooseFile(MakeFile(u"f.bin"_s, FifteenMB));
    // 2 KB is used so that the refill has to change the unit as well as the number. If the unit
    // stayed, the field would read 10 KB while the page is expected to work with 10 MB.
    ChooseCustomSize(u"2"_s, 1);
    QCOMPARE(PieceSizes[CustomIndex], qint64(2048));
    QTest::keyClick(Find<QLineEdit>("edtCustomSize"), Qt::Key_Backspace);
    QVERIFY(Find<QLineEdit>("edtCustomSize")->text().isEmpty());
    QVERIFY(!Find<QPushButton>("btnSplit")->isEnabled());
    Find<QComboBox>("cbSize")->setCurrentIndex(0);
    Find<QComboBox>("cbSize")->setCurrentIndex(CustomIndex);
    QCOMPARE(Find<QLineEdit>("edtCustomSize")->text(), u"10"_s);
    QCOMPARE(Find<QComboBox>("cbByteSize")->currentText(), u"MB"_s);
    // The stored size has to follow the refilled text: 10 x 1,048,576 = 10,485,760, which makes 2
    // pieces of the 15 MB file. A refill of the edit alone would leave the 2048 from before in the
    // table.
    QCOMPARE(PieceSizes[CustomIndex], qint64(10'485'760));
    QCOMPARE(Find<QLabel>("lblNumPieces")->text(), u"2"_s);
    QVERIFY(Find<QPushButton>("btnSplit")->isEnabled());
}

void TestSplitPage::folderBrowser_data()
{
    QTest::addColumn<int>("Page");
    QTest::addColumn<QString>("Button");
    QTest::addColumn<QString>("Edit");
    QTest::addColumn<bool>("Choose");
    QTest::newRow("Split page") << 0 << u"btnSelectSplitDir"_s << u"edtSplitDir"_s << true;
    QTest::newRow("Split page, cancelled") << 0 << u"btnSelectSplitDir"_s << u"edtSplitDir"_s << false;
    QTest::newRow("Join page") << 1 << u"btnSelectOuputDir"_s << u"edtOutputDir"_s << true;
    QTest::newRow("Join page, cancelled") << 1 << u"btnSelectOuputDir"_s << u"edtOutputDir"_s << false;
}

void TestSplitPage::folderBrowser()
{
    QFETCH(int, Page);
    QFETCH(QString, Button);
    QFETCH(QString, Edit);
    QFETCH(bool, Choose);
    Find<QTabWidget>("pcMain")->setCurrentIndex(Page);
    auto* Field = Window->findChild<QLineEdit*>(Edit);
    // A known text to start from: it must survive a cancelled dialog and must be gone after a
    // folder was chosen.
    Field->setText(u"before"_s);
    QVERIFY(QDir(Scratch->path()).mkdir(u"out"_s));
    // An empty list stands for cancelling the dialog.
    TFileDialogAnswer Answer(Choose ? QStringList{Scratch->filePath(u"out"_s)} : QStringList());
    QTest::mouseClick(Window->findChild<QPushButton*>(Button), Qt::LeftButton);
    QTRY_VERIFY(Answer.Answered);
    QCOMPARE(Answer.Title, u"Select output directory..."_s);
    QCOMPARE(Answer.Mode, QFileDialog::Directory);
    // The chosen folder arrives with a separator at its end, the form ScratchDir() and the paste
    // rows use too.
    QCOMPARE(Field->text(), Choose ? ScratchPath(u"out"_s) + QDir::separator() : u"before"_s);
}

// Cancel is heard at the split's first event; the split stops after one buffer, which the
// piece being written keeps under its name and ".part".
void TestSplitPage::cancel()
{
    // Pieces of 1 MB would make four of this file, so a split that ignored Cancel would leave .001
    // to .004 here.
    const QString Input = MakeFile(u"big.bin"_s, 3 * 1'048'576 + 1);
    ChooseFile(Input);
    ChooseCustomSize(u"1"_s, 2);
    DuringOperation([&] { QTest::mouseClick(Find<QPushButton>("btnCancelSplit"), Qt::LeftButton); });
    QTest::mouseClick(Find<QPushButton>("btnSplit"), Qt::LeftButton);

    QCOMPARE(PiecesOnDisk(), QStringList({u"big.bin.001.part"_s}));
    // One buffer is 524,288 bytes, half of the 1 MB piece. The piece is therefore incomplete, and
    // its ".part" name keeps it from being taken for a finished one.
    QCOMPARE(QFileInfo(Input + u".001.part"_s).size(), qint64(524'288));
    QCOMPARE(MessageTexts(), QStringList());
    VerifyIdle(u"Split"_s);
    QVERIFY(Find<QPushButton>("btnSplit")->isEnabled());
}

void TestSplitPage::closeGuardAndPageLock()
{
    ChooseFile(MakeFile(u"f.bin"_s, 2 * FloppySize + 1));
    auto* Pages = Find<QTabWidget>("pcMain");
    QTabBar* Tabs = Pages->tabBar();
    // Starts as true so that the test also fails if the callback is never run; the list of pages,
    // which must have five entries, does the same for the page changes.
    bool ClosedDuringSplit = true;
    QList<int> PagesSeen;
    DuringOperation([&] {
        ClosedDuringSplit = Window->close();
        // Five ways to leave the page are tried in turn: from code, by a click on a tab, with an
        // arrow key, with Ctrl+Tab and with the wheel. Each must find the window still on page 0,
        // so the lock cannot rest on disabling the tabs' mouse handling alone.
        Pages->setCurrentIndex(1);
        PagesSeen << Pages->currentIndex();
        QTest::mouseClick(Tabs, Qt::LeftButton, {}, Tabs->tabRect(2).center());
        PagesSeen << Pages->currentIndex();
        QTest::keyClick(Tabs, Qt::Key_Right);
        PagesSeen << Pages->currentIndex();
        QTest::keyClick(Pages, Qt::Key_Tab, Qt::ControlModifier);
        PagesSeen << Pages->currentIndex();
        // One notch of the wheel downwards, -120 in angle units, which would move a tab bar to the
        // next tab. sendEvent delivers it at once, so the index read below is the one after the
        // event.
        QWheelEvent Wheel(Tabs->tabRect(0).center(), Tabs->mapToGlobal(Tabs->tabRect(0).center()), {},
                          {0, -120}, Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(Tabs, &Wheel);
        PagesSeen << Pages->currentIndex();
    });
    QTest::mouseClick(Find<QPushButton>("btnSplit"), Qt::LeftButton);

    QVERIFY(!ClosedDuringSplit);
    QCOMPARE(MessageTexts(), QStringList({u"Cannot exit while operation is in progress"_s}));
    QCOMPARE(Messages.constFirst().Kind, QMessageBox::Critical);
    QCOMPARE(PagesSeen, QList<int>({0, 0, 0, 0, 0}));
    QCOMPARE(PiecesOnDisk().size(), 3); // the split went on

    // Idle again: the pages change freely and the window closes without a word.
    QTest::mouseClick(Tabs, Qt::LeftButton, {}, Tabs->tabRect(2).center());
    QCOMPARE(Pages->currentIndex(), 2);
    Pages->setCurrentIndex(1);
    QCOMPARE(Pages->currentIndex(), 1);
    QVERIFY(Window->close());
    // Still the one message from the attempt during the split: closing an idle window adds none.
    QCOMPARE(Messages.size(), 1);
}

// Choosing a file while a split runs must not arm Split for a second split inside the first.
void TestSplitPage::startRefusedWhileRunning()
{
    ChooseFile(MakeFile(u"a.bin"_s, 2 * FloppySize + 1));
    const QString Second = MakeFile(u"b.bin"_s, 2 * FloppySize + 1);
    bool SplitEnabledDuringSplit = true;
    DuringOperation([&] {
        // Choosing a regular file normally turns Split on, so this is the moment at which the
        // button could come back too early.
        ChooseFile(Second);
        SplitEnabledDuringSplit = Find<QPushButton>("btnSplit")->isEnabled();
        // Calls the handler directly, since a click would not get past the disabled button. The
        // handler has to refuse by itself; if it did not, pieces of b.bin would turn up in the
        // list below.
        Window->btnSplitClick();
    });
    QTest::mouseClick(Find<QPushButton>("btnSplit"), Qt::LeftButton);

    QVERIFY(!SplitEnabledDuringSplit);
    QCOMPARE(PiecesOnDisk(), QStringList({u"a.bin.001"_s, u"a.bin.002"_s, u"a.bin.003"_s}));
    QCOMPARE(MessageTexts(), QStringList());
    // The file chosen in the meantime is kept, not thrown away: once the first split is over,
    // Split is on for it.
    QVERIFY(Find<QPushButton>("btnSplit")->isEnabled());
    QCOMPARE(Find<QLineEdit>("edtSplitFile")->text(), Second);
}

// The running split holds its input; the page says so instead of a size.
void TestSplitPage::fileInfoWhileSplitRuns()
{
    const QString Input = MakeFile(u"f.bin"_s, 2 * FloppySize + 1);
    ChooseFile(Input);
    QString SizeText;
    DuringOperation([&] {
        // Changing the size makes the page look at the file again, and that is when it finds the
        // input held by the split.
        Find<QComboBox>("cbSize")->setCurrentIndex(1);
        SizeText = Find<QLabel>("lblFileSize")->text();
    });
    QTest::mouseClick(Find<QPushButton>("btnSplit"), Qt::LeftButton);
    QCOMPARE(SizeText,
             u"Cannot open file \""_s + Input + u"\". The file is in use by another process."_s);
    // The running split keeps the size it was started with. With the 15 MB selected halfway, the
    // file would not make 3 pieces.
    QCOMPARE(PiecesOnDisk().size(), 3);
}

enum class TSplitFault { MissingDir, EmptyDir, NotLarger, MissingFile, HeldFile, PieceIsDir };
Q_DECLARE_METATYPE(TSplitFault)

void TestSplitPage::errors_data()
{
    QTest::addColumn<TSplitFault>("Fault");
    QTest::addColumn<QString>("Message"); // %1 stands for the input file's path
    QTest::addColumn<QMessageBox::Icon>("Kind");
    const auto Error = QMessageBox::Critical;
    // Faults of the output directory are reported as warnings with no prefix; those that the split
    // itself runs into are critical and begin with "Error: ".
    QTest::newRow("missing output directory")
        << TSplitFault::MissingDir << u"Output directory '%1.out' does not exist"_s
        << QMessageBox::Warning;
    QTest::newRow("empty output directory")
        << TSplitFault::EmptyDir << u"Output directory '' does not exist"_s << QMessageBox::Warning;
    QTest::newRow("file not larger than a piece")
        << TSplitFault::NotLarger << u"Error: Input file '%1' is smaller than output size"_s << Error;
    QTest::newRow("file removed after it was chosen")
        << TSplitFault::MissingFile << u"Error: Input file '%1' does not exist."_s << Error;
    QTest::newRow("file held by another open")
        << TSplitFault::HeldFile
        << u"Error: Cannot open file \"%1\". The file is in use by another process."_s << Error;
    QTest::newRow("piece name taken by a directory")
        << TSplitFault::PieceIsDir << u"Error: Cannot create file \"%1.001\". "_s << Error;
}

void TestSplitPage::errors()
{
    QFETCH(TSplitFault, Fault);
    QFETCH(QString, Message);
    QFETCH(QMessageBox::Icon, Kind);
    const QString Input =
        MakeFile(u"f.bin"_s, Fault == TSplitFault::NotLarger ? FloppySize : 2 * FloppySize + 1);
    ChooseFile(Input);
    // Declared outside the switch so that the file opened for HeldFile stays open during the click
    // and until the test ends.
    parvane::fs::File Holder;
    switch (Fault) {
    case TSplitFault::MissingDir:
        Find<QLineEdit>("edtSplitDir")->setText(Input + u".out"_s);
        break;
    case TSplitFault::EmptyDir:
        Find<QLineEdit>("edtSplitDir")->clear();
        break;
    case TSplitFault::MissingFile:
        QVERIFY(QFile::remove(Input));
        break;
    case TSplitFault::HeldFile:
        Holder = parvane::fs::File::OpenRead(Input.toStdString());
        break;
    case TSplitFault::PieceIsDir:
        QVERIFY(QDir().mkdir(Input + u".001"_s));
        break;
    case TSplitFault::NotLarger:
        break;
    }
    QTest::mouseClick(Find<QPushButton>("btnSplit"), Qt::LeftButton);

    QCOMPARE(Messages.size(), 1);
    // Only the start is compared, because the message about creating a file ends in an open
    // sentence that the system's own reason may follow.
    QVERIFY2(Messages.constFirst().Text.startsWith(Message.arg(Input)),
             qPrintable(Messages.constFirst().Text));
    QCOMPARE(Messages.constFirst().Kind, Kind);
    if (Fault != TSplitFault::PieceIsDir)
        QCOMPARE(PiecesOnDisk(), QStringList());
    VerifyIdle(u"Split"_s);
}

// Needs nothing but the class definition, so the tests defined further down are run as well. The
// .moc include is required because a class with Q_OBJECT is defined in this source file and not in
// a header.
QTEST_MAIN(TestSplitPage)
#include "tst_SplitPage.moc"

// A split with recovery data writes the PAR2 index and its volumes beside the pieces. The field
// takes a share or a count of pieces; the page says what it costs and buys while it is chosen,
// and the status line what was written.
void TestSplitPage::recoveryData()
{
    auto* Share = Find<QComboBox>("seRecovery");
    QCOMPARE(Share->currentText(), u"0 %"_s);
    QCOMPARE(Find<QLabel>("lblRecovery")->buddy(), Share);
    auto* Plan = Find<QLabel>("lblRecoveryPlan");
    ChooseFile(MakeFile(u"data.bin"_s, 1'000'000));
    // 1,000,000 bytes in pieces of 100,000 make 10 pieces, so a piece is 10 % of the file and the
    // shares below are easy to check.
    ChooseCustomSize(u"100000"_s, 0);
    QCOMPARE(Plan->text(), QString());
    // The plan gives what is really reached, which can be less than asked for: 83.0 KB is about
    // 85,000 bytes, 8.5 % of the file. That is less than one piece of 100,000 bytes, so no whole
    // piece can be rebuilt.
    Share->setEditText(u"10 %"_s);
    QCOMPARE(Plan->text(),
             u"8.5 %, about 83.0 KB: no whole piece can be rebuilt, only damaged parts of pieces"_s);
    // A count of pieces is a promise, so here the plan goes above the bare 20 %: 210 KB is about
    // 215,000 bytes, enough for two pieces of 100,000.
    Share->setEditText(u"2 pieces"_s);
    QCOMPARE(Plan->text(), u"22 %, about 210 KB: any 2 pieces can be rebuilt"_s);
    Share->setEditText(u"two"_s);
    QVERIFY2(Plan->text().startsWith(u"Recovery data 'two' is invalid"_s), qPrintable(Plan->text()));
    // The piece size counts: pieces of 10,000 bytes cannot hold the packets of 100 pieces.
    Share->setEditText(u"20%"_s);
    ChooseCustomSize(u"10000"_s, 0);
    QVERIFY2(Plan->text().startsWith(u"Recovery data does not fit in pieces of 10000 bytes"_s),
             qPrintable(Plan->text()));
    // Back at the larger size the plan must recover without the share being entered again. 158 KB
    // is about 161,800 bytes, enough for one piece but not for two.
    ChooseCustomSize(u"100000"_s, 0);
    QCOMPARE(Plan->text(), u"16 %, about 158 KB: any 1 piece can be rebuilt"_s);
    QTest::mouseClick(Find<QPushButton>("btnSplit"), Qt::LeftButton);

    QCOMPARE(MessageTexts(), QStringList());
    QCOMPARE(PiecesOnDisk().size(), 10);
    QVERIFY(QFileInfo::exists(ScratchPath(u"data.bin.par2"_s)));
    // The pattern matches the index too, hence the check for more than one: at least one volume
    // must lie beside it.
    const QStringList Volumes = QDir(Scratch->path()).entryList({u"data.bin*.par2"_s}, QDir::Files);
    QVERIFY(Volumes.size() > 1);
    for (const QString& Name : Volumes)
        QVERIFY2(QFileInfo(ScratchPath(Name)).size() <= 100'000, qPrintable(Name));
    const QString Status = Find<QLabel>("lblStatus")->text();
    // The middle of the status line is left unchecked. The figures repeat the plan shown before
    // the split, now without "about", so plan and result have to agree.
    QVERIFY2(Status.startsWith(u"Split done"_s) &&
                 Status.endsWith(u". Recovery data: 16 %, 158 KB: any 1 piece can be rebuilt"_s),
             qPrintable(Status));
}

// The join instructions are written only when asked for, beside the pieces, and the check box
// has room for its caption.
void TestSplitPage::joinInstructions()
{
    auto* Box = Find<QCheckBox>("chkJoinHelpers");
    QVERIFY(!Box->isChecked());
    // The size hint includes the box itself and the style's spacing, so comparing it with the
    // actual width shows whether the caption is cut off.
    QVERIFY(Box->sizeHint().width() <= Box->width());
    const QStringList Scripts{u"data.bin.join.cmd"_s, u"data.bin.join.sh"_s};
    ChooseFile(MakeFile(u"data.bin"_s, 300'000));
    ChooseCustomSize(u"100000"_s, 0);
    QTest::mouseClick(Find<QPushButton>("btnSplit"), Qt::LeftButton);
    QCOMPARE(MessageTexts(), QStringList());
    // The first split, with the box off, has to leave no script behind; otherwise the check after
    // the second one would prove nothing.
    QCOMPARE(QDir(Scratch->path()).entryList({u"*.join.*"_s}, QDir::Files), QStringList());

    Box->setChecked(true);
    // Splits the same file into the same folder again. The pieces of the first run are still
    // there, and they must be replaced without a message.
    QTest::mouseClick(Find<QPushButton>("btnSplit"), Qt::LeftButton);
    QCOMPARE(MessageTexts(), QStringList());
    QCOMPARE(PiecesOnDisk().size(), 3);
    QCOMPARE(QDir(Scratch->path()).entryList({u"*.join.*"_s}, QDir::Files), Scripts);
}
