// Replaying a loaded report's pages onto a device context without a display, at a chosen
// resolution, as the preview shows them.
#pragma once

#include "device/TextDevice.h"
#include "session/ReportSession.h"

#include <QImage>

#include <functional>
#include <vector>

namespace qdx::cli {

// The texts of pages from..to, placed at the printer's own resolution.
std::vector<std::vector<PlacedText>> CollectText(ReportSession& session, int from, int to);
// The same, each page handed to take as soon as it is read and then forgotten, so that a long
// report is never held whole.
void ForEachPageText(ReportSession& session, int from, int to,
                     const std::function<void(const std::vector<PlacedText>& texts)>& take);

// Page 1 with its longer side size pixels, without the shadow.
QImage Thumbnail(ReportSession& session, int size);

}  // namespace qdx::cli
