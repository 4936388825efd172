#include "cli/drawing/DrawingSession.h"

#include "cli/Language.h"
#include "cli/drawing/DrawingCommands.h"
#include "platform/qt/QtBitmapSource.h"
#include "platform/qt/QtPrintSpooler.h"
#include "session/qt/HeadlessApplication.h"
#include "session/qt/QtExports.h"

namespace qdx::cli {

namespace {

// Qt's application comes before the spooler and the pictures that use it.
struct HeadlessStart {
    HeadlessStart()
    {
        StartHeadlessApplication();
        KeepMessageLanguage();
    }
};

}  // namespace

struct DrawingSession::Services : HeadlessStart {
    explicit Services(Printers printers)
    {
        // Without the built-in printer the queues are the only ones to lay pages out on.
        spooler.SetQueuesAsked(printers == Printers::Queues || !spooler.PdfPrinterEnabled());
    }
    QtPrintSpooler spooler;
    QtBitmapSource bitmaps;
};

DrawingSession::DrawingSession(Printers printers)
    : services_(std::make_unique<Services>(printers)), command_(&services_->spooler, &services_->bitmaps)
{
    AddQtExportFormats(command_.Session(), services_->spooler);
    command_.Session().AddExportFormat("txt", [](ReportSession& session, const ExportRequest& request, int from,
                                                 int to) { ExportText(session, request.output, from, to); });
}

DrawingSession::~DrawingSession() = default;

QtPrintSpooler& DrawingSession::Spooler() { return services_->spooler; }

}  // namespace qdx::cli
