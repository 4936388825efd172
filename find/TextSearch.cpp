/*
 * Finds matches by plain byte comparison, on folded copies of the texts unless the search is
 * exact. Each page is fetched through the callback when first needed, and both its raw and folded
 * texts are kept; a new query leaves them in place, since neither depends on it. MatchesOn lists
 * one page's matches in order, and the three step methods walk the pages in a circle over it until
 * one fits.
 */
#include "find/TextSearch.h"

#include <array>

namespace qdx {

namespace {

// Each code page 1252 character as the default search sees it.
constexpr std::array<unsigned char, 256> MakeFoldTable()
{
    std::array<unsigned char, 256> fold{};
    // Each byte stands for itself at first, so whatever the later lines do not override matches
    // only itself.
    for (int c = 0; c < 256; ++c) fold[c] = static_cast<unsigned char>(c);
    for (int c = 'A'; c <= 'Z'; ++c) fold[c] = static_cast<unsigned char>(c - 'A' + 'a');
    const auto map = [&fold](const char* from, char to) {
        // The cast is needed because a signed char above 127 would give a negative index.
        for (const char* c = from; *c; ++c) fold[static_cast<unsigned char>(*c)] = static_cast<unsigned char>(to);
    };
    // The last byte is the ordinal sign ª, so that "1a" finds "1ª"; º is folded to o in the same
    // way.
    map("\xC0\xC1\xC2\xC3\xC4\xC5\xE0\xE1\xE2\xE3\xE4\xE5\xAA", 'a');
    map("\xC7\xE7", 'c');
    map("\xC8\xC9\xCA\xCB\xE8\xE9\xEA\xEB", 'e');
    map("\xCC\xCD\xCE\xCF\xEC\xED\xEE\xEF", 'i');
    map("\xD1\xF1", 'n');
    map("\xD2\xD3\xD4\xD5\xD6\xD8\xF2\xF3\xF4\xF5\xF6\xF8\xBA", 'o');
    map("\x8A\x9A", 's');
    map("\xD9\xDA\xDB\xDC\xF9\xFA\xFB\xFC", 'u');
    map("\xDD\xFD\xFF\x9F", 'y');
    map("\x8E\x9E", 'z');
    // Letters without a plain form keep their own, in lower case.
    fold[0xC6] = 0xE6;  // Æ
    fold[0xD0] = 0xF0;  // Ð
    fold[0xDE] = 0xFE;  // Þ
    fold[0x8C] = 0x9C;  // Œ
    return fold;
}

constexpr std::array<unsigned char, 256> kFold = MakeFoldTable();

}  // namespace

std::string FoldForSearch(const std::string& cp1252)
{
    std::string folded(cp1252);
    for (char& c : folded) c = static_cast<char>(kFold[static_cast<unsigned char>(c)]);
    return folded;
}

// A negative count means no pages. pageCount_ is declared before the vectors and so is already set
// when they are sized from it.
TextSearch::TextSearch(int pageCount, PageTexts pageTexts)
    : pageCount_(pageCount < 0 ? 0 : pageCount),
      pageTexts_(std::move(pageTexts)),
      texts_(static_cast<std::size_t>(pageCount_)),
      folded_texts_(static_cast<std::size_t>(pageCount_))
{
}

void TextSearch::SetQuery(const std::string& query, bool exact)
{
    query_ = query;
    exact_ = exact;
    // folded_ is what gets compared in both modes: "SÃO" becomes "sao", or stays as it is when
    // exact.
    folded_ = exact ? query : FoldForSearch(query);
}

// page must be within 1 to pageCount_; the callers check it. The vectors are never resized after
// construction and filled slots are not replaced, so the reference stays valid.
const std::vector<std::string>& TextSearch::TextsOf(int page)
{
    auto& texts = texts_[static_cast<std::size_t>(page - 1)];
    if (!texts) {
        // If the callback throws, the slot stays empty and the page is asked for again next time.
        texts = pageTexts_(page);
        ++pagesRead_;
    }
    if (exact_) return *texts;
    auto& folded = folded_texts_[static_cast<std::size_t>(page - 1)];
    if (!folded) {
        folded.emplace();
        folded->reserve(texts->size());
        for (const std::string& text : *texts) folded->push_back(FoldForSearch(text));
    }
    return *folded;
}

void TextSearch::Read(int page)
{
    if (page >= 1 && page <= pageCount_) TextsOf(page);
}

bool TextSearch::IsRead(int page) const
{
    return page >= 1 && page <= pageCount_ && texts_[static_cast<std::size_t>(page - 1)].has_value();
}

std::vector<TextMatch> TextSearch::MatchesOn(int page)
{
    std::vector<TextMatch> matches;
    // An empty query must stop here: the loop below advances by the query's length and would never
    // move on.
    if (folded_.empty() || page < 1 || page > pageCount_) return matches;
    const std::vector<std::string>& texts = TextsOf(page);
    for (std::size_t item = 0; item < texts.size(); ++item) {
        const std::string& text = texts[item];
        // Going on behind the whole match keeps matches apart: "aa" in "aaaa" is found at 0 and 2,
        // not at 1.
        for (std::size_t at = text.find(folded_); at != std::string::npos; at = text.find(folded_, at + folded_.size()))
            matches.push_back({page, static_cast<int>(item), static_cast<int>(at), static_cast<int>(folded_.size())});
    }
    return matches;
}

SearchStep TextSearch::FirstFrom(int page)
{
    if (pageCount_ == 0) return {};
    if (page < 1 || page > pageCount_) page = 1;
    for (int i = 0; i < pageCount_; ++i) {
        // With 5 pages and a start at 4 the order is 4, 5, 1, 2, 3, and hits on 1 to 3 count as
        // wrapped.
        const int p = (page - 1 + i) % pageCount_ + 1;
        const std::vector<TextMatch> matches = MatchesOn(p);
        if (!matches.empty()) return {matches.front(), p < page};
    }
    return {};
}

// from need not be a match of the current query, as only its place in the order counts. Length is
// compared last, so a longer match at from's own offset counts as later.
SearchStep TextSearch::Next(const TextMatch& from)
{
    if (from.page < 1 || from.page > pageCount_) return FirstFrom(1);
    // The rest of from's page, the pages after it, then round to from's page again.
    for (int i = 0; i <= pageCount_; ++i) {
        // One step more than there are pages, so from's page comes twice: first for matches behind
        // from, last for all of them, from included. From page 2 of 3 the order is 2, 3, 1, 2,
        // wrapped from page 1 on.
        const int p = (from.page - 1 + i) % pageCount_ + 1;
        const bool wrapped = i > 0 && p <= from.page;
        for (const TextMatch& match : MatchesOn(p))
            if (i == pageCount_ || i > 0 || match > from) return {match, wrapped};
    }
    return {};
}

SearchStep TextSearch::Previous(const TextMatch& from)
{
    // A start outside the report gives its first match here too, not its last.
    if (from.page < 1 || from.page > pageCount_) return FirstFrom(1);
    for (int i = 0; i <= pageCount_; ++i) {
        // The remainder of a negative number is negative in C++, hence the added pageCount_: from
        // page 1 of 3, i = 1 gives -1, then 2, then page 3.
        const int p = ((from.page - 1 - i) % pageCount_ + pageCount_) % pageCount_ + 1;
        const bool wrapped = i > 0 && p >= from.page;
        const std::vector<TextMatch> matches = MatchesOn(p);
        for (auto match = matches.rbegin(); match != matches.rend(); ++match)
            if (i == pageCount_ || i > 0 || *match < from) return {*match, wrapped};
    }
    return {};
}

}  // namespace qdx
