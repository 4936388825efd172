/*
 * Converts long double values to whole numbers, and numbers to and from text. Rounding goes
 * through one saturating cast, so a huge or NaN value from report data still yields a defined
 * integer. Float parsing tries an exact route for short plain decimals first and falls back to
 * std::from_chars. Parsing takes a point or a comma whatever the locale, while output uses one
 * process-wide separator, read from the user's locale on first need unless it was set before. The
 * Try functions return nullopt on bad input, and their plain counterparts raise EConvertError.
 */
#include "platform/Convert.h"

#include "platform/Errors.h"

#include <charconv>
#include <clocale>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>

namespace qdx {

namespace {
// A whole number already within the bounds converts exactly; the rest saturates.
std::int64_t Saturated(long double whole)
{
    // NaN must be caught first: it fails both comparisons below and would reach the cast, which is
    // undefined for it. Infinities are caught by the bounds.
    if (std::isnan(whole)) return 0;
    if (whole > kIntegerLimit) return static_cast<std::int64_t>(kIntegerLimit);
    if (whole < -kIntegerLimit) return -static_cast<std::int64_t>(kIntegerLimit);
    return static_cast<std::int64_t>(whole);
}
}  // namespace

// Ties go to the even neighbour: 2.5 gives 2, 3.5 gives 4.
std::int64_t RoundHalfEven(long double value)
{
    return Saturated(std::nearbyint(value));  // default rounding mode: to nearest, ties to even
}

std::int64_t Trunc(long double value) { return Saturated(std::trunc(value)); }
// Rounds towards positive infinity: 2.1 gives 3, -2.7 gives -2.
std::int64_t Ceil(long double value) { return Saturated(std::ceil(value)); }
// Keeps the sign of value: -2.75 gives -0.75.
long double Frac(long double value) { return value - std::trunc(value); }

namespace {
// 0 means not determined yet; DecimalSeparator then asks the locale once and keeps the answer.
char g_separator = 0;

char LocaleSeparator()
{
    // Read the user's LC_NUMERIC without changing the process locale for everybody else.
    const char* previous = std::setlocale(LC_NUMERIC, nullptr);
    // Copied, because the next setlocale call may overwrite the string that previous points to.
    std::string saved = previous ? previous : "C";
    char sep = '.';
    if (std::setlocale(LC_NUMERIC, "")) {
        const std::lconv* lc = std::localeconv();
        if (lc && lc->decimal_point && lc->decimal_point[0]) sep = lc->decimal_point[0];
    }
    // Restored only after sep is taken, since the lconv data may change with the locale.
    std::setlocale(LC_NUMERIC, saved.c_str());
    return sep;
}
}  // namespace

char DecimalSeparator()
{
    if (g_separator == 0) g_separator = LocaleSeparator();
    return g_separator;
}

// Overrides the locale's choice; passing 0 makes the next DecimalSeparator call read the locale
// again.
void SetDecimalSeparator(char separator) { g_separator = separator; }

std::optional<std::int32_t> TryStrToInt(std::string_view text)
{
    if (text.empty()) return std::nullopt;
    std::size_t i = 0;
    bool negative = false;
    if (text[0] == '+' || text[0] == '-') {
        negative = text[0] == '-';
        i = 1;
    }
    if (i == text.size()) return std::nullopt;
    std::int64_t value = 0;
    for (; i < text.size(); ++i) {
        char c = text[i];
        if (c < '0' || c > '9') return std::nullopt;
        value = value * 10 + (c - '0');
        // Checked after each digit, so value cannot overflow 64 bits however long the text is. The
        // bound is one above the maximum to let the digits of -2147483648 through.
        if (value > static_cast<std::int64_t>(std::numeric_limits<std::int32_t>::max()) + 1) return std::nullopt;
    }
    if (negative) value = -value;
    // Turns away 2147483648 without a minus sign, which the loop let pass.
    if (value > std::numeric_limits<std::int32_t>::max() || value < std::numeric_limits<std::int32_t>::min())
        return std::nullopt;
    return static_cast<std::int32_t>(value);
}

std::int32_t StrToInt(std::string_view text)
{
    if (auto v = TryStrToInt(text)) return *v;
    throw EConvertError("'" + std::string(text) + "' is not a valid integer value");
}

namespace {
// Exact powers of ten up to 10^19, all representable in a 64-bit mantissa.
constexpr long double kPow10[] = {1e0L,  1e1L,  1e2L,  1e3L,  1e4L,  1e5L,  1e6L,  1e7L,  1e8L,  1e9L,
                                  1e10L, 1e11L, 1e12L, 1e13L, 1e14L, 1e15L, 1e16L, 1e17L, 1e18L, 1e19L};

// Plain decimals ([sign] digits [sep digits], at most 19 digits): the digits as an integer
// divided by a power of ten, both exact, so the one division rounds correctly.
std::optional<long double> TryPlainDecimal(std::string_view text)
{
    // Needs a non-empty text, which TryStrToFloat has checked.
    std::size_t i = 0;
    bool negative = false;
    if (text[0] == '+' || text[0] == '-') {
        negative = text[0] == '-';
        i = 1;
    }
    std::uint64_t mantissa = 0;
    int digits = 0, fraction = 0;
    bool separator = false;
    for (; i < text.size(); ++i) {
        char c = text[i];
        if (c >= '0' && c <= '9') {
            // Nineteen digits always fit in 64 bits, and they keep fraction within kPow10. Leading
            // zeros count too.
            if (++digits > 19) return std::nullopt;
            mantissa = mantissa * 10 + static_cast<unsigned>(c - '0');
            if (separator) ++fraction;
        } else if ((c == '.' || c == ',') && !separator) {
            separator = true;
        } else {
            return std::nullopt;
        }
    }
    if (digits == 0) return std::nullopt;
    long double value = static_cast<long double>(mantissa);
    // For "12,50" the mantissa is 1250 and fraction is 2, so 1250 / 100 gives 12.5.
    if (fraction) value /= kPow10[fraction];
    return negative ? -value : value;
}
}  // namespace

std::optional<long double> TryStrToFloat(std::string_view text)
{
    // Accept: [sign] digits [sep digits] [e [sign] digits], sep being '.' or ','.
    if (text.empty()) return std::nullopt;
    // No result here may just mean an exponent or too many digits, so the general route below
    // decides.
    if (auto plain = TryPlainDecimal(text)) return plain;
    std::string normalized;
    normalized.reserve(text.size());
    std::size_t i = 0;
    if (text[i] == '+' || text[i] == '-') normalized.push_back(text[i++]);
    bool digits = false, separator = false;
    for (; i < text.size(); ++i) {
        char c = text[i];
        if (c >= '0' && c <= '9') {
            digits = true;
            normalized.push_back(c);
        } else if ((c == '.' || c == ',') && !separator) {
            separator = true;
            // from_chars expects a point in every locale. There are no thousands separators:
            // "1,000" reads as 1.
            normalized.push_back('.');
        } else {
            break;
        }
    }
    if (!digits) return std::nullopt;
    if (i < text.size()) {
        // Also rejects a second separator, which ended the loop above: "1.000,5" fails here.
        if (text[i] != 'e' && text[i] != 'E') return std::nullopt;
        normalized.push_back('e');
        ++i;
        if (i < text.size() && (text[i] == '+' || text[i] == '-')) normalized.push_back(text[i++]);
        bool expDigits = false;
        for (; i < text.size(); ++i) {
            char c = text[i];
            if (c < '0' || c > '9') return std::nullopt;
            expDigits = true;
            normalized.push_back(c);
        }
        if (!expDigits) return std::nullopt;
    }
    long double value = 0;
    const char* first = normalized.c_str();
    const char* last = first + normalized.size();
    if (*first == '+') ++first;  // from_chars takes no plus sign
    auto [ptr, ec] = std::from_chars(first, last, value);
    // An exponent out of range, as in "1e99999", is reported through ec and gives nullopt.
    if (ec != std::errc() || ptr != last) return std::nullopt;
    if (!std::isfinite(value)) return std::nullopt;
    return value;
}

long double StrToFloat(std::string_view text)
{
    if (auto v = TryStrToFloat(text)) return *v;
    throw EConvertError("'" + std::string(text) + "' is not a valid floating point value");
}

std::string FloatToStr(long double value, char separator)
{
    char buffer[64];
    // Fifteen significant digits without trailing zeros: 0.5 gives "0.5", while 1e15 already gives
    // "1e+15".
    std::snprintf(buffer, sizeof buffer, "%.15Lg", value);
    std::string s = buffer;
    // Replace whatever decimal point the C library used by the requested separator.
    for (char& c : s)
        if (c == '.' || c == ',') c = separator;
    // %g uses an exponent for large or tiny magnitudes, as the general format does.
    return s;
}

std::string FloatToStr(long double value) { return FloatToStr(value, DecimalSeparator()); }

std::string FormatInt3(std::int64_t value)
{
    char buffer[32];
    // The precision sets a minimum of three digits, not counting the sign: 7 gives "007", -7 gives
    // "-007", 1234 stays whole.
    std::snprintf(buffer, sizeof buffer, "%.3lld", static_cast<long long>(value));
    return buffer;
}

}  // namespace qdx
