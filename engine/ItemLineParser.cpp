#include "engine/ItemLineParser.h"

#include "engine/DocumentFile.h"
#include "platform/Convert.h"
#include "platform/Errors.h"
#include "platform/Limits.h"

#include <atomic>
#include <bit>
#include <cstring>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#if defined(__x86_64__) && defined(__GNUC__)
#include <immintrin.h>
#endif
#include <optional>
#include <vector>

namespace qdx {

namespace {

constexpr char kEscape = '\x1B';

// The separators of a line the quick path keeps track of; a line with more takes the general one.
constexpr int kTrackedSeparators = 8;

std::optional<std::int32_t> IntField(std::string_view text);

std::int32_t IntAt(std::string_view text, long line)
{
    if (auto v = IntField(text)) return *v;
    throw EConvertError(AtLine("'" + std::string(text) + "' is not a valid integer value", line));
}

[[noreturn]] void NotAFloat(std::string_view text, long line)
{
    throw EConvertError(AtLine("'" + std::string(text) + "' is not a valid floating point value", line));
}

long double FloatAt(std::string_view text, long line)
{
    if (auto v = TryStrToFloat(text)) return *v;
    NotAFloat(text, line);
}

// What TryStrToFloat accepts without an exponent: sign, at most 19 digits and one separator.
// Anything else is left to TryStrToFloat itself, so the verdict is always its own.
bool IsPlainDecimal(std::string_view text)
{
    std::size_t i = 0;
    if (!text.empty() && (text[0] == '+' || text[0] == '-')) i = 1;
    int digits = 0;
    bool separator = false;
    for (; i < text.size(); ++i) {
        const char c = text[i];
        if (c >= '0' && c <= '9') {
            if (++digits > 19) return false;
        } else if ((c == '.' || c == ',') && !separator) {
            separator = true;
        } else {
            return false;
        }
    }
    return digits > 0;
}

void CheckFloat(std::string_view text, long line)
{
    if (!IsPlainDecimal(text) && !TryStrToFloat(text)) NotAFloat(text, line);
}

// Eight bytes at a time: where the line ends, and its separators on the way (the first
// kTrackedSeparators of them kept, all counted).
constexpr std::uint64_t kLow7 = 0x7F7F7F7F7F7F7F7FULL;
constexpr std::uint64_t kOnes = 0x0101010101010101ULL;

// 0x80 in every byte of x that is zero, nothing elsewhere.
inline std::uint64_t ZeroBytes(std::uint64_t x) { return ~(((x & kLow7) + kLow7) | x | kLow7); }
inline std::uint64_t BytesEqual(std::uint64_t word, unsigned char c) { return ZeroBytes(word ^ (kOnes * c)); }

inline void Note(const char* at, const char** separators, int& count)
{
    if (count < kTrackedSeparators) separators[count] = at;
    ++count;
}

const char* FindLineEnd(const char* p, const char* end, const char** separators, int& count)
{
    if constexpr (std::endian::native == std::endian::little) {
        while (end - p >= 8) {
            std::uint64_t word;
            std::memcpy(&word, p, sizeof word);
            const std::uint64_t ends = BytesEqual(word, '\r') | BytesEqual(word, '\n');
            std::uint64_t seps = BytesEqual(word, static_cast<unsigned char>(kFieldSeparator));
            if (ends) seps &= (ends & (~ends + 1)) - 1;  // those before the line's end
            for (; seps; seps &= seps - 1) Note(p + (std::countr_zero(seps) >> 3), separators, count);
            if (ends) return p + (std::countr_zero(ends) >> 3);
            p += 8;
        }
    }
    for (; p < end; ++p) {
        const char c = *p;
        if (c == kFieldSeparator)
            Note(p, separators, count);
        else if (c == '\r' || c == '\n')
            break;
    }
    return p;
}

#if defined(__SSE2__)
#if defined(__GNUC__)
#define QDX_INLINE inline __attribute__((always_inline))
#else
#define QDX_INLINE inline
#endif
#if defined(__x86_64__) && defined(__GNUC__)
#define QDX_HAVE_AVX2_PATH 1
#endif

// A bit per byte of 64 bytes: line ends, separators, digits, decimal points.
struct ByteClasses {
    std::uint64_t ends = 0, seps = 0, digits = 0, points = 0;
};

inline std::uint64_t Mask(__m128i bytes, char c)
{
    return static_cast<std::uint32_t>(_mm_movemask_epi8(_mm_cmpeq_epi8(bytes, _mm_set1_epi8(c))));
}

// The classes of 16 bytes at offset shift; false when they hold no line end.
template <int shift>
inline bool ClassifyChunk(const char* p, ByteClasses& c)
{
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + shift));
    const std::uint64_t ends = Mask(v, '\r') | Mask(v, '\n');
    c.ends |= ends << shift;
    c.seps |= Mask(v, kFieldSeparator) << shift;
    c.points |= (Mask(v, '.') | Mask(v, ',')) << shift;
    const __m128i offset = _mm_sub_epi8(v, _mm_set1_epi8('0'));
    const __m128i digit = _mm_cmpeq_epi8(_mm_min_epu8(offset, _mm_set1_epi8(9)), offset);
    c.digits |= static_cast<std::uint64_t>(static_cast<std::uint32_t>(_mm_movemask_epi8(digit))) << shift;
    return ends != 0;
}

// All 64 bytes at p, 16 at a time.
struct Sse2Blocks {
    using Block = ByteClasses;
    static QDX_INLINE int Zeros(std::uint64_t bits) { return std::countr_zero(bits); }
    // The classes of the 64 bytes at offset 0 to 63 of current, the rest taken from next.
    static QDX_INLINE ByteClasses Window(const Block& current, const Block& next, int offset)
    {
        const int left = 63 - offset;
        ByteClasses w;
        w.ends = (current.ends >> offset) | ((next.ends << 1) << left);
        w.seps = (current.seps >> offset) | ((next.seps << 1) << left);
        w.digits = (current.digits >> offset) | ((next.digits << 1) << left);
        w.points = (current.points >> offset) | ((next.points << 1) << left);
        return w;
    }
    static QDX_INLINE void Classify(const char* p, Block& c)
    {
        c = ByteClasses();
        ClassifyChunk<0>(p, c);
        ClassifyChunk<16>(p, c);
        ClassifyChunk<32>(p, c);
        ClassifyChunk<48>(p, c);
    }
};

// Up to 64 bytes at p, 16 at a time, until a line end is among them.
ByteClasses ClassifyLine(const char* p)
{
    ByteClasses c;
    ClassifyChunk<0>(p, c) || ClassifyChunk<16>(p, c) || ClassifyChunk<32>(p, c) || ClassifyChunk<48>(p, c);
    return c;
}

namespace sse2 {
using Blocks = Sse2Blocks;
#include "engine/ItemLineParserQuickCheck.inc"
}  // namespace sse2
using sse2::QuickCheck;

#if defined(QDX_HAVE_AVX2_PATH)
// The same check again for processors with AVX2 and BMI2, chosen when the program starts.
#if defined(__clang__)
#pragma clang attribute push(__attribute__((target("avx2,bmi,bmi2,popcnt,lzcnt"))), apply_to = function)
#else
#pragma GCC push_options
#pragma GCC target("avx2,bmi,bmi2,popcnt,lzcnt")
#endif
// All 64 bytes at p, 32 at a time.
struct Avx2Blocks {
    static QDX_INLINE std::uint64_t Mask32(__m256i bytes, char c)
    {
        return static_cast<std::uint32_t>(_mm256_movemask_epi8(_mm256_cmpeq_epi8(bytes, _mm256_set1_epi8(c))));
    }
    static QDX_INLINE void Half(const char* p, int shift, ByteClasses& c)
    {
        const __m256i v = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p));
        const __m256i ends =
            _mm256_or_si256(_mm256_cmpeq_epi8(v, _mm256_set1_epi8('\r')), _mm256_cmpeq_epi8(v, _mm256_set1_epi8('\n')));
        const __m256i points =
            _mm256_or_si256(_mm256_cmpeq_epi8(v, _mm256_set1_epi8('.')), _mm256_cmpeq_epi8(v, _mm256_set1_epi8(',')));
        const __m256i offset = _mm256_sub_epi8(v, _mm256_set1_epi8('0'));
        const __m256i digit = _mm256_cmpeq_epi8(_mm256_min_epu8(offset, _mm256_set1_epi8(9)), offset);
        c.ends |= static_cast<std::uint64_t>(static_cast<std::uint32_t>(_mm256_movemask_epi8(ends))) << shift;
        c.points |= static_cast<std::uint64_t>(static_cast<std::uint32_t>(_mm256_movemask_epi8(points))) << shift;
        c.digits |= static_cast<std::uint64_t>(static_cast<std::uint32_t>(_mm256_movemask_epi8(digit))) << shift;
        c.seps |= Mask32(v, kFieldSeparator) << shift;
    }
    // The four classes as the lanes of one register, so that a window costs two shifts.
    using Block = __m256i;
    // 64 for no bit at all, without a test.
    static QDX_INLINE int Zeros(std::uint64_t bits) { return static_cast<int>(_tzcnt_u64(bits)); }
    static QDX_INLINE void Classify(const char* p, Block& out)
    {
        ByteClasses c;
        Half(p, 0, c);
        Half(p + 32, 32, c);
        out = _mm256_set_epi64x(static_cast<long long>(c.points), static_cast<long long>(c.digits),
                                static_cast<long long>(c.seps), static_cast<long long>(c.ends));
    }
    static QDX_INLINE ByteClasses Window(const Block& current, const Block& next, int offset)
    {
        // A shift by 64 gives nothing, as offset 0 wants of the next block.
        const __m256i w = _mm256_or_si256(_mm256_srlv_epi64(current, _mm256_set1_epi64x(offset)),
                                          _mm256_sllv_epi64(next, _mm256_set1_epi64x(64 - offset)));
        const __m128i low = _mm256_castsi256_si128(w), high = _mm256_extracti128_si256(w, 1);
        ByteClasses c;
        c.ends = static_cast<std::uint64_t>(_mm_cvtsi128_si64(low));
        c.seps = static_cast<std::uint64_t>(_mm_extract_epi64(low, 1));
        c.digits = static_cast<std::uint64_t>(_mm_cvtsi128_si64(high));
        c.points = static_cast<std::uint64_t>(_mm_extract_epi64(high, 1));
        return c;
    }
};

namespace avx2 {
using Blocks = Avx2Blocks;
#include "engine/ItemLineParserQuickCheck.inc"
}  // namespace avx2
#if defined(__clang__)
#pragma clang attribute pop
#else
#pragma GCC pop_options
#endif
#endif

using QuickItemsFunction = std::int64_t (*)(const char*&, long&, const char*, std::int64_t);

QuickItemsFunction ChooseQuickItems()
{
#if defined(QDX_HAVE_AVX2_PATH)
    __builtin_cpu_init();
    if (__builtin_cpu_supports("avx2") && __builtin_cpu_supports("bmi") && __builtin_cpu_supports("bmi2") &&
        __builtin_cpu_supports("popcnt"))
        return avx2::QuickItems;
#endif
    return sse2::QuickItems;
}

std::atomic<QuickItemsFunction>& QuickItemsChoice()
{
    static std::atomic<QuickItemsFunction> choice{ChooseQuickItems()};
    return choice;
}

QuickItemsFunction QuickItemsInUse() { return QuickItemsChoice().load(std::memory_order_relaxed); }
#endif

void SplitFields(std::string_view line, std::vector<std::string_view>& fields)
{
    fields.clear();
    std::size_t start = 0;
    for (;;) {
        std::size_t end = line.find(kFieldSeparator, start);
        if (end == std::string_view::npos) {
            fields.push_back(line.substr(start));
            return;
        }
        fields.push_back(line.substr(start, end - start));
        start = end + 1;
    }
}

// An integer field: the common short form read here, every other through TryStrToInt.
std::optional<std::int32_t> IntField(std::string_view text)
{
    if (text.empty() || text.size() > 9) return TryStrToInt(text);
    std::int32_t value = 0;
    for (const char c : text) {
        if (c < '0' || c > '9') return TryStrToInt(text);
        value = value * 10 + (c - '0');
    }
    return value;
}

// The fields of a one-line item, found by the separators' positions.
class LineFields {
public:
    LineFields(const char* begin, const char* const* separators, int count, const char* end)
        : begin_(begin), separators_(separators), count_(static_cast<std::size_t>(count)), end_(end)
    {
    }
    std::size_t size() const { return count_ + 1; }
    std::string_view operator[](std::size_t k) const
    {
        const char* from = k == 0 ? begin_ : separators_[k - 1] + 1;
        const char* to = k == count_ ? end_ : separators_[k];
        return {from, static_cast<std::size_t>(to - from)};
    }

private:
    const char* begin_;
    const char* const* separators_;
    std::size_t count_;
    const char* end_;
};

// The fields of a whole item, at least four of them and the fourth not empty. A separator inside
// the text splits it: the fields up to the first integer after the third belong to the text.
template <typename Fields>
void FinishItem(const Fields& fields, long firstLine, bool escaped, TQDXPrintItem* out)
{
    std::size_t s = 3;
    std::optional<std::int32_t> alignment;
    while (s < fields.size() && !(alignment = IntField(fields[s]))) ++s;
    if (!alignment) throw EConvertError(AtLine("The item has no alignment", firstLine));
    const std::string_view none;
    const std::string_view style = s + 1 < fields.size() ? fields[s + 1] : none;
    const std::string_view band = s + 2 < fields.size() ? fields[s + 2] : none;
    if (!out) {
        CheckFloat(fields[0], firstLine);
        CheckFloat(fields[1], firstLine);
        IntAt(style, firstLine);
        IntAt(band, firstLine);
        return;
    }
    out->X = FloatAt(fields[0], firstLine);
    out->Y = FloatAt(fields[1], firstLine);
    out->Alignment = static_cast<std::uint16_t>(*alignment);
    out->StyleIndex = IntAt(style, firstLine);
    out->Band = static_cast<std::int16_t>(IntAt(band, firstLine));
    std::string& text = out->Text;
    text.assign(fields[2]);
    for (std::size_t k = 3; k < s; ++k) text.append(fields[k]);
    if (escaped) text = UnescapeText(text);
    if (text.size() > kMaxItemText) text.resize(kMaxItemText);
}

}  // namespace

std::string UnescapeText(std::string_view text)
{
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == kEscape && i + 1 < text.size()) {
            switch (text[++i]) {
            case 'n': out += kFieldSeparator; break;
            case 'r': out += '\r'; break;
            case 'l': out += '\n'; break;
            case 'e': out += kEscape; break;
            default: out += kEscape; out += text[i];
            }
        } else {
            out += text[i];
        }
    }
    return out;
}

std::string AtLine(const std::string& message, long line) { return message + " (line " + std::to_string(line) + ")"; }

namespace {
[[noreturn]] void LineTooLong(long line)
{
    throw ELimitExceeded(AtLine("The line is longer than " + std::to_string(kMaxDocumentLineBytes) + " bytes", line));
}

// Where a search for the end of a line may stop: one byte past the longest line there may be.
const char* SearchLimit(const char* p, const char* end)
{
    return static_cast<std::size_t>(end - p) > kMaxDocumentLineBytes ? p + kMaxDocumentLineBytes + 1 : end;
}
}  // namespace

bool LineCursor::Read(std::string_view& out)
{
    if (p_ == end_) return false;
    const char* q = p_;
    const char* const limit = SearchLimit(p_, end_);
    while (q < limit && *q != '\r' && *q != '\n') ++q;
    if (q == limit && limit < end_) LineTooLong(line_ + 1);
    out = std::string_view(p_, static_cast<std::size_t>(q - p_));
    if (q < end_) {
        if (*q++ == '\r' && q < end_ && *q == '\n') ++q;
    }
    p_ = q;
    ++line_;
    return true;
}

void LineCursor::SkipLine(const char* lineEnd)
{
    p_ = lineEnd;
    if (p_ < end_ && *p_++ == '\r' && p_ < end_ && *p_ == '\n') ++p_;
    ++line_;
}

std::string_view LineCursor::Required()
{
    std::string_view line;
    if (!Read(line)) ++line_;
    return line;
}

void ParseItem(LineCursor& in, bool escaped, TQDXPrintItem* out, std::string& scratch)
{
#if defined(__SSE2__)
    if (!out && in.End() - in.Position() >= QuickCheck::kWindow) {
        const int length = QuickCheck::Length(ClassifyLine(in.Position()), in.Position());
        if (length >= 0) {
            in.SkipLine(in.Position() + length);
            return;
        }
    }
#endif
    const long firstLine = in.LineNumber() + 1;
    const char* const begin = in.Position();
    const char* const end = in.End();

    // The usual item: one line, its separators found in the same sweep as its end.
    const char* separators[kTrackedSeparators];
    int count = 0;
    const char* const limit = SearchLimit(begin, end);
    const char* const q = FindLineEnd(begin, limit, separators, count);
    if (q == limit && limit < end) LineTooLong(firstLine);
    if (count >= 3 && count <= kTrackedSeparators && (count > 3 ? separators[3] : q) > separators[2] + 1) {
        in.SkipLine(q);
        FinishItem(LineFields(begin, separators, count, q), firstLine, escaped, out);
        return;
    }

    // Continuation: an empty field 4 means the text went on in the next line.
    std::string_view first;
    in.Read(first);
    scratch.assign(first);
    std::vector<std::string_view> fields;
    SplitFields(scratch, fields);
    std::size_t fieldCount = fields.size();
    while (fieldCount < 4 || fields[3].empty()) {
        // An empty field 4 followed by more fields can never fill: what is joined goes to the
        // last field.
        if (fieldCount > 4) throw EConvertError(AtLine("The item has no alignment", firstLine));
        std::string_view next;
        if (!in.Read(next))
            throw EConvertError(AtLine("The item has no alignment: the document ends inside it", firstLine));
        // Split again only when the joined text can change the fields up to the fourth, so a
        // text over many lines costs linear time. (Until then only the count of fields is read.)
        const bool resplit = fieldCount == 4 || next.find(kFieldSeparator) != std::string_view::npos;
        if (scratch.size() + next.size() > kMaxDocumentLineBytes)
            throw ELimitExceeded(
                AtLine("The item is longer than " + std::to_string(kMaxDocumentLineBytes) + " bytes", firstLine));
        scratch.append(next);
        if (resplit) {
            SplitFields(scratch, fields);
            fieldCount = fields.size();
        }
    }
    FinishItem(fields, firstLine, escaped, out);
}

void SetItemCheckPath(ItemCheckPath path)
{
#if defined(__SSE2__)
    QuickItemsChoice().store(path == ItemCheckPath::Baseline ? sse2::QuickItems : ChooseQuickItems());
#else
    (void)path;
#endif
}

std::int64_t CheckItems(LineCursor& in, bool escaped, std::int64_t most, std::string& scratch)
{
    std::int64_t n = 0;
#if defined(__SSE2__)
    const QuickItemsFunction quick = QuickItemsInUse();
    while (n < most && in.Position() != in.End()) {
        const char* at = in.Position();
        long line = in.LineNumber();
        const std::int64_t passed = quick(at, line, in.End(), most - n);
        in.MoveTo(at, line);
        n += passed;
        if (n == most || in.Position() == in.End()) break;
        ParseItem(in, escaped, nullptr, scratch);
        ++n;
    }
#else
    for (; n < most && in.Position() != in.End(); ++n) ParseItem(in, escaped, nullptr, scratch);
#endif
    return n;
}

}  // namespace qdx
