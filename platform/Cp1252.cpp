/*
 * Maps between UTF-8 and code page 1252 with one table for bytes 0x80 to 0x9F and the identity for
 * the other bytes. Going out, a byte becomes a code point and then one to three UTF-8 bytes.
 * Coming in, a single decoding loop serves both public functions, which differ only in what their
 * callback does on a failure: put a '?' and go on, or stop. A byte string turned into UTF-8 comes
 * back unchanged, as the table has no duplicates.
 */
#include "platform/Cp1252.h"

#include <array>
#include <cstdint>

namespace qdx {

namespace {
// Code points of bytes 0x80..0x9F; 0 where the code page leaves the byte undefined (kept as C1).
constexpr std::array<char16_t, 32> kHigh = {0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                            0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
                                            0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                            0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

void AppendUtf8(std::string& out, std::uint32_t cp)
{
    if (cp < 0x80) {
        out.push_back(static_cast<char>(cp));
    } else if (cp < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else if (cp < 0x10000) {
        out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    }
}

// Returns -1 when cp has no byte. The undefined bytes stand in the table as themselves, so U+0081
// gives 0x81, whereas U+0080 gives -1 because byte 0x80 is the euro sign.
int ByteOf(std::uint32_t cp)
{
    if (cp < 0x80 || (cp >= 0xA0 && cp <= 0xFF)) return static_cast<int>(cp);
    for (int i = 0; i < 32; ++i)
        if (kHigh[i] == cp) return 0x80 + i;
    return -1;
}
}  // namespace

std::string Cp1252ToUtf8(std::string_view in)
{
    std::string out;
    out.reserve(in.size() + in.size() / 4);
    for (unsigned char c : in) {
        if (c < 0x80)
            out.push_back(static_cast<char>(c));
        else if (c < 0xA0)
            AppendUtf8(out, kHigh[c - 0x80]);
        else
            AppendUtf8(out, c);
    }
    return out;
}

namespace {
// Converts in, calling onFailure(offset) at each character (or malformed byte) without a code page
// 1252 form; onFailure returns false to stop there. Returns the offset it stopped at, or npos.
template <typename OnFailure>
std::size_t ConvertUtf8(std::string_view in, std::string& out, OnFailure onFailure)
{
    out.reserve(out.size() + in.size());
    for (std::size_t i = 0; i < in.size();) {
        unsigned char c = static_cast<unsigned char>(in[i]);
        std::uint32_t cp;
        int len;
        if (c < 0x80) {
            cp = c;
            len = 1;
        } else if ((c & 0xE0) == 0xC0) {
            cp = c & 0x1F;
            len = 2;
        } else if ((c & 0xF0) == 0xE0) {
            cp = c & 0x0F;
            len = 3;
        } else if ((c & 0xF8) == 0xF0) {
            cp = c & 0x07;
            len = 4;
        } else {
            // A stray continuation byte (0x80 to 0xBF) or a byte from 0xF8 up cannot begin a
            // character; it counts as one failure and is skipped alone.
            if (!onFailure(out)) return i;
            ++i;
            continue;
        }
        // The last character is cut short: one failure stands for all that is left, so a final E2
        // 82 gives a single '?'. This test also keeps the loop below inside the input.
        if (i + len > in.size()) {
            if (!onFailure(out)) return i;
            break;
        }
        bool ok = true;
        for (int k = 1; k < len; ++k) {
            unsigned char cc = static_cast<unsigned char>(in[i + k]);
            if ((cc & 0xC0) != 0x80) {
                ok = false;
                break;
            }
            cp = (cp << 6) | (cc & 0x3F);
        }
        if (!ok) {
            if (!onFailure(out)) return i;
            // Only the lead byte is skipped, so that the byte that broke the sequence is read
            // afresh: E2 41 42 gives "?AB".
            ++i;
            continue;
        }
        int b = ByteOf(cp);
        // A well-formed character without a byte is one failure whatever its length, since i then
        // moves past all of it.
        if (b < 0 && !onFailure(out)) return i;
        if (b >= 0) out.push_back(static_cast<char>(b));
        i += len;
    }
    return std::string_view::npos;
}
}  // namespace

std::string Utf8ToCp1252(std::string_view in)
{
    std::string out;
    ConvertUtf8(in, out, [](std::string& o) {
        o.push_back('?');
        return true;
    });
    return out;
}

std::size_t Utf8ToCp1252Exactly(std::string_view utf8, std::string& cp1252)
{
    // The conversion appends, so old contents must go first; utf8 must therefore not view cp1252's
    // own buffer. After a stop, cp1252 holds what was converted before the returned offset.
    cp1252.clear();
    return ConvertUtf8(utf8, cp1252, [](std::string&) { return false; });
}

}  // namespace qdx
