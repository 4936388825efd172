// TQDXPrintPlug: construction, destruction, the job lifecycle handed to the job writer, the
// preview window's life, the exports and the setters of settings recorded as tags.
#include "engine/TQDXPrintPlug.h"

#include "engine/DefaultServices.h"
#include "engine/HeadlessPreview.h"
#include "matrix/CharacterGrid.h"
#include "matrix/RawPrintout.h"
#include "platform/Convert.h"
#include "platform/Cp1252.h"
#include "platform/TempDir.h"
#include "render/PrinterSetup.h"
#include "rtf/RtfWriter.h"

#include <filesystem>

namespace qdx {

namespace {

// The hooks through which page-width zoom and printer set-up reach the preview window.
ShownWindow ShownWindowOf(PreviewWindow& window)
{
    // The three hooks hold a reference to the window, not a share in it. They have to be gone from
    // R.window before the window is destroyed, so each place that resets FPreviewForm first
    // assigns an empty ShownWindow.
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

// Each of spooler, dialogs, system and previews that the caller leaves null is replaced by a
// fallback the component owns itself. A service passed in stays the caller's and is used through
// the raw pointer. bitmaps has no fallback here and is handed on as given.
TQDXPrintPlug::TQDXPrintPlug(PrintPlugServices services) : services_(services), FTempDir(ProcessTempDir())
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
    // Copied only after the fallbacks are in place, so that R and services_ point to the same
    // objects.
    R.services.spooler = services_.spooler;
    R.services.bitmaps = services_.bitmaps;
    R.services.dialogs = services_.dialogs;
    R.services.system = services_.system;
    R.services.screenWidth = services_.screenWidth;
    R.services.screenHeight = services_.screenHeight;
    // The hook captures this, so it is valid only while the component stays at its address.
    R.jobReleased = [this] { writer_.ReleaseJobData(); };

    // Dot-matrix settings, zoom levels (the geometry room's defaults).
    R.props.EntrelinhamentoMatricial =
        static_cast<int>(RoundHalfEven(static_cast<long double>(CharacterGrid::kDefaultLineSpacing) * 1000));
    // Raised from the start, the same flag that SetPageSetting raises when a margin that moves the
    // body changes.
    R.geometry.FMarginsChanged = true;

    // Titulo: the program's directory with a trailing separator.
    std::string program = services_.system->ProgramFile();
    // A program file of "/opt/app/report" gives "/opt/app/". A bare "report" has an empty parent
    // path and gives "/".
    std::string dir = std::filesystem::path(program).parent_path().string();
    if (dir.empty() || dir.back() != '/') dir += '/';
    R.props.Titulo = Utf8ToCp1252(dir);
    R.printer.FProgramFolder = R.props.Titulo;

    int current = services_.spooler->CurrentPrinterIndex();
    // With no current printer (-1), or an index beyond the list, Impressora keeps the value it
    // had.
    if (current != -1) {
        auto list = services_.spooler->PrinterList();
        if (current >= 0 && current < static_cast<int>(list.size()))
            R.props.Impressora = PrinterNameFromList(list[current]);
    }
}

TQDXPrintPlug::~TQDXPrintPlug()
{
    // An exception leaving a destructor would end the program, so what closing the window or
    // releasing the printer throws is dropped here and the clean-up below still runs.
    try {
        R.window = {};
        FPreviewForm.reset();
        if (R.printer.FPrinterHandle) ReleasePrinter(R, false);
    } catch (...) {
    }
    writer_.Trace().Close();
    DeleteBitmapFiles();
    report_.Clear();
    if (!FLoadDir.empty()) {
        // With an error_code, remove_all reports a directory it cannot delete through ec instead
        // of throwing out of the destructor.
        std::error_code ec;
        std::filesystem::remove_all(FLoadDir, ec);
    }
}

void TQDXPrintPlug::BeginJob() { writer_.BeginJob(); }

void TQDXPrintPlug::WriteItem(const std::string& text, int alignment, long double x, long double y)
{
    writer_.WriteItem(text, alignment, x, y);
}

void TQDXPrintPlug::NewPage() { writer_.NewPage(); }

void TQDXPrintPlug::EndJob() { writer_.EndJob(); }

// Tells whether a handler is assigned. Raise calls the handler without looking, and calling an
// empty std::function throws std::bad_function_call, so this has to be asked first.
bool TQDXPrintPlug::Handles(Event event) const
{
    switch (event) {
    case Event::Header: return static_cast<bool>(OnHeader);
    case Event::BeforeFooter: return static_cast<bool>(OnBeforeFooter);
    case Event::Footer: return static_cast<bool>(OnFooter);
    case Event::Print: return static_cast<bool>(OnPrint);
    }
    return false;
}

void TQDXPrintPlug::Raise(Event event)
{
    switch (event) {
    case Event::Header: OnHeader(*this); break;
    case Event::BeforeFooter: OnBeforeFooter(*this); break;
    case Event::Footer: OnFooter(*this); break;
    case Event::Print: OnPrint(*this); break;
    }
}

void TQDXPrintPlug::CloseShownJob()
{
    if (FPreviewForm) ClosePreview();
}

// When a window is already open, BuildPreviewWindow leaves it as it is, and only the navigation
// buttons are refreshed.
void TQDXPrintPlug::ShowCapturedJob()
{
    BuildPreviewWindow();
    if (FPreviewForm) FPreviewForm->UpdateNavigationButtons();
}

DeviceContext* TQDXPrintPlug::PreviewCanvas() { return FPreviewForm ? FPreviewForm->PageCanvas() : nullptr; }

void TQDXPrintPlug::BuildPreviewWindow()
{
    if (FPreviewForm) return;
    // The hooks are emptied before the new window is made, so if Create throws, R is left with no
    // window. They are filled in again before Show, so that whatever showing the window sets off
    // finds them.
    R.window = {};
    FPreviewForm = services_.previews->Create(*this);
    R.window = ShownWindowOf(*FPreviewForm);
    FPreviewForm->SetCaption(R.props.Titulo);
    // The page total is read once, as the window is built; this method does not refresh it on a
    // later call.
    FPreviewForm->SetTotalEditText(std::to_string(PageCount()));
    FPreviewForm->Show();
}

// Ends the job and tears the preview down. EndJob and OnClose run while the window still exists;
// an exception from either is kept until the window is gone, the job's margins are restored and
// FPainting is cleared, and is then raised again. If EndJob fails, OnClose is not called.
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
    // Emptied before the reset, since the hooks refer to the window about to be destroyed.
    R.window = {};
    FPreviewForm.reset();
    writer_.RestoreJobMargins();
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
    writer_.Trace().ForgetBitmapFiles();
}

// A page number of 0 stands for the end of the report on its side: with 7 pages, 0 and 0 export
// pages 1 to 7, and 3 and 0 export pages 3 to 7. Other values reach the writer unchecked.
std::string TQDXPrintPlug::ExportRtf(const std::string& fileName, int fromPage, int toPage)
{
    const std::string name = fileName.empty() ? FTempDir + "QDXRTF.RTF" : fileName;
    if (fromPage == 0) fromPage = 1;
    if (toPage == 0) toPage = PageCount();
    RtfWriter rtf(R);
    rtf.Export(*this, name, fromPage, toPage);

    // The preview shows its page again.
    if (writer_.Showing() && writer_.Job().FCurrentPage >= 1 && writer_.Job().FCurrentPage <= PageCount())
        ShowPage(writer_.Job().FCurrentPage);
    // The name actually used, which tells a caller who passed an empty one where the file went.
    return name;
}

// Unlike ExportRtf, this passes the page numbers on unchanged, zeros included.
std::string TQDXPrintPlug::SpoolMatrix(const std::string& fileName, int fromPage, int toPage)
{
    const std::string name = fileName.empty() ? FTempDir + "~QDXMATRX.~" : fileName;
    RawPrintout printout(R);
    printout.Spool(*this, name, fromPage, toPage);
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
    // Cancelling leaves before Matricial is touched, so the printer type changes only once a file
    // has been chosen.
    if (!services_.dialogs->SaveDialog(options, chosen)) return;
    // Set before spooling, and not put back afterwards: the choice outlasts this export.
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

// ---- Setters of the settings the job writer records as tags ---------------------------------

void TQDXPrintPlug::SetPageSetting(int& property, int value, const char* tag, bool movesBody)
{
    // property is a reference into R.props, so the new value is already in place when the job
    // writer is told of the change.
    property = value;
    if (movesBody) R.geometry.FMarginsChanged = true;
    writer_.SettingChanged(tag, FormatInt3(value));
}

void TQDXPrintPlug::SetMargemCabecalho(int value)
{
    // The last argument is false for settings that leave FMarginsChanged alone; the top, bottom
    // and left margins pass true.
    SetPageSetting(R.props.MargemCabecalho, value, "@CABECALHO@", false);
}
void TQDXPrintPlug::SetMargemSuperior(int value) { SetPageSetting(R.props.MargemSuperior, value, "@SUPERIOR@", true); }
void TQDXPrintPlug::SetMargemInferior(int value) { SetPageSetting(R.props.MargemInferior, value, "@INFERIOR@", true); }
void TQDXPrintPlug::SetMargemEsquerda(int value) { SetPageSetting(R.props.MargemEsquerda, value, "@ESQUERDA@", true); }
void TQDXPrintPlug::SetMargemNaoImprimivel(int value)
{
    SetPageSetting(R.props.MargemNaoImprimivel, value, "@NAOIMPRIMIVEL@", false);
}
void TQDXPrintPlug::SetMargemRodape(int value) { SetPageSetting(R.props.MargemRodape, value, "@RODAPE@", false); }
void TQDXPrintPlug::SetOrientacao(int value) { SetPageSetting(R.props.Orientacao, value, "@ORIENTACAO@", false); }

void TQDXPrintPlug::SetFormulario(const std::string& value)
{
    // Text rather than a number, so it bypasses SetPageSetting and its number formatting, and the
    // tag carries the value as given.
    R.props.Formulario = value;
    writer_.SettingChanged("@FORMULARIO@", value);
}

void TQDXPrintPlug::SetCompactado(bool value)
{
    R.props.Compactado = value;
    // Reported through a call of its own, with the bare flag instead of a tag and text.
    writer_.CompressionChanged(value);
}

}  // namespace qdx
