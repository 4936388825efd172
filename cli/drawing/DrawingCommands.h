// What the drawing part's commands share.
#pragma once

#include <string>

namespace qdx {
class ReportSession;
}

namespace qdx::cli {

// Writes the pages' text, as qdx text prints it, to the file out.
void ExportText(ReportSession& session, const std::string& out, int from, int to);

}  // namespace qdx::cli
