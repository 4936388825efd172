#include "platform/qt/QtPrintSpooler.h"

#include "platform/qt/CupsQueues.h"
#include "platform/qt/PdfOutput.h"
#include "platform/qt/QtDeviceContext.h"
#include "platform/qt/QtText.h"

#include <QtPrintSupport/QPageSetupDialog>
#include <QtPrintSupport/QPrinter>
#include <QtPrintSupport/QPrinterInfo>
#include <QtWidgets/QApplication>

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace qdx {

namespace {

constexpr std::uint32_t kAllFields = DevMode::DM_ORIENTATION | DevMode::DM_PAPERSIZE | DevMode::DM_PAPERLENGTH |
                                     DevMode::DM_PAPERWIDTH | DevMode::DM_COPIES | DevMode::DM_DEFAULTSOURCE |
                                     DevMode::DM_PRINTQUALITY | DevMode::DM_COLLATE;

constexpr int kStatusNotFound = 0x0406;   // IPP: client-error-not-found
constexpr int kStatusBadHandle = 0x0400;  // IPP: client-error-bad-request

std::string Env(const char* name)
{
    const char* value = std::getenv(name);
    return value ? value : "";
}

std::int16_t Tenths(double mm) { return static_cast<std::int16_t>(std::clamp<long>(std::lround(mm * 10.0), 0, 32767)); }

std::string NoCommas(std::string s)
{
    std::replace(s.begin(), s.end(), ',', ' ');
    return s;
}

}  // namespace

void MergeDevMode(DevMode& base, const DevMode& in)
{
    const std::uint32_t f = in.Fields;
    if (f & DevMode::DM_ORIENTATION) base.Orientation = in.Orientation;
    if (f & DevMode::DM_PAPERSIZE) base.PaperSize = in.PaperSize;
    if (f & DevMode::DM_PAPERLENGTH) base.PaperLength = in.PaperLength;
    if (f & DevMode::DM_PAPERWIDTH) base.PaperWidth = in.PaperWidth;
    if (f & DevMode::DM_COPIES) base.Copies = in.Copies;
    if (f & DevMode::DM_DEFAULTSOURCE) base.DefaultSource = in.DefaultSource;
    if (f & DevMode::DM_PRINTQUALITY) base.PrintQuality = in.PrintQuality;
    if (f & DevMode::DM_COLLATE) base.Collate = in.Collate;
    base.Fields |= f;
}

struct QtPrintSpooler::PrinterState {
    bool pdf = false;
    QPrinterInfo info;
    std::vector<PaperForm> forms;
    DevMode defaults;
    bool raw = false;
};

struct QtPrintSpooler::PdfShared {
    std::string last;
    std::function<void(const std::string&)> handler;
};

QtPrintSpooler::QtPrintSpooler() : pdf_(std::make_shared<PdfShared>())
{
    pdfEnabled_ = Env("QDXREL_NO_PDF_PRINTER") != "1";
}

QtPrintSpooler::~QtPrintSpooler() = default;

std::string QtPrintSpooler::PdfOutputFile() const { return pdfOutput_.empty() ? Env("QDXREL_PDF_OUTPUT") : pdfOutput_; }

std::string QtPrintSpooler::LastPdfFile() const { return pdf_->last; }

void QtPrintSpooler::SetPdfWrittenHandler(std::function<void(const std::string&)> handler)
{
    pdf_->handler = std::move(handler);
}

// ---------------------------------------------------------------------------------------------
// Printers

QtPrintSpooler::PrinterState* QtPrintSpooler::StateOf(const std::string& name, bool refresh)
{
    if (name == kPdfPrinterName && !pdfEnabled_) return nullptr;
    auto it = printers_.find(name);
    if (it != printers_.end() && !refresh) return it->second.get();

    auto state = std::make_unique<PrinterState>();
    if (IsPdfPrinter(name)) {
        state->pdf = true;
        state->forms = PdfPrinterForms();
        DevMode& d = state->defaults;
        d.PaperSize = 9;  // A4
        d.PaperWidth = 2100;
        d.PaperLength = 2970;
        d.PrintQuality = kPdfPrinterDpi;
    } else {
        if (name.empty() || name == kPdfPrinterName) return nullptr;
        state->info = QPrinterInfo::printerInfo(Utf8ToQString(name));
        if (state->info.isNull()) {
            printers_.erase(name);
            return nullptr;
        }
        state->forms = PrinterForms(state->info.supportedPageSizes());
        const QPrinter probe(state->info, QPrinter::HighResolution);
        DevMode& d = state->defaults;
        QPageSize size = state->info.defaultPageSize();
        if (!size.isValid()) size = probe.pageLayout().pageSize();
        d.PaperSize = static_cast<std::int16_t>(PaperNumberOf(state->forms, size));
        const QSizeF mm = size.size(QPageSize::Millimeter);
        d.PaperWidth = Tenths(mm.width());
        d.PaperLength = Tenths(mm.height());
        d.Orientation = probe.pageLayout().orientation() == QPageLayout::Landscape ? 2 : 1;
        d.PrintQuality = static_cast<std::int16_t>(probe.resolution());
        const auto queue = FindCupsQueue(name);
        state->raw = queue && queue->raw;
    }
    state->defaults.DeviceName = name;
    state->defaults.Fields = kAllFields;
    PrinterState* raw = state.get();
    printers_[name] = std::move(state);
    return raw;
}

const std::string* QtPrintSpooler::NameOf(PrinterHandle handle)
{
    auto it = handles_.find(handle);
    if (it == handles_.end()) {
        lastError_ = kStatusBadHandle;
        lastErrorText_ = "The printer handle is not open.";
        return nullptr;
    }
    return &it->second;
}

void QtPrintSpooler::SetNotFound(const std::string& name)
{
    // Ask CUPS itself so that its own status (no scheduler, no such queue, ...) is reported.
    const auto queue = FindCupsQueue(name);
    lastError_ = queue ? 0 : CupsLastStatus();
    lastErrorText_ = queue ? std::string() : CupsLastStatusText();
    if (lastError_ == 0) {
        lastError_ = kStatusNotFound;
        lastErrorText_ = "The printer or class does not exist.";
    }
}

std::vector<std::string> QtPrintSpooler::PrinterList()
{
    std::vector<std::string> out;
    for (const QString& n : QPrinterInfo::availablePrinterNames()) {
        std::string name = QStringToUtf8(n);
        if (name != kPdfPrinterName) out.push_back(std::move(name));
    }
    if (pdfEnabled_) out.emplace_back(kPdfPrinterName);
    return out;
}

std::string QtPrintSpooler::DefaultPrinterName()
{
    const QStringList names = QPrinterInfo::availablePrinterNames();
    const QString def = QPrinterInfo::defaultPrinterName();
    if (!def.isEmpty() && names.contains(def)) return QStringToUtf8(def);
    for (const QString& n : names)
        if (n != QLatin1String(kPdfPrinterName)) return QStringToUtf8(n);
    return pdfEnabled_ ? std::string(kPdfPrinterName) : std::string();
}

int QtPrintSpooler::CurrentPrinterIndex()
{
    const std::vector<std::string> list = PrinterList();
    auto at = [&list](const std::string& name) {
        auto it = std::find(list.begin(), list.end(), name);
        return it == list.end() ? -1 : static_cast<int>(it - list.begin());
    };
    int index = current_.empty() ? -1 : at(current_);
    if (index < 0) index = at(DefaultPrinterName());
    return index;
}

void QtPrintSpooler::SetCurrentPrinterIndex(int index)
{
    const std::vector<std::string> list = PrinterList();
    current_ = (index >= 0 && index < static_cast<int>(list.size())) ? list[index] : std::string();
}

std::string QtPrintSpooler::CurrentPrinterName()
{
    const int index = CurrentPrinterIndex();
    const std::vector<std::string> list = PrinterList();
    return (index >= 0 && index < static_cast<int>(list.size())) ? list[index] : std::string();
}

bool QtPrintSpooler::SetCurrentPrinterName(const std::string& name)
{
    const std::vector<std::string> list = PrinterList();
    if (std::find(list.begin(), list.end(), name) == list.end()) return false;
    current_ = name;
    return true;
}

std::string QtPrintSpooler::DefaultPrinterProfile()
{
    const std::string name = DefaultPrinterName();
    if (name.empty()) return "";
    if (IsPdfPrinter(name)) return name + ",PDF,FILE:";
    std::string driver, port;
    if (const auto queue = FindCupsQueue(name)) {
        driver = queue->makeAndModel;
        port = queue->deviceUri;
    }
    return name + "," + NoCommas(driver) + "," + NoCommas(port);
}

PrinterHandle QtPrintSpooler::OpenPrinter(const std::string& name)
{
    if (!StateOf(name, true)) {
        SetNotFound(name);
        return 0;
    }
    const PrinterHandle handle = nextHandle_++;
    handles_[handle] = name;
    return handle;
}

void QtPrintSpooler::ClosePrinter(PrinterHandle handle) { handles_.erase(handle); }

// ---------------------------------------------------------------------------------------------
// Settings and forms

DevMode QtPrintSpooler::DefaultDevMode(const std::string& name)
{
    PrinterState* state = StateOf(name);
    return state ? state->defaults : DevMode{};
}

const DevMode* QtPrintSpooler::DialogDevMode(const std::string& name) const
{
    auto it = dialogDevModes_.find(name);
    return it == dialogDevModes_.end() ? nullptr : &it->second;
}

const std::vector<PaperForm>& QtPrintSpooler::FormsOf(const std::string& name)
{
    PrinterState* state = StateOf(name);
    return state ? state->forms : StandardPaperForms();
}

std::unique_ptr<QPrinter> QtPrintSpooler::MakePrinter(const std::string& name, const DevMode& devMode)
{
    PrinterState* state = StateOf(name);
    if (!state) return nullptr;
    DevMode d = state->defaults;
    MergeDevMode(d, devMode);

    std::unique_ptr<QPrinter> printer;
    if (state->pdf) {
        printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
        printer->setOutputFormat(QPrinter::PdfFormat);
        printer->setResolution(kPdfPrinterDpi);
        printer->setFullPage(true);
        printer->setCreator(QStringLiteral("QDXRel"));
    } else {
        printer = std::make_unique<QPrinter>(state->info, QPrinter::HighResolution);
    }

    QPageSize size = PageSizeOfPaper(state->forms, d.PaperSize, d.PaperWidth, d.PaperLength);
    if (!size.isValid()) size = PageSizeOfPaper(state->forms, state->defaults.PaperSize, 0, 0);
    if (!size.isValid()) size = QPageSize(QPageSize::A4);
    const auto orientation = d.Orientation == 2 ? QPageLayout::Landscape : QPageLayout::Portrait;
    if (state->pdf) {
        printer->setPageLayout(QPageLayout(size, orientation, QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter));
    } else {
        printer->setPageSize(size);
        printer->setPageOrientation(orientation);
        // Negative qualities (draft .. high) leave the driver's default resolution.
        if (d.PrintQuality > 0 && printer->supportedResolutions().contains(d.PrintQuality))
            printer->setResolution(d.PrintQuality);
    }
    printer->setCopyCount(std::max<int>(1, d.Copies));
    printer->setCollateCopies(d.Collate != 0);
    return printer;
}

DevMode QtPrintSpooler::DevModeOf(const std::string& name, const QPrinter& printer)
{
    DevMode d = DefaultDevMode(name);
    const QPageLayout layout = printer.pageLayout();
    const QPageSize size = layout.pageSize();
    d.PaperSize = static_cast<std::int16_t>(PaperNumberOf(FormsOf(name), size));
    const QSizeF mm = size.size(QPageSize::Millimeter);
    d.PaperWidth = Tenths(mm.width());
    d.PaperLength = Tenths(mm.height());
    d.Orientation = layout.orientation() == QPageLayout::Landscape ? 2 : 1;
    d.Copies = static_cast<std::int16_t>(std::max(1, printer.copyCount()));
    d.Collate = printer.collateCopies() ? 1 : 0;
    d.PrintQuality = static_cast<std::int16_t>(printer.resolution());
    d.Fields = kAllFields;
    return d;
}

bool QtPrintSpooler::PromptPageSetup(void* parentWindow, const std::string& name, DevMode& devMode)
{
    // Without a widget application there is no dialog to show; the settings stand.
    if (!qobject_cast<QApplication*>(QCoreApplication::instance())) return true;
    std::unique_ptr<QPrinter> printer = MakePrinter(name, devMode);
    if (!printer) return false;
    QPageSetupDialog dialog(printer.get(), static_cast<QWidget*>(parentWindow));
    if (dialog.exec() != QDialog::Accepted) return false;
    const DevMode chosen = DevModeOf(name, *printer);
    devMode.PaperSize = chosen.PaperSize;
    devMode.PaperWidth = chosen.PaperWidth;
    devMode.PaperLength = chosen.PaperLength;
    devMode.Orientation = chosen.Orientation;
    return true;
}

int QtPrintSpooler::DocumentProperties(void* parentWindow, PrinterHandle handle, const std::string&, DevMode* out,
                                       const DevMode* in, int mode)
{
    const std::string* name = NameOf(handle);
    if (!name) return -1;
    PrinterState* state = StateOf(*name);
    if (!state) {
        SetNotFound(*name);
        return -1;
    }
    if (mode == DM_SIZE) return static_cast<int>(sizeof(DevMode));
    DevMode d = state->defaults;
    if ((mode & DM_IN_BUFFER) && in) MergeDevMode(d, *in);
    if ((mode & DM_IN_PROMPT) && !PromptPageSetup(parentWindow, *name, d)) return IDCANCEL;
    if ((mode & DM_OUT_BUFFER) && out) *out = d;
    return IDOK;
}

bool QtPrintSpooler::EnumForms(PrinterHandle handle, std::vector<FormInfo>& forms)
{
    const std::string* name = NameOf(handle);
    PrinterState* state = name ? StateOf(*name) : nullptr;
    if (!state) return false;
    forms.clear();
    for (const PaperForm& f : state->forms) forms.push_back(f.info);
    return true;
}

bool QtPrintSpooler::GetForm(PrinterHandle handle, const std::string& name, FormInfo& form)
{
    const std::string* printer = NameOf(handle);
    PrinterState* state = printer ? StateOf(*printer) : nullptr;
    if (!state) return false;
    const QString wanted = Utf8ToQString(name);
    for (const PaperForm& f : state->forms) {
        if (Utf8ToQString(f.info.Name).compare(wanted, Qt::CaseInsensitive) == 0) {
            form = f.info;
            return true;
        }
    }
    lastError_ = kStatusNotFound;
    lastErrorText_ = "The form does not exist.";
    return false;
}

std::unique_ptr<DeviceContext> QtPrintSpooler::CreateDC(const std::string&, const std::string& device,
                                                        const DevMode& devMode)
{
    PrinterState* state = StateOf(device);
    if (!state) {
        SetNotFound(device);
        return nullptr;
    }
    std::unique_ptr<QPrinter> printer = MakePrinter(device, devMode);
    const QtDeviceCaps caps = QtDeviceCaps::Printer(*printer, state->raw);
    QtPrinterDocHooks hooks;
    if (state->pdf) {
        hooks = PdfDocHooks(PdfOutputFile(), [shared = pdf_](const std::string& file) {
            shared->last = file;
            if (shared->handler) shared->handler(file);
        });
    }
    return std::make_unique<QtDeviceContext>(std::move(printer), caps, std::move(hooks));
}

void QtPrintSpooler::SetPrinterDevMode(const DevMode& devMode)
{
    const std::string name = devMode.DeviceName.empty() ? CurrentPrinterName() : devMode.DeviceName;
    if (!name.empty()) dialogDevModes_[name] = devMode;
}

}  // namespace qdx
