// Text items: fonts, measuring on the printer, pitch ("cpi") fonts and drawing one item.
#pragma once

#include "render/PageTransform.h"
#include "render/RenderState.h"
#include "render/ReportDevice.h"

#include <string>

namespace qdx {

struct TextMeasure {
    TextMetrics metrics;
    Size extent;
};

// Positions one text item (advancing the current line) and hands it to the device, with its
// font for the output and, on a zoomed preview with AjusteHorizontal, its characters' advances.
void DrawTextItem(RenderState& s, const PageTransform& t, ReportDevice& device, const std::string& text, int alignment,
                  long double x, long double y, long double bandTop, long double offset);
// The item's font for an output under t: at the printer's size when a printer draws, else
// scaled by the zoom.
void CreateItemFont(RenderState& s, const PageTransform& t);
void ReleaseItemFont(RenderState& s);
TextMeasure MeasureText(RenderState& s, const std::string& text);
bool UsesTrueFont(RenderState& s);
bool IsCpiFont(const RenderState& s);
// Raises EConvertError when the characters before "cpi" are not a number.
int CpiOfFont(const RenderState& s);
long double CharWidthMm(RenderState& s);
int PointsToPixels(RenderState& s, int points);

}  // namespace qdx
