// TQDXPrintPlug: construction, destruction, the job lifecycle and the preview window's life.
#include "engine/TQDXPrintPlug.h"

#include "engine/DefaultServices.h"
#include "engine/HeadlessPreview.h"
#include "matrix/CharacterGrid.h"
#include "matrix/RawPrintout.h"
#include "platform/Convert.h"
#include "platform/Cp1252.h"
#include "platform/Errors.h"
#include "platform/TempDir.h"
#include "render/Geometry.h"
#include "render/PrinterSetup.h"
#include "rtf/RtfWriter.h"

#include <unistd.h>
#include <filesystem>

namespace qdx {

namespace {

// The hooks through which page-width zoom and printer set-up reach the preview window.
ShownWindow ShownWindowOf(PreviewWindow& window)
{
    ShownWindow shown;
    shown.clientWidth = [&window]() -> std::optional<int> {
        if (!window.PreviewExists()) return std::nullopt;
        return window.PreviewClientWidth();
    };
    shown.dialogOwner = [&window] { return window.PreviewWindowHandle(); };
    shown.close = [&window] {
        if (window.PreviewExists()) window.ClosePreviewWindow();
    };
    return shown;
}

}  // namespace

TQDXPrintPlug::TQDXPrintPlug(PrintPlugServices services) : services_(services)
{
    if (!services_.spooler) {
        ownSpooler_ = std::make_unique<NoPrinterSpooler>();
        services_.spooler = ownSpooler_.get();
    }
    if (!services_.dialogs) {
        ownDialogs_ = std::make_unique<StderrDialogs>();
        services_.dialogs = ownDialogs_.get();
    }
    if (!services_.system) {
        ownSystem_ = std::make_unique<PlainSystemServices>();
        services_.system = ownSystem_.get();
    }
    if (!services_.previews) {
        ownPreviews_ = std::make_unique<HeadlessPreviewFactory>();
        services_.previews = ownPreviews_.get();
    }
    R.services.spooler = services_.spooler;
    R.services.bitmaps = services_.bitmaps;
    R.services.dialogs = services_.dialogs;
    R.services.system = services_.system;
    R.services.screenWidth = services_.screenWidth;
    R.services.screenHeight = services_.screenHeight;
    R.jobReleased = [this] { EndJobData(); };

    // Dot-matrix settings, temporary directory, zoom levels (the geometry room's defaults).
    FTempDir = ProcessTempDir();
    grid_ = std::make_unique<CharacterGrid>(R, FTempDir);
    R.props.EntrelinhamentoMatricial =
        static_cast<int>(RoundHalfEven(static_cast<long double>(CharacterGrid::kDefaultLineSpacing) * 1000));
    R.geometry.FMarginsChanged = true;

    // Default styles
    FCompressedStyle = TQDXPrintFont{};
    FCompressedStyle.Name = "Arial";
    FCompressedStyle.Height = 4.0L;
    FCompressedStyle.Weight = 400;
    FCompressedStyle.BackColor = 0xFFFFFF;
    FNormalStyle = FCompressedStyle;
    FNormalStyle.Height = 3.0L;

    // Titulo: the program's directory with a trailing separator.
    std::string program = services_.system->ProgramFile();
    std::string dir = std::filesystem::path(program).parent_path().string();
    if (dir.empty() || dir.back() != '/') dir += '/';
    R.props.Titulo = Utf8ToCp1252(dir);
    R.printer.FProgramFolder = R.props.Titulo;

    int current = services_.spooler->CurrentPrinterIndex();
    if (current != -1) {
        auto list = services_.spooler->PrinterList();
        if (current >= 0 && current < static_cast<int>(list.size()))
            R.props.Impressora = PrinterNameFromList(list[current]);
    }
}

TQDXPrintPlug::~TQDXPrintPlug()
{
    try {
        R.window = {};
        FPreviewForm.reset();
        if (R.printer.FPrinterHandle) ReleasePrinter(R, false);
    } catch (...) {
    }
    trace_.Close();
    DeleteBitmapFiles();
    report_.Clear();
    if (!FLoadDir.empty()) {
        std::error_code ec;
        std::filesystem::remove_all(FLoadDir, ec);
    }
}

void TQDXPrintPlug::BeginJob()
{
    // Forgotten even when the print dialog below is cancelled: the next traced item writes its
    // style again.
    FJob.FLastTracedStyle = -1;
    R.printer.FReportTitle.clear();  // a written job is titled by Titulo
    if (services_.system->ShiftHeld()) {
        BeginJobWithDialog();
        return;
    }

    grid_->ClearMatrixPage();
    const int startWidth = R.props.LarguraPagina;
    const int startLength = R.props.ComprimentoPagina;
    // Set before the preview closes: ending its job restores the page size from them, and so
    // keeps the one this job begins with.
    FJob.FJobStartWidth = startWidth;
    FJob.FJobStartLength = startLength;
    if (FPreviewForm) ClosePreview();

    FJob = JobState::Begun(startWidth, startLength);
    R.geometry.FBand = 0;
    R.geometry.FLastBand = 0;
    R.geometry.FCurrentY = 0;
    R.text.FItemFont.reset();

    SetZoomLevel(R, R.props.PreVisualizar ? R.props.FatorVisualizacao : 1);

    if (R.props.AutoSelecionarImpressora) {
        int current = services_.spooler->CurrentPrinterIndex();
        auto list = services_.spooler->PrinterList();
        if (current >= 0 && current < static_cast<int>(list.size()))
            R.props.Impressora = PrinterNameFromList(list[current]);
    }

    if (!InitPrinter(R)) return;

    if (R.props.PreVisualizar) {
        R.FOutputMode = omCapture;
    } else {
        R.FOutputDC = R.printer.FPrinterDC.get();
        R.FOutputMode = omPrint;
    }
    if (R.props.CorrecaoMargens) CorrectMargins(R);
    if (!R.props.ArquivoQdt.empty()) trace_.Open(R.props.ArquivoQdt);

    if (R.props.PreVisualizar) {
        CreateStoreFile();
        EmitPageSettings();
    } else {
        StartJob();
    }
    ReadPageSizeFromPrinter();
    SaveJobMargins();
}

void TQDXPrintPlug::BeginJobWithDialog()
{
    PrintDialogOptions options;
    if (!services_.dialogs->PrintDialog(options)) throw EAbort();
    if (!options.Printer.empty()) {
        auto list = services_.spooler->PrinterList();
        for (std::size_t i = 0; i < list.size(); ++i)
            if (list[i] == options.Printer) services_.spooler->SetCurrentPrinterIndex(static_cast<int>(i));
    }
    // Run the job start proper; the key may still be held, so the dialog is not shown again.
    auto* system = services_.system;
    struct NoShift : SystemServices {
        SystemServices& inner;
        explicit NoShift(SystemServices& s) : inner(s) {}
        bool ShiftHeld() override { return false; }
        void Beep() override { inner.Beep(); }
        void Sleep(int ms) override { inner.Sleep(ms); }
        std::string ProgramFile() override { return inner.ProgramFile(); }
    } noShift(*system);
    services_.system = &noShift;
    try {
        BeginJob();
    } catch (...) {
        services_.system = system;
        throw;
    }
    services_.system = system;
}

void TQDXPrintPlug::EmitPageSettings()
{
    const std::pair<const char*, int> settings[] = {
        {"@CABECALHO@", R.props.MargemCabecalho},
        {"@SUPERIOR@", R.props.MargemSuperior},
        {"@INFERIOR@", R.props.MargemInferior},
        {"@ESQUERDA@", R.props.MargemEsquerda},
        {"@NAOIMPRIMIVEL@", R.props.MargemNaoImprimivel},
        {"@ORIENTACAO@", R.props.Orientacao},
        {"@RODAPE@", R.props.MargemRodape},
    };
    for (const auto& [tag, value] : settings) WriteItem(std::string(tag) + FormatInt3(value), 0, 0, 0);
}

void TQDXPrintPlug::ReadPageSizeFromPrinter()
{
    DeviceContext* dc = R.printer.FPrinterDC.get();
    if (!dc || R.geometry.FScaleX == 0 || R.geometry.FScaleY == 0) return;
    auto w = RoundHalfEven(dc->GetDeviceCaps(PHYSICALWIDTH) / R.geometry.FScaleX);
    auto h = RoundHalfEven(dc->GetDeviceCaps(PHYSICALHEIGHT) / R.geometry.FScaleY);
    if (R.props.Orientacao == 2) std::swap(w, h);
    R.props.LarguraPagina = static_cast<int>(w * 10);
    R.props.ComprimentoPagina = static_cast<int>(h * 10);
}

void TQDXPrintPlug::SaveJobMargins()
{
    FJobMargins = {R.props.MargemCabecalho,     R.props.MargemEsquerda, R.props.MargemInferior,
                   R.props.MargemNaoImprimivel, R.props.MargemRodape,   R.props.MargemSuperior};
}

void TQDXPrintPlug::RestoreJobMargins()
{
    R.props.MargemCabecalho = FJobMargins.Cabecalho;
    R.props.MargemEsquerda = FJobMargins.Esquerda;
    R.props.MargemInferior = FJobMargins.Inferior;
    R.props.MargemNaoImprimivel = FJobMargins.NaoImprimivel;
    R.props.MargemRodape = FJobMargins.Rodape;
    R.props.MargemSuperior = FJobMargins.Superior;
}

void TQDXPrintPlug::EndJob()
{
    if (R.props.ModoMatricial) {
        grid_->EmitMatrixPage();
        grid_->ClearMatrixPage();
    }

    if (OnFooter && R.FOutputMode != omReprint) {
        SaveDefaultStyles();
        if (OnBeforeFooter) OnBeforeFooter(*this);
        R.geometry.FBand = 2;
        try {
            Notify([](WrittenItemObserver& o) { o.BandEventBegins(2); });
            OnFooter(*this);
            Notify([](WrittenItemObserver& o) { o.BandEventEnds(2); });
        } catch (...) {
            RestoreDefaultStyles();
            throw;
        }
        RestoreDefaultStyles();
    }

    if (R.FOutputMode == omCapture && !R.props.ArquivoQdt.empty()) {
        trace_.Close();
        trace_.ForgetBitmapFiles();
    }

    if (!R.props.PreVisualizar) {
        DeviceContext* dc = R.printer.FPrinterDC.get();
        if (dc) {
            if (R.props.ModoMatricial) {
                grid_->FinishMatrixDocument();
            } else {
                dc->EndPage();
                dc->EndDoc();
            }
            RestoreJobMargins();
            if (OnPrint && R.FOutputMode != omReprint) OnPrint(*this);
        }
        if (R.FOutputMode != omReprint) {
            trace_.Close();
            ReleasePrinter(R, false);
        }
    } else if (R.FOutputMode == omCapture) {
        ClosePage();
        FJob.FCurrentPage = 1;
        R.FOutputMode = omScreen;
        BuildPreviewWindow();
        if (FPreviewForm) FPreviewForm->UpdateNavigationButtons();
    } else if (R.FOutputMode != omReprint) {
        ReleasePrinter(R, false);
    }
}

void TQDXPrintPlug::EndJobData()
{
    report_.Clear();
    R.props.LarguraPagina = FJob.FJobStartWidth;
    R.props.ComprimentoPagina = FJob.FJobStartLength;
}

void TQDXPrintPlug::BuildPreviewWindow()
{
    if (FPreviewForm) return;
    R.window = {};
    FPreviewForm = services_.previews->Create(*this);
    R.window = ShownWindowOf(*FPreviewForm);
    FPreviewForm->SetCaption(R.props.Titulo);
    FPreviewForm->SetTotalEditText(std::to_string(PageCount()));
    FPreviewForm->Show();
}

void TQDXPrintPlug::ClosePreview()
{
    if (!FPreviewForm) return;
    DeleteBitmapFiles();
    FPainting = true;
    std::exception_ptr failure;
    try {
        EndJob();
        if (OnClose) OnClose(*this);
    } catch (...) {
        failure = std::current_exception();
    }
    R.window = {};
    FPreviewForm.reset();
    RestoreJobMargins();
    FPainting = false;
    if (failure) std::rethrow_exception(failure);
}

void TQDXPrintPlug::BringPreviewToFront()
{
    if (FPreviewForm) FPreviewForm->BringToFront();
}

void TQDXPrintPlug::DeleteBitmapFiles()
{
    // The names are those the trace has read, never files the component made; the list is only
    // emptied.
    trace_.ForgetBitmapFiles();
}

void TQDXPrintPlug::CreateStoreFile() { report_.CreateStore(FTempDir); }

void TQDXPrintPlug::StartJob()
{
    StartPrintJob(R);
    if (R.props.ModoMatricial) grid_->StartGridPrintout();
}

std::string TQDXPrintPlug::ExportRtf(const std::string& fileName, int fromPage, int toPage)
{
    const std::string name = fileName.empty() ? FTempDir + "QDXRTF.RTF" : fileName;
    if (fromPage == 0) fromPage = 1;
    if (toPage == 0) toPage = PageCount();
    const int rememberedPage = FJob.FCurrentPage;
    try {
        RtfWriter rtf(R);
        rtf.Export(*this, name, fromPage, toPage);
    } catch (...) {
        FJob.FCurrentPage = rememberedPage;
        throw;
    }
    FJob.FCurrentPage = rememberedPage;

    // The preview shows its page again.
    if (R.FOutputMode == omScreen && FJob.FCurrentPage >= 1 && FJob.FCurrentPage <= PageCount())
        ShowPage(FJob.FCurrentPage);
    return name;
}

std::string TQDXPrintPlug::SpoolMatrix(const std::string& fileName)
{
    const std::string name = fileName.empty() ? FTempDir + "~QDXMATRX.~" : fileName;
    const int rememberedPage = FJob.FCurrentPage;
    try {
        RawPrintout printout(R);
        printout.Spool(*this, name);
    } catch (...) {
        FJob.FCurrentPage = rememberedPage;
        throw;
    }
    FJob.FCurrentPage = rememberedPage;
    return name;
}

void TQDXPrintPlug::SaveMatrixEpson()
{
    SaveDialogOptions options;
    options.DefaultExt = "prn";
    options.PathMustExist = true;
    options.Filter = "Epson|*.prn";
    options.FileName = "epson.prn";
    std::string chosen;
    if (!services_.dialogs->SaveDialog(options, chosen)) return;
    R.props.Matricial = qdxEPSON;
    SpoolMatrix(chosen);
}

void TQDXPrintPlug::SaveMatrixIBM()
{
    SaveDialogOptions options;
    options.DefaultExt = "prn";
    options.PathMustExist = true;
    options.Filter = "IBM|*.prn";
    options.FileName = "ibm.prn";
    std::string chosen;
    if (!services_.dialogs->SaveDialog(options, chosen)) return;
    R.props.Matricial = qdxIBM;
    SpoolMatrix(chosen);
}

void TQDXPrintPlug::ShowMatrixNotice() { services_.dialogs->TimedNotice("Impressão Matricial", "Ok", 2000); }

}  // namespace qdx
