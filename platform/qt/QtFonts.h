// Logical fonts realised as Qt fonts, with the metrics and per-byte glyph tables that text output
// and measuring need. Realised fonts are cached per thread and shared by every device context,
// so a page replayed on every repaint looks each font up instead of building it again.
#pragma once

#include "platform/DeviceContext.h"

#include <QtGui/QFont>
#include <QtGui/QRawFont>

#include <array>
#include <memory>

namespace qdx {

struct QtRealisedFont {
    LogFont request;  // as looked up (Height never 0)
    QFont font;
    QRawFont raw;          // invalid when no font at all could be loaded
    int emPixels = 0;      // pixels per em
    double stretch = 1.0;  // horizontal scale that gives the requested average width
    int ascentPixels = 0;
    TextMetrics metrics;
    // For each code page 1252 byte: its glyph (0 = none; nothing is drawn) and its advance in
    // whole device pixels, the stretch included.
    std::array<quint32, 256> glyphs{};
    std::array<int, 256> advances{};

    int Advance(unsigned char byte) const { return advances[byte]; }
};

// The realised form of a logical font. A Height of 0 asks for defaultCharHeight pixels of
// character height. Never null.
std::shared_ptr<const QtRealisedFont> RealiseFont(const LogFont& font, int defaultCharHeight);

// The key RealiseFont looks a logical font up by (also QtRealisedFont::request).
LogFont RealisedFontKey(const LogFont& font, int defaultCharHeight);

// The Qt family for a logical font's face name (code page 1252), before substitution: the face
// itself when it is installed or has a substitute, else (also for an empty face) Arial, Times
// New Roman or Courier New after the pitch-and-family byte.
QString FontFamilyOf(const LogFont& font);

// Makes the classic faces resolve to installed metric-compatible ones (Arial -> Liberation
// Sans, Times New Roman -> Liberation Serif, Courier New -> Liberation Mono, ...), where the
// classic face itself is not installed. Runs once; RealiseFont calls it.
void InstallFontSubstitutes();

// Loads the system's font configuration on a thread of its own while the program goes on with
// other work (opening the report), so that the first font asked for need not wait for all of
// it. Call after the application object exists, whose locale the parsing reads, and only where
// fonts will be drawn: the first use of the font database waits for the thread, and so does the
// end of the program.
void PrepareFontConfiguration();

// Drops every cached font (fonts in use stay alive through their owners).
void ClearFontCache();

}  // namespace qdx
