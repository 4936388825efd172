/*
 * Both overloads run one sequence: set the plug to the wanted printer, spool the pages to a
 * temporary file, hand that file to CUPS, then undo the setting and delete the file.
 */
#include "session/qt/RawPrintoutJob.h"

#include "platform/Cp1252.h"
#include "platform/Errors.h"
#include "platform/TempDir.h"
#include "platform/qt/CupsQueues.h"
#include "platform/qt/CupsRawJob.h"
#include "session/ReportSession.h"

#include <cstdio>

namespace qdx {

int SendRawPrintout(TQDXPrintPlug& plug, TQDXPrintMatrix printer, const std::string& queue, int from, int to,
                    int copies)
{
    const std::string file = MakeTempFile(ProcessTempDir(), "printout");
    struct Cleanup {
        TQDXPrintPlug& plug;
        TQDXPrintMatrix previous;
        const std::string& file;
        // Runs on return and on a throw alike. The earlier Matricial value is read before
        // SetMatricial(printer) replaces it, so the guard must stay above that call.
        ~Cleanup()
        {
            plug.SetMatricial(previous);
            std::remove(file.c_str());
        }
    } cleanup{plug, plug.Matricial(), file};
    plug.SetMatricial(printer);
    plug.SpoolMatrix(file, from, to);
    const int job = SubmitRawCupsJob(queue, file, Cp1252ToUtf8(plug.Titulo()), copies);
    // A job id is positive, so zero or less means the job was refused.
    if (job <= 0) throw EInOutError("Cannot print on " + queue + ": " + CupsLastStatusText());
    return job;
}

int SendRawPrintout(ReportSession& session, TQDXPrintMatrix printer, const std::string& queue, int from, int to,
                    int copies)
{
    return SendRawPrintout(session.Plug(), printer, queue, from, to, copies);
}

}  // namespace qdx
