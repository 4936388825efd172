// Raw jobs: a file's bytes handed to a CUPS queue as they are, for a printer that takes its own
// command language (a dot-matrix printer behind a queue without a driver). The scheduler runs no
// filter on them: the job option "raw", so the document's format is application/vnd.cups-raw.
#pragma once

#include <string>

namespace qdx {

// Sends file to queue unfiltered as a job of copies copies titled title (UTF-8); the job's id,
// 0 when it was refused (CupsLastStatus and CupsLastStatusText tell why).
int SubmitRawCupsJob(const std::string& queue, const std::string& file, const std::string& title, int copies = 1);

}  // namespace qdx
