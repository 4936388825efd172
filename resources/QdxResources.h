// The program's compiled-in pictures, under the resource prefix ":/qdx/":
//   bitmaps/NAME.png       report bitmaps named by "@BMP@" items
//   glyphs/NAME.png        toolbar glyphs (normal and disabled image side by side)
//   cursors/NAME.png       cursors
//   icons/NAME-SIZE.png    MAINICON and MDOC at 16, 32, 48, 64, 128 and 256 pixels
#pragma once

namespace qdx {

// Registers the pictures with Qt's resource system. Static libraries drop resources nobody
// references, so every user of the pictures calls this first; calling it again does nothing.
void InitResources();

// Sizes in which the icons exist.
inline constexpr int kIconSizes[] = {16, 32, 48, 64, 128, 256};

}  // namespace qdx
