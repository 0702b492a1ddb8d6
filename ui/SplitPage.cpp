// SPDX-License-Identifier: GPL-3.0-or-later
// The Split page of the main window.

#include "SplitPage.h"

#include <algorithm>
#include <exception>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <QCoreApplication>
#include <QApplication>
#include <QComboBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLineEdit>
#include <QLocale>
#include <QSignalBlocker>

#include "FileDrops.h"
#include "FileLayer.h"
#include "FileSplitter.h"
#include "Messages.h"
#include "PageDialogs.h"
#include "PieceSet.h"
#include "Resume.h"
#include "SizeReader.h"
#include "SpaceCheck.h"
#include "SplitQuestions.h"
#include "Translations.h"
#include "Utils.h"
#include "ui_Main.h"

using namespace Qt::Literals::StringLiterals;

namespace {

constexpr int CustomSizeIndex = 9;
constexpr int CustomUnitIndex = 2; // MB, to go with the initial "10"
constexpr int BytesUnitIndex = 0;

// Gives an edit or a drop-down list the background of the palette's Role, whatever its state.
void SetBackground(QWidget* Control, QPalette::ColorRole Role)
{
    const QColor Colour = QApplication::palette(Control).color(Role);
    QPalette Palette = Control->palette();
    for (const QPalette::ColorRole Face : {QPalette::Base, QPalette::Button})
        Palette.setColor(Face, Colour);
    Control->setPalette(Palette);
}

// The piece size that Text, in the unit of Factor bytes, stands for, read with the default
// locale's decimal separator and digits (those the key filter admits) besides the ASCII digits;
// spaces around a pasted size are ignored. Nothing when Text is not a size or is beyond 64 bits.
std::optional<std::int64_t> CustomSize(const QString& Text, std::int32_t Factor)
{
    const QLocale Locale;
    const TSizeReading Size = ReadSize(Text.trimmed().toStdString(), Factor,
                                       Locale.decimalPoint().toStdString(),
                                       Locale.zeroDigit().toStdString());
    if (Size.Status != TSizeStatus::Read)
        return std::nullopt;
    return Size.Bytes;
}

// Enables or disables the custom-size edit, its label and its unit list. Disabled, the edit
// and the list take the window's face, which stands for the classic inactive border colour.
void SetCustomSizeEnabled(Ui::TfrmMain& Form, bool Enabled)
{
    for (QWidget* Control :
         std::initializer_list<QWidget*>{Form.edtCustomSize, Form.lblCustomSize, Form.cbByteSize})
        Control->setEnabled(Enabled);
    const QPalette::ColorRole Face = Enabled ? QPalette::Base : QPalette::Window;
    SetBackground(Form.edtCustomSize, Face);
    SetBackground(Form.cbByteSize, Face);
}

// A split of the same file that stopped in the output folder goes on where it stopped when the
// user agrees (Yes, the default); the split checks what it left before it keeps any of it.
bool AskToResumeSplit(const TFileSplitter& Splitter)
{
    const std::optional<parvane::TResumePoint> Point =
        parvane::SplitResumePoint(Splitter.FileName, Splitter.OutputDir, Splitter.PieceSize);
    return Point && ConfirmDlg(QCoreApplication::translate("TSplitPage",
                                                           "Continue where it stopped (piece %1 of %2)?")
                                   .arg(Point->Piece)
                                   .arg(Point->Count),
                               QMessageBox::Yes);
}

} // namespace

TSplitPage::TSplitPage(Ui::TfrmMain& Form, TOperationRunner& Runner, QWidget& Window)
    : FUi(Form), FRunner(Runner), FWindow(Window)
{
    const Ui::TfrmMain& U = FUi;
    FView = {U.btnSplit,
             U.btnCancelSplit,
             U.lblSplitPart,
             U.pgsSplitPart,
             U.lblSplitTotal,
             U.pgsSplitTotal,
             tr("Creating file %1"),
             QCoreApplication::translate("Engine", parvane::SplitCountText),
             [this] { return FSplitFileChosen && CustomSizeUsable(); },
             tr("Split"),
             tr("%1 pieces, %2 in %3"),
             tr("piece %1 of %2, %3% done")};

    connect(U.btnSelectFile, &QPushButton::clicked, this, &TSplitPage::btnSelectFileClick);
    connect(U.OpenDialog, &QDialog::accepted, this, [this] {
        if (!FUi.OpenDialog->selectedFiles().isEmpty())
            ChooseSplitFile(FUi.OpenDialog->selectedFiles().constFirst());
    });
    // Typed, pasted and dropped text alike, and text a screen reader sets (which comes as the
    // program's own would); the program's own writes hold the edits' signals back.
    connect(U.edtSplitFile, &QLineEdit::textChanged, this, &TSplitPage::edtSplitFileChange);
    connect(U.btnSelectSplitDir, &QPushButton::clicked, this, &TSplitPage::btnSelectSplitDirClick);
    connect(U.cbSize, &QComboBox::currentIndexChanged, this, &TSplitPage::cbSizeChange);
    connect(U.cbByteSize, &QComboBox::currentIndexChanged, this, &TSplitPage::cbByteSizeChange);
    // Pasted text is checked like typed text, and so is a screen reader's.
    connect(U.edtCustomSize, &QLineEdit::textChanged, this, &TSplitPage::cbByteSizeChange);
    connect(U.btnSplit, &QPushButton::clicked, this, &TSplitPage::btnSplitClick);
    connect(U.btnCancelSplit, &QPushButton::clicked, this, &TSplitPage::btnCancelSplitClick);
    U.edtSplitFile->installEventFilter(this);
    U.edtCustomSize->installEventFilter(this);
    // A share in the user's own digits and percent sign, or a number of pieces; the list
    // offers both ways, and any other share or count can be typed.
    for (const int Percent : {0, 5, 10, 20})
        U.seRecovery->addItem(ShareText(Percent));
    for (const int Pieces : {1, 2, 3})
        U.seRecovery->addItem(PiecesText(Pieces));
    U.seRecovery->lineEdit()->setPlaceholderText(tr("10 % or 2 pieces"));
    connect(U.seRecovery, &QComboBox::editTextChanged, this,
            [this] { UpdateFileInfo(FUi.edtSplitFile->text()); });
    // Only the first file is split when several are dropped, as the file dialog takes one.
    new TFileDropArea(*U.tsSplit,
                      [this](const QStringList& Files) { ChooseSplitFile(Files.constFirst()); });
}

bool TSplitPage::eventFilter(QObject* Watched, QEvent* Event)
{
    if (Event->type() == QEvent::KeyRelease) {
        const auto& Key = static_cast<const QKeyEvent&>(*Event);
        if (Watched == FUi.edtSplitFile)
            edtSplitFileKeyUp(Key);
        else if (Watched == FUi.edtCustomSize)
            edtCustomSizeKeyUp(Key);
    } else if (Event->type() == QEvent::KeyPress && Watched == FUi.edtCustomSize) {
        // Only keys that type a character are filtered; editing keys and shortcuts such as
        // Ctrl+V pass, and what they change is checked like typed text.
        const auto& Key = static_cast<const QKeyEvent&>(*Event);
        const QString Text = Key.text();
        const bool Shortcut = Key.modifiers().testAnyFlags(Qt::ControlModifier | Qt::MetaModifier);
        if (!Shortcut && Text.size() == 1 && (Text[0].isPrint() || Text[0] == u'\b')) {
            QChar Typed = Text[0];
            edtCustomSizeKeyPress(Typed);
            return Typed.isNull();
        }
    }
    return QObject::eventFilter(Watched, Event);
}

void TSplitPage::DisableCustomSize()
{
    SetCustomSizeEnabled(FUi, false);
}

void TSplitPage::EnableCustomSize()
{
    SetCustomSizeEnabled(FUi, true);
    if (FUi.edtCustomSize->text().isEmpty()) {
        const QSignalBlocker Blocker(FUi.cbByteSize), Edit(FUi.edtCustomSize);
        FUi.edtCustomSize->setText(u"10"_s);
        FUi.cbByteSize->setCurrentIndex(CustomUnitIndex);
    }
}

// Empty, unreadable, negative and zero sizes are not sizes to split by.
bool TSplitPage::CustomSizeUsable() const
{
    if (FUi.cbSize->currentIndex() != CustomSizeIndex)
        return true;
    const std::optional<std::int64_t> Size = CustomSize(
        FUi.edtCustomSize->text(), UnitMultipliers.at(std::size_t(FUi.cbByteSize->currentIndex())));
    return Size && *Size > 0;
}

// Split waits for a file, for a usable size and for the running split to end.
void TSplitPage::UpdateSplitEnabled()
{
    FUi.btnSplit->setEnabled(!FRunner.Running() && FView.CanStart());
}

// Runs on every key typed into the file edit, so it only asks for the file's status and never
// opens it: opening a FIFO would take its data from the program writing to it (or wait for one),
// and opening a device can have effects of its own.
QString TSplitPage::ShareText(int Percent)
{
    return QLocale().toString(Percent) + u" "_s + QLocale().percent();
}

QString TSplitPage::PiecesText(int Pieces)
{
    return Pieces == 1 ? tr("1 piece") : tr("%1 pieces").arg(QLocale().toString(Pieces));
}

// "10 %", "10%" or "10" followed by the percent sign, in the user's digits or in ASCII; "2
// pieces", "1 piece" or "2" alone for a count, as on the command line. Empty: none.
std::optional<parvane::TRecoveryAsk> TSplitPage::RecoveryAsk() const
{
    const QString Text = FUi.seRecovery->currentText().trimmed();
    if (Text.isEmpty())
        return parvane::TRecoveryAsk{};
    qsizetype Digits = 0;
    int Number = 0;
    for (; Digits < Text.size() && Text[Digits].isDigit() && Digits < 5; ++Digits)
        Number = Number * 10 + Text[Digits].digitValue();
    if (Digits == 0 || (Digits < Text.size() && Text[Digits].isDigit()))
        return std::nullopt;
    const QString Unit = Text.mid(Digits).trimmed();
    if (Unit == u"%"_s || Unit == QLocale().percent() || Unit == u"\u066A"_s) {
        if (Number > 100)
            return std::nullopt;
        return parvane::TRecoveryAsk{Number, 0};
    }
    const auto WordOf = [](QString Shown) { return Shown.remove(u"%1"_s).remove(u'1').trimmed(); };
    const QStringList Words = {u"piece"_s, u"pieces"_s, WordOf(tr("1 piece")), WordOf(tr("%1 pieces"))};
    if (Unit.isEmpty() || Words.contains(Unit, Qt::CaseInsensitive))
        return parvane::TRecoveryAsk{0, Number};
    return std::nullopt;
}

// What the recovery data chosen costs and buys for the file and the piece size, as the split
// would plan it; why it cannot be, where it cannot.
void TSplitPage::ShowRecoveryPlan(const QString& Path, std::int64_t Length, std::int64_t PieceSize)
{
    const std::optional<parvane::TRecoveryAsk> Ask = RecoveryAsk();
    if (!Ask) {
        FUi.lblRecoveryPlan->setText(EngineText(
            parvane::RecoveryShareMessage(FUi.seRecovery->currentText().trimmed().toStdString())));
        return;
    }
    if ((Ask->Percent == 0 && Ask->Pieces == 0) || Length <= PieceSize)
        return;
    try {
        const parvane::TRecoveryPlan Plan =
            parvane::PlanRecovery(NativePath(Path), Length, PieceSize, *Ask);
        FUi.lblRecoveryPlan->setText(
            EngineText(parvane::RecoveryPlanText(Plan, false, LocaleNumberStyle())));
    } catch (const std::exception& Error) {
        FUi.lblRecoveryPlan->setText(EngineText(Error));
    }
}

void TSplitPage::UpdateFileInfo(const QString& Path)
{
    FUi.lblNumPieces->clear();
    FUi.lblFileSize->clear();
    FUi.lblRecoveryPlan->clear();
    if (Path.isEmpty())
        return;
    // What Split cannot take is named as the engine would refuse it.
    const QFileInfo Info(Path);
    if (!Info.exists()) {
        FUi.lblFileSize->setText(NonUtf8Name(Path)
                                     ? NonUtf8NameText(Path)
                                     : EngineText(parvane::MissingInputMessage(Path.toStdString())));
        return;
    }
    if (!Info.isFile()) {
        FUi.lblFileSize->setText(EngineText(parvane::NotSplittableMessage(Path.toStdString())));
        return;
    }
    try {
        // The split this window runs holds its input; the page says so, as the engine would.
        const TFileSplitter* Running = FRunner.Splitter();
        if (Running && !Running->FileName.empty() &&
            parvane::fs::SameFile(Running->FileName, NativePath(Path)))
            parvane::fs::RaiseOpenError(NativePath(Path), parvane::TMessage(parvane::fs::InUseReason));
        const std::int64_t Length = Info.size();
        FUi.lblFileSize->setText(FormatByteSize(Length));
        const std::int64_t PieceSize = PieceSizes.at(std::size_t(FUi.cbSize->currentIndex()));
        FUi.lblNumPieces->setText(QString::number(CeilDiv(Length, PieceSize)));
        ShowRecoveryPlan(Path, Length, PieceSize);
    } catch (const std::exception& Error) {
        FUi.lblFileSize->setText(EngineText(Error));
    }
}

// The dialog does not hold up a running split; the chosen file arrives when it is accepted.
void TSplitPage::btnSelectFileClick()
{
    ShowModal(*FUi.OpenDialog);
}

// A file chosen with "..." or dropped on the page. During a split it fills the page for the next
// one; Split stays off until the running split is over.
void TSplitPage::ChooseSplitFile(const QString& File)
{
    const QString Path = QDir::toNativeSeparators(File);
    {
        const QSignalBlocker Edit(FUi.edtSplitFile);
        FUi.edtSplitFile->setText(Path);
    }
    FUi.edtSplitDir->setText(JoinPath(QString(), QDir::toNativeSeparators(QFileInfo(Path).path())));
    FSplitFileChosen = true;
    UpdateSplitEnabled();
    UpdateFileInfo(Path);
}

// A path typed or pasted is chosen as "..." would choose it when it names a regular file, by its
// status alone; anything else leaves Split off, and the page says why. It fills in the output
// directory only while that is empty, so that a folder the user gave stays.
void TSplitPage::edtSplitFileChange()
{
    const QString Path = FUi.edtSplitFile->text();
    const QFileInfo Info(Path);
    FSplitFileChosen = !Path.isEmpty() && Info.isFile();
    if (FSplitFileChosen && FUi.edtSplitDir->text().isEmpty())
        FUi.edtSplitDir->setText(JoinPath(QString(), QDir::toNativeSeparators(Info.absolutePath())));
    UpdateSplitEnabled();
    UpdateFileInfo(Path);
}

void TSplitPage::edtSplitFileKeyUp(const QKeyEvent&)
{
    UpdateFileInfo(FUi.edtSplitFile->text());
}

void TSplitPage::btnSelectSplitDirClick()
{
    BrowseForFolder(FWindow, [this](const QString& Dir) { FUi.edtSplitDir->setText(Dir); });
}

// Choosing "Custom..." takes the size its edit shows, so that the page describes what Split uses.
void TSplitPage::cbSizeChange()
{
    if (FUi.cbSize->currentIndex() == CustomSizeIndex) {
        EnableCustomSize();
        cbByteSizeChange();
    } else {
        DisableCustomSize();
        UpdateFileInfo(FUi.edtSplitFile->text());
        UpdateSplitEnabled();
    }
}

// Admits digits (ASCII ones and the user's own), Backspace and one decimal separator: the
// user's, which is also the one the custom size is read with.
void TSplitPage::edtCustomSizeKeyPress(QChar& Key)
{
    const QLocale Locale;
    const QString DecimalPoint = Locale.decimalPoint();
    const QString Zero = Locale.zeroDigit();
    const bool LocaleDigit = Zero.size() == 1 && Key >= Zero[0] &&
                             Key.unicode() <= Zero[0].unicode() + 9;
    const bool Admitted = Key == u'\b' || (Key >= u'0' && Key <= u'9') || LocaleDigit ||
                          (DecimalPoint == Key && !FUi.edtCustomSize->text().contains(DecimalPoint));
    if (!Admitted)
        Key = QChar();
}

void TSplitPage::edtCustomSizeKeyUp(const QKeyEvent&)
{
    cbByteSizeChange();
}

// Whatever the custom size reads, Split is on only for a size it can use, and the piece count
// shown is never that of an earlier size.
void TSplitPage::cbByteSizeChange()
{
    const QString Text = FUi.edtCustomSize->text();
    if (Text.isEmpty()) {
        FUi.lblNumPieces->clear();
    } else if (const std::optional<std::int64_t> Size =
                   CustomSize(Text, UnitMultipliers.at(std::size_t(FUi.cbByteSize->currentIndex())));
               !Size) {
        FUi.lblNumPieces->setText(tr("Invalid custom size"));
    } else {
        PieceSizes[CustomSizeIndex] = *Size;
        if (*Size == 0) // no count to show; the size text says why
            FUi.lblNumPieces->clear();
        UpdateFileInfo(FUi.edtSplitFile->text());
    }
    UpdateSplitEnabled();
}

namespace {

// Too little room on the output's drive for what the split writes: the user decides, No the
// default. A split that cannot be planned asks nothing here; it says itself what is wrong.
bool MayFillDrive(const TFileSplitter& Plan)
{
    parvane::TSpaceNeed Need;
    try {
        Need = parvane::SplitSpaceNeed(Plan);
    } catch (const std::exception&) {
        return true;
    }
    return Need.Enough() || ConfirmDlg(EngineText(parvane::NotEnoughSpaceQuestion(
                                           Need.Folder, FormatByteSize(Need.Needed).toStdString(),
                                           FormatByteSize(Need.Free).toStdString())),
                                       QMessageBox::No);
}

} // namespace

void TSplitPage::btnSplitClick()
{
    // The questions before the split. A smaller piece size the user takes becomes the custom
    // size, so that the page shows what the split uses.
    const auto MayStart = [this] {
        std::optional<std::int64_t> Size;
        const std::int64_t Chosen = PieceSizes.at(std::size_t(FUi.cbSize->currentIndex()));
        try {
            Size = AskBeforeSplit(NativePath(FUi.edtSplitFile->text()),
                                  NativePath(FUi.edtSplitDir->text()), Chosen);
        } catch (const ENonUtf8Name&) {
            return true; // the split says so
        }
        if (Size && *Size != Chosen) {
            const QSignalBlocker Edit(FUi.edtCustomSize), Unit(FUi.cbByteSize), Sizes(FUi.cbSize);
            FUi.edtCustomSize->setText(QString::number(*Size));
            FUi.cbByteSize->setCurrentIndex(BytesUnitIndex);
            FUi.cbSize->setCurrentIndex(CustomSizeIndex);
            cbSizeChange();
        }
        if (!Size)
            return false;
        TFileSplitter Plan;
        Plan.FileName = NativePath(FUi.edtSplitFile->text());
        Plan.PieceSize = *Size;
        Plan.SetOutputDir(NativePath(FUi.edtSplitDir->text()));
        Plan.WriteChecksums = FUi.cbChecksum->isChecked();
        Plan.WriteSha256 = FUi.chkSha256->isChecked();
        Plan.WriteJoinScripts = FUi.chkJoinHelpers->isChecked();
        if (const std::optional<parvane::TRecoveryAsk> Ask = RecoveryAsk()) {
            Plan.RecoveryPercent = Ask->Percent;
            Plan.RecoveryPieces = Ask->Pieces;
        }
        return MayFillDrive(Plan);
    };
    FRunner.Run(FView, FUi.edtSplitDir->text(), MayStart, [this](TFileSplitter& Splitter) {
        Splitter.FileName = NativePath(FUi.edtSplitFile->text());
        Splitter.PieceSize = PieceSizes.at(std::size_t(FUi.cbSize->currentIndex()));
        Splitter.SetOutputDir(NativePath(FUi.edtSplitDir->text()));
        Splitter.OnPiece = std::bind_front(&TSplitPage::SplitPiece, this);
        Splitter.OnProgress = std::bind_front(&TSplitPage::SplitProgress, this);
        Splitter.WriteChecksums = FUi.cbChecksum->isChecked();
        Splitter.WriteSha256 = FUi.chkSha256->isChecked();
        Splitter.WriteJoinScripts = FUi.chkJoinHelpers->isChecked();
        const std::optional<parvane::TRecoveryAsk> Ask = RecoveryAsk();
        if (!Ask)
            throw EFileError(
                parvane::RecoveryShareMessage(FUi.seRecovery->currentText().trimmed().toStdString()));
        Splitter.RecoveryPercent = Ask->Percent;
        Splitter.RecoveryPieces = Ask->Pieces;
        OfferToRemoveStalePieces(Splitter);
        Splitter.Resume = AskToResumeSplit(Splitter);
        FRunner.StartClock();
        Splitter.Split();
        if (Splitter.RecoveryPlan.RecoverySlices > 0)
            FRunner.AddNote(EngineText(parvane::RecoverySummaryText(
                parvane::RecoveryPlanText(Splitter.RecoveryPlan, true, LocaleNumberStyle()))));
    });
}

// Pieces that an earlier, longer split of the same file left in the folder would be taken for
// part of the new set by whoever joins it later; the user decides whether they go.
void TSplitPage::OfferToRemoveStalePieces(const TFileSplitter& Splitter)
{
    const std::vector<std::string> Stale =
        FindStalePieces(Splitter.FileName, Splitter.OutputDir, Splitter.PieceSize);
    if (Stale.empty())
        return;
    const std::int64_t NewCount =
        CeilDiv(parvane::fs::File::OpenRead(Splitter.FileName).Length(), Splitter.PieceSize);
    const auto Name = [](const std::string& Path) {
        return QFileInfo(QString::fromStdString(Path)).fileName();
    };
    const QString Question =
        Stale.size() == 1
            ? tr("1 piece of an earlier split is in the output folder beyond the new %1 pieces "
                 "(%2). Remove it?")
                  .arg(NewCount)
                  .arg(Isolated(Name(Stale.front())))
            : tr("%1 pieces of an earlier split are in the output folder beyond the new %2 pieces "
                 "(%3 to %4). Remove them?")
                  .arg(Stale.size())
                  .arg(NewCount)
                  .arg(Isolated(Name(Stale.front())), Isolated(Name(Stale.back())));
    if (ConfirmDlg(Question))
        RemoveFiles(Stale);
}

void TSplitPage::btnCancelSplitClick()
{
    FRunner.Cancel();
}

void TSplitPage::SplitPiece(TFileSplitter&, std::int32_t PieceNumber, std::int32_t PieceCount,
                            const std::string& FileName)
{
    // The first piece written is the one the folder is shown with.
    if (FRunner.ResultFile().isEmpty())
        FRunner.SetResultFile(QString::fromStdString(FileName));
    FRunner.ShowPiece(PieceNumber, PieceCount, FileName);
}

void TSplitPage::SplitProgress(TFileSplitter&, std::uint16_t Percent)
{
    FRunner.ShowProgress(Percent);
}
