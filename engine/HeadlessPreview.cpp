#include "engine/HeadlessPreview.h"

#include "engine/TQDXPrintPlug.h"
#include "platform/Convert.h"
#include "render/Geometry.h"
#include "render/PageShadow.h"

namespace qdx {

void HeadlessPreview::ClosePreviewWindow() { component_.ClosePreview(); }

void HeadlessPreview::SizePageArea()
{
    RenderState& s = component_.Render();
    long double d = ZoomDivisor(s);
    pageBoxWidth = static_cast<int>(RoundHalfEven(PageWidth(s) * s.geometry.FScaleX / 10 / d)) + kPageShadowPixels;
    pageBoxHeight = static_cast<int>(RoundHalfEven(PageHeight(s) * s.geometry.FScaleY / 10 / d)) + kPageShadowPixels;
}

}  // namespace qdx
