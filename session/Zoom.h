// The preview's zoom as one value: a zoom level, a percentage or the page width. The component
// keeps it as one number (RenderState's FZoom): 1 to 4 is a divisor of the printer's pixels
// (a zoom level's, from its table of levels), 0 the page width, anything else a percentage.
#pragma once

namespace qdx {

struct RenderState;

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
    static Zoom Of(const RenderState& state);

    Kind kind() const { return kind_; }
    int level() const { return level_; }
    long double percent() const { return kind_ == Kind::Percent ? value_ : 0; }

    // Makes this the component's zoom.
    void ApplyTo(RenderState& state) const;

    bool operator==(const Zoom&) const = default;

private:
    Kind kind_ = Kind::Level;
    int level_ = 1;
    long double value_ = 0;  // the percentage, or a divisor that is no level
};

}  // namespace qdx
