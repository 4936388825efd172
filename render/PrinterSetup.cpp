#include "render/PrinterSetup.h"

#include "platform/Errors.h"
#include "platform/PaperNames.h"
#include "render/Geometry.h"
#include "render/TextUtil.h"

namespace qdx {

namespace {

constexpr const char* kAlreadyOpen = "Impressora já está inicializada";
constexpr const char* kCannotOpen = "Impossível inicializar impressora";
constexpr const char* kNoDevModeSize = "Erro calculando estrutura da impressora";
constexpr const char* kConfigureFailed = "Falha ao configurar informações da impressora";
constexpr const char* kNoDriver =
    "Não foi possível inicializar o driver da impressora,\rcertifique-se que o mesmo seja desenvolvido "
    "para a plataforma Win32";

// The paper number older HP drivers want before they accept a page size of the report's own.
constexpr int kOldHpPaper = 270;
// Which fallback made the device context, named after the drivers that needed it. The preview's
// about message shows it, so that a report printed with a strange size can be traced to its
// driver without a debugger.
constexpr const char* kOldHpDriverNote = "HP ANTIGO";  // took only paper number 270
constexpr const char* kDriverSettingsNote = "HP 800";  // took only its own current settings
constexpr std::uint32_t kFieldsWritten = DevMode::DM_ORIENTATION | DevMode::DM_PAPERSIZE | DevMode::DM_PAPERLENGTH |
                                         DevMode::DM_PAPERWIDTH | DevMode::DM_COPIES | DevMode::DM_DEFAULTSOURCE |
                                         DevMode::DM_PRINTQUALITY | DevMode::DM_COLLATE;  // 0x870F

std::int16_t QualityValue(TQDXPrintQuality q)
{
    switch (q) {
    case qdxLOWRES: return -2;
    case qdxMEDIUMRES: return -3;
    case qdxHIGHRES: return -4;
    case qdxDRAFTRES:
    default: return -1;
    }
}

// The name under which the printer is opened, asked about and given a device context.
std::string SelectedPrinterName(const RenderState& s) { return PrinterNameFromList(s.props.Impressora); }

void OpenSelectedPrinter(RenderState& s)
{
    std::string name = SelectedPrinterName(s);
    if (s.printer.FPrinterHandle != 0) throw Exception(kAlreadyOpen);
    PrintSpooler* spooler = s.services.spooler;
    // An empty name would let some spoolers pick their default printer instead of failing.
    if (!spooler || name.empty()) throw Exception(kCannotOpen);
    PrinterHandle handle = spooler->OpenPrinter(name);
    if (handle == 0) throw Exception(kCannotOpen);
    s.printer.FPrinterHandle = handle;
}

void AllocDevMode(RenderState& s)
{
    int size = s.services.spooler->DocumentProperties(s.services.ownerWindow, s.printer.FPrinterHandle,
                                                      SelectedPrinterName(s), nullptr, nullptr, DM_SIZE);
    if (size < 0) {
        ReleasePrinter(s, false);
        throw Exception(kNoDevModeSize);
    }
    // Zero-filled, as a freshly allocated settings buffer.
    DevMode dm;
    dm.Orientation = 0;
    dm.Copies = 0;
    dm.PrintQuality = 0;
    dm.Collate = 0;
    s.printer.FDevMode = dm;
}

// Writes the report's paper settings into FDevMode and lets the driver merge them (showing its
// dialog when the print is interactive). False when the user cancelled that dialog.
bool ConfigureDevMode(RenderState& s, bool reprint, bool firstPass)
{
    PrintSpooler* spooler = s.services.spooler;
    PrinterHandle handle = s.printer.FPrinterHandle;
    const std::string name = SelectedPrinterName(s);
    DevMode& dm = *s.printer.FDevMode;

    if (firstPass) {
        spooler->DocumentProperties(s.services.ownerWindow, handle, name, &dm, nullptr, DM_OUT_BUFFER);
    } else {
        DevMode in = dm;
        spooler->DocumentProperties(s.services.ownerWindow, handle, name, nullptr, &in, DM_IN_BUFFER);
    }

    const auto& p = s.props;
    dm.PaperSize =
        static_cast<std::int16_t>(IsCustomForm(p.Formulario) ? kCustomPaper : FormNumberByName(s, p.Formulario));
    dm.Fields = kFieldsWritten;
    dm.PaperLength = static_cast<std::int16_t>(p.ComprimentoPagina);
    dm.PaperWidth = static_cast<std::int16_t>(p.LarguraPagina);
    dm.PrintQuality = QualityValue(p.Qualidade);
    dm.Orientation = static_cast<std::int16_t>(p.Orientacao);
    dm.Copies = 1;
    dm.DefaultSource = 0;
    dm.Collate = 1;
    if (reprint) {
        dm.Copies = static_cast<std::int16_t>(s.printer.dialogCopies);
        dm.Collate = s.printer.dialogCollate ? 1 : 0;
    }

    void* parent = s.services.ownerWindow;
    if (reprint && s.window.dialogOwner) parent = s.window.dialogOwner();

    const bool prompt = p.Interativo && (reprint || !p.PreVisualizar);
    int mode = DM_IN_BUFFER | DM_OUT_BUFFER;
    if (prompt) mode |= DM_IN_PROMPT;

    DevMode in = dm;
    int result = spooler->DocumentProperties(parent, handle, name, &dm, &in, mode);

    if (prompt && result == IDCANCEL) {
        // A copy: closing the window empties the hooks while this one runs.
        if (const auto close = s.window.close) close();
        return false;
    }
    if (result < 0) {
        if (firstPass) return ConfigureDevMode(s, reprint, false);
        ReleasePrinter(s, false);
        throw Exception(kConfigureFailed);
    }
    return true;
}

void CreatePrinterDC(RenderState& s)
{
    PrintSpooler* spooler = s.services.spooler;
    const std::string name = SelectedPrinterName(s);
    DevMode& dm = *s.printer.FDevMode;

    auto& dc = s.printer.FPrinterDC;
    dc = spooler->CreateDC("WINSPOOL", name, dm);
    if (!dc) dc = spooler->CreateDC("", name, dm);
    if (!dc) {
        // Older drivers accept the settings only with this paper number.
        dm.PaperSize = kOldHpPaper;
        dc = spooler->CreateDC("", name, dm);
        if (dc) s.printer.FDriverNote = kOldHpDriverNote;
    }
    if (!dc) {
        // Last resort: the driver's own current settings, discarding the report's.
        spooler->DocumentProperties(s.services.ownerWindow, s.printer.FPrinterHandle, name, &dm, nullptr,
                                    DM_OUT_BUFFER);
        dc = spooler->CreateDC("", name, dm);
        if (dc) s.printer.FDriverNote = kDriverSettingsNote;
    }
    if (!dc) {
        ReleasePrinter(s, false);
        throw Exception(kNoDriver);
    }
}

}  // namespace

std::string PrinterNameFromList(const std::string& entry)
{
    auto at = entry.find(" on ");
    return at == std::string::npos ? entry : entry.substr(0, at);
}

bool InitPrinter(RenderState& s, bool reprint)
{
    OpenSelectedPrinter(s);
    AllocDevMode(s);
    if (!ConfigureDevMode(s, reprint, true)) {
        // Cancelled: no job, and nothing left open that would block the next one.
        ReleasePrinter(s, true);
        return false;
    }
    CreatePrinterDC(s);
    ComputeDeviceScale(s);
    return true;
}

void ReleasePrinter(RenderState& s, bool keepJob)
{
    s.text.FItemFont.reset();
    s.text.FPrinterFontSelected = false;

    if (s.printer.FPrinterHandle != 0) {
        if (s.services.spooler) s.services.spooler->ClosePrinter(s.printer.FPrinterHandle);
        s.printer.FPrinterHandle = 0;
    }
    s.printer.FDevMode.reset();

    if (!keepJob && s.jobReleased) s.jobReleased();

    if (s.printer.FPrinterDC) {
        if (s.FOutputDC == s.printer.FPrinterDC.get()) s.FOutputDC = nullptr;
        s.printer.FPrinterDC.reset();
    }
    s.geometry.FPageBreakPending = false;
}

std::string DocumentTitle(const RenderState& s)
{
    if (!s.printer.FReportTitle.empty()) return s.printer.FReportTitle;
    if (s.props.Titulo == s.printer.FProgramFolder) return std::string();
    return s.props.Titulo;
}

void StartPrintJob(RenderState& s)
{
    // The character-grid printout is a file of its own, not a spooler document.
    if (s.props.ModoMatricial) return;
    s.printer.FDocName = DocumentTitle(s).substr(0, 255);
    // Printing cannot be cancelled from here; the spooler's answers are not checked.
    if (DeviceContext* dc = s.printer.FPrinterDC.get()) {
        dc->StartDoc(s.printer.FDocName);
        dc->StartPage();
    }
}

void PreparePrintDialog(RenderState& s, int pageCount, PrintDialogOptions& options)
{
    if (s.services.spooler && s.printer.FDevMode) {
        const DevMode& dm = *s.printer.FDevMode;
        DevMode paper;
        paper.DeviceName = dm.DeviceName.empty() ? SelectedPrinterName(s) : dm.DeviceName;
        paper.Fields = DevMode::DM_PAPERLENGTH | DevMode::DM_PAPERWIDTH | DevMode::DM_PAPERSIZE |
                       DevMode::DM_PRINTQUALITY | DevMode::DM_ORIENTATION;
        paper.PaperLength = dm.PaperLength;
        paper.PaperWidth = dm.PaperWidth;
        paper.PaperSize = dm.PaperSize;
        paper.PrintQuality = dm.PrintQuality;
        paper.Orientation = dm.Orientation;
        s.services.spooler->SetPrinterDevMode(paper);
    }
    options.Copies = 0;
    options.MinPage = 1;
    options.MaxPage = pageCount;
    options.FromPage = 1;
    options.ToPage = pageCount;
    options.EnablePageNums = true;
    options.EnableSelection = true;
    options.Collate = true;
}

bool IsCustomForm(const std::string& form) { return UpperCp1252Equals(form, "PERSONALIZADO"); }

void GetFormSize(RenderState& s, const std::string& formName, int& width, int& length)
{
    FormInfo form;
    if (s.services.spooler && s.printer.FPrinterHandle != 0 &&
        s.services.spooler->GetForm(s.printer.FPrinterHandle, formName, form)) {
        width = form.Width / 100;
        length = form.Length / 100;
        return;
    }
    width = s.props.LarguraPagina;
    length = s.props.ComprimentoPagina;
}

int FormNumberByName(RenderState& s, const std::string& formName)
{
    std::vector<FormInfo> forms;
    if (s.services.spooler && s.printer.FPrinterHandle != 0 &&
        s.services.spooler->EnumForms(s.printer.FPrinterHandle, forms)) {
        const std::string wanted = UpperCp1252(formName);
        for (std::size_t i = 0; i < forms.size(); ++i)
            if (UpperCp1252(forms[i].Name) == wanted) return static_cast<int>(i) + 1;
    }
    return PaperNumberByName(formName);
}

int PaperNumberByName(const std::string& name)
{
    const std::string wanted = UpperCp1252(TrimBlanks(name));
    if (wanted.empty()) return kCustomPaper;
    // The first match wins, so "A4" is 9, not 10.
    for (std::size_t i = 0; i < kStandardPaperNames.size(); ++i)
        if (wanted == kStandardPaperNames[i]) return static_cast<int>(i) + 1;
    return kCustomPaper;
}

}  // namespace qdx
