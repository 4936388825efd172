// Lengths of the RTF export in twips, 1440 to the inch of 25.4 mm.
#pragma once

#include <cstdint>
#include <string>

namespace qdx {

long double MmToTwips(long double mm);
// Page sizes in tenths of a millimetre, rounded to the nearest twip.
std::int64_t TenthsMmToTwips(std::int64_t tenths);
// Margins as the page's layout has always had them: 56.7 twips to the mm, truncated.
std::int64_t MarginTwips(long double mm);

inline std::string Num(std::int64_t value) { return std::to_string(value); }

}  // namespace qdx
