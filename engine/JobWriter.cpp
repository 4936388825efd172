// JobWriter: the job lifecycle, the default styles kept across events, and the job's margins.
#include "engine/JobWriter.h"

#include "matrix/CharacterGrid.h"
#include "platform/Convert.h"
#include "platform/Errors.h"
#include "render/Geometry.h"
#include "render/PrinterSetup.h"

namespace qdx {

// Runs a report job from the choice of printer to its last page. BeginJob prepares the printer and
// picks the output: with a preview the items go into the recorded report, otherwise straight to
// the printer or the character grid. EndJob raises the footer, then either finishes the document
// or hands the captured pages to the host for showing. Page size and margins live in the shared
// render properties, which a job overwrites, so copies are kept in the job state and in
// jobMargins_ to put them back.
JobWriter::JobWriter(RenderState& render, RecordedReport& report, JobHost& host, const std::string& tempDir)
    : R(render),
      report_(report),
      host_(host),
      tempDir_(tempDir),
      trace_(render.props.Compactado),
      capture_(report, job_, trace_),
      grid_(std::make_unique<CharacterGrid>(render, tempDir))
{
    compressedStyle_ = TQDXPrintFont{};
    compressedStyle_.Name = "Arial";
    compressedStyle_.Height = 4.0L;
    compressedStyle_.Weight = 400;
    compressedStyle_.BackColor = 0xFFFFFF;
    normalStyle_ = compressedStyle_;
    normalStyle_.Height = 3.0L;
}

JobWriter::~JobWriter() = default;

void JobWriter::BeginJob()
{
    // Forgotten even when the print dialog below is cancelled: the next traced item writes its
    // style again.
    job_.FLastTracedStyle = -1;
    R.printer.FReportTitle.clear();  // a written job is titled by Titulo
    if (R.services.system->ShiftHeld()) {
        PrintDialogOptions options;
        // Cancelling leaves here before the shown preview is closed, so its recorded report stays
        // as it was.
        if (!R.services.dialogs->PrintDialog(options)) throw EAbort();
        if (!options.Printer.empty()) {
            auto list = R.services.spooler->PrinterList();
            for (std::size_t i = 0; i < list.size(); ++i)
                if (list[i] == options.Printer) R.services.spooler->SetCurrentPrinterIndex(static_cast<int>(i));
        }
    }
    BeginJobProper();
}

void JobWriter::BeginJobProper()
{
    grid_->ClearMatrixPage();
    const int startWidth = R.props.LarguraPagina;
    const int startLength = R.props.ComprimentoPagina;
    // Set before the preview closes: ending its job restores the page size from them, and so
    // keeps the one this job begins with.
    job_.FJobStartWidth = startWidth;
    job_.FJobStartLength = startLength;
    host_.CloseShownJob();

    // Begin resets every field of the job state, including the start size set above, so the size
    // is passed in again. It has to follow CloseShownJob, which still needs the old state.
    job_.Begin(startWidth, startLength, R);

    SetZoomLevel(R, R.props.PreVisualizar ? R.props.FatorVisualizacao : 1);

    if (R.props.AutoSelecionarImpressora) {
        int current = R.services.spooler->CurrentPrinterIndex();
        auto list = R.services.spooler->PrinterList();
        // An index outside the list, such as -1 for no printer, leaves Impressora unchanged.
        if (current >= 0 && current < static_cast<int>(list.size()))
            R.props.Impressora = PrinterNameFromList(list[current]);
    }

    // mode_ still holds the output set before this job, which is how a reprint is recognised; it
    // gets its new value only below.
    if (!InitPrinter(R, mode_ == omReprint)) return;

    if (R.props.PreVisualizar) {
        mode_ = omCapture;
    } else {
        R.FOutputDC = R.printer.FPrinterDC.get();
        mode_ = omPrint;
    }
    // Done before the settings are written as items and the margins saved, so both see the margins
    // as corrected.
    if (R.props.CorrecaoMargens) CorrectMargins(R);
    if (!R.props.ArquivoQdt.empty()) trace_.Open(R.props.ArquivoQdt);

    if (R.props.PreVisualizar) {
        // The store must be open first: the page settings are the first items written to the job.
        report_.CreateStore(tempDir_);
        EmitPageSettings();
    } else {
        StartJob();
    }
    ReadPageSizeFromPrinter();
    SaveJobMargins();
}

void JobWriter::EmitPageSettings()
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

void JobWriter::ReadPageSizeFromPrinter()
{
    DeviceContext* dc = R.printer.FPrinterDC.get();
    // Without a device or a scale the page size stays as set; the zero test also guards the
    // divisions below.
    if (!dc || R.geometry.FScaleX == 0 || R.geometry.FScaleY == 0) return;
    // The sheet in millimetres at the printer's own resolution: the scale, from the printable
    // area in whole millimetres, is up to 0.4 % off on a printer with a border, which would make
    // an A4 sheet 296 mm long.
    long double perMmX = R.geometry.FScaleX, perMmY = R.geometry.FScaleY;
    const int dpiX = dc->GetDeviceCaps(LOGPIXELSX), dpiY = dc->GetDeviceCaps(LOGPIXELSY);
    if (IsGraphicPrinter(R) && dpiX > 0 && dpiY > 0) {
        // At 600 dpi this gives 23.622 dots per millimetre, so a sheet 7016 dots long measures
        // 297.01 mm, rounds to 297 and is stored as 2970 tenths.
        perMmX = dpiX / 25.4L;
        perMmY = dpiY / 25.4L;
    }
    auto w = RoundHalfEven(dc->GetDeviceCaps(PHYSICALWIDTH) / perMmX);
    auto h = RoundHalfEven(dc->GetDeviceCaps(PHYSICALHEIGHT) / perMmY);
    // With orientation 2, a device reporting 210 by 297 mm yields a page of 2970 by 2100 tenths.
    if (R.props.Orientacao == 2) std::swap(w, h);
    R.props.LarguraPagina = static_cast<int>(w * 10);
    R.props.ComprimentoPagina = static_cast<int>(h * 10);
}

void JobWriter::SaveJobMargins()
{
    // The values are matched by position to the fields of JobMargins; all are int, so a changed
    // order would compile and silently mix up the margins.
    jobMargins_ = {R.props.MargemCabecalho,     R.props.MargemEsquerda, R.props.MargemInferior,
                   R.props.MargemNaoImprimivel, R.props.MargemRodape,   R.props.MargemSuperior};
}

// Needs an earlier SaveJobMargins: until then the saved copy is all zeros.
void JobWriter::RestoreJobMargins()
{
    R.props.MargemCabecalho = jobMargins_.Cabecalho;
    R.props.MargemEsquerda = jobMargins_.Esquerda;
    R.props.MargemInferior = jobMargins_.Inferior;
    R.props.MargemNaoImprimivel = jobMargins_.NaoImprimivel;
    R.props.MargemRodape = jobMargins_.Rodape;
    R.props.MargemSuperior = jobMargins_.Superior;
}

void JobWriter::EndJob()
{
    if (R.props.ModoMatricial) {
        grid_->EmitMatrixPage();
        grid_->ClearMatrixPage();
    }

    if (host_.Handles(JobHost::Event::Footer) && mode_ != omReprint) {
        // Saved ahead of BeforeFooter, so that style changes made in either event end with the
        // footer.
        SaveDefaultStyles();
        if (host_.Handles(JobHost::Event::BeforeFooter)) host_.Raise(JobHost::Event::BeforeFooter);
        try {
            RaiseBandEvent(JobHost::Event::Footer, 2);
        } catch (...) {
            // A handler that throws must not leave the footer's styles as the job's defaults.
            RestoreDefaultStyles();
            throw;
        }
        RestoreDefaultStyles();
    }

    // The trace closes only after the footer, whose items belong in it. Forgetting the bitmap
    // names lets the next job trace their bytes again.
    if (mode_ == omCapture && !R.props.ArquivoQdt.empty()) {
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
            // Restored before the Print event, so its handler already finds the job's own margins.
            RestoreJobMargins();
            if (host_.Handles(JobHost::Event::Print) && mode_ != omReprint) host_.Raise(JobHost::Event::Print);
        }
        if (mode_ != omReprint) {
            trace_.Close();
            ReleasePrinter(R, false);
        }
    } else if (mode_ == omCapture) {
        ClosePage();
        job_.FCurrentPage = 1;
        // Set before the host shows the pages, so that Showing() is already true while the preview
        // opens.
        mode_ = omScreen;
        host_.ShowCapturedJob();
    } else if (mode_ != omReprint) {
        ReleasePrinter(R, false);
    }
}

// Puts back the page size from before ReadPageSizeFromPrinter replaced it with the sheet's.
void JobWriter::ReleaseJobData()
{
    report_.Clear();
    R.props.LarguraPagina = job_.FJobStartWidth;
    R.props.ComprimentoPagina = job_.FJobStartLength;
}

void JobWriter::StartJob()
{
    StartPrintJob(R);
    if (R.props.ModoMatricial) grid_->StartGridPrintout();
}

void JobWriter::AbandonPrint()
{
    if (R.props.ModoMatricial) {
        grid_->DiscardGridPrintout();
    } else if (DeviceContext* dc = R.printer.FPrinterDC.get()) {
        dc->AbortDoc();
    }
    // Runs even when there is no device left to abort.
    RestoreJobMargins();
}

void JobWriter::RaiseBandEvent(JobHost::Event event, int band)
{
    // Set before the observers and the host are called, so that items written by the handler fall
    // in this band; it is not set back here.
    R.geometry.FBand = band;
    Notify([band](WrittenItemObserver& o) { o.BandEventBegins(band); });
    host_.Raise(event);
    Notify([band](WrittenItemObserver& o) { o.BandEventEnds(band); });
}

// There is one set of copies, so a second save before the restore overwrites the first; the pairs
// cannot be nested.
void JobWriter::SaveDefaultStyles()
{
    savedCompactado_ = R.props.Compactado;
    CopyFont(savedNormalStyle_, normalStyle_);
    CopyFont(savedCompressedStyle_, compressedStyle_);
}

void JobWriter::RestoreDefaultStyles()
{
    CopyFont(normalStyle_, savedNormalStyle_);
    CopyFont(compressedStyle_, savedCompressedStyle_);
    R.props.Compactado = savedCompactado_;
    // Assigning the property alone tells nobody, so the change is announced separately, after the
    // styles are back.
    CompressionChanged(savedCompactado_);
}

}  // namespace qdx
