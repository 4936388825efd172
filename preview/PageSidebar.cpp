/*
 * Lays out, paints and scrolls the column of thumbnails with arithmetic alone, no widget per page:
 * a page's place follows from its number, the fixed Pitch() and the scroll bar's value. Painting
 * and clicking turn the same sum round to get from a height back to a page, so the three must
 * change together. SetPages comes first; until then count_ is 0 and a paint only fills the ground.
 * Images are made by painter_ during a paint and kept in cache_.
 */
#include "preview/PageSidebar.h"

#include "preview/PreviewWidgets.h"

#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QScrollBar>

#include <algorithm>
#include <climits>
#include <memory>

namespace qdx {

namespace {

constexpr int kThumbnailWidth = 120;
// The 40 pixels over are shared by the side margins and the vertical scroll bar.
constexpr int kSidebarWidth = kThumbnailWidth + 40;
constexpr int kTop = 10;
constexpr int kLabelHeight = 20;
constexpr int kSpacing = 8;
constexpr int kMarkWidth = 3;
// Thumbnails kept: a few screens of them, whatever the report's length.
constexpr int kKept = 200;

}  // namespace

PageSidebar::PageSidebar(QWidget* parent) : QAbstractScrollArea(parent), cache_(kKept)
{
    setObjectName(QStringLiteral("PageSidebar"));
    setFixedWidth(kSidebarWidth);
    setFrameShape(QFrame::NoFrame);
    setFocusPolicy(Qt::NoFocus);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setAccessibleName(QStringLiteral("Miniaturas das páginas"));
}

void PageSidebar::SetPages(int count, double width, double height)
{
    count_ = std::max(0, count);
    // Without a usable size the page counts as A4 upright: 120 * 297 / 210 gives a thumbnail 170
    // high, and a Pitch() of 198.
    const double aspect = width > 0 && height > 0 ? height / width : 297.0 / 210.0;
    thumb_ =
        QSize(kThumbnailWidth, std::clamp(static_cast<int>(kThumbnailWidth * aspect + 0.5), 16, 4 * kThumbnailWidth));
    cache_.clear();
    drawn_ = 0;
    // The mark survives a new report where it can: page 9 becomes 4 in a report of 4 pages, and 0,
    // no mark, in an empty one.
    marked_ = std::clamp(marked_, count_ ? 1 : 0, count_);
    UpdateRange();
    viewport()->update();
}

int PageSidebar::Pitch() const { return thumb_.height() + kLabelHeight + kSpacing; }

void PageSidebar::UpdateRange()
{
    // Summed in long long, as count times pitch may pass an int; the scroll bar only takes ints.
    const long long height = 2LL * kTop + static_cast<long long>(count_) * Pitch();
    verticalScrollBar()->setRange(0,
                                  static_cast<int>(std::clamp<long long>(height - viewport()->height(), 0, INT_MAX)));
    verticalScrollBar()->setPageStep(std::max(1, viewport()->height()));
    verticalScrollBar()->setSingleStep(Pitch() / 3 + 1);
}

QRect PageSidebar::ThumbnailRect(int page) const
{
    const long long top = kTop + static_cast<long long>(page - 1) * Pitch() - verticalScrollBar()->value();
    return QRect((viewport()->width() - thumb_.width()) / 2,
                 static_cast<int>(std::clamp<long long>(top, INT_MIN / 2, INT_MAX / 2)), thumb_.width(),
                 thumb_.height());
}

void PageSidebar::MarkPage(int page)
{
    if (count_ == 0) return;
    marked_ = std::clamp(page, 1, count_);
    // Takes in the gap above and the number below, so both are scrolled into view with the
    // thumbnail.
    const QRect at = ThumbnailRect(marked_).adjusted(0, -kSpacing, 0, kLabelHeight + kSpacing);
    if (at.top() < 0)
        verticalScrollBar()->setValue(verticalScrollBar()->value() + at.top());
    else if (at.bottom() > viewport()->height())
        verticalScrollBar()->setValue(verticalScrollBar()->value() + at.bottom() - viewport()->height());
    viewport()->update();
}

const QImage* PageSidebar::Thumbnail(int page)
{
    if (const QImage* kept = cache_.object(page)) return kept;
    if (!painter_) return nullptr;
    // Made in device pixels: at a ratio of 1.5 a 120 x 170 thumbnail has 180 x 255 of them, while
    // painters on it still count in 120 x 170.
    auto image = std::make_unique<QImage>(thumb_ * devicePixelRatioF(), QImage::Format_RGB32);
    image->setDevicePixelRatio(devicePixelRatioF());
    image->fill(Qt::white);
    if (!painter_(*image, page)) return nullptr;
    ++drawn_;
    const QImage* drawn = image.get();
    // cache_ owns the image from here. Each costs 1 of kKept, so this one stays, but a later
    // insert may delete it: use the pointer before asking for another page.
    cache_.insert(page, image.release());
    return drawn;
}

void PageSidebar::resizeEvent(QResizeEvent* event)
{
    QAbstractScrollArea::resizeEvent(event);
    UpdateRange();
}

void PageSidebar::paintEvent(QPaintEvent* event)
{
    QPainter painter(viewport());
    painter.fillRect(event->rect(), PageGroundColor(palette()));
    if (count_ == 0) return;
    // With a pitch of 198, scrolled by 500 and rows 0 to 299 exposed, top is 490 and bottom 789:
    // pages 3 to 4 are painted.
    const long long top = verticalScrollBar()->value() + event->rect().top() - kTop;
    const long long bottom = verticalScrollBar()->value() + event->rect().bottom() - kTop;
    const int first = static_cast<int>(std::clamp<long long>(top / Pitch() + 1, 1, count_));
    const int last = static_cast<int>(std::clamp<long long>(bottom / Pitch() + 1, 1, count_));
    for (int page = first; page <= last; ++page) {
        const QRect box = ThumbnailRect(page);
        if (page == marked_) {
            // Painted first, so that only a rim and the band behind the number are left showing
            // round the thumbnail.
            painter.fillRect(box.adjusted(-kMarkWidth - 2, -kMarkWidth - 2, kMarkWidth + 2, kLabelHeight),
                             palette().color(QPalette::Highlight));
        }
        PaintPageShadow(painter, box, palette());
        if (const QImage* image = Thumbnail(page)) painter.drawImage(box, *image);
        painter.setPen(palette().color(page == marked_ ? QPalette::HighlightedText : QPalette::WindowText));
        painter.drawText(QRect(box.left(), box.bottom() + 1, box.width(), kLabelHeight), Qt::AlignCenter,
                         QString::number(page));
    }
}

void PageSidebar::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton || count_ == 0) return;
    const long long y = verticalScrollBar()->value() + static_cast<long long>(event->position().y()) - kTop;
    // Division rounds towards zero, so a click in the top margin would otherwise count as page 1.
    if (y < 0) return;
    const long long page = y / Pitch() + 1;
    if (page > count_) return;
    emit PageClicked(static_cast<int>(page));
}

}  // namespace qdx
