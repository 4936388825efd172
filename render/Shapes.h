// Command tags that draw: "@LINE@", "@RECT@", "@ZEBR@" and "@BMP@".
#pragma once

#include "render/RenderState.h"

#include <string>

namespace qdx {

void DrawLineItem(RenderState& s, const std::string& text, long double x, long double y, long double bandTop,
                  long double offset);
void DrawRectItem(RenderState& s, const std::string& text, long double x, long double y, long double bandTop,
                  long double offset);
void DrawZebraItem(RenderState& s, const std::string& text, int alignment, long double x, long double y,
                   long double bandTop, long double offset);
void DrawBitmapItem(RenderState& s, const std::string& text, long double x, long double y, long double bandTop,
                    long double offset);
// "^" followed by the bitmap's stem.
std::string BitmapNameOfTag(const std::string& text);
// Width and height in mm, or (-1, -1) for the natural size.
void BitmapSizeOfTag(const std::string& text, long double& width, long double& height);

}  // namespace qdx
