// SPDX-License-Identifier: GPL-3.0-or-later
#include "Utils.h"

#include <utility>

#ifdef Q_OS_UNIX
#include <dirent.h>
#include <sys/stat.h>
#endif

#include <QAbstractButton>
#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QLocale>
#include <QPointer>
#include <QRect>
#include <QScreen>
#include <QSettings>
#include <QShowEvent>
#include <QStringDecoder>
#include <QTreeWidget>

namespace {

constexpr std::int64_t MiB = 1'048'576;

MessageDlgHook& ActiveMessageDlgHook()
{
    static MessageDlgHook Hook;
    return Hook;
}

QString TitleFor(QMessageBox::Icon Kind)
{
    switch (Kind) {
    case QMessageBox::Warning:
        return QCoreApplication::translate("Utils", "Warning");
    case QMessageBox::Critical:
        return QCoreApplication::translate("Utils", "Error");
    case QMessageBox::Information:
        return QCoreApplication::translate("Utils", "Information");
    case QMessageBox::Question:
        return QCoreApplication::translate("Utils", "Confirm");
    case QMessageBox::NoIcon:
        break;
    }
    return QGuiApplication::applicationDisplayName();
}

// A message box that centres its outer frame over a given window. QMessageBox settles its size
// only while it is being shown, so the box places itself then. Where the window system adds the
// frame only after the box is mapped (X11), the first placement estimates the frame from the
// window's own, and the box corrects itself once it is framed and activated.
class TCenteredMessageBox : public QMessageBox
{
public:
    TCenteredMessageBox(QMessageBox::Icon Kind, const QString& Message,
                        QMessageBox::StandardButtons Buttons, QWidget* Over)
        : QMessageBox(Kind, TitleFor(Kind), Message, Buttons, Over), FOver(Over)
    {
    }

protected:
    void showEvent(QShowEvent* Event) override
    {
        QMessageBox::showEvent(Event);
        if (FOver && !Event->spontaneous()) {
            FFrameEstimated = !HasFrame();
            PlaceOver(*FOver);
        }
    }

    bool event(QEvent* Event) override
    {
        const bool Handled = QMessageBox::event(Event);
        if (Event->type() == QEvent::WindowActivate && FFrameEstimated && FOver && HasFrame()) {
            FFrameEstimated = false;
            PlaceOver(*FOver);
        }
        return Handled;
    }

private:
    bool HasFrame() const { return frameGeometry().size() != size(); }

    void PlaceOver(const QWidget& Window)
    {
        const QRect Outer = Window.frameGeometry();
        QSize BoxSize = frameGeometry().size();
        if (FFrameEstimated)
            BoxSize += Outer.size() - Window.size();
        QPoint TopLeft(Outer.left() + Outer.width() / 2 - BoxSize.width() / 2,
                       Outer.top() + Outer.height() / 2 - BoxSize.height() / 2);
        // Keep the box on the window's screen when the window itself stands partly outside it.
        if (const QScreen* Screen = Window.screen()) {
            const QRect Available = Screen->availableGeometry();
            TopLeft.setX(
                qMax(Available.left(), qMin(TopLeft.x(), Available.right() + 1 - BoxSize.width())));
            TopLeft.setY(
                qMax(Available.top(), qMin(TopLeft.y(), Available.bottom() + 1 - BoxSize.height())));
        }
        if (FFrameEstimated) // place the client area where the estimated frame puts it
            setGeometry(QRect(TopLeft + (Window.geometry().topLeft() - Outer.topLeft()), size()));
        else if (TopLeft != pos())
            move(TopLeft); // a window's position is that of its frame
    }

    QPointer<QWidget> FOver;
    bool FFrameEstimated = false;
};

// The active window, or while the program is in the background the window it shows, so that a
// box raised then (say, a failed split) still appears over the program and stays above it.
QWidget* WindowToCentreOver()
{
    if (QWidget* Active = QApplication::activeWindow())
        return Active;
    const QWidgetList TopLevels = QApplication::topLevelWidgets();
    for (QWidget* Candidate : TopLevels) {
        if (Candidate->isVisible() && Candidate->windowType() == Qt::Window)
            return Candidate;
    }
    return nullptr;
}

#ifdef Q_OS_UNIX
// The entry of folder Dir (bytes) whose name is not valid UTF-8 and reads as Wanted.
std::optional<QByteArray> NonUtf8Entry(const QByteArray& Dir, const QString& Wanted)
{
    std::optional<QByteArray> Found;
    DIR* Entries = ::opendir(Dir.constData());
    if (!Entries)
        return Found;
    while (const dirent* Entry = ::readdir(Entries)) {
        const QByteArray Name(Entry->d_name);
        if (!PathFromNative(Name) && QString::fromUtf8(Name) == Wanted) {
            Found = Name;
            break;
        }
    }
    ::closedir(Entries);
    return Found;
}
#endif

void SetCaption(QMessageBox& Box, QMessageBox::StandardButton Which, const QString& Caption)
{
    if (QAbstractButton* Button = Box.button(Which))
        Button->setText(Caption);
}

} // namespace

QString FormatByteSize(std::int64_t Size)
{
    return QString::fromStdString(ByteSizeText(Size, LocaleNumberStyle()));
}

QString ShortByteSize(std::int64_t Size, int Decimals)
{
    return QString::fromStdString(ShortSizeText(Size, Decimals, LocaleNumberStyle()));
}

QString FileSizeMBText(const QString& Path)
{
    const QFileInfo Info(Path);
    if (Path.isEmpty() || !Info.exists())
        return QCoreApplication::translate("Utils", "Unknown");
    // A directory is found by name as well; it holds no bytes of its own to show.
    const std::int64_t Size = Info.isDir() ? 0 : Info.size();
    const TNumberStyle Numbers = LocaleNumberStyle();
    return QString::fromStdString(
        Worded(Numbers, PARVANE_TEXT("Sizes", "%1 MB"), {QuotientText(Size, MiB, 1, Numbers)}));
}

TNumberStyle LocaleNumberStyle()
{
    const QLocale Locale;
    return {[Locale](std::int64_t Value, bool Grouped) {
                QLocale Writer = Locale;
                const QLocale::NumberOptions Options = Writer.numberOptions();
                Writer.setNumberOptions(Grouped ? Options & ~QLocale::OmitGroupSeparator
                                                : Options | QLocale::OmitGroupSeparator);
                return Writer.toString(Value).toStdString();
            },
            Locale.decimalPoint().toStdString(),
            [](const char* Template) {
                return QCoreApplication::translate("Sizes", Template).toStdString();
            }};
}

namespace {

// A box as the program shows every message; the caller shows it.
QMessageBox* NewCenteredBox(const QString& Message, QMessageBox::Icon Kind,
                            QMessageBox::StandardButtons Buttons, QWidget* Over,
                            QMessageBox::StandardButton Default)
{
    auto* Box = new TCenteredMessageBox(Kind, Message, Buttons, Over);
    Box->setTextFormat(Qt::PlainText); // file names may contain '<' and '&'
    Box->setWindowModality(Qt::ApplicationModal);
    SetCaption(*Box, QMessageBox::Ok, QCoreApplication::translate("Utils", "OK"));
    SetCaption(*Box, QMessageBox::Yes, QCoreApplication::translate("Utils", "&Yes"));
    SetCaption(*Box, QMessageBox::No, QCoreApplication::translate("Utils", "&No"));
    if (Default != QMessageBox::NoButton)
        Box->setDefaultButton(Default);
    return Box;
}

// Escape and the close button count as the box's escape button (No for a Yes/No question).
int PressedButton(const QMessageBox& Box)
{
    return Box.standardButton(Box.clickedButton());
}

int RunCenteredBox(const QString& Message, QMessageBox::Icon Kind, QMessageBox::StandardButtons Buttons,
                   QMessageBox::StandardButton Default)
{
    if (const MessageDlgHook& Hook = ActiveMessageDlgHook())
        return Hook(Message, Kind, Buttons);

    // Parented to the window so that it stays above it; held by a guard pointer because that
    // window could be destroyed while the box runs, taking the box with it.
    QPointer<QMessageBox> Box = NewCenteredBox(Message, Kind, Buttons, WindowToCentreOver(), Default);
    Box->exec();
    if (!Box)
        return QMessageBox::NoButton;
    const int Result = PressedButton(*Box);
    delete Box;
    return Result;
}

} // namespace

int CenteredMessageDlg(const QString& Message, QMessageBox::Icon Kind,
                       QMessageBox::StandardButtons Buttons, [[maybe_unused]] int HelpContext)
{
    return RunCenteredBox(Message, Kind, Buttons, QMessageBox::NoButton);
}

bool ConfirmDlg(const QString& Message, QMessageBox::StandardButton Default)
{
    return RunCenteredBox(Message, QMessageBox::Question, QMessageBox::Yes | QMessageBox::No, Default) ==
           QMessageBox::Yes;
}

QMessageBox* OpenCenteredMessageDlg(const QString& Message, QMessageBox::Icon Kind,
                                    QMessageBox::StandardButtons Buttons, QWidget* Over,
                                    std::function<void(int Button)> OnClosed)
{
    if (const MessageDlgHook& Hook = ActiveMessageDlgHook()) {
        const int Result = Hook(Message, Kind, Buttons);
        if (OnClosed)
            OnClosed(Result);
        return nullptr;
    }
    QMessageBox* Box = NewCenteredBox(Message, Kind, Buttons, Over ? Over : WindowToCentreOver(),
                                      QMessageBox::NoButton);
    Box->setAttribute(Qt::WA_DeleteOnClose);
    QObject::connect(Box, &QDialog::finished, Box, [Box, OnClosed = std::move(OnClosed)] {
        if (OnClosed)
            OnClosed(PressedButton(*Box));
    });
    Box->show();
    return Box;
}

void OpenConfirmDlg(const QString& Message, std::function<void()> OnYes)
{
    OpenCenteredMessageDlg(Message, QMessageBox::Question, QMessageBox::Yes | QMessageBox::No, nullptr,
                           [OnYes = std::move(OnYes)](int Button) {
                               if (Button == QMessageBox::Yes)
                                   OnYes();
                           });
}

QString JoinPath(const QString& FileName, const QString& Dir)
{
    const QChar Separator = QDir::separator();
    bool EndsWithSeparator = Dir.endsWith(Separator);
#ifdef Q_OS_WIN
    EndsWithSeparator = EndsWithSeparator || Dir.endsWith(QLatin1Char('/'));
#endif
    if (EndsWithSeparator)
        return Dir + FileName;
    return Dir % Separator % FileName;
}

QStringList ListItemCaptions(const QTreeWidget* View)
{
    QStringList Captions;
    if (!View)
        return Captions;
    const int Count = View->topLevelItemCount();
    Captions.reserve(Count);
    for (int I = 0; I < Count; ++I)
        Captions.append(View->topLevelItem(I)->text(0));
    return Captions;
}

void SetMessageDlgHook(MessageDlgHook Hook)
{
    ActiveMessageDlgHook() = std::move(Hook);
}

std::string NativePath(const QString& Path)
{
    if (NonUtf8Name(Path))
        throw ENonUtf8Name(NonUtf8NameText(QDir::toNativeSeparators(Path)).toStdString());
    return Path.toStdString();
}

std::optional<QString> PathFromNative(const QByteArray& Native)
{
    QStringDecoder Utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString Text = Utf8(Native);
    if (Utf8.hasError())
        return std::nullopt;
    return Text;
}

QString NonUtf8NameText(const QString& Shown)
{
    return QCoreApplication::translate("Utils",
                                       "The path '%1' holds a name that is not valid UTF-8 text, "
                                       "which Parvane cannot use. Rename that file or folder "
                                       "and try again.")
        .arg(Shown);
}

bool NonUtf8Name(const QString& Path)
{
#ifdef Q_OS_UNIX
    if (!Path.contains(QChar::ReplacementCharacter))
        return false;
    // Walked from the root one name at a time: any of them may be the one that is not UTF-8.
    QByteArray OnDisk;
    bool Replaced = false;
    const QString Absolute = QDir::cleanPath(QDir::current().absoluteFilePath(Path));
    for (const QString& Name : Absolute.split(u'/', Qt::SkipEmptyParts)) {
        QByteArray Next = OnDisk + '/' + Name.toUtf8();
        struct stat Status = {};
        if (::lstat(Next.constData(), &Status) != 0) {
            if (!Name.contains(QChar::ReplacementCharacter))
                return false;
            const std::optional<QByteArray> Entry = NonUtf8Entry(OnDisk.isEmpty() ? "/" : OnDisk, Name);
            if (!Entry)
                return false;
            Next = OnDisk + '/' + *Entry;
            Replaced = true;
        }
        OnDisk = Next;
    }
    return Replaced;
#else
    // Windows names are UTF-16, which Qt reads whole.
    Q_UNUSED(Path);
    return false;
#endif
}

void KeepNoSettings()
{
#if defined(Q_OS_UNIX) && !defined(Q_OS_DARWIN)
    // Settings files sit in folders, and no folder can be made inside a device file: QSettings
    // finds nothing there and writes nothing.
    for (const QSettings::Format Format : {QSettings::NativeFormat, QSettings::IniFormat})
        QSettings::setPath(Format, QSettings::UserScope, QStringLiteral("/dev/null"));
#endif
}
