// The continuous view: every page of the report one under another with a gap between them, in
// a scroll area of its own, since a long report is taller than any widget may be. A paint draws
// only the pages it exposes; which page is shown follows the scrolling.
#pragma once

#include <QAbstractScrollArea>

#include <functional>

namespace qdx {

class ContinuousView : public QAbstractScrollArea {
    Q_OBJECT
public:
    // Draws page with the painter's origin at the page's top left corner, clipped to the part of
    // the page (without its shadow strips) that is exposed.
    using PagePainter = std::function<void(QPainter& painter, int page)>;

    // margin: pixels at least round the pages; gap: pixels between two pages.
    ContinuousView(QWidget* parent, int margin, int gap);
    void SetPagePainter(PagePainter painter) { painter_ = std::move(painter); }

    // count pages of pageBox pixels each (the page and its shadow strips); the page at the top
    // stays there.
    void SetPages(int count, QSize pageBox, int shadow);
    int PageCount() const { return count_; }
    // Scrolls the top of page to the top of the view, unless page is the one shown already.
    void ShowPage(int page);
    // The page at the top of the view.
    int PageShown() const { return shown_; }
    // Where page lies in the viewport.
    QRect PageRect(int page) const;
    // Scrolls so that box (pixels of page) is in view with room round it.
    void EnsureVisible(int page, const QRect& box, int room);
    void ScrollBy(int dx, int dy);

    // Pages drawn since the view was made: a paint draws only the pages it exposes.
    long long PagesDrawn() const { return drawn_; }

signals:
    // Scrolling brought another page to the top of the view.
    void PageScrolled(int page);
    // A right click, at a point of the screen.
    void MenuAsked(QPoint global);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    long long Pitch() const { return static_cast<long long>(box_.height()) + gap_; }
    // Top of page in content pixels.
    long long PageTop(int page) const { return margin_ + (page - 1) * Pitch(); }
    int PageLeft() const;
    // The page whose pitch holds content row y.
    int PageAtRow(long long y) const;
    void UpdateRanges();
    void FollowScroll();

    PagePainter painter_;
    int margin_;
    int gap_;
    int count_ = 0;
    QSize box_;
    int shadow_ = 0;
    int shown_ = 1;
    bool scrolling_ = false;  // a scroll of ShowPage's own does not change the page shown
    bool panning_ = false;
    QPoint panFrom_;
    long long drawn_ = 0;
};

}  // namespace qdx
