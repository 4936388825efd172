#include "engine/DocumentScanner.h"

#include "engine/ItemLineParser.h"
#include "platform/Convert.h"
#include "platform/Errors.h"
#include "platform/Limits.h"

#include <algorithm>
#include <atomic>
#include <thread>

namespace qdx {

namespace {

constexpr const char* kEscapedFlag = "qdxesc1";
// Bytes read between two calls of PassedBytes.
constexpr std::uint64_t kPassedStep = 256u << 10;
// The last bytes of a share are checked an item at a time, so that its run stops at the first
// item that starts in the next share.
constexpr std::ptrdiff_t kShareTail = 4096;

struct Sharing {
    std::atomic<std::size_t> minBytes{2u << 20};
    std::atomic<unsigned> threads{0};  // 0: as many as the processors, up to kMostThreads
};
constexpr unsigned kMostThreads = 8;

Sharing& ItemSharing()
{
    static Sharing sharing;
    return sharing;
}

std::size_t ShareCount(std::size_t bytes)
{
    const Sharing& s = ItemSharing();
    unsigned most = s.threads.load(std::memory_order_relaxed);
    if (most == 0) most = std::clamp(std::thread::hardware_concurrency(), 1u, kMostThreads);
    const std::size_t minBytes = std::max<std::size_t>(s.minBytes.load(std::memory_order_relaxed), 1);
    return std::clamp<std::size_t>(bytes / minBytes, 1, most);
}

// The number on the next line of the page index or of the style table. A fault names the line
// before it, as documents have always been reported.
std::int32_t IntOfLine(LineCursor& in)
{
    const long named = in.LineNumber();
    const std::string_view text = in.Required();
    if (auto v = TryStrToInt(text)) return *v;
    throw EConvertError(AtLine("'" + std::string(text) + "' is not a valid integer value", named));
}

// The start of the line after the one p is in (or end).
const char* NextLineStart(const char* p, const char* end)
{
    for (; p < end; ++p)
        if (*p == '\n' || (*p == '\r' && (p + 1 == end || p[1] != '\n'))) return p + 1;
    return end;
}

// Hands the bytes a single pass went over to PassedBytes, a step at a time.
class PassedSteps {
public:
    PassedSteps(const char* origin, const PassedBytes& passed, const char* from)
        : origin_(origin), passed_(passed), upTo_(static_cast<std::uint64_t>(from - origin))
    {
    }
    void At(const char* p)
    {
        const auto offset = static_cast<std::uint64_t>(p - origin_);
        if (passed_ && offset >= upTo_ + kPassedStep) {
            passed_(upTo_, offset);
            upTo_ = offset;
        }
    }

private:
    const char* origin_;
    const PassedBytes& passed_;
    std::uint64_t upTo_;
};

// Whether n more lines follow the cursor (as LineCursor::Read counts them), counted without
// reading them.
bool LinesFollow(const LineCursor& in, std::int64_t n, PassedSteps steps)
{
    const char* p = in.Position();
    const char* const end = in.End();
    for (std::int64_t k = 0; k < n; ++k) {
        if (p == end) return false;
        while (p < end && *p != '\r' && *p != '\n') ++p;
        if (p < end && *p++ == '\r' && p < end && *p == '\n') ++p;
        steps.At(p);
    }
    return true;
}

// Bytes of a style line's eight texts: the line up to its eighth separator, separators left out.
std::size_t StyleTextBytes(std::string_view line)
{
    std::size_t end = 0;
    std::size_t separators = 0;
    for (; end < line.size(); ++end)
        if (line[end] == kFieldSeparator && ++separators == 8) break;
    return end - std::min<std::size_t>(separators, 7);
}

// The count of pages or styles on the next line, refused beyond most.
std::int64_t CountOfLine(LineCursor& in, std::int32_t highest, std::int64_t most, const char* what)
{
    const std::int64_t count = std::int64_t{highest} + 1;
    if (count > most)
        throw EConvertError(
            AtLine("The document lists " + std::to_string(count) + " " + what + ", more than " + std::to_string(most),
                   in.LineNumber()));
    return count;
}

// A run of items: checked from the cursor on while they start before stop, counted on from
// count, a mark at the run's first item and then every kItemsPerMark.
class ItemRun {
public:
    ItemRun(const char* origin, bool escaped, const PassedBytes& passed)
        : origin_(origin), escaped_(escaped), passed_(passed)
    {
    }

    void Check(LineCursor& in, const char* stop, std::int64_t& count, std::vector<ItemMark>& marks)
    {
        std::int64_t sinceMark = 0;
        while (in.Position() < stop) {
            const auto offset = static_cast<std::uint64_t>(in.Position() - origin_);
            if (sinceMark == 0) marks.push_back({count, offset});
            if (passed_ && offset >= passedUpTo_ + kPassedStep) {
                passed_(passedUpTo_, offset);
                passedUpTo_ = offset;
            }
            const std::int64_t most =
                stop != in.End() && stop - in.Position() <= kShareTail ? 1 : kItemsPerMark - sinceMark;
            const std::int64_t n = CheckItems(in, escaped_, most, scratch_);
            count += n;
            sinceMark = (sinceMark + n) % kItemsPerMark;
        }
    }

    void StartPassedAt(std::uint64_t offset) { passedUpTo_ = offset; }

private:
    const char* origin_;
    bool escaped_;
    const PassedBytes& passed_;
    std::uint64_t passedUpTo_ = 0;
    std::string scratch_;
};

// A share of the items checked by a thread of its own from begin, a line's start that may not be
// an item's. What it found counts only when an item does start there and nothing failed.
struct Share {
    const char* begin = nullptr;
    const char* end = nullptr;  // the next share's begin
    bool ok = false;
    const char* stop = nullptr;  // where the first item starting at or after end starts
    long lines = 0;
    std::int64_t count = 0;
    std::vector<ItemMark> marks;  // items counted from the share's first

    void Check(const char* origin, const char* documentEnd, bool escaped, const PassedBytes& passed)
    {
        try {
            LineCursor in(begin, documentEnd);
            ItemRun run(origin, escaped, passed);
            run.StartPassedAt(static_cast<std::uint64_t>(begin - origin));
            run.Check(in, end, count, marks);
            stop = in.Position();
            lines = in.LineNumber();
            ok = true;
        } catch (...) {
            // The pass in order reads this share again and raises what is really there.
            ok = false;
        }
    }
};

// Every item from the cursor on. Shares checked at the same time are taken where an item starts
// at their beginning; the rest is checked in order, so a fault is the first in the document and
// names its line.
void CheckAllItems(LineCursor& in, const char* origin, DocumentLayout& doc, const PassedBytes& passed)
{
    const auto bytes = static_cast<std::size_t>(in.End() - in.Position());
    const std::size_t count = ShareCount(bytes);
    std::vector<Share> shares;
    if (count > 1) {
        std::vector<const char*> starts{in.Position()};
        for (std::size_t k = 1; k < count; ++k) {
            const char* at = NextLineStart(in.Position() + bytes / count * k, in.End());
            if (at > starts.back() && at < in.End()) starts.push_back(at);
        }
        shares.resize(starts.size());
        for (std::size_t k = 0; k < starts.size(); ++k) {
            shares[k].begin = starts[k];
            shares[k].end = k + 1 < starts.size() ? starts[k + 1] : in.End();
        }
        std::vector<std::thread> threads;
        for (std::size_t k = 1; k < shares.size(); ++k) {
            try {
                threads.emplace_back([&, k] { shares[k].Check(origin, in.End(), doc.escaped, passed); });
            } catch (...) {
                // Without a thread the share is checked in order.
            }
        }
        shares[0].Check(origin, in.End(), doc.escaped, passed);
        for (auto& t : threads) t.join();
    }

    ItemRun run(origin, doc.escaped, passed);
    run.StartPassedAt(static_cast<std::uint64_t>(in.Position() - origin));
    std::size_t k = 0;
    while (in.Position() != in.End()) {
        while (k < shares.size() && shares[k].begin < in.Position()) ++k;
        if (k < shares.size() && shares[k].begin == in.Position() && shares[k].ok) {
            const Share& s = shares[k++];
            for (const ItemMark& m : s.marks) doc.marks.push_back({doc.itemCount + m.item, m.offset});
            doc.itemCount += s.count;
            in.MoveTo(s.stop, in.LineNumber() + s.lines);
            continue;
        }
        const char* stop = in.End();
        if (k < shares.size()) stop = shares[k].begin == in.Position() ? shares[k].end : shares[k].begin;
        run.Check(in, stop, doc.itemCount, doc.marks);
    }
}

}  // namespace

void CheckPageItems(const TPageIndex& pageIndex, std::int64_t itemCount)
{
    std::int64_t first = 0;
    for (std::size_t p = 0; p < pageIndex.size(); ++p) {
        const std::int64_t last = std::min<std::int64_t>(pageIndex[p], itemCount - 1);
        const std::int64_t items = last - first + 1;
        if (items > kMaxPageItems)
            throw EConvertError("Page " + std::to_string(p + 1) + " holds " + std::to_string(items) +
                                " items, more than " + std::to_string(kMaxPageItems));
        first = std::int64_t{pageIndex[p]} + 1;
    }
}

void SetItemScanSharing(std::size_t minBytes, unsigned threads)
{
    ItemSharing().minBytes.store(minBytes);
    ItemSharing().threads.store(threads);
}

DocumentHeaderCheck ScanDocument(std::string_view bytes, DocumentLayout& doc, const PassedBytes& passed)
{
    LineCursor in(bytes.data(), bytes.data() + bytes.size());
    std::string_view header;
    in.Read(header);
    const std::string headerLine(header);
    DocumentHeaderCheck verdict = CheckDocumentHeader(headerLine);
    if (verdict != DocumentHeaderCheck::Valid) return verdict;
    doc.escaped = SplitField(headerLine, 4, kFieldSeparator) == kEscapedFlag;
    doc.title = SplitField(headerLine, 5, kFieldSeparator);
    if (doc.escaped) doc.title = UnescapeText(doc.title);

    // A count is believed once its lines are there: a short table is read without keeping a
    // row, to the fault the reading finds.
    in.Required();
    const std::int32_t highestPage = IntOfLine(in);
    if (highestPage < 0)
        throw EConvertError(AtLine("The page count " + std::to_string(highestPage) + " is not valid", in.LineNumber()));
    const std::int64_t pages = CountOfLine(in, highestPage, kMaxDocumentPages, "pages");
    const bool pagesThere = LinesFollow(in, pages, PassedSteps(bytes.data(), passed, in.Position()));
    doc.pageIndex.clear();
    if (pagesThere) doc.pageIndex.reserve(static_cast<std::size_t>(pages));
    PassedSteps pageSteps(bytes.data(), passed, in.Position());
    for (std::int64_t p = 0; p < pages; ++p) {
        const std::int32_t last = IntOfLine(in);
        if (pagesThere) doc.pageIndex.push_back(last);
        pageSteps.At(in.Position());
    }

    in.Required();
    const std::int32_t highestStyle = IntOfLine(in);
    if (highestStyle < -1)
        throw EConvertError(
            AtLine("The style count " + std::to_string(highestStyle) + " is not valid", in.LineNumber()));
    const std::int64_t styles = CountOfLine(in, highestStyle, kMaxDocumentStyles, "styles");
    const bool stylesThere = LinesFollow(in, styles, PassedSteps(bytes.data(), passed, in.Position()));
    doc.styleTable.clear();
    if (stylesThere) doc.styleTable.Reserve(static_cast<std::size_t>(styles));
    PassedSteps styleSteps(bytes.data(), passed, in.Position());
    std::size_t styleBytes = 0;
    for (std::int64_t r = 0; r < styles; ++r) {
        std::string_view styleLine;
        if (!in.Read(styleLine))
            throw EConvertError(AtLine("The document ends inside its style table", in.LineNumber() + 1));
        styleBytes += StyleTextBytes(styleLine);
        if (styleBytes > kMaxStyleTableBytes)
            throw EConvertError(AtLine(
                "The style table holds more than " + std::to_string(kMaxStyleTableBytes) + " bytes", in.LineNumber()));
        if (stylesThere) doc.styleTable.AddLine(styleLine, kFieldSeparator);
        styleSteps.At(in.Position());
    }

    in.Required();
    doc.itemCount = 0;
    doc.marks.clear();
    if (doc.pageIndex.front() != -1) CheckAllItems(in, bytes.data(), doc, passed);
    CheckPageItems(doc.pageIndex, doc.itemCount);
    doc.marks.push_back({doc.itemCount, bytes.size()});
    return DocumentHeaderCheck::Valid;
}

}  // namespace qdx
