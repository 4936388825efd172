#include "rtf/RtfUnits.h"

#include "platform/Convert.h"

namespace qdx {

long double MmToTwips(long double mm) { return mm * 1440 / 25.4L; }

// t × 1440 / 254 reduces to t × 720 / 127, whose remainder is never exactly half, so no tie
// arises.
std::int64_t TenthsMmToTwips(std::int64_t tenths)
{
    const std::int64_t scaled = 2 * tenths * 720 + (tenths >= 0 ? 127 : -127);
    return scaled / 254;
}

std::int64_t MarginTwips(long double mm) { return Trunc(mm * 56.7L); }

}  // namespace qdx
