// The preview's commands: page navigation, the zoom model, dragging the page, keys and the
// dot-matrix menu.
#include "platform/Convert.h"
#include "platform/Errors.h"
#include "platform/System.h"
#include "preview/PreviewFind.h"
#include "preview/PreviewHost.h"
#include "preview/PreviewKeys.h"
#include "preview/QtPreviewWindow.h"
#include "render/PageShadow.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QGuiApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>

#include <algorithm>
#include <array>
#include <cmath>

#ifndef QDX_MAKER_NAME
#define QDX_MAKER_NAME ""
#endif

namespace qdx {

// ---- Pages ---------------------------------------------------------------------------------

void QtPreviewWindow::FirstPage() { TurnTo(1); }

void QtPreviewWindow::PreviousPage()
{
    if (session_.CurrentPage() > 1) TurnTo(session_.CurrentPage() - 1);
    UpdateNavigationButtons();
}

void QtPreviewWindow::NextPage()
{
    if (session_.CurrentPage() < session_.PageCount()) TurnTo(session_.CurrentPage() + 1);
    UpdateNavigationButtons();
}

void QtPreviewWindow::LastPage() { TurnTo(session_.PageCount()); }

void QtPreviewWindow::TurnTo(int page, PageEdge edge)
{
    session_.GoToPage(page);
    // A turned page is read from its top, as in every viewer; the continuous view places the
    // page itself.
    if (ContinuousShown()) return;
    QScrollBar* bar = scroller_->verticalScrollBar();
    bar->setValue(edge == PageEdge::Top ? bar->minimum() : bar->maximum());
}

bool QtPreviewWindow::ArrowPastThePage(int dy)
{
    if (dy == 0 || ContinuousShown()) return false;
    const QScrollBar* bar = scroller_->verticalScrollBar();
    const int page = session_.CurrentPage();
    if (dy > 0 && bar->value() >= bar->maximum() && page < session_.PageCount()) {
        TurnTo(page + 1, PageEdge::Top);
    } else if (dy < 0 && bar->value() <= bar->minimum() && page > 1) {
        // Going back past a page's top shows the previous page's bottom, where reading left it.
        TurnTo(page - 1, PageEdge::Bottom);
    } else {
        return false;
    }
    UpdateNavigationButtons();
    return true;
}

void QtPreviewWindow::GoToTypedPage()
{
    const int remembered = session_.CurrentPage();
    const auto typed = TryStrToInt(PageEditText());
    try {
        if (typed) TurnTo(*typed);
    } catch (...) {
        SetPageEditText(std::to_string(remembered));
        throw;
    }
    if (!typed) SetPageEditText(std::to_string(remembered));
}

void QtPreviewWindow::PaintCurrentPage()
{
    // The page box's page, drawn on the canvas of the paint in progress as the thumbnails and the
    // continuous view draw theirs.
    if (canvas_) DrawPage(*canvas_, session_.CurrentPage());
}

// ---- Zoom ----------------------------------------------------------------------------------

void QtPreviewWindow::SetZoom(const Zoom& zoom) { session_.SetZoom(zoom); }

void QtPreviewWindow::SyncZoomBox()
{
    const long double zoom = session_.CurrentScale().number;
    cmbZoom_->setCurrentIndex(ZoomBoxIndexOf(zoom));
    // A zoom that is no entry still shows what it is.
    cmbZoom_->setPlaceholderText(QStringLiteral("%1%").arg(Zoom::ShownPercent(zoom)));
}

// An index that stands for no zoom, such as an empty selection, leaves the zoom as it is.
void QtPreviewWindow::ZoomBoxClick()
{
    if (const auto zoom = ZoomOfBoxIndex(cmbZoom_->currentIndex())) SetZoom(Zoom::Number(*zoom));
}

void QtPreviewWindow::ZoomMenuClick(int tag) { SetZoom(Zoom::Number(tag)); }

void QtPreviewWindow::FitPageWidth()
{
    SetZoom(Zoom::PageWidth());
    fittedClientWidth_ = PreviewClientWidth();
}

bool QtPreviewWindow::FittedToWidth() const
{
    return session_.CurrentZoom().kind() == Zoom::Kind::PageWidth && fittedClientWidth_ == PreviewClientWidth();
}

// Steps from the scale the session reports; when there is no further step the zoom stays.
void QtPreviewWindow::ZoomIn()
{
    if (const auto zoom = Zoom::In(session_.CurrentScale())) SetZoom(*zoom);
}

void QtPreviewWindow::ZoomOut()
{
    if (const auto zoom = Zoom::Out(session_.CurrentScale())) SetZoom(*zoom);
}

void QtPreviewWindow::PreviewActivate()
{
    SetTotalEditText(std::to_string(session_.PageCount()));
    // Shown at page width already (Show fits it before the first paint): fitting it again
    // would only paint the same page once more.
    if (session_.TakeFitWidthPending() && !FittedToWidth()) FitPageWidth();
}

void QtPreviewWindow::FitWholePage()
{
    const ReportSession::SheetLayout sheet = session_.ShownSheet();
    // The page at 100 % against the visible page area less its margins.
    const int margins = 2 * kPageMargin + kPageShadowPixels;
    const QSize area = scroller_->maximumViewportSize() - QSize(margins, margins);
    const long double width = sheet.width * sheet.pixelsPerMmX / 10;
    const long double height = sheet.height * sheet.pixelsPerMmY / 10;
    SetZoom(Zoom::WholePage(width, height, area.width(), area.height()));
}

void QtPreviewWindow::TrueSize()
{
    // The screen's own measure where it gives a believable one.
    qreal dpi = 96;
    if (QScreen* screen = form_->screen()) {
        dpi = screen->logicalDotsPerInchX();
        const qreal physical = screen->physicalDotsPerInchX() / screen->devicePixelRatio();
        if (physical >= 50 && physical <= 600) dpi = physical;
    }
    SetZoom(Zoom::TrueSize(session_.ShownSheet().pixelsPerMmX, dpi));
}

void QtPreviewWindow::ShowView(int page, long double zoom)
{
    session_.TakeFitWidthPending();
    if (std::isfinite(zoom) && zoom >= 0 && zoom <= 10000)
        SetZoom(Zoom::Remembered(zoom, session_.CurrentScale().levels));
    const int pages = session_.PageCount();
    if (pages < 1) return;
    session_.GoToPage(std::clamp(page, 1, pages));
}

// Flips the full-screen bit alone, so a maximised window is maximised again afterwards.
void QtPreviewWindow::ToggleFullScreen() { form_->setWindowState(form_->windowState() ^ Qt::WindowFullScreen); }

void QtPreviewWindow::CloseSoon()
{
    // Not inside the key's own delivery: closing releases this window.
    QMetaObject::invokeMethod(form_, &QWidget::close, Qt::QueuedConnection);
}

// ---- Dragging the page ---------------------------------------------------------------------

void QtPreviewWindow::SetPanCursor(const QCursor& cursor)
{
    // Qt stacks override cursors. Only the first call of a drag pushes one and later calls replace
    // it, so the single restore in PanEnd is enough.
    if (panCursorSet_) {
        QGuiApplication::changeOverrideCursor(cursor);
    } else {
        QGuiApplication::setOverrideCursor(cursor);
        panCursorSet_ = true;
    }
}

void QtPreviewWindow::PanStart(Qt::MouseButton button, QPoint position)
{
    if (button == Qt::LeftButton)
        SetPanCursor(dragCursor_);
    else if (button == Qt::MiddleButton)
        SetPanCursor(zoomDragCursor_);
    else
        return;  // the right button opens the zoom menu
    // Reached for the left and middle buttons only; the position is the grabbed point that PanMove
    // measures against.
    panning_ = true;
    panStartX_ = position.x();
    panStartY_ = position.y();
}

// The start is not updated while dragging. Grabbed at y 100 and moved to 80, the page scrolls by
// 20; the mouse is then over y 100 of the moved box again, and the next difference starts from
// zero.
void QtPreviewWindow::PanMove(QPoint position)
{
    // The page box moves with the scroll position, so the grabbed point stays under the mouse.
    if (panning_) ScrollBy(panStartX_ - position.x(), panStartY_ - position.y());
}

void QtPreviewWindow::PanEnd()
{
    // Without a cursor pushed by this window there is nothing to restore, and a restore would take
    // away one set elsewhere.
    if (panCursorSet_) {
        QGuiApplication::restoreOverrideCursor();
        panCursorSet_ = false;
    }
    panning_ = false;
}

void QtPreviewWindow::ScrollBy(int dx, int dy)
{
    // The views get the movement first; the single page's scroll bars move only when they do not
    // take it.
    if (ViewsScrollBy(dx, dy)) return;
    // The scroll bars keep every position within their range.
    if (dx != 0) scroller_->horizontalScrollBar()->setValue(scroller_->horizontalScrollBar()->value() + dx);
    if (dy != 0) scroller_->verticalScrollBar()->setValue(scroller_->verticalScrollBar()->value() + dy);
}

// ---- Keys ----------------------------------------------------------------------------------

void QtPreviewWindow::PreviewKeyDown(int key, Qt::KeyboardModifiers modifiers)
{
    if (find_->Key(key, modifiers)) return;
    const PreviewKeyCommand command = ClassifyPreviewKey(key, modifiers);
    switch (command.kind) {
    case PreviewKeyCommand::None: break;
    case PreviewKeyCommand::Scroll:
        if (!ArrowPastThePage(command.dy)) ScrollBy(command.dx, command.dy);
        break;
    case PreviewKeyCommand::NextPage: NextPage(); break;
    case PreviewKeyCommand::PreviousPage: PreviousPage(); break;
    case PreviewKeyCommand::SpaceDown:
    case PreviewKeyCommand::SpaceUp: {
        // A space typed into a box, or pressing a button, keeps its own meaning.
        QWidget* focus = QApplication::focusWidget();
        if (qobject_cast<QLineEdit*>(focus) || qobject_cast<QComboBox*>(focus) || qobject_cast<QAbstractButton*>(focus))
            break;
        command.kind == PreviewKeyCommand::SpaceDown ? NextPage() : PreviousPage();
        break;
    }
    case PreviewKeyCommand::About:
        dialogs_->ShowMessage(std::string("QDXPrint - ") + QDX_MAKER_NAME + "\r" + "Versão 1.0 Build 1.000216 " +
                              session_.DriverNote());
        break;
    case PreviewKeyCommand::MatrixFile: ExportToOwnFile("matrix"); break;
    case PreviewKeyCommand::RtfFile: ExportToOwnFile("rtf"); break;
    case PreviewKeyCommand::ZoomIn: ZoomIn(); break;
    case PreviewKeyCommand::ZoomOut: ZoomOut(); break;
    case PreviewKeyCommand::FirstPage:
    case PreviewKeyCommand::LastPage: {
        // In the page edit and the zoom box Home and End keep their own meaning.
        QWidget* focus = QApplication::focusWidget();
        if (focus == edtPagina_ || focus == cmbZoom_) break;
        command.kind == PreviewKeyCommand::FirstPage ? FirstPage() : LastPage();
        break;
    }
    case PreviewKeyCommand::Close: CloseSoon(); break;
    case PreviewKeyCommand::Open:
        if (host_) host_->OpenAnotherReport();
        break;
    case PreviewKeyCommand::FullScreen: ToggleFullScreen(); break;
    case PreviewKeyCommand::Sidebar: ToggleSidebar(); break;
    case PreviewKeyCommand::Continuous: ToggleContinuous(); break;
    case PreviewKeyCommand::WholePage: FitWholePage(); break;
    case PreviewKeyCommand::TrueSize: TrueSize(); break;
    case PreviewKeyCommand::ExportPdf:
        // Printing switched off by the host leaves the export out as well.
        if (bttImprime_->isEnabled()) ExportPdfFromPreview();
        break;
    case PreviewKeyCommand::Enter:
        if (QApplication::focusWidget() == edtPagina_) {
            edtPagina_->setModified(false);
            GoToTypedPage();
            pageBox_->setFocus(Qt::OtherFocusReason);
        }
        break;
    }
}

void QtPreviewWindow::ExportToOwnFile(const std::string& format)
{
    ExportRequest request;
    request.format = format;
    std::string written;
    request.written = [&written](const std::string& file) { written = file; };
    session_.Export(request);
    FileWritten(written);
}

void QtPreviewWindow::FileWritten(const std::string& fileName)
{
    // The export replayed pages through the page edit; the box shows the current page again.
    RepaintPage();
    session_.Beep();
    dialogs_->Notify("Arquivo gravado: " + fileName);
}

void QtPreviewWindow::DotMatrixMenuClick(int tag)
{
    if (tag == 1)
        session_.SaveMatrixEpson();
    else if (tag == 2)
        session_.SaveMatrixIBM();
    RepaintPage();
}

}  // namespace qdx
