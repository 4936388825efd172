#include "preview/PreviewWidgets.h"

#include <QApplication>
#include <QCloseEvent>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>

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
    case QEvent::KeyRelease: lastKey_ = nullptr; break;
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

void PageBox::mousePressEvent(QMouseEvent* event)
{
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
