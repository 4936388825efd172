// Toolbar glyphs, cursors and the program's icons as Qt objects.
#pragma once

#include <QtGui/QCursor>
#include <QtGui/QIcon>
#include <QtGui/QImage>

#include <string>

namespace qdx {

// Cursor numbers the preview uses.
enum QdxCursorId : int {
    crMaoAberta = 1000,   // open hand: over the page
    crMaoFechada = 1001,  // closed hand: dragging with the left button
    crMaoBaixo = 1002,
    crMaoCima = 1003,
    crZoom = 1004,  // dragging with the middle button
    crZoomIn = 1005,
    crZoomOut = 1006,
};

// An icon from a two-image glyph: the left half (width / 2 pixels) is the normal image, the next
// half the disabled one. The colour of the glyph's bottom-left pixel is transparent.
QIcon GlyphIcon(const QImage& glyph);
// The compiled-in toolbar glyph name ("PRIMEIRA", ...) as GlyphIcon; a null icon when none.
QIcon GlyphIcon(const std::string& name);

// The cursor of a number 1000..1006 (Qt's own hands for 1000 and 1001); the arrow otherwise.
QCursor QdxCursor(int id);
// The resource name of a cursor number ("CRMAOABERTA" ...); empty for any other number.
const char* CursorResourceName(int id);
// The cursor picture of a resource name with its hotspot; false when there is none.
bool CursorPicture(const std::string& name, QImage& image, QPoint& hotspot);

// "MAINICON" or "MDOC" in all its sizes; a null icon for any other name.
QIcon AppIcon(const std::string& name);

}  // namespace qdx
