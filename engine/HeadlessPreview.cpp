/*
 * Forwards closing to the component and computes the page box from its current sheet.
 */
#include "engine/HeadlessPreview.h"

#include "engine/TQDXPrintPlug.h"
#include "platform/Convert.h"
#include "render/PageShadow.h"

namespace qdx {

void HeadlessPreview::ClosePreviewWindow() { component_.ClosePreview(); }

void HeadlessPreview::SizePageArea()
{
    const TQDXPrintPlug::SheetLayout sheet = component_.ShownSheet();
    const long double d = sheet.zoomDivisor;
    // A width of 2100 at 8 pixels per mm and divisor 2 gives 840, plus the shadow.
    pageBoxWidth = static_cast<int>(RoundHalfEven(sheet.width * sheet.pixelsPerMmX / 10 / d)) + kPageShadowPixels;
    pageBoxHeight = static_cast<int>(RoundHalfEven(sheet.height * sheet.pixelsPerMmY / 10 / d)) + kPageShadowPixels;
}

}  // namespace qdx
