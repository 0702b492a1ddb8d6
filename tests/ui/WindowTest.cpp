// SPDX-License-Identifier: GPL-3.0-or-later
#include "WindowTest.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QStandardPaths>
#include <QTest>

#include "SizeTables.h"
#include "Utils.h"

using namespace Qt::Literals::StringLiterals;

TFileDialogAnswer::TFileDialogAnswer(QStringList Paths) : FPaths(std::move(Paths))
{
    FPoll.setInterval(5);
    FPoll.callOnTimeout([this] {
        if (auto* Dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget())) {
            FPoll.stop();
            Answer(*Dialog);
        }
    });
    FPoll.start();
}

void TFileDialogAnswer::Answer(QFileDialog& Dialog)
{
    Title = Dialog.windowTitle();
    Mode = Dialog.fileMode();
    Answered = true;
    if (!FPaths.isEmpty() && Mode == QFileDialog::Directory) {
        Dialog.setDirectory(FPaths.constFirst());
    } else if (!FPaths.isEmpty()) {
        // Typed into the name box as a user types them: one name as it is, several in quotes.
        // selectFile() goes to the files' folder and drops what a former run left selected.
        Dialog.selectFile(FPaths.constFirst());
        QStringList Names;
        for (const QString& Path : FPaths)
            Names << QFileInfo(Path).fileName();
        const QString Typed = Names.size() == 1 ? Names.constFirst()
                                                : u'"' + Names.join(u"\" \""_s) + u'"';
        Dialog.findChild<QLineEdit*>(u"fileNameEdit"_s)->setText(Typed);
    }
    Selected = FPaths.isEmpty() ? QStringList() : Dialog.selectedFiles();
    if (Selected.isEmpty())
        Dialog.reject();
    else
        QMetaObject::invokeMethod(&Dialog, &QDialog::accept); // as its Open button does
}

void TWindowTest::initTestCase()
{
    // An operation that ends while the window is not the active one tells the desktop, and the
    // task bar shows a running one's progress; the tests keep that from whatever session bus
    // the machine has, all but those that run on a private one from dbus-run-session.
    if (qEnvironmentVariableIsEmpty("PARVANE_PRIVATE_BUS"))
        qputenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent/parvane-tests");
    // Whatever Qt keeps for the user goes to scratch places, never into the developer's own
    // configuration.
    QStandardPaths::setTestModeEnabled(true);
    QVERIFY(FConfigHome.isValid());
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(FConfigHome.path()));
    FLocale = QLocale();
    FFont = QApplication::font();
}

void TWindowTest::init()
{
    PieceSizes[9] = InitialCustomPieceSize;
    Messages.clear();
    Answers.clear();
    SetMessageDlgHook(
        [this](const QString& Message, QMessageBox::Icon Kind, QMessageBox::StandardButtons) {
            Messages.append({Message, Kind});
            if (Kind != QMessageBox::Question)
                return int(QMessageBox::Ok);
            return int(Answers.isEmpty() ? QMessageBox::No : Answers.takeFirst());
        });
    Scratch = std::make_unique<QTemporaryDir>();
    QVERIFY(Scratch->isValid());
    Window = std::make_unique<TfrmMain>();
    Window->show();
    QVERIFY(QTest::qWaitForWindowExposed(Window.get()));
}

void TWindowTest::cleanup()
{
    Window.reset();
    Scratch.reset();
    SetMessageDlgHook({});
    QLocale::setDefault(FLocale);
    QApplication::setFont(FFont);
}

QString TWindowTest::MakeFile(const QString& Name, qint64 Size, int Seed) const
{
    const QString Path = ScratchPath(Name);
    QFile File(Path);
    if (!File.open(QIODevice::WriteOnly) || File.write(Pattern(Size, Seed)) != Size)
        qFatal("cannot write the scratch file %s", qPrintable(Path));
    return Path;
}

QString TWindowTest::ScratchPath(const QString& Name) const
{
    return QDir::toNativeSeparators(Scratch->filePath(Name));
}

QString TWindowTest::ScratchDir() const
{
    return QDir::toNativeSeparators(Scratch->path()) + QDir::separator();
}

void TWindowTest::ChooseSplitFile(const QString& Path)
{
    TFileDialogAnswer Answer({Path});
    QTest::mouseClick(Find<QPushButton>("btnSelectFile"), Qt::LeftButton);
    QTRY_VERIFY(Answer.Answered);
    QCOMPARE(Find<QLineEdit>("edtSplitFile")->text(), Path);
}

void TWindowTest::AddJoinFiles(const QStringList& Paths)
{
    TFileDialogAnswer Answer(Paths);
    QTest::mouseClick(Find<QPushButton>("btnAdd"), Qt::LeftButton);
    QTRY_VERIFY(Answer.Answered);
}

void TWindowTest::ChooseCustomSize(const QString& Text, int Unit)
{
    auto* Edit = Find<QLineEdit>("edtCustomSize");
    Find<QComboBox>("cbSize")->setCurrentIndex(int(PieceSizes.size()) - 1); // Custom...
    Edit->clear();
    Find<QComboBox>("cbByteSize")->setCurrentIndex(Unit);
    // A character beyond Latin-1 (a Persian digit) comes as a keyboard of that script types it.
    for (const QChar Character : Text)
        if (Character.unicode() > 0xFF)
            QTest::sendKeyEvent(QTest::Click, Edit, Qt::Key_unknown, QString(Character), Qt::NoModifier);
        else
            QTest::keyClicks(Edit, QString(Character));
}

void TWindowTest::DuringOperation(std::function<void()> Action)
{
    QMetaObject::invokeMethod(Window.get(), std::move(Action), Qt::QueuedConnection);
}

QStringList TWindowTest::MessageTexts() const
{
    QStringList Texts;
    for (const TShownMessage& Message : Messages)
        Texts << Message.Text;
    return Texts;
}

void TWindowTest::FileNameRows()
{
    QTest::addColumn<QString>("Name");
    QTest::newRow("ASCII") << u"movie.avi"_s;
    QTest::newRow("Cyrillic and Latin-1") << u"фильм ü.avi"_s;
    QTest::newRow("CJK") << u"映画.avi"_s;
}

void TWindowTest::VerifyIdle(const QString& Operation) const
{
    for (const QString& Label : {u"lbl%1Part"_s, u"lbl%1Total"_s})
        QVERIFY(Window->findChild<QLabel*>(Label.arg(Operation))->text().isEmpty());
    for (const QString& Name : {u"pgs%1Part"_s, u"pgs%1Total"_s}) {
        const auto* Bar = Window->findChild<QProgressBar*>(Name.arg(Operation));
        QVERIFY(Bar->isHidden());
        // A bar held back between frames is drawn again when the next operation shows it.
        QVERIFY(Bar->updatesEnabled());
    }
    QVERIFY(!Window->findChild<QPushButton*>(u"btnCancel"_s + Operation)->isEnabled());
}

QByteArray Pattern(qint64 Size, int Seed)
{
    QByteArray Bytes(Size, Qt::Uninitialized);
    char* Data = Bytes.data();
    for (qint64 I = 0; I < Size; ++I)
        Data[I] = char((I * 131 + I / 251 + Seed * 17) & 0xFF);
    return Bytes;
}

QByteArray ReadAll(const QString& Path)
{
    QFile File(Path);
    return File.open(QIODevice::ReadOnly) ? File.readAll() : QByteArray();
}
