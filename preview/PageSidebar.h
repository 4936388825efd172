// The page sidebar: a column of page thumbnails beside the page area. A thumbnail is drawn when
// it first comes into view and kept; a click turns to its page; the page shown is marked.
#pragma once

#include <QAbstractScrollArea>
#include <QCache>
#include <QImage>

#include <functional>

namespace qdx {

class PageSidebar : public QAbstractScrollArea {
    Q_OBJECT
public:
    // Draws page onto image, which is white and of the thumbnail's size; false when no page can
    // be drawn now (the thumbnail is tried again at the next paint).
    using ThumbnailPainter = std::function<bool(QImage& image, int page)>;

    explicit PageSidebar(QWidget* parent);
    void SetThumbnailPainter(ThumbnailPainter painter) { painter_ = std::move(painter); }

    // A report of count pages, each width wide and height high in any unit: the thumbnails kept
    // are forgotten.
    void SetPages(int count, double width, double height);
    // Marks page and scrolls it into view.
    void MarkPage(int page);
    int MarkedPage() const { return marked_; }
    // Where page's thumbnail lies in the viewport.
    QRect ThumbnailRect(int page) const;

    // Thumbnails drawn since the pages were set, and how many are kept.
    int ThumbnailsDrawn() const { return drawn_; }
    int ThumbnailsKept() const { return cache_.count(); }

signals:
    void PageClicked(int page);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    int Pitch() const;
    void UpdateRange();
    const QImage* Thumbnail(int page);

    ThumbnailPainter painter_;
    int count_ = 0;
    QSize thumb_;
    int marked_ = 0;
    int drawn_ = 0;
    QCache<int, QImage> cache_;
};

}  // namespace qdx
