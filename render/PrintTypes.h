// Types shared by the print component's rooms: the style record, the published
// property enumerations.
#pragma once

#include <cstdint>
#include <string>
#include <variant>

namespace qdx {

enum TQDXPrintQuality { qdxDRAFTRES, qdxLOWRES, qdxMEDIUMRES, qdxHIGHRES };
enum TQDXPrintButton { qdxImprimir, qdxSalvar, qdxLer };
enum TQDXPrintMatrix { qdxNAOMATRICIAL, qdxEPSON, qdxIBM };
enum TQDXPrintMatrixCharMode { qdxNormalSize, qdxSmallerSize };
enum TQDXPrintMatrixSizeMode { qdxLinhas, qdxPolegadas };

// A set of TQDXPrintButton.
class TQDXPrintButtonSet {
public:
    constexpr TQDXPrintButtonSet() = default;
    constexpr TQDXPrintButtonSet(std::initializer_list<TQDXPrintButton> buttons)
    {
        for (auto b : buttons) bits_ |= 1u << b;
    }
    constexpr bool Contains(TQDXPrintButton b) const { return bits_ & (1u << b); }
    constexpr void Include(TQDXPrintButton b) { bits_ |= 1u << b; }
    constexpr void Exclude(TQDXPrintButton b) { bits_ &= ~(1u << b); }
    constexpr bool operator==(const TQDXPrintButtonSet&) const = default;

private:
    unsigned bits_ = 0;
};

// The grouping value of a host: Null, a number or a text.
using Variant = std::variant<std::monostate, std::int64_t, double, std::string, bool>;

// A style. Name is code page 1252.
struct TQDXPrintFont {
    long double Height = 0;  // character height in mm; used when PointSize is 0
    std::string Name;
    std::uint8_t Pitch = 0;       // 0 default, 1 fixed, 2 variable
    std::uint32_t Color = 0;      // 0x00BBGGRR
    long double LineHeight = 0;   // mm; 0 = derived from the font
    std::int32_t Weight = 0;      // 400 normal, 700 bold
    std::int32_t PointSize = 0;   // 0 = use Height
    std::uint32_t BackColor = 0;  // 0x00BBGGRR

    bool operator==(const TQDXPrintFont&) const = default;
};

// Member-by-member copy of a style.
inline void CopyFont(TQDXPrintFont& target, const TQDXPrintFont& source) { target = source; }

}  // namespace qdx
