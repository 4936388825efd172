/*
 * Lays equal-sized pages out in one tall column and maps between content rows, page numbers and
 * viewport pixels. The scroll bars hold the position; Pitch, PageTop and PageAtRow derive the
 * rest, in long long because a long column can exceed an int. Scrolling by the user reaches
 * scrollContentsBy and then FollowScroll, which updates shown_ and emits PageScrolled. ShowPage
 * and EnsureVisible set scrolling_ to keep that path quiet. SetPages has to run before there is
 * anything to show.
 */
#include "preview/ContinuousView.h"

#include "preview/PreviewWidgets.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QScrollBar>

#include <algorithm>
#include <climits>

namespace qdx {

namespace {

// Pixels a wheel step or an arrow of the scroll bar moves.
constexpr int kLineStep = 48;

}  // namespace

ContinuousView::ContinuousView(QWidget* parent, int margin, int gap)
    : QAbstractScrollArea(parent), margin_(margin), gap_(gap)
{
    setFrameShape(QFrame::NoFrame);
    // The window's key preview runs the keys; the view only takes the focus for them.
    setFocusPolicy(Qt::StrongFocus);
    // paintEvent fills the exposed area with the ground colour itself, so a background fill by Qt
    // would be wasted.
    viewport()->setAutoFillBackground(false);
    verticalScrollBar()->setSingleStep(kLineStep);
    horizontalScrollBar()->setSingleStep(kLineStep);
}

void ContinuousView::SetPages(int count, QSize pageBox, int shadow)
{
    const int page = shown_;
    count_ = std::max(0, count);
    box_ = pageBox;
    shadow_ = shadow;
    // With page 9 shown and only 4 pages left this gives 4. The inner max keeps the upper bound at
    // 1 for an empty report, since std::clamp needs low <= high.
    shown_ = std::clamp(page, 1, std::max(1, count_));
    UpdateRanges();
    const int keep = shown_;
    // ShowPage returns early for the page already in shown_, yet the page height may have changed
    // and the offset with it. 0 is no page number, so it never matches.
    shown_ = 0;  // scrolled to again
    ShowPage(keep);
    viewport()->update();
}

void ContinuousView::UpdateRanges()
{
    const QSize area = viewport()->size();
    // The last page has no gap below it, hence the one gap taken off. With margin 10, gap 20 and 3
    // pages of 1000 pixels the column is 20 + 3 * 1020 - 20 = 3060 high; a viewport of 600 scrolls
    // from 0 to 2460.
    const long long height = count_ == 0 ? 0 : 2LL * margin_ + count_ * Pitch() - gap_;
    const long long width = 2LL * margin_ + box_.width();
    verticalScrollBar()->setRange(0, static_cast<int>(std::clamp<long long>(height - area.height(), 0, INT_MAX)));
    // One line step less than the viewport, so a strip of the old view stays visible after paging.
    verticalScrollBar()->setPageStep(std::max(1, area.height() - kLineStep));
    horizontalScrollBar()->setRange(0, static_cast<int>(std::clamp<long long>(width - area.width(), 0, INT_MAX)));
    horizontalScrollBar()->setPageStep(std::max(1, area.width()));
}

int ContinuousView::PageLeft() const
{
    // A page narrower than the view sits in its middle.
    const int room = viewport()->width() - box_.width();
    return room > 2 * margin_ ? room / 2 : margin_ - horizontalScrollBar()->value();
}

// The gap above a page belongs to that page. With margin 10, gap 20 and height 1000, row 1009 is
// the last of page 1 and row 1010 already gives page 2. Rows outside the column give the first or
// last page.
int ContinuousView::PageAtRow(long long y) const
{
    if (count_ == 0 || Pitch() <= 0) return 1;
    return static_cast<int>(std::clamp<long long>((y - margin_ + gap_) / Pitch() + 1, 1, count_));
}

QRect ContinuousView::PageRect(int page) const
{
    const long long top = PageTop(page) - verticalScrollBar()->value();
    // Limited to half the int range, so that a page far away does not overflow when QRect adds the
    // height to the top.
    return QRect(PageLeft(), static_cast<int>(std::clamp<long long>(top, INT_MIN / 2, INT_MAX / 2)), box_.width(),
                 box_.height());
}

void ContinuousView::ShowPage(int page)
{
    if (count_ == 0) return;
    page = std::clamp(page, 1, count_);
    if (page == shown_) return;
    shown_ = page;
    // setValue calls scrollContentsBy before it returns. Near the end the bar may stop short of
    // the page's top, and FollowScroll would then replace the page asked for by an earlier one.
    scrolling_ = true;
    verticalScrollBar()->setValue(
        static_cast<int>(std::clamp<long long>(PageTop(page) - margin_, 0, verticalScrollBar()->maximum())));
    scrolling_ = false;
}

void ContinuousView::EnsureVisible(int page, const QRect& box, int room)
{
    // From pixels of the page to pixels of the viewport. With a viewport 600 high and room 20, the
    // area ends at row 579, so a box ending at 650 scrolls down by 71.
    const QRect at = box.translated(PageRect(page).topLeft());
    const QRect area = viewport()->rect().adjusted(room, room, -room, -room);
    const int dx = at.left() < area.left() ? at.left() - area.left() : std::max(0, at.right() - area.right());
    const int dy = at.top() < area.top() ? at.top() - area.top() : std::max(0, at.bottom() - area.bottom());
    scrolling_ = true;
    ScrollBy(dx, dy);
    scrolling_ = false;
}

void ContinuousView::ScrollBy(int dx, int dy)
{
    if (dx != 0) horizontalScrollBar()->setValue(horizontalScrollBar()->value() + dx);
    if (dy != 0) verticalScrollBar()->setValue(verticalScrollBar()->value() + dy);
}

void ContinuousView::scrollContentsBy(int dx, int dy)
{
    // Moves the pixels already drawn, so only the strip that comes into view is painted.
    viewport()->scroll(dx, dy);
    if (dy != 0 && !scrolling_) FollowScroll();
}

// With margin 10, gap 20 and height 1000, page 2 counts as shown from scroll position 980, while
// the last 30 rows of page 1 are still visible.
void ContinuousView::FollowScroll()
{
    // The page at the top is the one shown: a few pixels of the page above do not count.
    const int page = PageAtRow(verticalScrollBar()->value() + margin_ + gap_);
    if (page == shown_) return;
    shown_ = page;
    emit PageScrolled(page);
}

void ContinuousView::resizeEvent(QResizeEvent* event)
{
    QAbstractScrollArea::resizeEvent(event);
    // A larger viewport lowers the maximum, which can pull the bar back and, through FollowScroll,
    // change the page shown.
    UpdateRanges();
}

void ContinuousView::paintEvent(QPaintEvent* event)
{
    QPainter painter(viewport());
    painter.fillRect(event->rect(), PageGroundColor(palette()));
    if (count_ == 0 || box_.isEmpty()) return;
    const QRect exposed = event->rect();
    const long long top = verticalScrollBar()->value();
    const int first = PageAtRow(top + exposed.top());
    const int last = PageAtRow(top + exposed.bottom());
    for (int page = first; page <= last; ++page) {
        const QRect box = PageRect(page);
        const QRect paper(box.topLeft(), box.size() - QSize(shadow_, shadow_));
        const QRect part = paper.intersected(exposed);
        if (part.isEmpty()) continue;
        PaintPageShadow(painter, paper, palette());
        if (!painter_) continue;
        painter.save();
        painter.translate(paper.topLeft());
        // Set after the translation, so the clip is in page coordinates. The restore below undoes
        // both before the next page.
        painter.setClipRect(part.translated(-paper.topLeft()));
        ++drawn_;
        painter_(painter, page);
        painter.restore();
    }
}

// The base class is not called, as it would scroll on the arrow keys; an ignored event goes on to
// the parent widget.
void ContinuousView::keyPressEvent(QKeyEvent* event)
{
    // The window's key preview has run the key: the view does not scroll once more.
    event->ignore();
}

void ContinuousView::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::RightButton) {
        emit MenuAsked(event->globalPosition().toPoint());
        return;
    }
    if (event->button() != Qt::LeftButton && event->button() != Qt::MiddleButton) return;
    panning_ = true;
    panFrom_ = event->position().toPoint();
    viewport()->setCursor(Qt::ClosedHandCursor);
}

void ContinuousView::mouseMoveEvent(QMouseEvent* event)
{
    if (!panning_) return;
    // The grabbed point stays under the mouse.
    const QPoint at = event->position().toPoint();
    ScrollBy(panFrom_.x() - at.x(), panFrom_.y() - at.y());
    // Each move is measured from the last one, so after running into the end of the range,
    // dragging back scrolls at once.
    panFrom_ = at;
}

void ContinuousView::mouseReleaseEvent(QMouseEvent*)
{
    panning_ = false;
    viewport()->unsetCursor();
}

}  // namespace qdx
