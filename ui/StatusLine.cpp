// SPDX-License-Identifier: GPL-3.0-or-later
#include "StatusLine.h"

#include <algorithm>
#include <optional>

#include <QAccessible>
#include <QAccessibleWidget>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDesktopServices>
#include <QFileInfo>
#include <QFontMetrics>
#include <QMouseEvent>
#include <QPainter>
#include <QRegularExpression>
#include <QStyle>
#include <QToolButton>
#include <QUrl>

#include "AccessibleFace.h"
#include "Utils.h"

using namespace Qt::Literals::StringLiterals;

namespace {

// The fewest characters a shortened directory keeps, besides the ellipsis.
constexpr int MinDirectoryWidthChars = 4;
// Between the mark and the message.
constexpr int MarkGap = 4;
// The colour of a failure where the style has none of its own for errors: a red that reads on
// light and on dark backgrounds alike.
const QColor ErrorOnLight(0xC0, 0x1C, 0x28);
const QColor ErrorOnDark(0xFF, 0x7B, 0x72);

// Text broken at its spaces into lines of at most Width; nothing when it needs more than
// MaxLines or a word is wider than a line.
std::optional<QStringList> Wrapped(const QString& Text, const QFontMetrics& Metrics, int Width,
                                   int MaxLines)
{
    QStringList Lines;
    QString Line;
    for (const QString& Word : Text.split(u' ')) {
        const QString Longer = Line.isEmpty() ? Word : Line + u' ' + Word;
        if (Metrics.horizontalAdvance(Longer) <= Width) {
            Line = Longer;
            continue;
        }
        if (Line.isEmpty() || Metrics.horizontalAdvance(Word) > Width)
            return std::nullopt;
        Lines << Line;
        Line = Word;
    }
    Lines << Line;
    if (Lines.size() > MaxLines)
        return std::nullopt;
    return Lines;
}

// The directory part of each quoted path in Text ('…' or "…"), as start and length.
QList<std::pair<qsizetype, qsizetype>> QuotedDirectories(const QString& Text)
{
    static const QRegularExpression Quoted(u"'([^']*)'|\"([^\"]*)\""_s);
    QList<std::pair<qsizetype, qsizetype>> Directories;
    for (const QRegularExpressionMatch& Match : Quoted.globalMatch(Text)) {
        const int Group = Match.capturedStart(1) >= 0 ? 1 : 2;
        const QString Path = Match.captured(Group);
        const qsizetype LastSeparator = std::max(Path.lastIndexOf(u'/'), Path.lastIndexOf(u'\\'));
        if (LastSeparator > 0)
            Directories.append({Match.capturedStart(Group), LastSeparator});
    }
    return Directories;
}

// The file name of each quoted path in Text ('…' or "…"), with its closing quote, as start
// and length: the parts of a line that keep their ends in view.
QList<std::pair<qsizetype, qsizetype>> QuotedNames(const QString& Text)
{
    static const QRegularExpression Quoted(u"'([^']*)'|\"([^\"]*)\""_s);
    QList<std::pair<qsizetype, qsizetype>> Names;
    for (const QRegularExpressionMatch& Match : Quoted.globalMatch(Text)) {
        const int Group = Match.capturedStart(1) >= 0 ? 1 : 2;
        const QString Path = Match.captured(Group);
        const qsizetype Name = std::max(Path.lastIndexOf(u'/'), Path.lastIndexOf(u'\\')) + 1;
        Names.append({Match.capturedStart(Group) + Name, Path.size() - Name + 1});
    }
    return Names;
}

// Line made to fit Width by shortening what lies between the file names in it, the longest
// stretch first and each at its end, so that every name keeps its end in view; only when the
// names alone are too wide is the line shortened in its middle.
QString FitKeepingNames(QString Line, const QFontMetrics& Metrics, int Width)
{
    while (Metrics.horizontalAdvance(Line) > Width) {
        // The stretches between the names, as start and length.
        QList<std::pair<qsizetype, qsizetype>> Free;
        qsizetype From = 0;
        for (const auto& [Start, Length] : QuotedNames(Line)) {
            Free.append({From, Start - From});
            From = Start + Length;
        }
        Free.append({From, Line.size() - From});
        std::optional<std::pair<qsizetype, qsizetype>> Longest;
        int LongestWidth = 0;
        for (const auto& Stretch : Free) {
            const QString Text = Line.mid(Stretch.first, Stretch.second);
            const int StretchWidth = Metrics.horizontalAdvance(Text);
            if (Text.size() > 1 && Text != u"…"_s && StretchWidth > LongestWidth) {
                Longest = Stretch;
                LongestWidth = StretchWidth;
            }
        }
        if (!Longest)
            return Metrics.elidedText(Line, Qt::ElideMiddle, Width);
        const int Excess = Metrics.horizontalAdvance(Line) - Width;
        const QString Text = Line.mid(Longest->first, Longest->second);
        QString Shorter = Metrics.elidedText(Text, Qt::ElideRight, std::max(0, LongestWidth - Excess));
        if (Shorter.isEmpty() || Shorter == Text)
            Shorter = u"…"_s;
        Line.replace(Longest->first, Longest->second, Shorter);
    }
    return Line;
}

// Shows File in its folder: selected, through the desktop's file manager where it offers that
// over D-Bus, else the folder alone through the desktop's handler of folders. The file manager
// is asked without waiting for its answer, so that a slow one cannot hold up the window.
void ShowInFolder(const QString& File)
{
    static const QString FileManager = u"org.freedesktop.FileManager1"_s;
    const QDBusConnection Bus = QDBusConnection::sessionBus();
    if (Bus.isConnected() && Bus.interface() && Bus.interface()->isServiceRegistered(FileManager)) {
        QDBusMessage Call = QDBusMessage::createMethodCall(
            FileManager, u"/org/freedesktop/FileManager1"_s, FileManager, u"ShowItems"_s);
        Call << QStringList{QUrl::fromLocalFile(File).toString()} << QString();
        if (Bus.send(Call))
            return;
    }
    QDesktopServices::openUrl(QUrl::fromLocalFile(QFileInfo(File).absolutePath()));
}

// What a screen reader meets: a status bar named by its message (the whole of it, not the lines
// drawn), with the line's accessible description saying what it reports.
class TStatusLineAccessible : public QAccessibleWidget
{
public:
    explicit TStatusLineAccessible(TStatusLine* Line) : QAccessibleWidget(Line, QAccessible::StatusBar)
    {
    }

    QString text(QAccessible::Text Kind) const override
    {
        if (Kind == QAccessible::Name && widget()->accessibleName().isEmpty())
            return static_cast<const TStatusLine*>(widget())->text();
        return QAccessibleWidget::text(Kind);
    }
};

} // namespace

TStatusLine::TStatusLine(QWidget* Parent) : QLabel(Parent)
{
    InstallAccessibleFace<TStatusLine, TStatusLineAccessible>();
    setTextFormat(Qt::PlainText);
    FOpenFolder = new QToolButton(this);
    FOpenFolder->setObjectName(u"btnOpenFolder"_s);
    FOpenFolder->setText(tr("Open folder"));
    FOpenFolder->setAutoRaise(true);
    FOpenFolder->hide();
    connect(FOpenFolder, &QToolButton::clicked, this, [this] { ShowInFolder(FFolderFile); });
}

void TStatusLine::OfferFolder(const QString& File)
{
    FFolderFile = File;
    const int Margin = contentsMargins().right();
    if (File.isEmpty()) {
        FOpenFolder->hide();
        setContentsMargins(Margin, 0, Margin, 0);
    } else {
        FOpenFolder->setToolTip(File);
        // At the line's left end, vertically centred; the message keeps the room beside it.
        const QSize Size = FOpenFolder->sizeHint();
        const int Height = std::max(height(), minimumHeight());
        FOpenFolder->setGeometry(0, std::max(0, (Height - Size.height()) / 2), Size.width(),
                                 std::min(Size.height(), Height));
        FOpenFolder->show();
        setContentsMargins(Size.width() + Margin, 0, Margin, 0);
    }
    update();
}

void TStatusLine::ShowMessage(const QString& Message, QMessageBox::Icon Kind)
{
    FKind = Kind;
    // Screen readers hear of a new message as the change of the line's name, which the label
    // announces when its text changes; the same message again is announced here.
    if (!Message.isEmpty() && Message == text()) {
        QAccessibleEvent Again(this, QAccessible::NameChanged);
        QAccessible::updateAccessibility(&Again);
    }
    setText(Message);
    setToolTip(Message);
    update(); // the mark and the colour, for the same text of another kind
    if (Message.isEmpty())
        unsetCursor();
    else
        setCursor(Qt::PointingHandCursor);
}

QSize TStatusLine::sizeHint() const
{
    return {minimumWidth(), std::max(minimumHeight(), QLabel::sizeHint().height())};
}

QStringList TStatusLine::ShownLines() const
{
    const QString Whole = text().section(u'\n', 0, 0);
    if (Whole.isEmpty())
        return {};
    const QFontMetrics Metrics(font());
    const int Width = TextRoom().width();
    const int MaxLines = std::max(1, TextRoom().height() / Metrics.lineSpacing());
    // The longest directory is halved until the line fits or no directory can shrink further.
    QString Line = Whole;
    for (;;) {
        if (const std::optional<QStringList> Lines = Wrapped(Line, Metrics, Width, MaxLines))
            return *Lines;
        std::optional<std::pair<qsizetype, qsizetype>> Longest;
        int LongestWidth = 0;
        for (const auto& Directory : QuotedDirectories(Line)) {
            const int DirWidth = Metrics.horizontalAdvance(Line.mid(Directory.first, Directory.second));
            if (DirWidth > LongestWidth) {
                Longest = Directory;
                LongestWidth = DirWidth;
            }
        }
        const int Shorter = LongestWidth / 2;
        if (!Longest || Shorter < MinDirectoryWidthChars * Metrics.averageCharWidth())
            break;
        const QString Elided =
            Metrics.elidedText(Line.mid(Longest->first, Longest->second), Qt::ElideMiddle, Shorter);
        Line.replace(Longest->first, Longest->second, Elided);
    }
    // What still does not fit is cut off towards the end, where the details are, but for the
    // names of the files.
    QStringList Lines;
    QString Rest = Line;
    while (Lines.size() < MaxLines - 1) {
        // The longest run of whole words that fits a line.
        qsizetype Cut = -1;
        for (qsizetype Space = Rest.indexOf(u' ');
             Space > 0 && Metrics.horizontalAdvance(Rest.left(Space)) <= Width;
             Space = Rest.indexOf(u' ', Space + 1))
            Cut = Space;
        if (Cut < 0)
            break;
        Lines << Rest.left(Cut);
        Rest = Rest.mid(Cut + 1);
    }
    Lines << FitKeepingNames(Rest, Metrics, Width);
    return Lines;
}

int TStatusLine::MarkSize() const
{
    return text().isEmpty() ? 0 : style()->pixelMetric(QStyle::PM_SmallIconSize, nullptr, this);
}

// The contents less the mark's room at the leading end of the text.
QRect TStatusLine::TextRoom() const
{
    QRect Room = contentsRect();
    const int Mark = MarkSize();
    if (Mark > 0 && layoutDirection() == Qt::RightToLeft)
        Room.setRight(Room.right() - Mark - MarkGap);
    else if (Mark > 0)
        Room.setLeft(Room.left() + Mark + MarkGap);
    return Room;
}

QIcon TStatusLine::ShownIcon() const
{
    if (text().isEmpty())
        return {};
    switch (FKind) {
    case QMessageBox::Critical:
        return style()->standardIcon(QStyle::SP_MessageBoxCritical, nullptr, this);
    case QMessageBox::Warning:
        return style()->standardIcon(QStyle::SP_MessageBoxWarning, nullptr, this);
    default:
        return style()->standardIcon(QStyle::SP_MessageBoxInformation, nullptr, this);
    }
}

QColor TStatusLine::TextColour() const
{
    if (FKind != QMessageBox::Critical)
        return palette().color(QPalette::Link);
    return palette().color(QPalette::Window).lightness() < 128 ? ErrorOnDark : ErrorOnLight;
}

void TStatusLine::paintEvent(QPaintEvent*)
{
    const QStringList Lines = ShownLines();
    if (Lines.isEmpty())
        return;
    QPainter Painter(this);
    const QFontMetrics Metrics(font());
    const QRect Room = TextRoom();
    const int Height = int(Lines.size()) * Metrics.lineSpacing();
    QRect LineRect(Room.left(), Room.top() + (Room.height() - Height) / 2, Room.width(),
                   Metrics.lineSpacing());
    const Qt::Alignment Visual = QStyle::visualAlignment(layoutDirection(), alignment());
    const int Align = int(Visual & Qt::AlignHorizontal_Mask) | Qt::AlignAbsolute;
    // The mark stands at the leading end of the widest line, where the message begins.
    int Widest = 0;
    for (const QString& Line : Lines)
        Widest = std::max(Widest, Metrics.horizontalAdvance(Line));
    Widest = std::min(Widest, Room.width());
    const int Mark = MarkSize();
    const int TextLeft = Visual & Qt::AlignRight ? Room.right() + 1 - Widest : Room.left();
    const int MarkX = layoutDirection() == Qt::RightToLeft ? TextLeft + Widest + MarkGap
                                                           : TextLeft - MarkGap - Mark;
    ShownIcon().paint(&Painter, QRect(MarkX, Room.top() + (Room.height() - Mark) / 2, Mark, Mark));
    QPalette Colours = palette();
    Colours.setColor(QPalette::Link, TextColour());
    for (const QString& Line : Lines) {
        style()->drawItemText(&Painter, LineRect, Align | Qt::AlignVCenter, Colours, isEnabled(), Line,
                              QPalette::Link);
        LineRect.translate(0, Metrics.lineSpacing());
    }
}

void TStatusLine::mouseReleaseEvent(QMouseEvent* Event)
{
    QLabel::mouseReleaseEvent(Event);
    if (Event->button() == Qt::LeftButton && rect().contains(Event->position().toPoint()) &&
        !text().isEmpty())
        OpenCenteredMessageDlg(text(), FKind, QMessageBox::Ok, window());
}
