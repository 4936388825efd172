// JobWriter: the item dispatcher (WriteItem), command tags, page breaks, page-number
// placeholders and the settings recorded as tags.
#include "engine/JobWriter.h"

#include "engine/ItemDrawing.h"
#include "matrix/CharacterGrid.h"
#include "render/Geometry.h"

#include <algorithm>

namespace qdx {

namespace {

// Leading blanks and control characters of the rest of a split text.
std::string TrimLeft(const std::string& s)
{
    std::size_t i = 0;
    while (i < s.size() && static_cast<unsigned char>(s[i]) <= ' ') ++i;
    return s.substr(i);
}

}  // namespace

std::string JobWriter::SubstitutePageNumbers(const std::string& text) const
{
    // A capture keeps them for the replay to fill in the final page count.
    if (mode_ == omCapture) return text;
    return WithPageNumbers(text, job_.FCurrentPage, report_.PageCount());
}

void JobWriter::WriteItem(const std::string& textIn, int alignment, long double x, long double y)
{
    // An item that ran past the page's bottom is still drawn on its page; the break it asked for
    // comes before the next item.
    if (R.geometry.FPageBreakPending) NewPage();

    // Items written into a job start from the default style.
    if (mode_ == omCapture || mode_ == omPrint) R.FCurrentStyle = R.props.Compactado ? compressedStyle_ : normalStyle_;

    // A text captured with line breaks becomes one item per line, all at the same position (or
    // one line, with IgnorarEnter).
    std::string text = textIn;
    std::string rest;
    bool hasRest = false;
    if (mode_ == omCapture) {
        std::size_t p = text.find('\r');
        if (p != std::string::npos) {
            if (R.props.IgnorarEnter) {
                std::replace(text.begin(), text.end(), '\r', ' ');
                std::replace(text.begin(), text.end(), '\n', ' ');
            } else {
                rest = text.substr(p + 1);
                hasRest = true;
                text.erase(p);
            }
        }
        text.erase(std::remove(text.begin(), text.end(), '\n'), text.end());
    }

    // The trace shows what the host wrote, before placeholders are filled in.
    if (mode_ == omCapture) Notify([&](WrittenItemObserver& o) { o.ItemWritten({text, alignment, x, y}); });

    // Page settings and placeholders never raise the header: they are no content of the page.
    if (IsPageSettingOrNumberItem(text)) {
        text = SubstitutePageNumbers(text);
    } else if (job_.FHeaderPending) {
        RaiseHeader();
    }

    // Recorded after substitution: a capture leaves placeholders in place (see
    // SubstitutePageNumbers), so that the replay fills in the final page count.
    if (R.props.PreVisualizar && mode_ == omCapture)
        Notify([&](WrittenItemObserver& o) {
            o.ItemPlaced({text, alignment, x, y}, R.FCurrentStyle, R.geometry.FBand);
        });

    DrawItem(R, *this, text, alignment, x, y);

    // The rest of a split text, at the same position.
    if (hasRest && mode_ == omCapture) WriteItem(TrimLeft(rest), alignment, x, y);
}

void JobWriter::RaiseHeader()
{
    job_.FHeaderPending = false;
    if (host_.Handles(JobHost::Event::Header)) {
        SaveDefaultStyles();
        headerStyleSave_ = R.FCurrentStyle;
        if (mode_ == omCapture && job_.FCurrentPage > 1) EmitPageSettings();
        RaiseBandEvent(JobHost::Event::Header, 1);
        R.FCurrentStyle = headerStyleSave_;
        RestoreDefaultStyles();
    }
    R.geometry.FBand = 0;
}

void JobWriter::ChooseOutputContext()
{
    // On the screen the items draw on the page box of the paint in progress, if there is one.
    if (mode_ == omScreen) R.FOutputDC = host_.PreviewCanvas();
}

PageTransform JobWriter::Transform() { return TransformOf(mode_, ShownView(R)); }

ReportDevice& JobWriter::OutputDevice()
{
    ChooseOutputContext();
    // A capture only records; the items are drawn when the pages are replayed.
    ReportDevice* device = &nullDevice_;
    if (mode_ != omCapture) device = &outputPainter_.emplace(R.FOutputDC);
    if (R.props.ModoMatricial) {
        grid_->SetShapeDevice(device);
        return *grid_;
    }
    return *device;
}

void JobWriter::NewPage()
{
    if (R.props.ModoMatricial) {
        grid_->EmitMatrixPage();
        grid_->ClearMatrixPage();
        grid_->FinishMatrixPage();
    }
    R.geometry.FPageBreakPending = false;

    if (mode_ == omCapture || mode_ == omPrint) {
        SaveDefaultStyles();
        try {
            if (host_.Handles(JobHost::Event::BeforeFooter)) host_.Raise(JobHost::Event::BeforeFooter);
            if (host_.Handles(JobHost::Event::Footer)) RaiseBandEvent(JobHost::Event::Footer, 2);
        } catch (...) {
            RestoreDefaultStyles();
            throw;
        }
        RestoreDefaultStyles();
        job_.FHeaderPending = true;
        R.geometry.FBand = 0;
        ClosePage();
    }

    // The character-grid printout has no spooler document whose pages could end.
    if (!R.props.PreVisualizar && !R.props.ModoMatricial) {
        if (DeviceContext* dc = R.printer.FPrinterDC.get()) {
            dc->EndPage();
            dc->StartPage();
        }
    }
    if (mode_ == omReprint) return;
    ++job_.FCurrentPage;
    R.geometry.FCurrentY = 0;
}

void JobWriter::ClosePage()
{
    report_.ClosePage(job_.FItemCount - 1);
    ++job_.FPageCount;
}

void JobWriter::SettingChanged(const std::string& tag, const std::string& value)
{
    if (R.printer.FPrinterHandle && mode_ == omCapture) WriteItem(tag + value, 0, 0, 0);
}

void JobWriter::CompressionChanged(bool compressed)
{
    if (mode_ == omCapture) Notify([compressed](WrittenItemObserver& o) { o.CompressionSet(compressed); });
}

}  // namespace qdx
