#include "session/Zoom.h"

#include "render/Geometry.h"
#include "render/RenderState.h"

#include <cmath>

namespace qdx {

namespace {

// Just above the largest divisor, so that the component reads it as a percentage.
constexpr long double kLowestPercent = 4.0001L;

}  // namespace

Zoom Zoom::Level(int level)
{
    Zoom z;
    z.kind_ = Kind::Level;
    z.level_ = level;
    return z;
}

Zoom Zoom::Percent(long double percent)
{
    Zoom z;
    z.kind_ = Kind::Percent;
    z.level_ = 0;
    z.value_ = percent <= 4 ? kLowestPercent : percent;
    return z;
}

Zoom Zoom::PageWidth()
{
    Zoom z;
    z.kind_ = Kind::PageWidth;
    z.level_ = 0;
    return z;
}

Zoom Zoom::Of(const RenderState& state)
{
    const long double stored = state.geometry.FZoom;
    if (stored == 0) return PageWidth();
    if (stored < 1 || stored > 4) {
        Zoom z;
        z.kind_ = Kind::Percent;
        z.level_ = 0;
        z.value_ = stored;
        return z;
    }
    for (int i = 0; i < static_cast<int>(state.geometry.FZoomLevels.size()); ++i)
        if (std::fabs(state.geometry.FZoomLevels[i]) == stored) return Level(i + 1);
    Zoom z = Level(0);
    z.value_ = stored;
    return z;
}

void Zoom::ApplyTo(RenderState& state) const
{
    switch (kind_) {
    case Kind::Level:
        if (level_ != 0)
            SetZoomLevel(state, level_);
        else
            state.geometry.FZoom = value_;
        break;
    case Kind::Percent: state.geometry.FZoom = value_; break;
    case Kind::PageWidth: state.geometry.FZoom = 0; break;
    }
}

}  // namespace qdx
