// qdx export and qdx print: the outputs of the viewer, without a display.
#include "cli/CommandSession.h"
#include "cli/Options.h"
#include "cli/PasswordPrompt.h"
#include "cli/Progress.h"
#include "cli/RawPrint.h"
#include "platform/Limits.h"
#include "platform/qt/CupsQueues.h"
#include "platform/qt/QtFonts.h"
#include "platform/qt/QtPrintSpooler.h"

#include <cstdio>
#include <functional>
#include <optional>

namespace qdx::cli {

namespace {

// The page range of --pages; nothing for every page.
std::optional<std::pair<int, int>> PageRangeOption(const Options& o, const ReportSession& session)
{
    // Called once the report is open, because the page count is the upper bound that
    // ParsePageRange starts from.
    const auto pages = o.Value("--pages");
    if (!pages) return std::nullopt;
    int from = 1;
    int to = session.PageCount();
    ParsePageRange(*pages, from, to);
    return std::pair{from, to};
}

// Shows the pages done while long work runs; the line goes when this does.
class ProgressLine {
public:
    // The handler keeps a pointer to this object, which must outlive every call of it.
    std::function<void(int, int)> Handler()
    {
        return [this](int done, int total) {
            // The total is known only at the first call, so the line is made then. Work that
            // reports no page shows nothing, and later totals are ignored.
            if (!progress_) progress_.emplace(total);
            progress_->PageDone(done);
        };
    }

private:
    std::optional<PageProgress> progress_;
};

}  // namespace

// The format, output and resolution are checked before the session is made, so a mistyped command
// fails without opening the report. The printer is chosen before Open and the pages after it,
// since a range needs the page count.
int CmdExport(const Args& args)
{
    Options o = ParseOptions(args, {"--format", "-o", "--pages", "--printer", "--dpi"}, {"--password-stdin"});
    if (o.positional.size() != 1 || !o.Value("--format") || !o.Value("-o"))
        return Fail(
            "usage: qdx export FILE --format rtf|epson|ibm|pdf|png|txt -o OUT [--pages A-B] [--printer NAME] [--dpi "
            "N]");
    // Without --dpi the resolution is 150; both limits are themselves accepted.
    const int dpi = o.IntValue("--dpi").value_or(150);
    if (dpi < kMinExportDpi || dpi > kMaxExportDpi)
        return Fail("--dpi needs a number from " + std::to_string(kMinExportDpi) + " to " +
                    std::to_string(kMaxExportDpi));
    const std::string format = *o.Value("--format");
    if (format != "rtf" && format != "epson" && format != "ibm" && format != "pdf" && format != "png" &&
        format != "txt")
        return Fail("unknown format '" + format + "': rtf, epson, ibm, pdf, png or txt");

    const auto printer = o.Value("--printer");
    CommandSession command(printer && *printer != kPdfPrinterName ? CommandSession::Printers::Queues
                                                                  : CommandSession::Printers::BuiltIn);
    // Pictures and PDF draw text; the report opens meanwhile.
    if (format == "png" || format == "pdf") PrepareFontConfiguration();
    // Automatic selection is turned off so that the named printer is the one used, and this comes
    // before Open, which starts the preview job on it. Without --printer the session's own choice
    // stands.
    if (printer) {
        command.Plug().SetAutoSelecionarImpressora(false);
        command.Plug().SetImpressora(*printer);
    }
    command.Open(o.positional[0], PasswordSourceFor(o.Has("--password-stdin")));
    ExportRequest request;
    request.format = format;
    request.output = *o.Value("-o");
    request.pages = PageRangeOption(o, command.Session());
    request.dpi = dpi;
    // Each file is named on standard output as it is reported written, so an export that makes
    // several files gives one line for each.
    request.written = [](const std::string& file) { std::printf("%s\n", file.c_str()); };
    // Declared outside the request and alive until Export has returned, as the handler points to
    // it.
    ProgressLine progress;
    request.progress = progress.Handler();
    command.Session().Export(request);
    return 0;
}

// There are two ways out. With --format the report goes to PrintRawPrintout as epson or ibm data;
// without it the pages are drawn through session.Print. The checks on the printer's name and queue
// below belong to the second way only.
int CmdPrint(const Args& args)
{
    Options o = ParseOptions(args, {"--printer", "--pages", "--copies", "--format", "--origin"}, {"--password-stdin"});
    if (o.positional.size() != 1)
        return Fail(
            "usage: qdx print FILE [--printer NAME] [--pages A-B] [--copies N] [--origin paper|printable] [--format "
            "epson|ibm]");
    const auto format = o.Value("--format");
    if (format && *format != "epson" && *format != "ibm")
        return Fail("unknown format '" + *format + "' for print: epson or ibm");
    const std::string origin = o.Value("--origin").value_or("printable");
    if (origin != "paper" && origin != "printable") return Fail("unknown origin '" + origin + "': paper or printable");
    // An empty name stands for the default printer from here on.
    const std::string printer = o.Value("--printer").value_or("");
    const bool builtIn = printer == kPdfPrinterName;
    // A printout is laid out as its export is, on the built-in printer, and goes to its queue
    // through the scheduler unchanged.
    CommandSession command(builtIn || format ? CommandSession::Printers::BuiltIn : CommandSession::Printers::Queues);
    // Silent while its queues were listed, the scheduler leaves no queue to print on, not even
    // the default one (the built-in printer would stand in for it unasked).
    if (const std::string silence = CupsSchedulerSilence(); !silence.empty() && !builtIn)
        return Fail("Cannot print on " + (printer.empty() ? std::string("the default printer") : printer) + ": " +
                    silence);
    // Set before Open, so that the origin is already in place when the preview job starts.
    command.Spooler().SetPaperOrigin(origin == "paper");
    // Raw printouts skip the font preparation, which serves the drawn ones.
    if (!format) PrepareFontConfiguration();
    command.Open(o.positional[0], PasswordSourceFor(o.Has("--password-stdin")));
    ReportSession& session = command.Session();
    if (format) {
        const int copies = o.IntValue("--copies").value_or(1);
        // The default is one copy; 0 and negative numbers are refused before anything is sent.
        if (copies < 1) return Fail("--copies needs a number of at least 1");
        return PrintRawPrintout(command, *format, printer, PageRangeOption(o, session), copies);
    }
    PrintRequest request;
    // Without --pages the range is empty and PagesOf is left to give the whole report.
    request.pages = session.PagesOf(PageRangeOption(o, session));
    request.copies = o.IntValue("--copies").value_or(1);
    if (request.copies < 1) return Fail("--copies needs a number of at least 1");
    request.printerEntry = printer;
    // A printer that was asked for must match an entry of the list exactly, or the command stops
    // here instead of printing elsewhere. The default printer is not looked up.
    if (!request.printerEntry.empty()) {
        bool listed = false;
        for (const auto& entry : command.Spooler().PrinterList()) listed |= entry == request.printerEntry;
        if (!listed) return Fail("Impossível inicializar impressora");
    }
    // With no name given, the queue to check is the printer the plug holds after Open.
    const std::string queue = request.printerEntry.empty() ? command.Plug().Impressora() : request.printerEntry;
    // A value here is the reason for refusing the queue, and it is reported before any page is
    // printed.
    if (auto refusal = RawQueueRefusal(command, queue)) return Fail(*refusal);
    {
        // The progress line goes before the file is named.
        ProgressLine progress;
        // The request still holds this handler after the block, when progress is gone, so it must
        // not be used for another print.
        request.progress = progress.Handler();
        session.Print(request);
    }
    QtPrintSpooler& spooler = command.Spooler();
    // The count is read after printing and only gives a warning: with 1 it says "1 item falls",
    // with 3 "3 items fall", and the exit status is still 0.
    if (const int outside = spooler.ItemsOutsidePrintableArea(); outside > 0)
        std::fprintf(stderr, "qdx: %d %s outside the printable area of %s\n", outside,
                     outside == 1 ? "item falls" : "items fall", command.Plug().Impressora().c_str());
    // The built-in printer writes a file: say where.
    if (spooler.IsPdfPrinter(command.Plug().Impressora()) && !spooler.LastPdfFile().empty())
        std::printf("%s\n", spooler.LastPdfFile().c_str());
    return 0;
}

}  // namespace qdx::cli
