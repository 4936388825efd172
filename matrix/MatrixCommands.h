// Command bytes and number conversions shared by the two dot-matrix printouts.
#pragma once

#include "platform/Convert.h"

#include <cmath>
#include <cstdint>
#include <string>

namespace qdx::matrix {

constexpr long double kInchMm = 25.399982L;

constexpr char ESC = 0x1B;
constexpr char CR = 0x0D;
constexpr char LF = 0x0A;
constexpr char FF = 0x0C;
constexpr char DC2 = 0x12;  // cancel condensed (10 and 12 cpi)
constexpr char SI = 0x0F;   // condensed (17 cpi)

// A command parameter: one byte holding n mod 256.
inline char ParamByte(std::int64_t n) { return static_cast<char>(static_cast<unsigned char>(n & 0xFF)); }

inline std::string Command(char a, char b) { return std::string{ESC, a, b}; }

// Bound for conversions of values computed from report data, so that no conversion overflows.
constexpr long double kLimit = 1e15L;

inline long double Clamped(long double v)
{
    if (std::isnan(v)) return 0;
    return v > kLimit ? kLimit : (v < -kLimit ? -kLimit : v);
}

// Round half to even, Ceil and Trunc on clamped values (NaN gives 0).
inline std::int64_t SafeRound(long double v) { return RoundHalfEven(Clamped(v)); }
inline std::int64_t SafeCeil(long double v) { return Ceil(Clamped(v)); }
inline std::int64_t SafeTrunc(long double v) { return Trunc(Clamped(v)); }

// What makes the printer print at cpi characters per inch: 10 (pica) and 12 (elite) cancel
// condensed printing first, 17 is condensed pica. Empty for a pitch it has no command for.
inline std::string PitchCommand(int cpi)
{
    if (cpi == 10) return std::string{DC2, ESC, 'P'};
    if (cpi == 12) return std::string{DC2, ESC, 'M'};
    if (cpi == 17) return std::string{ESC, 'P', SI};
    return {};
}

// Grid of a pitch: 0 for 10, 1 for 12, 2 for 17 characters per inch; -1 otherwise.
inline int GridOfPitch(int cpi) { return cpi == 10 ? 0 : cpi == 12 ? 1 : cpi == 17 ? 2 : -1; }

}  // namespace qdx::matrix
