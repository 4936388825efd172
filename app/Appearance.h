// The viewer's colours: the desktop's own palette, or a dark one when the desktop asks for a
// dark look through GTK_THEME ("Adwaita:dark"), which Qt does not read without a platform
// theme of the desktop. The page itself stays white whatever the palette.
#pragma once

#include <QPalette>

class QTranslator;

namespace qdx {

// Whether GTK_THEME names a dark variant (":dark" after the theme name).
bool DesktopAsksForDark();
QPalette DarkPalette();
// Applies the dark palette (with the Fusion style, which follows the palette throughout) when
// the desktop asks for it.
void ApplyDesktopColours();
// Installs Qt's own Portuguese catalogue (qtbase_pt_BR) into the application, so that Qt's
// dialogs and buttons speak the program's language; false when the catalogue is missing.
bool InstallQtTranslations(QTranslator& translator);

}  // namespace qdx
