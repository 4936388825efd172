// One item drawn, as the job writer draws a written item and the replayer a recorded one: a
// command tag changes the page's settings or its current line, a shape or a text goes to a
// device. Placeholders of page numbers are filled in here as well.
#pragma once

#include "render/PageTransform.h"
#include "render/RenderState.h"
#include "render/ReportDevice.h"

#include <cstddef>
#include <string>

namespace qdx {

// Where the items draw, and under which transform. Asked only by an item that draws, when it
// draws: finding the output may itself change the rendering state (the device context in use).
class ItemDevices {
public:
    virtual ReportDevice& OutputDevice() = 0;
    virtual PageTransform Transform() = 0;

protected:
    ~ItemDevices() = default;
};

// A page setting that takes a number: a margin or the orientation ("@SUPERIOR@005" ...).
struct NumberSetting {
    const char* tag;
    std::size_t length;  // of the tag; the number follows it
    int TQDXPrintProperties::*property;
};
// The number setting an item's text begins with; null when it begins with none.
const NumberSetting* NumberSettingOf(const std::string& text);
// The setting's number in the text; raises EConvertError when it does not convert.
int NumberOfSetting(const std::string& text, const NumberSetting& setting);

// A page setting tag ("@SUPERIOR@" ...) or a text holding a placeholder ("@PAGINA@" ...).
bool IsPageSettingOrNumberItem(const std::string& text);

// "@TOTALPAGINAS@" and "@PAGINA@" (the first of each) filled in with pageCount and page.
std::string WithPageNumbers(std::string text, int page, int pageCount);

// Draws the item, or applies its tag; "@NOVAPAGINA@" does nothing.
void DrawItem(RenderState& render, ItemDevices& devices, const std::string& text, int alignment, long double x,
              long double y);

}  // namespace qdx
