// Number conversions with the platform's rules: rounding half to even, decimal separator of the
// user's locale, integers with optional sign and leading zeros.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace qdx {

// Bound of the integer conversions below: a value beyond +-10^15 (an infinity too) becomes
// +-10^15, NaN becomes 0. Report numbers are read as doubles of any size, so every output
// (RTF, dot-matrix, painter) converts a huge one the same way, never by overflow; the bound
// leaves room for the sums and products an output makes of two converted values.
inline constexpr long double kIntegerLimit = 1e15L;

// Nearest integer, ties to even; saturated at kIntegerLimit.
std::int64_t RoundHalfEven(long double value);
// Fraction dropped; saturated at kIntegerLimit.
std::int64_t Trunc(long double value);
// Rounded up; saturated at kIntegerLimit.
std::int64_t Ceil(long double value);
long double Frac(long double value);

// The decimal separator of the user's locale (LC_NUMERIC), read once; tests may override it.
char DecimalSeparator();
void SetDecimalSeparator(char separator);

// Decimal integer: optional sign, digits, no blanks, within 32 bits. Empty on anything else.
std::optional<std::int32_t> TryStrToInt(std::string_view text);
// As TryStrToInt; raises EConvertError "'<text>' is not a valid integer value".
std::int32_t StrToInt(std::string_view text);

// Decimal number with the locale's separator; the other of '.' and ',' is accepted too, so that
// documents written under another locale read the same. Optional sign and exponent.
std::optional<long double> TryStrToFloat(std::string_view text);
// As TryStrToFloat; raises EConvertError "'<text>' is not a valid floating point value".
long double StrToFloat(std::string_view text);

// General format: shortest form with at most 15 significant digits, no fraction for whole
// numbers, the given decimal separator (default: the locale's).
std::string FloatToStr(long double value);
std::string FloatToStr(long double value, char separator);

// "%0.3d": at least three digits, zero-padded after the sign (8 -> "008", -5 -> "-005").
std::string FormatInt3(std::int64_t value);

}  // namespace qdx
