// The preview's zoom as one value: a zoom level, a percentage or the page width. The component
// keeps it as one number: 1 to 4 is a divisor of the printer's pixels (a zoom level's, from its
// table of levels), 0 the page width, anything else a percentage.
#pragma once

#include <array>
#include <optional>

namespace qdx {

// What the zoom buttons' steps read of the component: its zoom number, the divisors of its four
// levels (their absolute values count), the divisor the page is shown at now (at page width, the
// window's) and the level it takes for a divisor that is none of its levels (FatorVisualizacao).
struct ZoomScale {
    long double number = 0;
    std::array<long double, 4> levels{};
    long double shownDivisor = 1;
    int fallbackLevel = 0;
};

class Zoom {
public:
    enum class Kind { Level, Percent, PageWidth };

    // One of the component's four zoom levels, 1 (the largest page) to 4.
    static Zoom Level(int level);
    // A percentage of the printer's pixels. One of 4 or less would read as a divisor, so it
    // becomes the lowest percentage that does not.
    static Zoom Percent(long double percent);
    // The page as wide as the preview's page area.
    static Zoom PageWidth();
    // The component's zoom. A divisor that is none of its levels is kept as it is (level 0).
    static Zoom Of(long double number, const std::array<long double, 4>& levels);
    // The component's number as it is: 0 page width, 1 to 4 a divisor, else a percentage.
    static Zoom Number(long double stored);
    // A zoom kept as the component's number (the viewer remembers it so): a level kept with less
    // precision is that level again, so that the zoom steps find it.
    static Zoom Remembered(long double stored, const std::array<long double, 4>& levels);
    // The page at its real size on a screen of screenDpi pixels per inch, for a printer of
    // printerPixelsPerMm pixels per millimetre.
    static Zoom TrueSize(long double printerPixelsPerMm, long double screenDpi);
    // The whole page (pageWidth x pageHeight pixels at 100 %) within width x height pixels; at
    // least 10 %.
    static Zoom WholePage(long double pageWidth, long double pageHeight, int width, int height);
    // A printer page of printerDpi pixels per inch shown at dpi pixels per inch.
    static Zoom ForDpi(long double dpi, long double printerDpi);
    // The steps of the zoom buttons from the component's zoom: ten per cent up to 300 % (down to
    // 10 %), a level up or down, and from page width, whose size depends on the window, to the
    // next level or whole ten per cent that shows the page bigger (smaller). Nothing when there
    // is no step.
    static std::optional<Zoom> In(const ZoomScale& scale);
    static std::optional<Zoom> Out(const ZoomScale& scale);
    // The percentage the component's zoom number stands for: a level's divisor 1.6 is 63 %.
    static int ShownPercent(long double stored);

    Kind kind() const { return kind_; }
    int level() const { return level_; }
    long double percent() const { return kind_ == Kind::Percent ? value_ : 0; }

    // The component's number for this zoom, given its levels' divisors.
    long double NumberWith(const std::array<long double, 4>& levels) const;

    bool operator==(const Zoom&) const = default;

private:
    Kind kind_ = Kind::Level;
    int level_ = 1;
    long double value_ = 0;  // the percentage, or a divisor that is no level
};

}  // namespace qdx
