// Command tags that draw: "@LINE@", "@RECT@", "@ZEBR@" and "@BMP@".
#pragma once

#include "render/PageTransform.h"
#include "render/RenderState.h"
#include "render/ReportDevice.h"

#include <string>

namespace qdx {

// Unreadable numbers in a tag raise EConvertError before anything is drawn or advanced.
// A line on the advancing current line (Y = -2) moves it by its vertical extent in whole
// millimetres, at least 1 mm; on a device that flows text by the rounded extent itself.
void DrawLineItem(RenderState& s, const PageTransform& t, ReportDevice& device, const std::string& text, long double x,
                  long double y, long double bandTop, long double offset);
void DrawRectItem(RenderState& s, const PageTransform& t, ReportDevice& device, const std::string& text, long double x,
                  long double y, long double bandTop, long double offset);
void DrawZebraItem(RenderState& s, const PageTransform& t, ReportDevice& device, const std::string& text, int alignment,
                   long double x, long double y, long double bandTop, long double offset);
// A bitmap that the BitmapSource cannot give (or no source) is skipped: nothing drawn, no advance.
void DrawBitmapItem(RenderState& s, const PageTransform& t, ReportDevice& device, const std::string& text,
                    long double x, long double y, long double bandTop, long double offset);
// "^" followed by the bitmap's stem.
std::string BitmapNameOfTag(const std::string& text);
// Width and height in mm, or (-1, -1) for the natural size.
void BitmapSizeOfTag(const std::string& text, long double& width, long double& height);

}  // namespace qdx
