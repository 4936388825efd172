/*
 * Submits a file as a raw job on a connection made for this one call, going ahead even when no
 * scheduler seems to run, so that a refusal leaves a status to read.
 */
#include "platform/qt/CupsRawJob.h"

#include "platform/qt/CupsConnection.h"
#include "platform/qt/CupsLibrary.h"

namespace qdx {

int SubmitRawCupsJob(const std::string& queue, const std::string& file, const std::string& title, int copies)
{
    CupsConnection connection(CupsConnection::Ask::Always);
    if (!connection.Usable()) return 0;
    const CupsLibrary& cups = connection.Cups();
    cups_option_t* options = nullptr;
    // libcups sends a job with this option as application/vnd.cups-raw.
    int count = cups.cupsAddOption("raw", "true", 0, &options);
    // The count returned, 1 or with several copies 2, must match the list when it is printed and
    // freed.
    if (copies > 1) count = cups.cupsAddOption("copies", std::to_string(copies).c_str(), count, &options);
    const int job = cups.cupsPrintFile2(connection.Http(), queue.c_str(), file.c_str(), title.c_str(), count, options);
    connection.Checked();
    cups.cupsFreeOptions(count, options);
    return job;
}

}  // namespace qdx
