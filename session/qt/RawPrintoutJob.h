// The raw dot-matrix printout sent to a CUPS queue as it is written to a file: the bytes of the
// printout unchanged, as a raw job, for a dot-matrix printer behind a queue without a driver.
#pragma once

#include "engine/TQDXPrintPlug.h"

#include <string>

namespace qdx {

// Writes the printout of pages from..to (checked by the caller) for printer (qdxEPSON or
// qdxIBM) into a file of the process's own, sends it to queue (copies times) and removes it;
// Matricial is as it was before. Returns the job's id; raises EInOutError naming the queue and the scheduler's
// reason when the job is refused.
int SendRawPrintout(TQDXPrintPlug& plug, TQDXPrintMatrix printer, const std::string& queue, int from, int to,
                    int copies = 1);

class ReportSession;
// The same for the session's report.
int SendRawPrintout(ReportSession& session, TQDXPrintMatrix printer, const std::string& queue, int from, int to,
                    int copies = 1);

}  // namespace qdx
