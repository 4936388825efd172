// TQDXPrintPlug: the item dispatcher (WriteItem), command tags, page breaks, page-number
// placeholders and the property setters that record tags.
#include "engine/TQDXPrintPlug.h"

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

bool TQDXPrintPlug::IsPageSettingOrNumberItem(const std::string& text)
{
    for (const char* tag :
         {"@CABECALHO@", "@SUPERIOR@", "@INFERIOR@", "@ORIENTACAO@", "@ESQUERDA@", "@NAOIMPRIMIVEL@", "@RODAPE@"})
        if (StartsWith(text, tag)) return true;
    for (const char* placeholder : {"@TOTALPAGINAS@", "@C@", "@PAGINA@", "@TOTALGRUPO@", "@CONTAGEMGRUPO@"})
        if (text.find(placeholder) != std::string::npos) return true;
    return false;
}

std::string TQDXPrintPlug::SubstitutePageNumbers(const std::string& text) const
{
    if (R.FOutputMode == omCapture) return text;
    std::string result = text;
    if (auto p = result.find("@TOTALPAGINAS@"); p != std::string::npos)
        result.replace(p, std::strlen("@TOTALPAGINAS@"), std::to_string(report_.PageCount()));
    if (auto p = result.find("@PAGINA@"); p != std::string::npos)
        result.replace(p, std::strlen("@PAGINA@"), std::to_string(FJob.FCurrentPage));
    return result;
}

void TQDXPrintPlug::WriteItem(const std::string& textIn, int alignment, long double x, long double y)
{
    // An item that ran past the page's bottom is still drawn on its page; the break it asked for
    // comes before the next item.
    if (R.geometry.FPageBreakPending) NewPage();

    // Written items start from the default style; replayed ones keep the style their record
    // restored.
    if (R.FOutputMode == omCapture || R.FOutputMode == omPrint)
        R.FCurrentStyle = R.props.Compactado ? FCompressedStyle : FNormalStyle;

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
    } else if (FJob.FHeaderPending) {
        RaiseHeader();
    }

    // Recorded after substitution: a capture leaves placeholders in place (see
    // SubstitutePageNumbers), so that the replay fills in the final page count.
    if (R.props.PreVisualizar && R.FOutputMode == omCapture)
        Notify([&](WrittenItemObserver& o) { o.ItemPlaced({text, alignment, x, y}, R.FCurrentStyle, R.geometry.FBand); });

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

void TQDXPrintPlug::RaiseHeader()
{
    FJob.FHeaderPending = false;
    if (OnHeader) {
        SaveDefaultStyles();
        FHeaderStyleSave = R.FCurrentStyle;
        if (R.FOutputMode == omCapture && FJob.FCurrentPage > 1) EmitPageSettings();
        R.geometry.FBand = 1;
        Notify([](WrittenItemObserver& o) { o.BandEventBegins(1); });
        OnHeader(*this);
        Notify([](WrittenItemObserver& o) { o.BandEventEnds(1); });
        R.FCurrentStyle = FHeaderStyleSave;
        RestoreDefaultStyles();
    }
    R.geometry.FBand = 0;
}

void TQDXPrintPlug::DispatchTag(const std::string& text, int alignment, long double x, long double y)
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

ReportDevice& TQDXPrintPlug::OutputDevice()
{
    // On the screen the items draw on the page box of the paint in progress, if there is one.
    if (R.FOutputMode == omScreen) R.FOutputDC = FPreviewForm ? FPreviewForm->PageCanvas() : nullptr;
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

void TQDXPrintPlug::NewPage()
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
            if (OnBeforeFooter) OnBeforeFooter(*this);
            if (OnFooter) {
                R.geometry.FBand = 2;
                Notify([](WrittenItemObserver& o) { o.BandEventBegins(2); });
                OnFooter(*this);
                Notify([](WrittenItemObserver& o) { o.BandEventEnds(2); });
            }
        } catch (...) {
            RestoreDefaultStyles();
            throw;
        }
        RestoreDefaultStyles();
        FJob.FHeaderPending = true;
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
    ++FJob.FCurrentPage;
    R.geometry.FCurrentY = 0;
}

void TQDXPrintPlug::ClosePage()
{
    report_.ClosePage(FJob.FItemCount - 1);
    ++FJob.FPageCount;
}

// ---- Setters that record tags --------------------------------------------------------------

void TQDXPrintPlug::WriteSettingTag(const std::string& tag, const std::string& value)
{
    if (R.printer.FPrinterHandle && R.FOutputMode == omCapture) WriteItem(tag + value, 0, 0, 0);
}

void TQDXPrintPlug::SetMargemCabecalho(int value)
{
    R.props.MargemCabecalho = value;
    WriteSettingTag("@CABECALHO@", FormatInt3(value));
}

void TQDXPrintPlug::SetMargemSuperior(int value)
{
    R.props.MargemSuperior = value;
    R.geometry.FMarginsChanged = true;
    WriteSettingTag("@SUPERIOR@", FormatInt3(value));
}

void TQDXPrintPlug::SetMargemInferior(int value)
{
    R.props.MargemInferior = value;
    R.geometry.FMarginsChanged = true;
    WriteSettingTag("@INFERIOR@", FormatInt3(value));
}

void TQDXPrintPlug::SetMargemEsquerda(int value)
{
    R.props.MargemEsquerda = value;
    R.geometry.FMarginsChanged = true;
    WriteSettingTag("@ESQUERDA@", FormatInt3(value));
}

void TQDXPrintPlug::SetMargemNaoImprimivel(int value)
{
    R.props.MargemNaoImprimivel = value;
    WriteSettingTag("@NAOIMPRIMIVEL@", FormatInt3(value));
}

void TQDXPrintPlug::SetMargemRodape(int value)
{
    R.props.MargemRodape = value;
    WriteSettingTag("@RODAPE@", FormatInt3(value));
}

void TQDXPrintPlug::SetOrientacao(int value)
{
    R.props.Orientacao = value;
    WriteSettingTag("@ORIENTACAO@", FormatInt3(value));
}

void TQDXPrintPlug::SetFormulario(const std::string& value)
{
    R.props.Formulario = value;
    WriteSettingTag("@FORMULARIO@", value);
}

void TQDXPrintPlug::SetCompactado(bool value)
{
    R.props.Compactado = value;
    if (R.FOutputMode == omCapture) Notify([value](WrittenItemObserver& o) { o.CompressionSet(value); });
}

}  // namespace qdx
