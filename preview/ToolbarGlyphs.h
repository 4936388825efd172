// The toolbar's glyphs as vector pictures: sharp at any size and screen scale, drawn in the
// palette's button-text colour so that they keep their contrast in a dark theme.
#pragma once

#include <QIcon>

#include <string>

namespace qdx {

// The vector picture of the glyph resource name ("PRIMEIRA" ... "FECHAR"); a null icon for
// any other name.
QIcon ScalableToolbarIcon(const std::string& name);

}  // namespace qdx
