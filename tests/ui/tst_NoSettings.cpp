// SPDX-License-Identifier: GPL-3.0-or-later
// Parvane keeps no settings: a window whose file dialogs have all been used writes nothing into
// the user's configuration folder, here a scratch XDG_CONFIG_HOME. QStandardPaths' test mode stays
// off in this test, since it would move the configuration folder elsewhere and hide a write.

#include <QApplication>
#include <QDirIterator>
#include <QPushButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>

#include "Main.h"
#include "WindowTest.h"

using namespace Qt::Literals::StringLiterals;

class TestNoSettings : public QObject
{
    Q_OBJECT

public:
    explicit TestNoSettings(QString ConfigHome) : FConfigHome(std::move(ConfigHome)) {}

private Q_SLOTS:
    void fileDialogsWriteNothing();

private:
    QString FConfigHome;
};

void TestNoSettings::fileDialogsWriteNothing()
{
    {
        TfrmMain Window;
        Window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&Window));
        auto* Pages = Window.findChild<QTabWidget*>(u"pcMain"_s);
        const QList<std::pair<const char*, const char*>> Buttons = {{"tsSplit", "btnSelectFile"},
                                                                    {"tsSplit", "btnSelectSplitDir"},
                                                                    {"tsJoin", "btnAdd"},
                                                                    {"tsJoin", "btnSelectOuputDir"}};
        for (const auto& [Page, Button] : Buttons) {
            Pages->setCurrentWidget(Window.findChild<QWidget*>(QString::fromLatin1(Page)));
            TFileDialogAnswer Answer({}); // cancelled, which saves the dialog's history as well
            QTest::mouseClick(Window.findChild<QPushButton*>(QString::fromLatin1(Button)),
                              Qt::LeftButton);
            QTRY_VERIFY2(Answer.Answered, Button);
        }
    }
    QStringList Written;
    for (QDirIterator It(FConfigHome, QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot,
                         QDirIterator::Subdirectories);
         It.hasNext();)
        Written << It.next();
    QCOMPARE(Written, QStringList());
}

int main(int argc, char* argv[])
{
    // Set before Qt first asks where the user's settings go.
    const QTemporaryDir Scratch;
    if (!Scratch.isValid())
        return 1;
    const QString ConfigHome = Scratch.filePath(u"config"_s);
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(ConfigHome));
    QApplication Application(argc, argv);
    TestNoSettings Test(ConfigHome);
    return QTest::qExec(&Test, argc, argv);
}

#include "tst_NoSettings.moc"
