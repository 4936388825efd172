// A report opened the way the viewer opens it, for the viewer, qdx, the fuzz targets, the
// benchmarks and the tests: the print component over the services it is given, the file opened
// once and told apart by content (archive or document), the password asked for an archive that
// has one and checked on the opened archive, a preview job with the placeholder item, then the
// report loaded from what was opened. Failures come back as
// exceptions holding the message for the person; showing them is the caller's business.
#pragma once

#include "engine/TQDXPrintPlug.h"
#include "platform/Errors.h"
#include "session/OpenedReport.h"
#include "session/Zoom.h"

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace qdx {

class HeadlessPreview;

// Told what happens to the session's report, so that a view can follow it.
class SessionObserver {
public:
    virtual ~SessionObserver() = default;
    virtual void ReportLoaded() {}
    virtual void PageChanged(int page) {}
    virtual void ZoomChanged(const Zoom& zoom) {}
};

class ReportSession;

// Makes the preview windows of a session's component: views that follow the session as its
// observers and change its page and zoom through it.
class SessionPreviewFactory {
public:
    virtual ~SessionPreviewFactory() = default;
    virtual std::unique_ptr<PreviewWindow> Create(ReportSession& session) = 0;
};

// What Export writes.
struct ExportRequest {
    // rtf, epson, ibm, matrix (the printout of Matricial's printer), and the formats added
    // (pdf, png).
    std::string format;
    // The file, or for page images its pattern; for rtf, epson, ibm and matrix, empty stands
    // for the component's own file in the private folder.
    std::string output;
    std::optional<std::pair<int, int>> pages;  // first and last page; nothing: every page
    int dpi = 150;                             // page images
    // Told each file written, as soon as it is complete.
    std::function<void(const std::string& file)> written;
    // Told the pages done and the pages to do after each page, so that long work can show how far
    // it is.
    std::function<void(int done, int total)> progress;
};

struct PrintRequest {
    std::string printerEntry;  // an entry of the printer list; empty: the component's Impressora
    std::optional<std::pair<int, int>> pages;
    int copies = 1;
    bool collate = true;
    std::function<void(int done, int total)> progress;  // as ExportRequest's
};

class ReportSession {
public:
    // The password as typed (UTF-8), or nothing when none was given; asked only for an archive
    // with a password entry.
    using PasswordSource = std::function<std::optional<std::string>()>;
    // Writes the pages from..to (already checked) of request.
    using ExportFunction = std::function<void(ReportSession&, const ExportRequest& request, int from, int to)>;

    // Services left null are the component's headless defaults. The preview windows are made by
    // previews when given, else by services.previews; without either the session's own headless
    // preview is used, whose page box RenderPage onto a device context draws in.
    explicit ReportSession(PrintPlugServices services, SessionPreviewFactory* previews = nullptr);
    ~ReportSession();
    ReportSession(const ReportSession&) = delete;
    ReportSession& operator=(const ReportSession&) = delete;

    // Raises OpenError, or the reader's own errors for a file that cannot be read.
    void Open(const std::string& fileName, const PasswordSource& askPassword);
    // The file opened once and its password, if it has one, asked for and checked on the opened
    // report: everything Open checks before anything of the shown report changes. Raises as
    // Open does.
    static std::unique_ptr<OpenedReport> OpenFile(const std::string& fileName, const PasswordSource& askPassword);
    // The preview job started and the opened report loaded into it.
    void Open(OpenedReport& report);
    // The same, OpenFile and Open, on a component the caller holds: no observer is told.
    static void OpenInto(TQDXPrintPlug& plug, const std::string& fileName, const PasswordSource& askPassword);
    // The viewer's preview job: BeginJob, the placeholder item ".", EndJob. The static form is for
    // callers that hold a component of their own.
    void StartPreviewJob();
    static void StartPreviewJob(TQDXPrintPlug& plug);
    // Loads the opened report into the preview job; raises OpenError(BadDocument).
    void Load(OpenedReport& report);

    TQDXPrintPlug& Plug() { return *plug_; }
    // Title of the loaded report (code page 1252); before, the job's Titulo.
    const std::string& Title() const { return title_; }
    int PageCount() const { return plug_->PageCount(); }
    // Raises "Página fora do intervalo" unless every page of first..last is in the report.
    void CheckPages(int first, int last) const;
    void CheckPage(int page) const { CheckPages(page, page); }
    // Pages of a request: the range checked, or every page.
    std::pair<int, int> PagesOf(const std::optional<std::pair<int, int>>& pages) const;

    // The page shown: checked and made current; the observers are told, and a view shows it.
    void GoToPage(int page);
    // The page shown: 1 once a report is loaded or printed, else as GoToPage left it.
    int CurrentPage() const { return page_; }
    Zoom CurrentZoom() const { return Zoom::Of(plug_->ZoomNumber(), plug_->ZoomLevels()); }
    // What the zoom buttons' steps start from.
    ZoomScale CurrentScale() const;
    // Applies the zoom and sizes the page area for it.
    void SetZoom(const Zoom& zoom);
    // The sheet the pages are laid out on, at the current zoom.
    using SheetLayout = TQDXPrintPlug::SheetLayout;
    SheetLayout ShownSheet() const { return plug_->ShownSheet(); }
    // The printer's pixels per inch; raises when no printer gives the page its geometry.
    long double PrinterDpi() const;
    // The zoom that shows a printer page at dpi pixels per inch; raises as PrinterDpi.
    Zoom ZoomForDpi(long double dpi) const { return Zoom::ForDpi(dpi, PrinterDpi()); }
    // The page box at the current zoom, in pixels (with the preview's shadow).
    int PageBoxWidth() const;
    int PageBoxHeight() const;
    // Makes the page box exactly width x height pixels, plus the preview's shadow, until the zoom
    // changes again: a picture of the sheet alone.
    void SetPageBoxSize(int width, int height);
    // Draws page onto device under transform (the zoom, the origin and what the output is
    // travel with the call); nothing of the session changes. Raises "Página fora do intervalo"
    // for a page out of the report.
    void RenderPage(int page, ReportDevice& device, const PageTransform& transform);
    // The transform the pages are shown under: the current zoom.
    PageTransform ShownTransform() const { return plug_->ShownTransform(); }
    // Draws page onto a device context as the preview shows it, in its page box at the current
    // zoom; the current page becomes page. Needs the session's own headless preview. A budget
    // lets it draw less than the whole page (a thumbnail).
    void RenderPage(int page, DeviceContext& device, const ReplayBudget& budget = {});

    // Writes request.format; raises Exception for a format it does not know.
    void Export(const ExportRequest& request);
    void AddExportFormat(const std::string& format, ExportFunction write);
    bool HasExportFormat(const std::string& format) const { return exports_.count(format) != 0; }
    void Print(const PrintRequest& request);

    void AddObserver(SessionObserver* observer);
    void RemoveObserver(SessionObserver* observer);

    // ---- For the viewer: its preview window ------------------------------------------------
    PreviewWindow* Preview() const { return plug_->Preview(); }
    void BringPreviewToFront() { plug_->BringPreviewToFront(); }
    // Told when the preview window has closed (the component's OnClose); null: nothing is.
    void OnPreviewClosed(std::function<void()> closed);

    // ---- For the preview window: the state it shows and the services it uses --------------
    Dialogs& DialogService() { return plug_->DialogService(); }
    PrintSpooler& SpoolerService() { return plug_->SpoolerService(); }
    void Beep() { plug_->Beep(); }
    // Screen pixels across and down, where no window tells them.
    std::pair<int, int> ScreenSize() const { return plug_->ScreenSize(); }
    // Botoes holds the print button.
    bool OffersPrinting() const { return plug_->Botoes().Contains(qdxImprimir); }
    // The printer driver's note, for the About box.
    const std::string& DriverNote() const { return plug_->DriverNote(); }
    // The preview shows pages: no print or export is replaying them.
    bool OnScreen() const { return plug_->OutputMode() == omScreen; }
    // A printer lays the pages out; without one, PrinterFailure says why, if it is known.
    bool HasPrinter() const { return plug_->HasPrinter(); }
    const std::string& PrinterFailure() const { return plug_->PrinterFailure(); }
    // A replay onto the preview's canvas is under way.
    bool Painting() const { return plug_->Painting(); }
    // A page can be drawn as the preview shows it: the preview is on the screen with a printer,
    // and no drawing is under way.
    bool CanDrawShownPage() const { return OnScreen() && !Painting() && HasPrinter(); }
    // Draws page onto device under the shown transform, unless CanDrawShownPage says no (false);
    // no paint of the page box may start meanwhile, since the drawing works on the component's
    // rendering state.
    bool DrawShownPage(int page, ReportDevice& device);
    // The preview puts each page in a page box of its own (white under the page, its shadow).
    bool ShowsPageBox() const { return plug_->PreVisualizar(); }
    // The preview window's canvas is going away: nothing draws on it any more.
    void CanvasGone(const DeviceContext* canvas) { plug_->CanvasGone(canvas); }
    // Whether the job asked the preview to fit the page width once shown; asking clears it.
    bool TakeFitWidthPending();
    bool FitWidthPending() const { return plug_->FitWidthPending(); }
    // The component's ClosePreview, which releases the window.
    void ClosePreview() { plug_->ClosePreview(); }
    // The host's OnRelease, raised as the preview window goes.
    void PreviewReleased();
    // Whether the host puts controls of its own on the toolbar (CreateObject), and asks it to.
    bool HostPlacesControls() const { return static_cast<bool>(plug_->CreateObject); }
    void PlaceHostControls(ControlOwner owner, int x, int y) { plug_->CreateObject(*plug_, owner, x, y); }
    // The printer is a dot-matrix one (Matricial), which prints no pages from the preview but
    // shows a notice.
    bool PrintsDotMatrix() const { return plug_->Matricial() != qdxNAOMATRICIAL; }
    void ShowMatrixNotice() { plug_->ShowMatrixNotice(); }
    void PreparePrintDialog(PrintDialogOptions& options) { plug_->PreparePrintDialog(options); }
    std::string CurrentPrinterEntry() const { return plug_->CurrentPrinterEntry(); }
    // The component's save dialogs of the Epson and IBM printouts.
    void SaveMatrixEpson() { plug_->SaveMatrixEpson(); }
    void SaveMatrixIBM() { plug_->SaveMatrixIBM(); }

private:
    // The preview job and the opened report loaded into plug.
    static void OpenOpened(TQDXPrintPlug& plug, OpenedReport& report);
    // The report loaded into the preview job, shown from its first page under its own title.
    void LoadShown(OpenedReport& report);
    HeadlessPreview& OwnPreview() const;
    void Notify(const std::function<void(SessionObserver&)>& tell);

    std::unique_ptr<PreviewFactory> views_;  // makes previews' windows for the component
    std::unique_ptr<PreviewFactory> ownPreviews_;
    std::unique_ptr<TQDXPrintPlug> plug_;
    std::map<std::string, ExportFunction> exports_;
    std::vector<SessionObserver*> observers_;
    int page_ = 1;
    std::string title_;
};

}  // namespace qdx
