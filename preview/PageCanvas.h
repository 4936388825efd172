// The device context a paint event of the page box draws through: the widget's painter,
// already clipped to the exposed area.
#pragma once

#include "platform/DeviceContext.h"

#include <memory>

class QPainter;
class QWidget;

namespace qdx {

std::unique_ptr<DeviceContext> MakePageCanvas(QPainter& painter, const QWidget& widget);

}  // namespace qdx
