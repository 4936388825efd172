// The widgets of the preview window that pass their events on: the window itself (close,
// resize, activation, key preview, leaving the page edit) and the page box (paint, mouse).
// They know nothing of the component; the preview window receives the events through
// PreviewEvents and detaches before the widgets go away.
#pragma once

#include <QPointer>
#include <QWidget>

class QLineEdit;
class QPainter;

namespace qdx {

class PreviewEvents {
public:
    virtual ~PreviewEvents() = default;
    // The window is asked to close; the handler accepts or ignores the event.
    virtual void FormClosing(QCloseEvent& event) = 0;
    virtual void FormResized() = 0;
    virtual void FormActivated() = 0;
    // Any key pressed in the window, before the focused control sees it.
    virtual void KeyPreview(const QKeyEvent& event) = 0;
    // Focus left the page edit for another control.
    virtual void PageEditLeft() = 0;
    virtual void PagePaint(QPainter& painter, const QRegion& exposed) = 0;
    virtual void PageMouseDown(Qt::MouseButton button, QPoint position) = 0;
    virtual void PageMouseMove(QPoint position) = 0;
    virtual void PageMouseUp(Qt::MouseButton button, QPoint position) = 0;
    // Ctrl with the wheel over the window: steps > 0 zoom in, < 0 out.
    virtual void PageWheelZoom(int steps) = 0;
    // A local file dropped on the window.
    virtual void FileDropped(const std::string& fileName) = 0;
    virtual bool AcceptsDrops() const = 0;
};

class PreviewForm : public QWidget {
    Q_OBJECT
public:
    PreviewForm();
    ~PreviewForm() override;
    // Null detaches the window from its handler.
    void SetEvents(PreviewEvents* events) { events_ = events; }
    void WatchPageEdit(QLineEdit* edit);

protected:
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool IsFirstDelivery(QObject* receiver, QEvent* event);

    PreviewEvents* events_ = nullptr;
    QPointer<QLineEdit> pageEdit_;
    // A key press that no control accepts is offered to each parent in turn; the key preview
    // takes it once, at its first receiver.
    const QEvent* lastKey_ = nullptr;
    QPointer<QWidget> lastKeyReceiver_;
    int wheelRest_ = 0;  // eighths of a degree short of a whole wheel step
};

// The neutral ground around the page: a grey a little darker than the window, in a light
// theme and in a dark one.
QColor PageGroundColor(const QPalette& palette);
// A white page at page with a soft shadow round it, on the ground.
void PaintPageShadow(QPainter& painter, const QRect& page, const QPalette& palette);

// The scrolled area under the page: the ground with a soft shadow around the page, which
// stays white in any theme.
// It fills the visible area at least, with the page box in its middle and margin pixels at
// least around it.
class PageHolder : public QWidget {
    Q_OBJECT
public:
    PageHolder(QWidget* pageBox, int margin);
    // The area the holder is shown in; its resizes place the page anew.
    void Watch(QWidget* viewport);
    // Sizes the holder and places the page box for the box's size and the visible area.
    void Relayout();
    // The white page inside the holder (the page box without its shadow strips).
    QRect PageRect() const;

protected:
    void paintEvent(QPaintEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* pageBox_;
    QPointer<QWidget> viewport_;
    int margin_;
};

class PageBox : public QWidget {
    Q_OBJECT
public:
    explicit PageBox(QWidget* parent);
    void SetEvents(PreviewEvents* events) { events_ = events; }

protected:
    void paintEvent(QPaintEvent* event) override;
    // The page shows no focus: gaining or losing it (each activation of the window) repaints
    // nothing, where QWidget would replay the whole page.
    void focusInEvent(QFocusEvent*) override {}
    void focusOutEvent(QFocusEvent*) override {}
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    PreviewEvents* events_ = nullptr;
};

}  // namespace qdx
