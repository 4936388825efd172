/*
 * Runs one report after another through a single print component wired to test doubles. StartJob
 * begins a placeholder job or takes over the one the last FinishInput kept; Load puts a report
 * into it, the replay methods draw or export its pages, and FinishInput keeps the job or hands it
 * to StopJob. Which path is taken hangs on the started, kept and archive flags and on the
 * placeholder store's file name. The session and the preview are given addresses of the doubles
 * and the canvas, so these are reset by assignment in place.
 */
#include "fuzz/Viewer.h"

#include "engine/DocumentFile.h"
#include "engine/HeadlessPreview.h"
#include "platform/Errors.h"
#include "render/PrinterSetup.h"

#include <algorithm>
#include <filesystem>

namespace qdx::fuzz {

// Only the text between the first and second separators of the first line counts. A second field
// "3AT" gives zoom 3, adjusted spacing and a text-only printer; "A3" leaves the zoom at 1, since
// the digit must come first, while the capitals may stand anywhere. Without a separator the
// defaults hold.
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
    options.ibmMatrix = field.find('I') != std::string_view::npos;
    return options;
}

// ---- Canvas -------------------------------------------------------------------------------

void Canvas::TextOut(int x, int y, const std::string& text)
{
    ++drawingCalls;
    RecordingDeviceContext::TextOut(x, y, text);
}

void Canvas::ExtTextOut(int x, int y, unsigned options, const Rect* rect, const std::string& text,
                        const std::vector<int>* advances)
{
    ++drawingCalls;
    RecordingDeviceContext::ExtTextOut(x, y, options, rect, text, advances);
}

void Canvas::MoveTo(int x, int y)
{
    ++drawingCalls;
    RecordingDeviceContext::MoveTo(x, y);
}

void Canvas::LineTo(int x, int y)
{
    ++drawingCalls;
    RecordingDeviceContext::LineTo(x, y);
}

void Canvas::Rectangle(int left, int top, int right, int bottom)
{
    ++drawingCalls;
    RecordingDeviceContext::Rectangle(left, top, right, bottom);
}

void Canvas::FillRect(const Rect& rect, Color color)
{
    ++drawingCalls;
    RecordingDeviceContext::FillRect(rect, color);
}

void Canvas::StretchBitmap(int x, int y, int width, int height, const Bitmap& bitmap)
{
    ++drawingCalls;
    RecordingDeviceContext::StretchBitmap(x, y, width, height, bitmap);
}

// ---- Viewer -------------------------------------------------------------------------------

// What an input may change that BeginJob does not set afresh.
struct Viewer::Initial {
    TQDXPrintProperties props;
    GeometryState geometry;
    TQDXPrintFont style;
    TOutputMode mode = omCapture;
    int dialogCopies = 1;
    bool dialogCollate = true;
};

namespace {

void SetUpDoubles(::qdx::testing::FakePrintSpooler& spooler, ::qdx::testing::FakeSystemServices& system,
                  ::qdx::testing::FakeBitmapSource& bitmaps, bool textOnlyPrinter)
{
    // Assigning a fresh double drops whatever the last input left in it before the fixed printer
    // is described.
    spooler = {};
    spooler.printers[0].name = "Laser";
    spooler.printers[0].entry = "Laser on lpt1:";
    if (textOnlyPrinter) spooler.printers[0].caps.technology = DT_CHARSTREAM;
    system = {};
    system.programFile = "/opt/qdxrel/bin/qdxrel";
    // The sizes include the extremes an image can have: 0 x 0, a single pixel and 30000 x 20000.
    bitmaps.sizes = {{"LOGO", {200, 100}},
                     {"GNRE1", {1800, 400}},
                     {"BARRA", {1, 1}},
                     {"TESOURA", {0, 0}},
                     {"BRASIL", {30000, 20000}}};
}

}  // namespace

Viewer::Viewer()
{
    SetUpDoubles(spooler_, system_, bitmaps_, false);
    PrintPlugServices s;
    s.spooler = &spooler_;
    s.dialogs = &dialogs_;
    s.system = &system_;
    s.bitmaps = &bitmaps_;
    session_ = std::make_unique<ReportSession>(s);
    plug_ = &session_->Plug();
    // The snapshot has to be taken before any job runs, because StartJob copies it back for later
    // inputs.
    const RenderState& r = plug_->Render();
    initial_ = std::make_unique<Initial>(Initial{r.props, r.geometry, r.FCurrentStyle, plug_->OutputMode(),
                                                 r.printer.dialogCopies, r.printer.dialogCollate});
}

// Defaulted here because the unique_ptr member needs the complete Initial to delete it.
Viewer::~Viewer() = default;

Viewer& Viewer::Shared()
{
    static Viewer viewer;
    return viewer;
}

void Viewer::StartJob(const ViewerOptions& options)
{
    if (jobKept_ && options == keptOptions_) {
        // A kept job is used up by one start; FinishInput has to keep it again.
        jobKept_ = false;
        jobStarted_ = true;
        dialogs_ = startDialogs_;
        // A new Canvas turns recording off, so the caller's choice is carried across the reset.
        const bool recording = canvas_.recording;
        canvas_ = Canvas();
        canvas_.recording = recording;
        return;
    }
    // The old job is ended while the doubles still hold its state, and its flags are cleared, so
    // an exception further down leaves no job marked as started.
    StopJob();
    SetUpDoubles(spooler_, system_, bitmaps_, options.textOnlyPrinter);
    dialogs_ = {};
    const bool recording = canvas_.recording;
    canvas_ = Canvas();
    canvas_.recording = recording;

    RenderState& r = plug_->Render();
    r.props = initial_->props;
    r.geometry = initial_->geometry;
    r.FCurrentStyle = initial_->style;
    plug_->SetOutputMode(initial_->mode);
    r.FOutputDC = nullptr;
    r.text = {};
    r.shapes = {};
    r.printer.FDriverNote.clear();
    r.printer.FDocName.clear();
    r.printer.dialogCopies = initial_->dialogCopies;
    r.printer.dialogCollate = initial_->dialogCollate;
    plug_->SetCurrentPage(1);

    plug_->SetFatorVisualizacao(options.zoomLevel);
    plug_->SetAjusteHorizontal(options.adjustSpacing);
    plug_->SetMatricial(options.ibmMatrix ? qdxIBM : qdxEPSON);
    session_->StartPreviewJob();
    if (auto* preview = dynamic_cast<HeadlessPreview*>(plug_->Preview())) preview->canvas = &canvas_;
    // ReportLoaded compares against this name to tell a loaded report from the placeholder.
    placeholderStore_ = plug_->Store().FileName();
    startDialogs_ = dialogs_;
    keptOptions_ = options;
    jobStarted_ = true;
}

std::vector<std::string> Viewer::FinishInput()
{
    // A refused load leaves the component as it was; one that put its report in place, or any
    // other input, leaves a job that only a new start makes first again.
    if (jobStarted_ && !archiveLoaded_ && !ReportLoaded() && plug_->Store().IsOpen()) {
        jobStarted_ = false;
        jobKept_ = true;
        return {placeholderStore_};
    }
    StopJob();
    return {};
}

// An open store alone proves nothing, since the placeholder has one too; only a different file
// name shows that a report took its place.
bool Viewer::ReportLoaded() { return plug_->Store().IsOpen() && plug_->Store().FileName() != placeholderStore_; }

void Viewer::StopJob()
{
    jobStarted_ = false;
    jobKept_ = false;
    // A failure to close the preview must not keep the printer from being released or the archive
    // folder from being removed.
    try {
        plug_->ClosePreview();
    } catch (const Exception&) {
    }
    // Releasing the printer without keeping the job lets the report and its item store go.
    ReleasePrinter(plug_->Render(), false);
    // The folder of the last loaded archive stays with the component until its next load.
    if (!archiveLoaded_) return;
    archiveLoaded_ = false;
    std::error_code ec;
    // Searching backwards from position 0 can match only at the start, so this is a prefix test
    // and other names in the directory stay.
    for (const auto& e : std::filesystem::directory_iterator(plug_->TempDir(), ec))
        if (e.path().filename().string().rfind("klv", 0) == 0) std::filesystem::remove_all(e.path(), ec);
}

void Viewer::Load(OpenedReport& report)
{
    // Set before the load, so that a load that throws still gets its folder removed; a plain
    // document loaded later does not clear it.
    archiveLoaded_ = archiveLoaded_ || !report.IsPlainDocument();
    session_->Load(report);
}

void Viewer::ReplayAllPages(int& pagesShown, long long& drawingCalls)
{
    TQDXPrintPlug& plug = *plug_;
    const int pages = std::min(plug.PageCount(), PagesWithinBudget());
    for (int n = 1; n <= pages; ++n) {
        plug.SetCurrentPage(n);
        canvas_.drawingCalls = 0;
        try {
            plug.ShowPage(n);
            ++pagesShown;
        } catch (const Exception&) {
        }
        // Added after the catch, so calls a page made before it failed count as well, though the
        // page does not.
        drawingCalls += canvas_.drawingCalls;
    }
}

// A page index entry is the page's last record, counted from 0. With entries 9 and 24, page 1
// costs 10 records and page 2, from 10 to 24, costs 15. The budget is tested before a page is
// charged, so the page that overruns it is still included: a first page of 30000 records gives 1.
int Viewer::PagesWithinBudget()
{
    TQDXPrintPlug& plug = *plug_;
    const long long records = plug.Store().IsOpen() ? plug.Store().RecordCount() : 0;
    long long budget = kReplayBudget;
    const int pages = plug.PageCount();
    int n = 0;
    while (n < pages && budget > 0) {
        const long long last = plug.PageIndex()[static_cast<std::size_t>(n)];
        const long long first =
            n == 0 ? 0 : static_cast<long long>(plug.PageIndex()[static_cast<std::size_t>(n) - 1]) + 1;
        // The replay stops at the store's end; charge at least one for every page.
        budget -= std::max(1LL, std::min(last, records - 1) - first + 1);
        // As each page costs at least one, the loop ends after at most kReplayBudget pages, even
        // if their ranges are empty or run backwards.
        ++n;
    }
    return n;
}

void Viewer::ReplayOntoExports(Result& result)
{
    TQDXPrintPlug& plug = *plug_;
    const int pages = PagesWithinBudget();
    if (pages == 0) return;
    // Each output has its own try, so one failing does not stop the next, and its result is set
    // only after the call returns.
    try {
        plug.ExportRtf(rtfFile, 1, pages);
        result.rtfPages = pages;
    } catch (const Exception&) {
    }
    try {
        plug.SpoolMatrix(matrixFile);
        result.rawPrintout = true;
    } catch (const Exception&) {
    }
    // A print from the preview in ModoMatricial goes to the character grid.
    plug.SetModoMatricial(true);
    try {
        plug.PrintPages("", 1, pages, 1, true);
        result.gridPages = pages;
    } catch (const Exception&) {
    }
    // Reached after a caught failure too, so later prints do not stay on the character grid.
    plug.SetModoMatricial(false);
}

}  // namespace qdx::fuzz
