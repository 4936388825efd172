/*
 * Wraps a paint event's painter in a device context carrying the capabilities of the widget's
 * screen.
 */
#include "preview/PageCanvas.h"

#include "platform/qt/QtDeviceContext.h"

#include <QWidget>

namespace qdx {

std::unique_ptr<DeviceContext> MakePageCanvas(QPainter& painter, const QWidget& widget)
{
    return std::make_unique<QtDeviceContext>(painter, QtDeviceCaps::Screen(widget.screen()));
}

}  // namespace qdx
