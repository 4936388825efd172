/*
 * Replaces control characters in one pass over UTF-8 bytes; code page 1252 text is converted first
 * and then takes the same path.
 */
#include "platform/PrintableText.h"

#include "platform/Cp1252.h"

namespace qdx {

std::string PrintableUtf8(std::string_view utf8)
{
    std::string shown;
    shown.reserve(utf8.size());
    for (std::size_t i = 0; i < utf8.size(); ++i) {
        const auto b = static_cast<unsigned char>(utf8[i]);
        if (b < 0x20 || b == 0x7F) {
            shown += '?';
        } else if (b == 0xC2 && i + 1 < utf8.size() && static_cast<unsigned char>(utf8[i + 1]) >= 0x80 &&
                   static_cast<unsigned char>(utf8[i + 1]) <= 0x9F) {
            shown += '?';  // U+0080..U+009F
            // Skips the second byte so that the pair yields one '?': C2 85 becomes "?", while C2
            // A9 passes whole.
            ++i;
        } else {
            shown += static_cast<char>(b);
        }
    }
    return shown;
}

std::string PrintableCp1252(std::string_view cp1252) { return PrintableUtf8(Cp1252ToUtf8(cp1252)); }

}  // namespace qdx
