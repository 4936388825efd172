#include "preview/PreviewWidgets.h"

#include "render/PageShadow.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFile>
#include <QMimeData>
#include <QUrl>
#include <QWheelEvent>

#include <QFocusEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <algorithm>

namespace qdx {

PreviewForm::PreviewForm() : QWidget(nullptr, Qt::Window)
{
    // Closing the preview never ends the application by itself; its owner decides.
    setAttribute(Qt::WA_QuitOnClose, false);
    // Key preview and leaving the page edit: the window sees the events of its controls
    // before they do.
    qApp->installEventFilter(this);
}

PreviewForm::~PreviewForm() { qApp->removeEventFilter(this); }

void PreviewForm::WatchPageEdit(QLineEdit* edit) { pageEdit_ = edit; }

void PreviewForm::closeEvent(QCloseEvent* event)
{
    if (events_)
        events_->FormClosing(*event);
    else
        event->accept();
}

void PreviewForm::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    if (events_) events_->FormResized();
}

namespace {

// The one local file of a drag, else an empty name.
QString DroppedFile(const QMimeData* data)
{
    if (!data || !data->hasUrls() || data->urls().size() != 1) return {};
    const QUrl url = data->urls().front();
    return url.isLocalFile() ? url.toLocalFile() : QString();
}

}  // namespace

void PreviewForm::dragEnterEvent(QDragEnterEvent* event)
{
    if (events_ && events_->AcceptsDrops() && !DroppedFile(event->mimeData()).isEmpty()) event->acceptProposedAction();
}

void PreviewForm::dropEvent(QDropEvent* event)
{
    const QString file = DroppedFile(event->mimeData());
    if (!events_ || file.isEmpty()) return;
    event->acceptProposedAction();
    events_->FileDropped(QFile::encodeName(file).toStdString());
}

bool PreviewForm::event(QEvent* event)
{
    const bool result = QWidget::event(event);
    if (event->type() == QEvent::WindowActivate && events_) events_->FormActivated();
    return result;
}

bool PreviewForm::IsFirstDelivery(QObject* receiver, QEvent* event)
{
    auto* widget = static_cast<QWidget*>(receiver);
    // The same event offered again to a parent of the widget that had it.
    const bool propagated =
        event == lastKey_ && lastKeyReceiver_ && widget != lastKeyReceiver_ && widget->isAncestorOf(lastKeyReceiver_);
    lastKey_ = event;
    lastKeyReceiver_ = widget;
    return !propagated;
}

bool PreviewForm::eventFilter(QObject* watched, QEvent* event)
{
    switch (event->type()) {
    case QEvent::KeyPress:
        if (watched->isWidgetType() && static_cast<QWidget*>(watched)->window() == this &&
            IsFirstDelivery(watched, event) && events_)
            events_->KeyPreview(*static_cast<QKeyEvent*>(event));
        break;
    case QEvent::Wheel: {
        auto* wheel = static_cast<QWheelEvent*>(event);
        if (!events_ || !wheel->modifiers().testFlag(Qt::ControlModifier) || !watched->isWidgetType() ||
            static_cast<QWidget*>(watched)->window() != this)
            break;
        // One step per 15 degrees; a touchpad's small deltas add up.
        wheelRest_ += wheel->angleDelta().y();
        const int steps = wheelRest_ / QWheelEvent::DefaultDeltasPerStep;
        wheelRest_ -= steps * QWheelEvent::DefaultDeltasPerStep;
        if (steps != 0) events_->PageWheelZoom(steps);
        return true;  // Ctrl+wheel zooms; it does not scroll as well
    }
    case QEvent::KeyRelease:
        // Only a release in this window ends a press here: a key released in a box that the
        // press opened must not make the press's way up to the parents look like a new one.
        if (watched->isWidgetType() && static_cast<QWidget*>(watched)->window() == this) lastKey_ = nullptr;
        break;
    case QEvent::FocusOut:
        if (watched == pageEdit_ && events_) {
            // Leaving the window or opening a menu is not leaving the edit for another control.
            const auto reason = static_cast<QFocusEvent*>(event)->reason();
            if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason) events_->PageEditLeft();
        }
        break;
    default: break;
    }
    return false;  // keys and focus changes go on to their controls
}

PageBox::PageBox(QWidget* parent) : QWidget(parent)
{
    // The page takes the focus on a click and by Tab, so that the keys come back to it after a
    // control was used.
    setFocusPolicy(Qt::StrongFocus);
    // Everything the box shows is drawn by the page replay; no background of its own.
    setAttribute(Qt::WA_OpaquePaintEvent, false);
    setAutoFillBackground(false);
}

void PageBox::paintEvent(QPaintEvent* event)
{
    if (!events_) return;
    QPainter painter(this);
    events_->PagePaint(painter, event->region());
}

void PageBox::keyPressEvent(QKeyEvent* event)
{
    // The window's key preview has acted on the key already; the scroll area around the page
    // would scroll a second time.
    event->accept();
}

void PageBox::mousePressEvent(QMouseEvent* event)
{
    setFocus(Qt::MouseFocusReason);
    if (events_) events_->PageMouseDown(event->button(), event->position().toPoint());
    event->accept();
}

void PageBox::mouseMoveEvent(QMouseEvent* event)
{
    if (events_) events_->PageMouseMove(event->position().toPoint());
    event->accept();
}

void PageBox::mouseReleaseEvent(QMouseEvent* event)
{
    if (events_) events_->PageMouseUp(event->button(), event->position().toPoint());
    event->accept();
}

}  // namespace qdx

namespace qdx {

QColor PageGroundColor(const QPalette& palette)
{
    const QColor window = palette.color(QPalette::Window);
    return window.lightness() > 128 ? window.darker(118) : window.darker(140);
}

PageHolder::PageHolder(QWidget* pageBox, int margin) : pageBox_(pageBox), margin_(margin)
{
    pageBox_->setParent(this);
    pageBox_->move(margin_, margin_);
}

void PageHolder::Watch(QWidget* viewport)
{
    if (viewport_) viewport_->removeEventFilter(this);
    viewport_ = viewport;
    if (viewport_) viewport_->installEventFilter(this);
    Relayout();
}

void PageHolder::Relayout()
{
    const QSize box = pageBox_->size();
    const QSize needed = box + QSize(2 * margin_, 2 * margin_);
    const QSize visible = viewport_ ? viewport_->size() : QSize();
    const QSize size = needed.expandedTo(visible);
    resize(size);
    pageBox_->move(std::max(margin_, (size.width() - box.width()) / 2),
                   std::max(margin_, (size.height() - box.height()) / 2));
    update();
}

QRect PageHolder::PageRect() const
{
    return QRect(pageBox_->pos(), pageBox_->size() - QSize(kPageShadowPixels, kPageShadowPixels));
}

bool PageHolder::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == viewport_ && event->type() == QEvent::Resize) Relayout();
    return false;
}

void PageHolder::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), PageGroundColor(palette()));
    PaintPageShadow(painter, PageRect(), palette());
}

void PaintPageShadow(QPainter& painter, const QRect& page, const QPalette& palette)
{
    if (page.isEmpty()) return;
    // A soft shadow: rings fading outwards, offset down; deeper on a dark ground, where a
    // light one would not show.
    QColor shadow(Qt::black);
    const bool dark = palette.color(QPalette::Window).lightness() <= 128;
    constexpr int kRings = 6;
    for (int i = kRings; i >= 1; --i) {
        shadow.setAlpha((dark ? 150 : 70) * (kRings + 1 - i) / (kRings + 1) / kRings * 2);
        painter.setPen(Qt::NoPen);
        painter.setBrush(shadow);
        painter.drawRoundedRect(QRectF(page.translated(0, 2)).adjusted(-i, -i + 1, i, i), i, i);
    }
    painter.fillRect(page, Qt::white);
}

}  // namespace qdx
