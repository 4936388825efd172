/*
 * Turns queue lookups, listings and print jobs into libcups calls, each on a CupsConnection that
 * lives for one function call. Each request follows the same order: check Usable, call libcups,
 * call Checked so that a silent scheduler shows in the status, then copy or free what libcups
 * allocated. The status functions only forward to the connection code, which keeps its own status
 * per thread, so they belong on the thread that made the request.
 */
#include "platform/qt/CupsQueues.h"

#include "platform/qt/CupsConnection.h"

#include "platform/qt/CupsLibrary.h"

#include <strings.h>

namespace qdx {

namespace {

// An option that is absent and one that is set to nothing both come back as an empty string.
std::string Option(const CupsLibrary& cups, const cups_dest_t* dest, const char* name)
{
    const char* value = cups.cupsGetOption(name, dest->num_options, dest->options);
    return value ? value : "";
}

bool IsRaw(const CupsLibrary& cups, const cups_dest_t* dest)
{
    const std::string model = Option(cups, dest, "printer-make-and-model");
    return strcasecmp(model.c_str(), "Local Raw Printer") == 0 || strcasecmp(model.c_str(), "Raw") == 0;
}

// Takes over dest: its strings are copied into the queue before the destination is freed, so the
// caller must not touch dest afterwards. Null, libcups's answer for no such queue, gives an empty
// result.
std::optional<CupsQueue> FromDest(const CupsLibrary& cups, cups_dest_t* dest)
{
    if (!dest) return std::nullopt;
    CupsQueue q;
    q.name = dest->name ? dest->name : "";
    q.makeAndModel = Option(cups, dest, "printer-make-and-model");
    q.deviceUri = UriWithoutUserInfo(Option(cups, dest, "device-uri"));
    q.raw = IsRaw(cups, dest);
    cups.cupsFreeDests(1, dest);
    return q;
}

// The queue named name, or the default one for null.
std::optional<CupsQueue> NamedQueue(const char* name, CupsConnection::Ask ask)
{
    CupsConnection connection(ask);
    if (!connection.Usable()) return std::nullopt;
    cups_dest_t* dest = connection.Cups().cupsGetNamedDest(connection.Http(), name, nullptr);
    connection.Checked();
    return FromDest(connection.Cups(), dest);
}

}  // namespace

std::vector<std::string> CupsQueueNames(std::string* defaultQueue)
{
    std::vector<std::string> names;
    if (defaultQueue) defaultQueue->clear();
    CupsConnection connection;
    if (!connection.Usable()) return names;
    const CupsLibrary& cups = connection.Cups();
    cups_dest_t* dests = nullptr;
    const int count = cups.cupsGetDests2(connection.Http(), &dests);
    connection.Checked();
    for (int i = 0; i < count; ++i) {
        std::string name = dests[i].name ? dests[i].name : "";
        // An instance "draft" of the queue "office" is listed as "office/draft", which keeps it
        // apart from the plain queue.
        if (dests[i].instance) name += std::string("/") + dests[i].instance;
        if (dests[i].is_default && defaultQueue) *defaultQueue = name;
        names.push_back(std::move(name));
    }
    cups.cupsFreeDests(count, dests);
    return names;
}

std::optional<CupsQueue> FindCupsQueue(const std::string& name, bool statusWanted)
{
    // An empty name is turned away before any connection is made, so it is not taken for the
    // default queue, which NamedQueue asks for with null.
    if (name.empty()) return std::nullopt;
    return NamedQueue(name.c_str(), statusWanted ? CupsConnection::Ask::Always : CupsConnection::Ask::WhenAnswerable);
}

std::optional<CupsQueue> DefaultCupsQueue() { return NamedQueue(nullptr, CupsConnection::Ask::WhenAnswerable); }

int SubmitCupsJob(const std::string& queue, const std::string& file, const std::string& title,
                  const CupsJobOptions& options)
{
    CupsConnection connection(CupsConnection::Ask::Always);
    if (!connection.Usable()) return 0;
    const CupsLibrary& cups = connection.Cups();
    int count = 0;
    cups_option_t* list = nullptr;
    // cupsAddOption may move the list and returns its new length, so both are carried from call to
    // call. Three collated portrait copies give media, copies, Collate and sides, a count of 4; a
    // single copy sends neither copies nor Collate.
    count = cups.cupsAddOption("media", options.media.c_str(), count, &list);
    if (options.copies > 1) {
        count = cups.cupsAddOption("copies", std::to_string(options.copies).c_str(), count, &list);
        if (options.collate) count = cups.cupsAddOption("Collate", "True", count, &list);
    }
    count = cups.cupsAddOption("sides", options.sides.c_str(), count, &list);
    // Sent beside a landscape page as printer dialogs do; the scheduler turns it onto the sheet.
    if (options.landscape) count = cups.cupsAddOption("landscape", "", count, &list);
    const int job = cups.cupsPrintFile2(connection.Http(), queue.c_str(), file.c_str(), title.c_str(), count, list);
    connection.Checked();
    cups.cupsFreeOptions(count, list);
    return job;
}

std::string CupsSchedulerSilence() { return CupsConnectionSilence(); }

int CupsLastStatus() { return CupsConnectionStatus(); }

std::string CupsLastStatusText() { return CupsConnectionStatusText(); }

std::string UriWithoutUserInfo(const std::string& uri)
{
    const std::size_t scheme = uri.find("://");
    if (scheme == std::string::npos) return uri;
    const std::size_t start = scheme + 3;
    const std::size_t end = uri.find_first_of("/?#", start);
    const std::size_t at = uri.rfind('@', end == std::string::npos ? std::string::npos : end);
    if (at == std::string::npos || at < start) return uri;
    return uri.substr(0, start) + uri.substr(at + 1);
}

}  // namespace qdx
