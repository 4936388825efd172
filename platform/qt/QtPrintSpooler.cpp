/*
 * Presents the CUPS queues and a built-in PDF printer through one handle-based printer interface.
 * A printer name is resolved by StateOf, which builds the printer's forms, default settings and
 * driver once and keeps them for the other methods. CreateDC lets PageFor turn the settings into a
 * page, then returns a device context over a staged PDF document whose last step records the
 * written file or submits it to the queue. Queues are looked up only while queuesAsked_ is set.
 * Failed lookups of printers, handles and forms leave a status and a text in lastError_ and
 * lastErrorText_.
 */
#include "platform/qt/QtPrintSpooler.h"

#include "platform/Errors.h"
#include "platform/qt/CupsDriver.h"
#include "platform/qt/CupsQueues.h"
#include "platform/qt/PdfOutput.h"
#include "platform/qt/QtDeviceContext.h"
#include "platform/qt/QtText.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace qdx {

namespace {

constexpr int kStatusNotFound = 0x0406;   // IPP: client-error-not-found
constexpr int kStatusBadHandle = 0x0400;  // IPP: client-error-bad-request
// The border of a queue whose driver tells none, as printer dialogs assume.
constexpr double kDriverlessMarginPoints = 10;

// An unset variable reads as empty; a std::string must not be built from the null that getenv
// returns for it.
std::string Env(const char* name)
{
    const char* value = std::getenv(name);
    return value ? value : "";
}

// Millimetres to the tenths a DevMode holds: 210 mm gives 2100. The clamp keeps the value inside
// 16 bits, so anything above 3276.7 mm becomes 32767.
std::int16_t Tenths(double mm) { return static_cast<std::int16_t>(std::clamp<long>(std::lround(mm * 10.0), 0, 32767)); }

// Commas separate the fields of a printer profile, so a driver or port containing one would shift
// the fields after it.
std::string NoCommas(std::string s)
{
    std::replace(s.begin(), s.end(), ',', ' ');
    return s;
}

}  // namespace

// What is kept for each printer name. The driver stays empty for the PDF printer and for a queue
// without one; forms are numbered from 1 by their position.
struct QtPrintSpooler::PrinterState {
    bool pdf = false;
    std::optional<CupsDriver> driver;
    std::vector<PaperForm> forms;
    DevMode defaults;
    bool raw = false;
};

// Owned jointly with the delivery steps of PDF documents, so a document that ends after the
// spooler is gone still has a place to report its file.
struct QtPrintSpooler::PdfShared {
    std::string last;
    std::function<void(const std::string&)> handler;
};

QtPrintSpooler::QtPrintSpooler() : pdf_(std::make_shared<PdfShared>())
{
    pdfEnabled_ = Env("QDXREL_NO_PDF_PRINTER") != "1";
}

QtPrintSpooler::~QtPrintSpooler() = default;

// A file set on the spooler wins over the environment, which is read again at each call.
std::string QtPrintSpooler::PdfOutputFile() const { return pdfOutput_.empty() ? Env("QDXREL_PDF_OUTPUT") : pdfOutput_; }

std::string QtPrintSpooler::LastPdfFile() const { return pdf_->last; }

void QtPrintSpooler::SetPdfWrittenHandler(std::function<void(const std::string&)> handler)
{
    // The delivery step reads the handler when a document is delivered, so one set here also
    // serves documents created earlier.
    pdf_->handler = std::move(handler);
}

// ---------------------------------------------------------------------------------------------
// Printers

QtPrintSpooler::PrinterState* QtPrintSpooler::StateOf(const std::string& name, bool refresh)
{
    // Comes before the cache, so a disabled PDF printer is refused even if its state was built
    // earlier.
    if (name == kPdfPrinterName && !pdfEnabled_) return nullptr;
    auto it = printers_.find(name);
    // With refresh the state is built anew and replaces the old one, which ends pointers and
    // references into it. Don't keep a PrinterState or a form list across OpenPrinter for the same
    // name.
    if (it != printers_.end() && !refresh) return it->second.get();

    auto state = std::make_unique<PrinterState>();
    if (IsPdfPrinter(name)) {
        state->pdf = true;
        state->forms = PdfPrinterForms();
        state->defaults = PdfPrinterDefaults();
    } else {
        if (name.empty() || name == kPdfPrinterName || !queuesAsked_) return nullptr;
        const auto queue = FindCupsQueue(name);
        if (!queue) {
            // On a refresh an older state may still be cached; left there, the next plain lookup
            // would bring the vanished queue back.
            printers_.erase(name);
            return nullptr;
        }
        state->driver = CupsDriverOf(name);
        state->forms = PrinterForms(state->driver ? state->driver->papers : std::vector<CupsPaper>{});
        const CupsPaper* paper = state->driver ? state->driver->DefaultPaper() : nullptr;
        // The driver's default paper, else A4. Number, width and length below all come from this
        // one size, so they agree: A4 gives 2100 x 2970.
        const QPageSize size = paper ? PageSizeOf(*paper) : QPageSize(QPageSize::A4);
        DevMode& d = state->defaults;
        d.PaperSize = static_cast<std::int16_t>(PaperNumberOf(state->forms, size));
        const QSizeF mm = size.size(QPageSize::Millimeter);
        d.PaperWidth = Tenths(mm.width());
        d.PaperLength = Tenths(mm.height());
        d.PrintQuality = kQueueDpi;
        state->raw = queue->raw;
    }
    state->defaults.DeviceName = name;
    state->defaults.Fields = DevMode::kAllFields;
    // Taken before the move, which leaves state empty.
    PrinterState* raw = state.get();
    printers_[name] = std::move(state);
    return raw;
}

// A handle stands for a name, not for a state, so each use looks the printer up again. The pointer
// leads into handles_ and must not be used once the handle is closed.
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
    const auto queue = queuesAsked_ ? FindCupsQueue(name, true) : std::nullopt;
    lastError_ = queue ? 0 : CupsLastStatus();
    lastErrorText_ = queue ? std::string() : CupsLastStatusText();
    // Status 0 would read as success although the caller has failed, as when this second lookup
    // does find the queue; a plain "not found" takes its place.
    if (lastError_ == 0) {
        lastError_ = kStatusNotFound;
        lastErrorText_ = "The printer or class does not exist.";
    }
}

std::vector<std::string> QtPrintSpooler::PrinterList()
{
    std::vector<std::string> out;
    // A queue that shares the PDF printer's name is left out, so the name stands for one printer
    // only. The PDF printer comes last.
    for (std::string& name : queuesAsked_ ? CupsQueueNames() : std::vector<std::string>{})
        if (name != kPdfPrinterName) out.push_back(std::move(name));
    if (pdfEnabled_) out.emplace_back(kPdfPrinterName);
    return out;
}

std::string QtPrintSpooler::DefaultPrinterName()
{
    std::string def;
    // This call also fills def, so it has to run before def is tested.
    const std::vector<std::string> names = queuesAsked_ ? CupsQueueNames(&def) : std::vector<std::string>{};
    if (!def.empty() && def != kPdfPrinterName) return def;
    // Without a usable default the first queue serves, then the PDF printer; an empty name means
    // there is no printer at all.
    for (const std::string& n : names)
        if (n != kPdfPrinterName) return n;
    return pdfEnabled_ ? std::string(kPdfPrinterName) : std::string();
}

int QtPrintSpooler::CurrentPrinterIndex()
{
    const std::vector<std::string> list = PrinterList();
    auto at = [&list](const std::string& name) {
        auto it = std::find(list.begin(), list.end(), name);
        return it == list.end() ? -1 : static_cast<int>(it - list.begin());
    };
    // A selected printer that has left the list gives way to the default, but current_ is kept, so
    // the selection holds again if the printer returns. The result is -1 when the default is not
    // listed either.
    int index = current_.empty() ? -1 : at(current_);
    if (index < 0) index = at(DefaultPrinterName());
    return index;
}

void QtPrintSpooler::SetCurrentPrinterIndex(int index)
{
    const std::vector<std::string> list = PrinterList();
    // An index outside the list clears the selection, which makes the default printer current.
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
    // An unknown name leaves the selection unchanged.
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
    // If the queue is not found, driver and port stay empty, but both commas are still written.
    if (const auto queue = queuesAsked_ ? FindCupsQueue(name) : std::nullopt) {
        driver = queue->makeAndModel;
        port = queue->deviceUri;
    }
    return name + "," + NoCommas(driver) + "," + NoCommas(port);
}

PrinterHandle QtPrintSpooler::OpenPrinter(const std::string& name)
{
    // Refreshes, so opening a printer picks up changes to its queue or driver since the last
    // lookup. A result of 0 means failure.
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

// The settings last stored by SetPrinterDevMode, or null if there are none. The pointer leads into
// the map, so storing settings for the same printer again changes what it shows.
const DevMode* QtPrintSpooler::DialogDevMode(const std::string& name) const
{
    auto it = dialogDevModes_.find(name);
    return it == dialogDevModes_.end() ? nullptr : &it->second;
}

const std::vector<PaperForm>& QtPrintSpooler::FormsOf(const std::string& name)
{
    PrinterState* state = StateOf(name);
    // An unknown printer gets the standard forms. Otherwise the reference leads into the cached
    // state and ends when that is refreshed.
    return state ? state->forms : StandardPaperForms();
}

std::optional<PrinterPage> QtPrintSpooler::PageFor(const std::string& name, const DevMode& devMode)
{
    PrinterState* state = StateOf(name);
    if (!state) return std::nullopt;
    // Works on a copy, so the request is laid over the defaults without changing them for later
    // jobs.
    DevMode d = state->defaults;
    MergeDevMode(d, devMode);

    PrinterPage page;
    page.pdf = state->pdf;
    int number = d.PaperSize;
    page.size = PageSizeOfPaper(state->forms, number, d.PaperWidth, d.PaperLength);
    if (!page.size.isValid()) {
        // The number falls back together with the size, because the driver's paper is looked up by
        // it further down.
        number = state->defaults.PaperSize;
        page.size = PageSizeOfPaper(state->forms, number, 0, 0);
    }
    if (!page.size.isValid()) page.size = QPageSize(QPageSize::A4);
    page.orientation = d.Orientation == 2 ? QPageLayout::Landscape : QPageLayout::Portrait;
    page.copies = std::max<int>(1, d.Copies);
    page.collate = d.Collate != 0;
    page.printQuality = d.PrintQuality;
    // The PDF printer has neither a media name nor a border, so both stay as constructed.
    if (state->pdf) return page;

    // The driver's own paper of that size gives the job's media name and the border.
    const CupsPaper* paper = nullptr;
    if (state->driver) {
        // Form numbers count from 1, so number 9 reads forms[8]. A custom paper, a number outside
        // the list or a form without a key is named by the key of its page size instead.
        const bool isForm = number >= 1 && number <= static_cast<int>(state->forms.size()) && number != kCustomPaper;
        const std::string key = isForm && !state->forms[number - 1].key.empty() ? state->forms[number - 1].key
                                                                                : QStringToUtf8(page.size.key());
        const QSizeF points = page.size.size(QPageSize::Point);
        paper = state->driver->Paper(key, points.width(), points.height());
    }
    // Has to come before the default paper is brought in for its border, or the job would ask for
    // that paper instead of the requested size.
    page.media = paper ? paper->key : QStringToUtf8(page.size.key());
    // A size the driver does not list keeps the border of its default paper.
    if (!paper && state->driver) paper = state->driver->DefaultPaper();
    // Three cases: the border of the driver's paper, 10 points on each side without a driver, and
    // no change when the driver has no default paper to offer.
    if (paper)
        page.margins = QMarginsF(paper->left, paper->top, paper->right, paper->bottom);
    else if (!state->driver)
        page.margins = QMarginsF(kDriverlessMarginPoints, kDriverlessMarginPoints, kDriverlessMarginPoints,
                                 kDriverlessMarginPoints);
    return page;
}

// The way back from PageFor: packs a page layout and job choices into the printer's settings.
DevMode QtPrintSpooler::DevModeFor(const std::string& name, const QPageLayout& layout, int copies, bool collate,
                                   int resolution)
{
    DevMode d = DefaultDevMode(name);
    const QPageSize size = layout.pageSize();
    d.PaperSize = static_cast<std::int16_t>(PaperNumberOf(FormsOf(name), size));
    // The page size is not turned by the orientation: A4 landscape stays 2100 x 2970 and is told
    // apart by Orientation 2.
    const QSizeF mm = size.size(QPageSize::Millimeter);
    d.PaperWidth = Tenths(mm.width());
    d.PaperLength = Tenths(mm.height());
    d.Orientation = layout.orientation() == QPageLayout::Landscape ? 2 : 1;
    d.Copies = static_cast<std::int16_t>(std::max(1, copies));
    d.Collate = collate ? 1 : 0;
    d.PrintQuality = static_cast<std::int16_t>(resolution);
    d.Fields = DevMode::kAllFields;
    return d;
}

// Shows nothing and accepts the settings as they are, so asking for a prompt does not cancel here.
bool QtPrintSpooler::PromptPageSetup(void*, const std::string&, DevMode&) { return true; }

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
    // Compared as the whole mode, not as a flag: the caller just wants to know how large a buffer
    // to provide.
    if (mode == DM_SIZE) return static_cast<int>(sizeof(DevMode));
    // Settings build up in a fixed order: defaults, the caller's input, then the prompt. Since out
    // is written last, from a copy, cancelling leaves it untouched and in and out may be the same
    // object.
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
    // Cleared only once the printer is known, so a failure leaves the caller's list alone.
    forms.clear();
    for (const PaperForm& f : state->forms) forms.push_back(f.info);
    return true;
}

bool QtPrintSpooler::GetForm(PrinterHandle handle, const std::string& name, FormInfo& form)
{
    const std::string* printer = NameOf(handle);
    PrinterState* state = printer ? StateOf(*printer) : nullptr;
    if (!state) return false;
    // Compared as Unicode text, so that accented letters also match regardless of case.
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
    const std::optional<PrinterPage> page = PageFor(device, devMode);
    // PageFor returns nothing only for an unknown printer, which was ruled out above.
    if (page->pdf) {
        const QPageLayout layout(page->size, page->orientation, QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter);
        auto steps = PdfFileSteps(PdfOutputFile(), [shared = pdf_](const std::string& file) {
            // Recorded before the handler runs, so a handler that asks for LastPdfFile gets this
            // file.
            shared->last = file;
            if (shared->handler) shared->handler(file);
        });
        return Placing(std::make_unique<QtDeviceContext>(
            std::make_unique<StagedPdfDocument>(layout, kPdfPrinterDpi, QStringLiteral("QDXRel"), std::move(steps)),
            QtDeviceCaps::Printer(layout, kPdfPrinterDpi, false)));
    }

    // PageFor gives the border in points, hence the unit.
    const QPageLayout layout(page->size, page->orientation, page->margins, QPageLayout::Point);
    CupsJobOptions options;
    options.media = page->media;
    options.copies = page->copies;
    options.collate = page->collate;
    options.landscape = page->orientation == QPageLayout::Landscape;
    if (state->driver) options.sides = state->driver->sides;
    StagedPdfDocument::Steps steps;
    // Runs when the document ends, long after this method has returned, so it holds copies of the
    // queue name and options and nothing of the spooler itself.
    steps.deliver = [device, options](const std::string& file, const std::string& documentName, bool painted) {
        // Nothing is sent to the queue for a document that was not painted.
        if (!painted) return false;
        // A positive job number means CUPS accepted the file. The document name is converted from
        // code page 1252 to UTF-8 first.
        if (SubmitCupsJob(device, file, QStringToUtf8(Cp1252ToQString(documentName)), options) > 0) return true;
        // The job's end has no other way to say that nothing reached the queue.
        throw EInOutError("Cannot print on " + device + ": " + CupsLastStatusText());
    };
    return Placing(std::make_unique<QtDeviceContext>(
        std::make_unique<StagedPdfDocument>(layout, kQueueDpi, QString(), std::move(steps)),
        QtDeviceCaps::Printer(layout, kQueueDpi, state->raw)));
}

// Gives a new context the spooler's current origin and counter before it is handed out, because
// the origin must be set before StartDoc. Later changes to the spooler's origin do not reach
// contexts already created.
std::unique_ptr<DeviceContext> QtPrintSpooler::Placing(std::unique_ptr<QtDeviceContext> dc)
{
    dc->SetPaperOrigin(paperOrigin_);
    dc->CountOutsidePrintableArea(outside_);
    return dc;
}

void QtPrintSpooler::SetPrinterDevMode(const DevMode& devMode)
{
    // Settings that name no printer go to the current one, and are dropped if there is none. They
    // replace earlier ones as a whole and leave the printer's defaults alone.
    const std::string name = devMode.DeviceName.empty() ? CurrentPrinterName() : devMode.DeviceName;
    if (!name.empty()) dialogDevModes_[name] = devMode;
}

}  // namespace qdx
