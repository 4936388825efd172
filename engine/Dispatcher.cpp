// JobWriter: the item dispatcher (WriteItem), command tags, page breaks, page-number
// placeholders and the settings recorded as tags.
#include "engine/JobWriter.h"

#include "matrix/CharacterGrid.h"
#include "platform/Convert.h"
#include "platform/Errors.h"
#include "render/Geometry.h"
#include "render/Shapes.h"
#include "render/Text.h"

#include <algorithm>
#include <cstring>

namespace qdx {

namespace {

bool StartsWith(const std::string& text, const char* prefix)
{
    return text.compare(0, std::strlen(prefix), prefix) == 0;
}

// Integer parameter of a setting tag: the text after the tag.
int TagInteger(const std::string& text, std::size_t tagLength)
{
    return StrToInt(std::string_view(text).substr(tagLength));
}

// Leading blanks and control characters of the rest of a split text.
std::string TrimLeft(const std::string& s)
{
    std::size_t i = 0;
    while (i < s.size() && static_cast<unsigned char>(s[i]) <= ' ') ++i;
    return s.substr(i);
}

}  // namespace

bool JobWriter::IsPageSettingOrNumberItem(const std::string& text)
{
    for (const char* tag :
         {"@CABECALHO@", "@SUPERIOR@", "@INFERIOR@", "@ORIENTACAO@", "@ESQUERDA@", "@NAOIMPRIMIVEL@", "@RODAPE@"})
        if (StartsWith(text, tag)) return true;
    for (const char* placeholder : {"@TOTALPAGINAS@", "@C@", "@PAGINA@", "@TOTALGRUPO@", "@CONTAGEMGRUPO@"})
        if (text.find(placeholder) != std::string::npos) return true;
    return false;
}

std::string JobWriter::SubstitutePageNumbers(const std::string& text) const
{
    if (R.FOutputMode == omCapture) return text;
    std::string result = text;
    if (auto p = result.find("@TOTALPAGINAS@"); p != std::string::npos)
        result.replace(p, std::strlen("@TOTALPAGINAS@"), std::to_string(report_.PageCount()));
    if (auto p = result.find("@PAGINA@"); p != std::string::npos)
        result.replace(p, std::strlen("@PAGINA@"), std::to_string(job_.FCurrentPage));
    return result;
}

void JobWriter::WriteItem(const std::string& textIn, int alignment, long double x, long double y)
{
    // An item that ran past the page's bottom is still drawn on its page; the break it asked for
    // comes before the next item.
    if (R.geometry.FPageBreakPending) NewPage();

    // Written items start from the default style; replayed ones keep the style their record
    // restored.
    if (R.FOutputMode == omCapture || R.FOutputMode == omPrint)
        R.FCurrentStyle = R.props.Compactado ? compressedStyle_ : normalStyle_;

    // A text written with line breaks becomes one item per line, all at the same position (or
    // one line, with IgnorarEnter); replayed texts were split when they were written.
    std::string text = textIn;
    std::string rest;
    bool hasRest = false;
    if (R.FOutputMode == omCapture) {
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
    if (R.FOutputMode == omCapture) Notify([&](WrittenItemObserver& o) { o.ItemWritten({text, alignment, x, y}); });

    // Page settings and placeholders never raise the header: they are no content of the page.
    if (IsPageSettingOrNumberItem(text)) {
        text = SubstitutePageNumbers(text);
    } else if (job_.FHeaderPending) {
        RaiseHeader();
    }

    // Recorded after substitution: a capture leaves placeholders in place (see
    // SubstitutePageNumbers), so that the replay fills in the final page count.
    if (R.props.PreVisualizar && R.FOutputMode == omCapture)
        Notify([&](WrittenItemObserver& o) {
            o.ItemPlaced({text, alignment, x, y}, R.FCurrentStyle, R.geometry.FBand);
        });

    // "@NOVAPAGINA@" is recorded, for whoever reads the document, but draws nothing.
    if (text != "@NOVAPAGINA@") {
        // A zebra width lasts one item. Leaving the body for the header keeps the body's current
        // line, which the body takes up again after it.
        R.text.FZebraWidth = 0;
        GeometryState& g = R.geometry;
        if (g.FBand == 1 && g.FLastBand == 0) {
            g.FSavedBodyY = g.FCurrentY;
        } else if (g.FBand == 0 && g.FLastBand == 1) {
            g.FCurrentY = g.FSavedBodyY;
            g.FLastBand = 0;
        }
        DispatchTag(text, alignment, x, y);
    }

    // The rest of a split text, at the same position.
    if (hasRest && R.FOutputMode == omCapture) WriteItem(TrimLeft(rest), alignment, x, y);
}

void JobWriter::RaiseHeader()
{
    job_.FHeaderPending = false;
    if (host_.Handles(JobHost::Event::Header)) {
        SaveDefaultStyles();
        headerStyleSave_ = R.FCurrentStyle;
        if (R.FOutputMode == omCapture && job_.FCurrentPage > 1) EmitPageSettings();
        RaiseBandEvent(JobHost::Event::Header, 1);
        R.FCurrentStyle = headerStyleSave_;
        RestoreDefaultStyles();
    }
    R.geometry.FBand = 0;
}

void JobWriter::DispatchTag(const std::string& text, int alignment, long double x, long double y)
{
    TQDXPrintProperties& p = R.props;
    auto top = [this] { return BandTop(R); };
    auto device = [this]() -> ReportDevice& { return OutputDevice(); };
    if (StartsWith(text, "@DESLOCAY@")) {
        R.geometry.FCurrentY += y;
    } else if (StartsWith(text, "@LINE@")) {
        DrawLineItem(R, device(), text, x, y, top(), 0);
    } else if (StartsWith(text, "@BMP@")) {
        DrawBitmapItem(R, device(), text, x, y, top(), 0);
    } else if (StartsWith(text, "@GOTOY@")) {
        R.geometry.FCurrentY = y;
    } else if (StartsWith(text, "@RECT@")) {
        DrawRectItem(R, device(), text, x, y, top(), 0);
    } else if (StartsWith(text, "@ZEBR@")) {
        DrawZebraItem(R, device(), text, alignment, x, y, top(), 0);
    } else if (StartsWith(text, "@CABECALHO@")) {
        p.MargemCabecalho = TagInteger(text, 11);
    } else if (StartsWith(text, "@SUPERIOR@")) {
        p.MargemSuperior = TagInteger(text, 10);
    } else if (StartsWith(text, "@INFERIOR@")) {
        p.MargemInferior = TagInteger(text, 10);
    } else if (StartsWith(text, "@ESQUERDA@")) {
        p.MargemEsquerda = TagInteger(text, 10);
    } else if (StartsWith(text, "@NAOIMPRIMIVEL@")) {
        p.MargemNaoImprimivel = TagInteger(text, 15);
    } else if (StartsWith(text, "@RODAPE@")) {
        p.MargemRodape = TagInteger(text, 8);
    } else if (StartsWith(text, "@FORMULARIO@")) {
        p.Formulario = text.substr(12);
    } else if (StartsWith(text, "@ORIENTACAO@")) {
        p.Orientacao = TagInteger(text, 12);
    } else {
        DrawTextItem(R, device(), text, alignment, x, y, top(), 0);
    }
}

ReportDevice& JobWriter::OutputDevice()
{
    // On the screen the items draw on the page box of the paint in progress, if there is one.
    if (R.FOutputMode == omScreen) R.FOutputDC = host_.PreviewCanvas();
    if (pageDevice_) return *pageDevice_;
    // A capture only records; the items are drawn when the pages are replayed.
    ReportDevice* device = &nullDevice_;
    if (R.FOutputMode != omCapture) device = &outputPainter_.emplace(R.FOutputDC);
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

    if (R.FOutputMode == omCapture || R.FOutputMode == omPrint) {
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
    if (R.FOutputMode == omReprint) return;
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
    if (R.printer.FPrinterHandle && R.FOutputMode == omCapture) WriteItem(tag + value, 0, 0, 0);
}

void JobWriter::CompressionChanged(bool compressed)
{
    if (R.FOutputMode == omCapture) Notify([compressed](WrittenItemObserver& o) { o.CompressionSet(compressed); });
}

}  // namespace qdx
