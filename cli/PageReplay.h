// Replaying a loaded report's pages onto a device context without a display, at a chosen
// resolution, as the preview shows them.
#pragma once

#include "device/TextDevice.h"
#include "engine/TQDXPrintPlug.h"

#include <QImage>

#include <vector>

namespace qdx::cli {

// Lays the preview's page box out at dpi pixels per inch and returns its size in pixels (the
// page and the room for its shadow).
Size PreparePageBox(TQDXPrintPlug& plug, long double dpi);
// Replays page onto canvas, with the page box PreparePageBox laid out.
void ReplayPage(TQDXPrintPlug& plug, DeviceContext& canvas, int page);

// The texts of pages from..to, placed at the printer's own resolution.
std::vector<std::vector<PlacedText>> CollectText(TQDXPrintPlug& plug, int from, int to);

// Page 1 with its longer side size pixels, without the shadow.
QImage Thumbnail(TQDXPrintPlug& plug, int size);

}  // namespace qdx::cli
