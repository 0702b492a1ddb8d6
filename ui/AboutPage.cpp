// SPDX-License-Identifier: GPL-3.0-or-later
// The About page: the product's web address as a link, and the way into the help.

#include <QDesktopServices>
#include <QEvent>
#include <QMouseEvent>
#include <QPalette>
#include <QUrl>

#include "HelpWindow.h"
#include "Main.h"
#include "ui_Main.h"

namespace {

const QString HomePage = QStringLiteral(PARVANE_HOMEPAGE);
const QColor UrlColour = Qt::blue;
const QColor HoveredUrlColour = Qt::red;

void SetTextColour(QLabel* Label, const QColor& Colour)
{
    QPalette Palette = Label->palette();
    Palette.setColor(QPalette::WindowText, Colour);
    Label->setPalette(Palette);
}

// A label has no enter, leave or click signals; this filter turns lblUrl's mouse events into the
// window's handlers. The label handles every event as usual.
class TUrlLabelEvents : public QObject
{
public:
    explicit TUrlLabelEvents(TfrmMain& Window) : FWindow(Window) {}

    bool eventFilter(QObject* Watched, QEvent* Event) override
    {
        switch (Event->type()) {
        case QEvent::Enter:
            FWindow.lblUrlMouseEnter();
            break;
        case QEvent::Leave:
            FWindow.lblUrlMouseLeave();
            break;
        case QEvent::MouseButtonRelease: {
            // A click: the left button pressed on the label and released over it.
            const auto* Mouse = static_cast<const QMouseEvent*>(Event);
            if (Mouse->button() == Qt::LeftButton &&
                static_cast<const QWidget*>(Watched)->rect().contains(Mouse->position().toPoint()))
                FWindow.lblUrlClick();
            break;
        }
        default:
            break;
        }
        return false;
    }

private:
    TfrmMain& FWindow;
};

} // namespace

void TfrmMain::SetUpAboutPage()
{
    QLabel* Url = FUi->lblUrl;
    Url->setTextFormat(Qt::PlainText);
    Url->setText(HomePage);
    Url->adjustSize();
    lblUrlMouseLeave();
    FUrlEvents = std::make_unique<TUrlLabelEvents>(*this);
    Url->installEventFilter(FUrlEvents.get());
    connect(FUi->lblUrl, &TLinkLabel::Pressed, this, &TfrmMain::lblUrlClick);
    connect(FUi->btnHelp, &QPushButton::clicked, this, &TfrmMain::btnHelpClick);
}

void TfrmMain::lblUrlMouseEnter()
{
    FUi->lblUrl->setCursor(Qt::PointingHandCursor);
    SetTextColour(FUi->lblUrl, HoveredUrlColour);
}

void TfrmMain::lblUrlMouseLeave()
{
    FUi->lblUrl->unsetCursor();
    SetTextColour(FUi->lblUrl, UrlColour);
}

void TfrmMain::lblUrlClick()
{
    // Whether a browser came up is the desktop's business; the program reports nothing.
    QDesktopServices::openUrl(QUrl(FUi->lblUrl->text()));
}

void TfrmMain::btnHelpClick()
{
    AppHelp();
}

void TfrmMain::AppHelp()
{
    if (!FHelpWindow)
        FHelpWindow = new THelpWindow(this);
    if (FHelpWindow->HelpFile() != FHelpFile)
        FHelpWindow->SetHelpFile(FHelpFile);
    FHelpWindow->setWindowState(FHelpWindow->windowState() & ~Qt::WindowMinimized);
    FHelpWindow->ShowContents();
}

void TfrmMain::SetHelpFile(const QString& Path)
{
    FHelpFile = Path;
}
