/*
 * Turns an item's text into either a change of the rendering state or a drawing call. DrawItem
 * first settles which band's current line is in force, then DispatchTag picks the action by the
 * prefix of the text. Settings and line moves written by one item stay in RenderState, so items
 * must arrive in their recorded order. The text helpers below it only inspect or rewrite strings
 * and touch no state.
 */
#include "engine/ItemDrawing.h"

#include "platform/Convert.h"
#include "render/Geometry.h"
#include "render/Shapes.h"
#include "render/Text.h"

#include <cstring>

namespace qdx {

namespace {

// A text shorter than the prefix compares unequal, so no length test is needed first.
bool StartsWith(const std::string& text, const char* prefix)
{
    return text.compare(0, std::strlen(prefix), prefix) == 0;
}

// Each length must equal its tag's character count, because NumberOfSetting cuts the text there:
// one too few would leave an "@" in front of the number.
constexpr NumberSetting kNumberSettings[] = {
    {"@CABECALHO@", 11, &TQDXPrintProperties::MargemCabecalho},
    {"@SUPERIOR@", 10, &TQDXPrintProperties::MargemSuperior},
    {"@INFERIOR@", 10, &TQDXPrintProperties::MargemInferior},
    {"@ESQUERDA@", 10, &TQDXPrintProperties::MargemEsquerda},
    {"@NAOIMPRIMIVEL@", 15, &TQDXPrintProperties::MargemNaoImprimivel},
    {"@RODAPE@", 8, &TQDXPrintProperties::MargemRodape},
    {"@ORIENTACAO@", 12, &TQDXPrintProperties::Orientacao},
};

void DispatchTag(RenderState& R, ItemDevices& devices, const std::string& text, int alignment, long double x,
                 long double y)
{
    TQDXPrintProperties& p = R.props;
    // Kept as calls so that items which only change state never compute a band top or ask for a
    // device.
    auto top = [&R] { return BandTop(R); };
    auto device = [&devices]() -> ReportDevice& { return devices.OutputDevice(); };
    const auto transform = [&devices] { return devices.Transform(); };
    // Every tag starts with "@": a plain text, nearly every item, is drawn without trying them.
    if (text.empty() || text.front() != '@') {
        DrawTextItem(R, transform(), device(), text, alignment, x, y, top(), 0);
    } else if (StartsWith(text, "@DESLOCAY@")) {
        R.geometry.FCurrentY += y;
    } else if (StartsWith(text, "@LINE@")) {
        DrawLineItem(R, transform(), device(), text, x, y, top(), 0);
    } else if (StartsWith(text, "@BMP@")) {
        DrawBitmapItem(R, transform(), device(), text, x, y, top(), 0);
    } else if (StartsWith(text, "@GOTOY@")) {
        R.geometry.FCurrentY = y;
    } else if (StartsWith(text, "@RECT@")) {
        DrawRectItem(R, transform(), device(), text, x, y, top(), 0);
    } else if (StartsWith(text, "@ZEBR@")) {
        DrawZebraItem(R, transform(), device(), text, alignment, x, y, top(), 0);
    } else if (const NumberSetting* setting = NumberSettingOf(text)) {
        p.*setting->property = NumberOfSetting(text, *setting);
    } else if (StartsWith(text, "@FORMULARIO@")) {
        p.Formulario = text.substr(12);
    } else {
        // An "@" text that matches no tag, such as one starting with "@PAGINA@", is drawn as
        // ordinary text.
        DrawTextItem(R, transform(), device(), text, alignment, x, y, top(), 0);
    }
}

}  // namespace

const NumberSetting* NumberSettingOf(const std::string& text)
{
    for (const NumberSetting& setting : kNumberSettings)
        if (StartsWith(text, setting.tag)) return &setting;
    return nullptr;
}

int NumberOfSetting(const std::string& text, const NumberSetting& setting)
{
    // The text must already have matched this setting, since substr throws when it is shorter than
    // the tag. "@SUPERIOR@005" is cut at 10, leaving "005".
    return StrToInt(std::string_view(text).substr(setting.length));
}

bool IsPageSettingOrNumberItem(const std::string& text)
{
    // Tags and placeholders all hold an "@".
    if (text.find('@') == std::string::npos) return false;
    // A setting counts only at the start of the text, a placeholder anywhere in it.
    if (NumberSettingOf(text)) return true;
    for (const char* placeholder : {"@TOTALPAGINAS@", "@C@", "@PAGINA@", "@TOTALGRUPO@", "@CONTAGEMGRUPO@"})
        if (text.find(placeholder) != std::string::npos) return true;
    return false;
}

std::string WithPageNumbers(std::string text, int page, int pageCount)
{
    // With page 2 of 10, "@PAGINA@/@TOTALPAGINAS@" becomes "2/10".
    if (auto p = text.find("@TOTALPAGINAS@"); p != std::string::npos)
        text.replace(p, std::strlen("@TOTALPAGINAS@"), std::to_string(pageCount));
    if (auto p = text.find("@PAGINA@"); p != std::string::npos)
        text.replace(p, std::strlen("@PAGINA@"), std::to_string(page));
    return text;
}

void DrawItem(RenderState& R, ItemDevices& devices, const std::string& text, int alignment, long double x,
              long double y)
{
    // "@NOVAPAGINA@" is recorded, for whoever reads the document, but draws nothing.
    if (text == "@NOVAPAGINA@") return;
    // A zebra width lasts one item. Leaving the body for the header keeps the body's current
    // line, which the body takes up again after it.
    R.text.FZebraWidth = 0;
    GeometryState& g = R.geometry;
    if (g.FBand == 1 && g.FLastBand == 0) {
        g.FSavedBodyY = g.FCurrentY;
    } else if (g.FBand == 0 && g.FLastBand == 1) {
        // With 40 saved and the header ending at 5, the body resumes at 40. Clearing FLastBand
        // makes this happen once; otherwise the next body item would jump back to 40 again.
        g.FCurrentY = g.FSavedBodyY;
        g.FLastBand = 0;
    }
    // Dispatched last because "@DESLOCAY@" adds to the line restored above.
    DispatchTag(R, devices, text, alignment, x, y);
}

}  // namespace qdx
