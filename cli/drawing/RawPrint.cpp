/*
 * Sends a dot-matrix printout to a CUPS queue, the default one when no name is given, and words
 * the refusal of an ordinary print to a raw queue. Both paths rule out the built-in PDF printer
 * before looking the queue up.
 */
#include "cli/drawing/RawPrint.h"

#include "cli/Commands.h"
#include "cli/Language.h"
#include "platform/qt/CupsQueues.h"
#include "platform/qt/QtPrintSpooler.h"
#include "session/qt/RawPrintoutJob.h"

namespace qdx::cli {

int PrintRawPrintout(DrawingSession& command, const std::string& format, const std::string& queue,
                     const std::optional<std::pair<int, int>>& pages, int copies)
{
    TQDXPrintPlug& plug = command.Plug();
    std::string name = queue;
    if (name.empty()) {
        const auto fallback = DefaultCupsQueue();
        if (!fallback)
            return Fail(
                Qdx::Tr("--format %1 sends the printout to a CUPS queue, and there is no default one", {format}));
        name = fallback->name;
    }
    if (command.Spooler().IsPdfPrinter(name) || !FindCupsQueue(name))
        return Fail(Qdx::Tr("--format %1 sends the printout to a CUPS queue, and '%2' is none", {format, name}));
    // Without a range the pair 1, 1 goes in: page 1, not the whole report.
    const auto [from, to] = command.Session().PagesOf(pages.value_or(std::pair{1, 1}));
    // Any format but "ibm" prints as Epson, so callers check it first.
    SendRawPrintout(plug, format == "ibm" ? qdxIBM : qdxEPSON, name, from, to, copies);
    return 0;
}

std::optional<std::string> RawQueueRefusal(DrawingSession& command, const std::string& queue)
{
    if (command.Spooler().IsPdfPrinter(queue)) return std::nullopt;
    const auto found = FindCupsQueue(queue);
    // A queue that isn't found gives no message either: an empty result doesn't prove it exists.
    if (!found || !found->raw) return std::nullopt;
    return Qdx::Tr(
        "'%1' is a raw queue (no driver): its printer would get the PDF's bytes as they are; send it a dot-matrix "
        "printout with --format epson or --format ibm",
        {queue});
}

}  // namespace qdx::cli
