// Replaying a loaded report's pages onto a device context without a display, at a chosen
// resolution, as the preview shows them.
#pragma once

#include "device/TextDevice.h"
#include "session/ReportSession.h"

#include <QImage>

#include <functional>
#include <string>

namespace qdx::cli {

// The text of each of pages from..to in turn (PageText, the texts placed at the printer's own
// resolution), handed to take as soon as it is laid out; with printable, each text with its
// control characters shown as '?', for a terminal.
void ForEachPageText(ReportSession& session, int from, int to, const std::function<void(const std::string&)>& take,
                     bool printable = false);

// Page 1 with its longer side size pixels, without the shadow.
QImage Thumbnail(ReportSession& session, int size);

}  // namespace qdx::cli
