#include "fuzz/Viewer.h"

#include "engine/DocumentFile.h"
#include "engine/HeadlessPreview.h"
#include "platform/Errors.h"
#include "session/ReportSession.h"

#include <algorithm>

namespace qdx::fuzz {

ViewerOptions DocumentOptions(std::string_view document)
{
    ViewerOptions options;
    const std::string_view header = document.substr(0, document.find_first_of("\r\n"));
    const std::size_t first = header.find(kFieldSeparator);
    if (first == std::string_view::npos) return options;
    std::string_view field = header.substr(first + 1);
    field = field.substr(0, field.find(kFieldSeparator));
    if (!field.empty() && field[0] >= '0' && field[0] <= '4') options.zoomLevel = field[0] - '0';
    options.adjustSpacing = field.find('A') != std::string_view::npos;
    options.textOnlyPrinter = field.find('T') != std::string_view::npos;
    return options;
}

Viewer::Viewer(const ViewerOptions& options)
{
    spooler_.printers[0].name = "Laser";
    spooler_.printers[0].entry = "Laser on lpt1:";
    if (options.textOnlyPrinter) spooler_.printers[0].caps.technology = DT_CHARSTREAM;
    system_.programFile = "/opt/qdxrel/bin/qdxrel";
    bitmaps_.sizes = {{"LOGO", {200, 100}},
                      {"GNRE1", {1800, 400}},
                      {"BARRA", {1, 1}},
                      {"TESOURA", {0, 0}},
                      {"BRASIL", {30000, 20000}}};
    PrintPlugServices s;
    s.spooler = &spooler_;
    s.dialogs = &dialogs_;
    s.system = &system_;
    s.bitmaps = &bitmaps_;
    plug_ = std::make_unique<TQDXPrintPlug>(s);
    plug_->SetFatorVisualizacao(options.zoomLevel);
    plug_->SetAjusteHorizontal(options.adjustSpacing);
}

Viewer::~Viewer() = default;

void Viewer::StartJob()
{
    ReportSession::StartPreviewJob(*plug_);
    if (auto* preview = dynamic_cast<HeadlessPreview*>(plug_->Preview())) preview->canvas = &canvas_;
}

void Viewer::ReplayAllPages(int& pagesShown, long long& drawingCalls)
{
    TQDXPrintPlug& plug = *plug_;
    const long long records = plug.Store().RecordCount();
    long long budget = kReplayBudget;
    const int pages = plug.PageCount();
    for (int n = 1; n <= pages && budget > 0; ++n) {
        const long long last = plug.PageIndex()[n - 1];
        const long long first = n == 1 ? 0 : static_cast<long long>(plug.PageIndex()[n - 2]) + 1;
        // The replay stops at the store's end; charge at least one for every page.
        budget -= std::max(1LL, std::min(last, records - 1) - first + 1);
        plug.SetCurrentPage(n);
        try {
            plug.ShowPage(n);
            ++pagesShown;
        } catch (const Exception&) {
        }
        drawingCalls += static_cast<long long>(canvas_.Drawing().size());
        canvas_.Clear();
    }
}

}  // namespace qdx::fuzz
