// SPDX-License-Identifier: GPL-3.0-or-later
// The window's file and folder dialogs driven by the keyboard and the mouse, as a user drives
// them: whichever way a dialog closes, nothing of it stays on screen and the focus is back on
// the button that opened it.

#include <QAbstractItemView>
#include <QApplication>
#include <QCompleter>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QTreeWidget>

#include "Utils.h"
#include "WindowTest.h"

using namespace Qt::Literals::StringLiterals;

namespace {

enum class TClosing { TypedPath, Escape, DoubleClick };

} // namespace

Q_DECLARE_METATYPE(TClosing)

class tst_FileDialogs : public TWindowTest
{
    Q_OBJECT

private Q_SLOTS:
    void closes_data();
    void closes();
};

void tst_FileDialogs::closes_data()
{
    QTest::addColumn<QString>("Opener");
    QTest::addColumn<TClosing>("Closing");
    QTest::addColumn<QString>("Field"); // what the chosen path fills; empty for the Join list
    for (const auto& [Opener, Field] :
         {std::pair{u"btnSelectFile"_s, u"edtSplitFile"_s}, std::pair{u"btnAdd"_s, QString()}}) {
        QTest::addRow("%s, path typed and Enter", qPrintable(Opener))
            << Opener << TClosing::TypedPath << Field;
        QTest::addRow("%s, Escape", qPrintable(Opener)) << Opener << TClosing::Escape << Field;
        QTest::addRow("%s, double click", qPrintable(Opener))
            << Opener << TClosing::DoubleClick << Field;
    }
    // A double click in the folder browser opens the folder; it closes by Enter or Escape.
    for (const auto& [Opener, Field] : {std::pair{u"btnSelectSplitDir"_s, u"edtSplitDir"_s},
                                        std::pair{u"btnSelectOuputDir"_s, u"edtOutputDir"_s}}) {
        QTest::addRow("%s, path typed and Enter", qPrintable(Opener))
            << Opener << TClosing::TypedPath << Field;
        QTest::addRow("%s, Escape", qPrintable(Opener)) << Opener << TClosing::Escape << Field;
    }
}

// Opens the dialog with Space on its button, closes it as Closing says, and checks that the
// dialog took the path (or nothing, on Escape), that no part of it is left on screen (its
// completion list above all, which would keep every key to itself) and that the focus is back
// on the button.
void tst_FileDialogs::closes()
{
    QFETCH(QString, Opener);
    QFETCH(TClosing, Closing);
    QFETCH(QString, Field);
    const bool Folder = Opener.contains(u"Dir"_s);
    // Two names alike, so that the completion list has something to offer.
    const QString Chosen = Folder ? ScratchPath(u"output one"_s) : MakeFile(u"big.bin"_s, 10);
    if (Folder) {
        QVERIFY(QDir().mkdir(Chosen));
        QVERIFY(QDir().mkdir(ScratchPath(u"output two"_s)));
    } else {
        MakeFile(u"bigger.bin"_s, 10);
    }
    auto* Button = Window->findChild<QPushButton*>(Opener);
    auto* Pages = Find<QTabWidget>("pcMain");
    for (QWidget* Page = Button; Page; Page = Page->parentWidget())
        if (Pages->indexOf(Page) >= 0)
            Pages->setCurrentWidget(Page);
    Window->activateWindow();
    QTRY_COMPARE(QApplication::activeWindow(), Window.get());
    Button->setFocus(Qt::TabFocusReason);
    QTRY_VERIFY(Button->hasFocus());

    QTest::keyClick(Button, Qt::Key_Space);
    QFileDialog* Dialog = nullptr;
    QTRY_VERIFY((Dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget())));
    auto* Name = Dialog->findChild<QLineEdit*>(u"fileNameEdit"_s);
    QVERIFY(Name);
    switch (Closing) {
    case TClosing::TypedPath: {
        // The name typed in the path's folder, with the completion list up at Enter as it
        // comes up once the dialog has read the folder; a second Enter when the first only
        // took the completion.
        Dialog->setDirectory(Scratch->path());
        Name->clear();
        QTest::keyClicks(Name, QFileInfo(Chosen).fileName());
        const auto ListUp = [Name] {
            Name->completer()->complete();
            return Name->completer()->popup()->isVisible();
        };
        QTRY_VERIFY(ListUp());
        QTest::keyClick(Name, Qt::Key_Return);
        if (Dialog->isVisible())
            QTest::keyClick(Name, Qt::Key_Return);
        break;
    }
    case TClosing::Escape:
        QTest::keyClick(Name, Qt::Key_Escape);
        break;
    case TClosing::DoubleClick: {
        Dialog->setDirectory(Scratch->path());
        auto* List = Dialog->findChild<QListView*>(u"listView"_s);
        auto* Model = Dialog->findChild<QFileSystemModel*>();
        QVERIFY(List && Model);
        QModelIndex Row;
        QTRY_VERIFY((Row = Model->index(QDir::fromNativeSeparators(Chosen))).isValid() &&
                    List->visualRect(Row).isValid());
        const QPoint At = List->visualRect(Row).center();
        QTest::mouseClick(List->viewport(), Qt::LeftButton, {}, At);
        QTest::mouseDClick(List->viewport(), Qt::LeftButton, {}, At);
        break;
    }
    }

    QTRY_VERIFY(!Dialog->isVisible());
    QCOMPARE(QApplication::activePopupWidget(), nullptr);
    for (QWidget* Top : QApplication::topLevelWidgets())
        QVERIFY2(Top == Window.get() || !Top->isVisible(), Top->metaObject()->className());
    QTRY_COMPARE(QApplication::focusWidget(), Button);
    QCOMPARE(QApplication::activeWindow(), Window.get());

    const QString Expected = Closing == TClosing::Escape ? QString()
                             : Folder                    ? Chosen + QDir::separator()
                                                         : Chosen;
    if (Field.isEmpty())
        QCOMPARE(ListItemCaptions(Find<QTreeWidget>("lvJoinFiles")),
                 Expected.isEmpty() ? QStringList() : QStringList{Expected});
    else if (!Expected.isEmpty() || Field != u"edtSplitDir"_s)
        QCOMPARE(Window->findChild<QLineEdit*>(Field)->text(), Expected);
}

QTEST_MAIN(tst_FileDialogs)
#include "tst_FileDialogs.moc"
