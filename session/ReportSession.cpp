/*
 * Drives one print component through the life of a report: opening, loading, paging, zooming,
 * exporting and printing. An opened file is first checked for its password, then a placeholder job
 * starts the preview, the report is loaded over it and the observers are told. Export and Print
 * both turn their request into a checked page range with PagesOf before the component does any
 * work. The session keeps its own page number and title beside the component's state, so code that
 * moves the component must keep these in step.
 */
#include "session/ReportSession.h"

#include "device/PainterDevice.h"
#include "engine/HeadlessPreview.h"
#include "platform/Errors.h"
#include "platform/Limits.h"
#include "render/PageShadow.h"
#include "session/PasswordRule.h"

#include <algorithm>

namespace qdx {

namespace {

// Printer pixels per millimetre to pixels per inch, as the component converts them.
constexpr long double kMillimetresPerInch = 25.399982L;

// The headless preview whose page box the session draws in, kept where the session finds it.
class OwnPreviewFactory : public PreviewFactory {
public:
    // The component owns the window returned here; last only remembers its address. It can outlive
    // the window, so OwnPreview compares it with the component's current preview before using it.
    std::unique_ptr<PreviewWindow> Create(TQDXPrintPlug& component) override
    {
        auto preview = std::make_unique<HeadlessPreview>(component);
        last = preview.get();
        return preview;
    }
    HeadlessPreview* last = nullptr;
};

// The component's preview windows, made as views of the session.
class SessionViews : public PreviewFactory {
public:
    // The session is still being constructed when this runs, so only the references are stored.
    // The factory behind previews must live as long as the component may ask for a window.
    SessionViews(ReportSession& session, SessionPreviewFactory& previews) : session_(session), previews_(previews) {}
    std::unique_ptr<PreviewWindow> Create(TQDXPrintPlug&) override { return previews_.Create(session_); }

private:
    ReportSession& session_;
    SessionPreviewFactory& previews_;
};

// from and to arrive already filled in by PagesOf, even for a request without a range, so
// request.pages is tested here and not the numbers.
void ExportRtf(ReportSession& session, const ExportRequest& request, int from, int to)
{
    // Without a page range the component exports every page its own way.
    const std::string file = session.Plug().ExportRtf(request.output, request.pages ? from : 0, request.pages ? to : 0);
    if (request.written) request.written(file);
}

// Without a page range, page 1 alone, as the viewer writes it; without a printer, Matricial's.
void ExportMatrix(ReportSession& session, const ExportRequest& request, int from, int to,
                  std::optional<TQDXPrintMatrix> printer)
{
    if (printer) session.Plug().SetMatricial(*printer);
    const std::string file =
        session.Plug().SpoolMatrix(request.output, request.pages ? from : 1, request.pages ? to : 1);
    if (request.written) request.written(file);
}

}  // namespace

ReportSession::ReportSession(PrintPlugServices services, SessionPreviewFactory* previews)
{
    // A factory passed as previews wins over services.previews. ownPreviews_ is filled only when
    // neither was given, and OwnPreview relies on that to refuse sessions whose windows are made
    // elsewhere.
    if (previews) {
        views_ = std::make_unique<SessionViews>(*this, *previews);
        services.previews = views_.get();
    } else if (!services.previews) {
        ownPreviews_ = std::make_unique<OwnPreviewFactory>();
        services.previews = ownPreviews_.get();
    }
    // The component gets a plain pointer to the factory, so the factory must exist first and go
    // last; the member order in the class, with both factories before plug_, keeps this true.
    plug_ = std::make_unique<TQDXPrintPlug>(services);
    AddExportFormat("rtf", ExportRtf);
    AddExportFormat("epson", [](ReportSession& s, const ExportRequest& r, int from, int to) {
        ExportMatrix(s, r, from, to, qdxEPSON);
    });
    AddExportFormat("ibm", [](ReportSession& s, const ExportRequest& r, int from, int to) {
        ExportMatrix(s, r, from, to, qdxIBM);
    });
    AddExportFormat("matrix", [](ReportSession& s, const ExportRequest& r, int from, int to) {
        ExportMatrix(s, r, from, to, std::nullopt);
    });
}

ReportSession::~ReportSession()
{
    // The component's preview window is a view of this session and reaches the component
    // through it while the component goes, as it releases the window.
    delete plug_.get();
    // A reset() would empty plug_ before the component's destructor runs, and the calls coming
    // back through the session would meet a null pointer. Deleting through get() keeps it set;
    // releasing it now prevents a second delete.
    static_cast<void>(plug_.release());
}

void ReportSession::Open(const std::string& fileName, const PasswordSource& askPassword)
{
    // The temporary report lives until the whole call has finished, so the reference stays valid
    // during the load.
    Open(*OpenFile(fileName, askPassword));
}

std::unique_ptr<OpenedReport> ReportSession::OpenFile(const std::string& fileName, const PasswordSource& askPassword)
{
    auto report = std::make_unique<OpenedReport>(fileName);
    if (report->NeedsPassword()) {
        std::optional<std::string> typed;
        if (askPassword) typed = askPassword();
        // With no password source, or nothing typed, Authenticate is not called and the result is
        // the same WrongPassword error as for a mismatch.
        const bool matched = typed && report->Authenticate(*typed);
        if (typed) WipeSecret(*typed);
        if (!matched) throw OpenError(OpenFailure::WrongPassword, "Senha incorreta");
    }
    return report;
}

void ReportSession::Open(OpenedReport& report)
{
    // The job starts first because the report is loaded into it. If the load raises, Notify is
    // skipped, so ReportLoaded is sent only for a report that did load.
    StartPreviewJob();
    LoadShown(report);
    Notify([](SessionObserver& o) { o.ReportLoaded(); });
}

void ReportSession::OpenInto(TQDXPrintPlug& plug, const std::string& fileName, const PasswordSource& askPassword)
{
    OpenOpened(plug, *OpenFile(fileName, askPassword));
}

void ReportSession::OpenOpened(TQDXPrintPlug& plug, OpenedReport& report)
{
    StartPreviewJob(plug);
    report.LoadInto(plug);
}

void ReportSession::StartPreviewJob()
{
    // The job's preview window is titled as the job from its start.
    title_ = plug_->Titulo();
    StartPreviewJob(*plug_);
    page_ = 1;
}

void ReportSession::StartPreviewJob(TQDXPrintPlug& plug)
{
    plug.BeginJob();
    plug.WriteItem(".", 0, 0, 0);
    plug.EndJob();
}

void ReportSession::Load(OpenedReport& report)
{
    LoadShown(report);
    Notify([](SessionObserver& o) { o.ReportLoaded(); });
}

void ReportSession::LoadShown(OpenedReport& report)
{
    // The component shows the first page while it loads, and its views ask for it meanwhile; a
    // refused report leaves the shown one as it was.
    const int shown = page_;
    page_ = 1;
    try {
        report.LoadInto(*plug_);
    } catch (...) {
        // With page 5 shown, page_ is 1 during the load and 5 again after a failure. title_ needs
        // no such care, as it is assigned only after a successful load.
        page_ = shown;
        throw;
    }
    title_ = plug_->ReportTitle();
}

void ReportSession::CheckPages(int first, int last) const
{
    if (first < 1 || last > PageCount()) throw Exception("Página fora do intervalo");
}

std::pair<int, int> ReportSession::PagesOf(const std::optional<std::pair<int, int>>& pages) const
{
    const std::pair<int, int> range = pages.value_or(std::pair<int, int>{1, PageCount()});
    CheckPages(range.first, range.second);
    // Both ends count: pages 3 to 7 differ by 4 but are five pages. Hence >=, which lets through
    // exactly kMaxPagesPerExport pages and refuses one more. Print requests meet the same limit.
    if (range.second - range.first >= kMaxPagesPerExport)
        throw Exception(std::to_string(range.second - range.first + 1) + " pages are more than " +
                        std::to_string(kMaxPagesPerExport) + " at a time; choose some with --pages");
    return range;
}

void ReportSession::GoToPage(int page)
{
    // Checked before anything is assigned, so a refused page leaves both the session and the
    // component where they were.
    CheckPage(page);
    page_ = page;
    plug_->SetCurrentPage(page);
    Notify([page](SessionObserver& o) { o.PageChanged(page); });
}

ZoomScale ReportSession::CurrentScale() const
{
    // The values are matched to ZoomScale's fields by position, so a change of field order there
    // must be repeated here.
    return {plug_->ZoomNumber(), plug_->ZoomLevels(), plug_->ShownSheet().zoomDivisor, plug_->FatorVisualizacao()};
}

void ReportSession::SetZoom(const Zoom& zoom)
{
    plug_->SetZoomNumber(zoom.NumberWith(plug_->ZoomLevels()));
    if (PreviewWindow* preview = plug_->Preview()) preview->SizePageArea();
    // Read back from the component, so observers get the zoom in its normal form: a bare divisor
    // of 1.6 is reported as level 2 if that is the second level's divisor.
    const Zoom applied = CurrentZoom();
    Notify([&applied](SessionObserver& o) { o.ZoomChanged(applied); });
}

long double ReportSession::PrinterDpi() const
{
    // At 8 pixels per millimetre the result is about 203.2 pixels per inch. Refusing zero also
    // keeps ZoomForDpi from dividing by it.
    const long double scale = plug_->ShownSheet().pixelsPerMmX;
    if (scale <= 0) throw Exception("No printer geometry to lay the pages out on");
    return scale * kMillimetresPerInch;
}

int ReportSession::PageBoxWidth() const { return plug_->Preview() ? plug_->Preview()->PageBoxWidth() : 0; }

int ReportSession::PageBoxHeight() const { return plug_->Preview() ? plug_->Preview()->PageBoxHeight() : 0; }

void ReportSession::SetPageBoxSize(int width, int height)
{
    // Only the box changes, not the scale the page is drawn at, so set the zoom first and the box
    // size after it.
    HeadlessPreview& preview = OwnPreview();
    preview.pageBoxWidth = width + kPageShadowPixels;
    preview.pageBoxHeight = height + kPageShadowPixels;
}

HeadlessPreview& ReportSession::OwnPreview() const
{
    // The cast holds because the constructor puts nothing but an OwnPreviewFactory in
    // ownPreviews_.
    auto* factory = static_cast<OwnPreviewFactory*>(ownPreviews_.get());
    if (!factory || !factory->last || plug_->Preview() != factory->last)
        throw Exception("No headless preview to draw the page through");
    return *factory->last;
}

void ReportSession::RenderPage(int page, ReportDevice& device, const PageTransform& transform)
{
    plug_->RenderPage(page, device, transform);
}

void ReportSession::RenderPage(int page, DeviceContext& device, const ReplayBudget& budget)
{
    // Fetched first, so that without a headless preview this raises before the component's current
    // page moves.
    const HeadlessPreview& preview = OwnPreview();
    PainterDevice pageBox(&device, Size{preview.PageBoxWidth(), preview.PageBoxHeight()});
    plug_->SetCurrentPage(page);
    plug_->RenderPage(page, pageBox, ShownTransform(), budget);
}

void ReportSession::Export(const ExportRequest& request)
{
    // The format is looked up before the pages, so an unknown format is reported even when the
    // range is wrong too.
    const auto it = exports_.find(request.format);
    if (it == exports_.end()) throw Exception("unknown format '" + request.format + "'");
    const auto [from, to] = PagesOf(request.pages);
    it->second(*this, request, from, to);
}

void ReportSession::AddExportFormat(const std::string& format, ExportFunction write)
{
    // A name already present is replaced, including the formats the constructor adds.
    exports_[format] = std::move(write);
}

void ReportSession::Print(const PrintRequest& request)
{
    const auto [from, to] = PagesOf(request.pages);
    // The component tells each page printed; the host's own handler is back afterwards.
    struct Restore {
        TQDXPrintPlug& plug;
        // A copy taken before progress replaces the handler; the destructor puts it back on a
        // normal return and on an exception alike.
        std::function<void(int, int)> handler;
        ~Restore() { plug.OnPagePrinted = std::move(handler); }
    } restore{*plug_, plug_->OnPagePrinted};
    if (request.progress) plug_->OnPagePrinted = request.progress;
    // The preview is back on page 1 after printing, or after a failed print.
    try {
        plug_->PrintPages(request.printerEntry, from, to, request.copies, request.collate);
    } catch (...) {
        page_ = 1;
        throw;
    }
    page_ = 1;
    Notify([](SessionObserver& o) { o.PageChanged(1); });
}

bool ReportSession::DrawShownPage(int page, ReportDevice& device)
{
    // This also turns away a nested call, since Painting() is true while a drawing is under way.
    if (!CanDrawShownPage()) return false;
    plug_->SetPainting(true);
    // Clears the flag even if RenderPage raises; left set, it would make CanDrawShownPage refuse
    // every later drawing.
    struct Done {
        TQDXPrintPlug& plug;
        ~Done() { plug.SetPainting(false); }
    } done{*plug_};
    plug_->RenderPage(page, device, ShownTransform());
    return true;
}

bool ReportSession::TakeFitWidthPending()
{
    const bool pending = plug_->FitWidthPending();
    plug_->SetFitWidthPending(false);
    return pending;
}

void ReportSession::OnPreviewClosed(std::function<void()> closed)
{
    // An empty function must not be wrapped: the lambda would make OnClose look set, and calling
    // it would throw std::bad_function_call.
    if (closed)
        plug_->OnClose = [closed = std::move(closed)](TQDXPrintPlug&) { closed(); };
    else
        plug_->OnClose = nullptr;
}

void ReportSession::PreviewReleased()
{
    if (plug_->OnRelease) plug_->OnRelease(*plug_);
}

// Observers are not owned and must be removed before they are destroyed. One added twice is told
// twice, but a single RemoveObserver takes out both entries.
void ReportSession::AddObserver(SessionObserver* observer) { observers_.push_back(observer); }

void ReportSession::RemoveObserver(SessionObserver* observer)
{
    observers_.erase(std::remove(observers_.begin(), observers_.end(), observer), observers_.end());
}

void ReportSession::Notify(const std::function<void(SessionObserver&)>& tell)
{
    // An observer may go while it is told (a window closed by its reaction): it is not told again.
    const std::vector<SessionObserver*> told = observers_;
    // Walking a copy lets observers add or remove themselves while being told. The search compares
    // addresses only, so a destroyed observer that was removed is never touched; one added
    // meanwhile waits for the next event.
    for (SessionObserver* o : told)
        if (std::find(observers_.begin(), observers_.end(), o) != observers_.end()) tell(*o);
}

}  // namespace qdx
