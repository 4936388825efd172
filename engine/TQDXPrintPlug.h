// TQDXPrintPlug, the print component: published properties and events, the job lifecycle
// (BeginJob, WriteItem, NewPage, EndJob), loading and saving report documents, and page
// replay. A facade over its parts: the rendering state (render/RenderState.h), the recorded
// report (page index, style table, item store), the job writer (lifecycle, dispatcher, styles,
// trace and capture), the replayer of recorded pages and the preview window.
//
// Texts handed in and out (item texts, names, Titulo) are code page 1252 bytes; file names are
// UTF-8 paths of the file system.
#pragma once

#include "engine/ControlOwner.h"
#include "engine/ItemStore.h"
#include "engine/JobWriter.h"
#include "engine/PreviewWindow.h"
#include "engine/RecordedReport.h"
#include "engine/Replayer.h"
#include "engine/ReportData.h"
#include "render/RenderState.h"

#include <array>
#include <functional>
#include <memory>
#include <string>
#include <utility>

namespace qdx {

class TQDXPrintPlug;
class ReadOnlyFile;
class TZLBArchive;

using TNotifyEvent = std::function<void(TQDXPrintPlug& sender)>;
// Lets a host add a control to the preview toolbar: owner is the toolbar, (x, y) the place.
using TQXCreateObjectEvent = std::function<void(TQDXPrintPlug& sender, ControlOwner owner, int x, int y)>;

// Platform services the component uses. Any left null is replaced by a headless default: no
// printer, dialogs that cancel and write their messages to standard error, a preview window
// that is never shown.
struct PrintPlugServices {
    PrintSpooler* spooler = nullptr;
    BitmapSource* bitmaps = nullptr;
    Dialogs* dialogs = nullptr;
    SystemServices* system = nullptr;
    PreviewFactory* previews = nullptr;  // null: HeadlessPreview
    int screenWidth = 1920;
    int screenHeight = 1080;
};

class TQDXPrintPlug : private PageSource, private JobHost {
public:
    explicit TQDXPrintPlug(PrintPlugServices services);
    ~TQDXPrintPlug() override;
    TQDXPrintPlug(const TQDXPrintPlug&) = delete;
    TQDXPrintPlug& operator=(const TQDXPrintPlug&) = delete;

    // ---- Published properties ----------------------------------------------------------
    const std::string& Formulario() const { return R.props.Formulario; }
    void SetFormulario(const std::string& value);
    int LarguraPagina() const { return R.props.LarguraPagina; }
    void SetLarguraPagina(int value) { R.props.LarguraPagina = value; }
    int ComprimentoPagina() const { return R.props.ComprimentoPagina; }
    void SetComprimentoPagina(int value) { R.props.ComprimentoPagina = value; }
    int Orientacao() const { return R.props.Orientacao; }
    void SetOrientacao(int value);
    int MargemSuperior() const { return R.props.MargemSuperior; }
    void SetMargemSuperior(int value);
    int MargemInferior() const { return R.props.MargemInferior; }
    void SetMargemInferior(int value);
    int MargemEsquerda() const { return R.props.MargemEsquerda; }
    void SetMargemEsquerda(int value);
    int MargemNaoImprimivel() const { return R.props.MargemNaoImprimivel; }
    void SetMargemNaoImprimivel(int value);
    int MargemCabecalho() const { return R.props.MargemCabecalho; }
    void SetMargemCabecalho(int value);
    int MargemRodape() const { return R.props.MargemRodape; }
    void SetMargemRodape(int value);
    bool CorrecaoMargens() const { return R.props.CorrecaoMargens; }
    void SetCorrecaoMargens(bool value) { R.props.CorrecaoMargens = value; }
    bool PreVisualizar() const { return R.props.PreVisualizar; }
    void SetPreVisualizar(bool value) { R.props.PreVisualizar = value; }
    const std::string& Impressora() const { return R.props.Impressora; }
    void SetImpressora(const std::string& value) { R.props.Impressora = value; }
    bool AutoSelecionarImpressora() const { return R.props.AutoSelecionarImpressora; }
    void SetAutoSelecionarImpressora(bool value) { R.props.AutoSelecionarImpressora = value; }
    bool Interativo() const { return R.props.Interativo; }
    void SetInterativo(bool value) { R.props.Interativo = value; }
    TQDXPrintQuality Qualidade() const { return R.props.Qualidade; }
    void SetQualidade(TQDXPrintQuality value) { R.props.Qualidade = value; }
    const std::string& Titulo() const { return R.props.Titulo; }
    void SetTitulo(const std::string& value) { R.props.Titulo = value; }
    TQDXPrintButtonSet Botoes() const { return R.props.Botoes; }
    void SetBotoes(TQDXPrintButtonSet value) { R.props.Botoes = value; }
    int FatorVisualizacao() const { return R.props.FatorVisualizacao; }
    void SetFatorVisualizacao(int value) { R.props.FatorVisualizacao = value; }
    bool Compactado() const { return R.props.Compactado; }
    void SetCompactado(bool value);
    bool IgnorarEnter() const { return R.props.IgnorarEnter; }
    void SetIgnorarEnter(bool value) { R.props.IgnorarEnter = value; }
    bool ControlePagina() const { return R.props.ControlePagina; }
    void SetControlePagina(bool value) { R.props.ControlePagina = value; }
    bool AjusteHorizontal() const { return R.props.AjusteHorizontal; }
    void SetAjusteHorizontal(bool value) { R.props.AjusteHorizontal = value; }
    int AlturaLinha() const { return R.props.AlturaLinha; }
    void SetAlturaLinha(int value) { R.props.AlturaLinha = value; }
    const std::string& ArquivoQdt() const { return R.props.ArquivoQdt; }
    void SetArquivoQdt(const std::string& value) { R.props.ArquivoQdt = value; }
    const std::string& MascaraGrupo() const { return R.props.MascaraGrupo; }
    void SetMascaraGrupo(const std::string& value) { R.props.MascaraGrupo = value; }
    const Variant& Agrupamento() const { return R.props.Agrupamento; }
    void SetAgrupamento(const Variant& value) { R.props.Agrupamento = value; }
    TQDXPrintMatrix Matricial() const { return R.props.Matricial; }
    void SetMatricial(TQDXPrintMatrix value) { R.props.Matricial = value; }
    bool ModoMatricial() const { return R.props.ModoMatricial; }
    void SetModoMatricial(bool value) { R.props.ModoMatricial = value; }
    bool MatricialPuro() const { return R.props.MatricialPuro; }
    void SetMatricialPuro(bool value) { R.props.MatricialPuro = value; }
    TQDXPrintMatrixCharMode ModoCaracterMatricial() const { return R.props.ModoCaracterMatricial; }
    void SetModoCaracterMatricial(TQDXPrintMatrixCharMode value) { R.props.ModoCaracterMatricial = value; }
    TQDXPrintMatrixSizeMode ModoComprimentoMatricial() const { return R.props.ModoComprimentoMatricial; }
    void SetModoComprimentoMatricial(TQDXPrintMatrixSizeMode value) { R.props.ModoComprimentoMatricial = value; }
    int EntrelinhamentoMatricial() const { return R.props.EntrelinhamentoMatricial; }
    void SetEntrelinhamentoMatricial(int value) { R.props.EntrelinhamentoMatricial = value; }

    // ---- Published events ----------------------------------------------------------------
    TNotifyEvent OnHeader;
    TNotifyEvent OnBeforeFooter;
    TNotifyEvent OnFooter;
    TNotifyEvent OnPrint;
    TNotifyEvent OnClose;
    TNotifyEvent OnRelease;
    TQXCreateObjectEvent CreateObject;

    // ---- Public operations ---------------------------------------------------------------
    void BeginJob();
    void WriteItem(const std::string& text, int alignment, long double x, long double y);
    void NewPage();
    void EndJob();
    void LoadDocument(const std::string& fileName);
    void LoadArchive(const std::string& fileName);
    // As LoadDocument and LoadArchive, but a file that is no report document of a known version
    // raises EDocumentRefused (with the message LoadDocument shows) instead of showing it.
    void OpenDocument(const std::string& fileName);
    void OpenArchive(const std::string& fileName);
    // As LoadDocument, the document's bytes given rather than read; name stands for the file in
    // messages.
    void LoadDocumentBytes(const std::string& name, std::string bytes);
    // Writes the recorded report as a report document of version 1.
    void SaveDocument(const std::string& fileName);
    void ShowPage(int n);
    // As ShowPage, drawing no more of the page than the budget allows: a picture.
    void ShowPage(int n, const ReplayBudget& budget);
    // Draws page (1-based) of the recorded report onto device under transform: BeginPage, the
    // page's items, EndPage, with "@PAGINA@" as page. Nothing else changes: not the current page,
    // not the zoom, not the window. Raises as PageReplayer::Replay does.
    void RenderPage(int page, ReportDevice& device, const PageTransform& transform) override
    {
        RenderPage(page, device, transform, ReplayBudget{});
    }
    // The same, drawing no more of the page than the budget allows: a picture.
    void RenderPage(int page, ReportDevice& device, const PageTransform& transform, const ReplayBudget& budget);
    // The transform the preview shows its pages under: the window's zoom.
    PageTransform ShownTransform();
    void BringPreviewToFront();
    // RTF export of pages fromPage..toPage (0 = first / last); empty name: QDXRTF.RTF in the
    // temporary directory. Returns the file written.
    std::string ExportRtf(const std::string& fileName, int fromPage, int toPage);
    // Raw dot-matrix printout of pages fromPage..toPage (checked by the caller; page 1 unless
    // given), each ended by a form feed; empty name: ~QDXMATRX.~ in the temporary directory.
    // Returns the file written.
    std::string SpoolMatrix(const std::string& fileName, int fromPage = 1, int toPage = 1);
    // Prints pages fromPage..toPage of the loaded report on the printer of the list entry
    // printerEntry (empty: Impressora), the way the preview's print command does after its dialog:
    // the printer is opened anew for the print, the pages are replayed with a page break between
    // them, and the preview returns to page 1. A failure leaves the preview on its old printer.
    void PrintPages(const std::string& printerEntry, int fromPage, int toPage, int copies, bool collate);
    // Why the preview has no printer since a print could not give it back its previous one
    // (also raised by that print); empty while it has one.
    const std::string& PrinterFailure() const { return FPrinterFailure; }
    // Called by PrintPages after each page it replays, with the pages done and the pages to do
    // in all, so that a long print can show how far it is.
    std::function<void(int done, int total)> OnPagePrinted;
    void SaveMatrixEpson();
    void SaveMatrixIBM();

    // ---- Used by the preview window, the viewer and the exports --------------------------
    // The rendering state itself, for the component's own tests and the fuzzing harness that
    // brings it back to its first state; the others ask the narrower questions below.
    RenderState& Render() { return R; }
    const RenderState& Render() const { return R; }
    // The sheet as the preview lays it out: its size in tenths of a millimetre (the form in its
    // orientation), the printer's pixels per millimetre across and down (0 without a printer)
    // and what those pixels are divided by at the current zoom (at page width, the window's).
    struct SheetLayout {
        int width = 0;
        int height = 0;
        long double pixelsPerMmX = 0;
        long double pixelsPerMmY = 0;
        long double zoomDivisor = 1;
    };
    SheetLayout ShownSheet();
    // The preview's zoom as one number: 0 the page width, 1 to 4 a divisor of the printer's
    // pixels, anything else a percentage; and the divisors of the four zoom levels (their
    // absolute values count).
    long double ZoomNumber() const { return R.geometry.FZoom; }
    void SetZoomNumber(long double zoom) { R.geometry.FZoom = zoom; }
    // The preview window's page canvas is going away: nothing draws on it any more.
    void CanvasGone(const DeviceContext* canvas)
    {
        if (R.FOutputDC == canvas) R.FOutputDC = nullptr;
    }
    PreviewWindow* Preview() { return FPreviewForm.get(); }
    // The preview window closes: DeleteBitmapFiles, EndJob, OnClose, window released.
    void ClosePreview();
    std::string SubstitutePageNumbers(const std::string& text) const { return writer_.SubstitutePageNumbers(text); }

    TOutputMode OutputMode() const { return writer_.Mode(); }
    // For the fuzzing harness that brings the component back to its first state.
    void SetOutputMode(TOutputMode mode) { writer_.SetMode(mode); }
    int CurrentPage() const { return writer_.Job().FCurrentPage; }
    void SetCurrentPage(int page) { writer_.Job().FCurrentPage = page; }
    int ItemCount() const { return writer_.Job().FItemCount; }
    int PageCountClosed() const { return writer_.Job().FPageCount; }
    int PageCount() const override { return report_.PageCount(); }
    const TPageIndex& PageIndex() const { return report_.PageIndex(); }
    const TStyleTable& StyleTable() const { return report_.StyleTable(); }
    // The recorded report, for the outputs and tools that read it.
    RecordedReport& Report() { return report_; }
    // The item store itself, for callers that close it or read it record by record.
    ItemStore& Store() { return report_.Store(); }
    std::string TempDir() const { return FTempDir; }
    const TQDXPrintFont& NormalStyle() const { return writer_.NormalStyle(); }
    bool FitWidthPending() const { return writer_.Job().FFitWidthPending; }
    void SetFitWidthPending(bool value) { writer_.Job().FFitWidthPending = value; }
    bool Painting() const { return FPainting; }
    void SetPainting(bool value) { FPainting = value; }
    const std::vector<std::string>& BitmapFiles() const { return writer_.Trace().BitmapFiles(); }

private:
    // What the session asks on behalf of the preview window and its own opening; no host needs
    // them.
    friend class ReportSession;
    friend class OpenedReport;
    // As OpenDocument and OpenArchive, from a file the caller has opened: open gives the
    // document's file when the report is read, archive is open and stays so.
    void OpenDocumentFrom(const std::function<std::unique_ptr<ReadOnlyFile>()>& open);
    void OpenArchive(TZLBArchive& archive);
    void ShowMatrixNotice();
    const std::array<long double, 4>& ZoomLevels() const { return R.geometry.FZoomLevels; }
    // A printer is there to lay the pages out and measure them on.
    bool HasPrinter() const { return R.printer.FPrinterDC != nullptr; }
    // Screen pixels across and down, where no window tells them.
    std::pair<int, int> ScreenSize() const { return {services_.screenWidth, services_.screenHeight}; }
    // The print dialog readied for every page of the report, the platform's printer given the
    // report's paper.
    void PreparePrintDialog(PrintDialogOptions& options);
    // The printer list's entry of the platform's current printer; empty when there is none.
    std::string CurrentPrinterEntry() const;
    // The services the component was given, or its headless defaults.
    Dialogs& DialogService() { return *services_.dialogs; }
    PrintSpooler& SpoolerService() { return *services_.spooler; }
    void Beep() { services_.system->Beep(); }
    // Builds the preview window if none exists (Qt preview or headless).
    void BuildPreviewWindow();
    void DeleteBitmapFiles();
    const std::string& DriverNote() const { return R.printer.FDriverNote; }
    // The loaded report's own title (code page 1252); empty while none is loaded.
    const std::string& ReportTitle() const { return R.printer.FReportTitle; }

    void LoadArchiveWith(TZLBArchive& archive, void (TQDXPrintPlug::*load)(const std::string&));

    // PageSource, for the exports
    bool HasItems() const override { return report_.HasItems(); }
    // Raises EConvertError when a row does not convert.
    std::vector<TQDXPrintFont> Styles() const override { return report_.Styles(R.FCurrentStyle); }

    // Sets a page setting, which the job writer records as a tag; movesBody: it moves the body.
    void SetPageSetting(int& property, int value, const char* tag, bool movesBody);

    // JobHost: the job writer's events reach the host with this component as their sender.
    bool Handles(Event event) const override;
    void Raise(Event event) override;
    void CloseShownJob() override;
    void ShowCapturedJob() override;
    DeviceContext* PreviewCanvas() override;

    PrintPlugServices services_;
    std::unique_ptr<PrintSpooler> ownSpooler_;
    std::unique_ptr<Dialogs> ownDialogs_;
    std::unique_ptr<SystemServices> ownSystem_;
    std::unique_ptr<PreviewFactory> ownPreviews_;
    RenderState R;
    RecordedReport report_;

    std::string FTempDir;
    std::string FLoadDir;  // private folder of the last loaded archive
    std::string FPrinterFailure;

    JobWriter writer_{R, report_, *this, FTempDir};
    PageReplayer replayer_{R, report_};

    // Preview
    std::unique_ptr<PreviewWindow> FPreviewForm;
    bool FPainting = false;
};

}  // namespace qdx
