// The page sidebar and the continuous view of the preview window: building them, turning them on
// and off (F9, F8 and the page menu), and keeping them in step with the page and the zoom.
#include "preview/ContinuousView.h"
#include "preview/PageCanvas.h"
#include "preview/PageSidebar.h"
#include "preview/PreviewFind.h"
#include "preview/QtPreviewWindow.h"
#include "render/PageShadow.h"

#include <QAction>
#include <QBoxLayout>
#include <QMenu>
#include <QPainter>
#include <QScrollArea>

namespace qdx {

namespace {

// Pixels between two pages of the continuous view.
constexpr int kPageGap = 12;

QString Ui(const char* utf8) { return QString::fromUtf8(utf8); }

}  // namespace

void QtPreviewWindow::BuildViews(QBoxLayout& row)
{
    sidebar_ = new PageSidebar(form_);
    sidebar_->hide();
    row.insertWidget(0, sidebar_);
    sidebar_->SetThumbnailPainter([this](QImage& image, int page) { return PaintThumbnail(image, page); });
    connect(sidebar_, &PageSidebar::PageClicked, this,
            [this](int page) { GuardedCall([this, page] { GoToPage(page); }); });

    continuous_ = new ContinuousView(form_, kPageMargin, kPageGap);
    continuous_->setObjectName(QStringLiteral("ContinuousView"));
    continuous_->setAccessibleName(Ui("Páginas do relatório"));
    continuous_->hide();
    row.addWidget(continuous_, 1);
    continuous_->SetPagePainter([this](QPainter& painter, int page) { PaintContinuousPage(painter, page); });
    connect(continuous_, &ContinuousView::PageScrolled, this,
            [this](int page) { GuardedCall([this, page] { PageScrolledInto(page); }); });
    connect(continuous_, &ContinuousView::MenuAsked, this, [this](QPoint at) { zoomMenu_->popup(at); });

    // In the page menu beside the other ways of showing the page; the keys are the window's.
    QAction* before = zoomMenu_->findChild<QAction*>(QStringLiteral("miTelaCheia"));
    const auto add = [&](const char* caption, const char* name, Qt::Key key, void (QtPreviewWindow::*command)()) {
        auto* action = new QAction(Ui(caption), zoomMenu_);
        action->setObjectName(QString::fromLatin1(name));
        action->setCheckable(true);
        action->setShortcut(QKeySequence(key));
        action->setShortcutContext(Qt::WidgetShortcut);
        zoomMenu_->insertAction(before, action);
        connect(action, &QAction::triggered, this,
                [this, command] { GuardedCall([this, command] { (this->*command)(); }); });
        return action;
    };
    sidebarAction_ = add("Miniaturas das Páginas", "miMiniaturas", Qt::Key_F9, &QtPreviewWindow::ToggleSidebar);
    continuousAction_ = add("Páginas em Sequência", "miContinuo", Qt::Key_F8, &QtPreviewWindow::ToggleContinuous);
}

bool QtPreviewWindow::SidebarShown() const { return sidebarAction_->isChecked(); }

bool QtPreviewWindow::ContinuousShown() const { return continuousAction_->isChecked(); }

void QtPreviewWindow::ToggleSidebar()
{
    const bool on = !sidebar_->isVisibleTo(form_);
    sidebarAction_->setChecked(on);
    sidebar_->setVisible(on);
    if (on) {
        ViewsReportChanged();
        sidebar_->MarkPage(session_.CurrentPage());
    }
    // Page width is the width left beside the sidebar.
    if (session_.CurrentZoom().kind() == Zoom::Kind::PageWidth) FitPageWidth();
}

void QtPreviewWindow::ToggleContinuous()
{
    const bool on = !continuous_->isVisibleTo(form_);
    continuousAction_->setChecked(on);
    scroller_->setVisible(!on);
    continuous_->setVisible(on);
    if (on) {
        ViewsRelayout();
        continuous_->ShowPage(session_.CurrentPage());
        continuous_->setFocus(Qt::OtherFocusReason);
    } else {
        RepaintPage();
        pageBox_->setFocus(Qt::OtherFocusReason);
    }
}

int QtPreviewWindow::SidebarWidth() const { return sidebar_ && sidebar_->isVisibleTo(form_) ? sidebar_->width() : 0; }

void QtPreviewWindow::GoToPage(int page)
{
    if (page < 1 || page > session_.PageCount()) return;
    TurnTo(page);
}

void QtPreviewWindow::PageScrolledInto(int page)
{
    // The page shown follows the scrolling, through the session so that every observer hears of
    // it; the view stays where the reader put it. An observer may close the window meanwhile.
    struct Scrolled {
        std::shared_ptr<bool> alive;
        bool& flag;
        ~Scrolled()
        {
            if (*alive) flag = false;
        }
    } scrolled{alive_, pageScrolledInto_};
    pageScrolledInto_ = true;
    session_.GoToPage(page);
}

void QtPreviewWindow::ViewsFollowPage(int page)
{
    if (continuous_ && continuous_->isVisibleTo(form_)) continuous_->ShowPage(page);
    ViewsMarkPage(page);
}

void QtPreviewWindow::ViewsMarkPage(int page)
{
    if (sidebar_ && sidebar_->isVisibleTo(form_)) sidebar_->MarkPage(page);
}

void QtPreviewWindow::ViewsRelayout()
{
    if (!continuous_ || !continuous_->isVisibleTo(form_)) return;
    continuous_->SetPages(session_.PageCount(), pageBox_->size(), kPageShadowPixels);
}

void QtPreviewWindow::ViewsRepaint()
{
    if (continuous_ && continuous_->isVisibleTo(form_)) continuous_->viewport()->update();
}

void QtPreviewWindow::ViewsReportChanged()
{
    if (!sidebar_) return;
    if (sidebar_->isVisibleTo(form_)) {
        const ReportSession::SheetLayout sheet = session_.ShownSheet();
        sidebar_->SetPages(session_.PageCount(), sheet.width, sheet.height);
    }
    ViewsRelayout();
}

bool QtPreviewWindow::ViewsEnsureVisible(int page, const QRect& box, int room)
{
    if (!continuous_ || !continuous_->isVisibleTo(form_)) return false;
    continuous_->EnsureVisible(page, box, room);
    return true;
}

bool QtPreviewWindow::ViewsScrollBy(int dx, int dy)
{
    if (!continuous_ || !continuous_->isVisibleTo(form_)) return false;
    continuous_->ScrollBy(dx, dy);
    return true;
}

bool QtPreviewWindow::PaintThumbnail(QImage& image, int page)
{
    // The page as the page box shows it, scaled down to the thumbnail.
    const int width = pageBox_->width() - kPageShadowPixels;
    const int height = pageBox_->height() - kPageShadowPixels;
    if (width <= 0 || height <= 0 || !CanDrawPage()) return false;
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    const QSizeF size = image.deviceIndependentSize();
    painter.scale(size.width() / width, size.height() / height);
    painter.setClipRect(QRect(0, 0, width, height));
    const std::unique_ptr<DeviceContext> canvas = MakePageCanvas(painter, *pageBox_);
    try {
        return DrawPage(*canvas, page);
    } catch (...) {
        // The page box tells of a page that cannot be replayed; its thumbnail stays blank.
        return true;
    }
}

void QtPreviewWindow::PaintContinuousPage(QPainter& painter, int page)
{
    if (!CanDrawPage()) return;
    const std::unique_ptr<DeviceContext> canvas = MakePageCanvas(painter, *pageBox_);
    try {
        DrawPage(*canvas, page);
        find_->PaintHighlights(painter, page);
    } catch (...) {
        // The page stays blank here; the page box, out of the continuous view, tells why.
    }
}

}  // namespace qdx
