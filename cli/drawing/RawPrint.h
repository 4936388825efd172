// qdx print --format epson|ibm: the raw dot-matrix printout sent to a CUPS queue unchanged; and
// the refusal of a plain print to a queue that would print a PDF's bytes as text.
#pragma once

#include "cli/drawing/DrawingSession.h"

#include <optional>
#include <string>
#include <utility>

namespace qdx::cli {

// Sends the printout of format ("epson" or "ibm") for pages (page 1 without them, as export
// writes it) to queue (empty: the report's printer); the exit status.
int PrintRawPrintout(DrawingSession& command, const std::string& format, const std::string& queue,
                     const std::optional<std::pair<int, int>>& pages, int copies);

// The message for a plain print to queue when it is a raw queue (no driver); nothing otherwise.
// The built-in PDF printer asks no scheduler.
std::optional<std::string> RawQueueRefusal(DrawingSession& command, const std::string& queue);

}  // namespace qdx::cli
