// Finding a text in a report's pages the way the viewer's find bar goes through them: page after
// page from where the reader is, round the report's end to its start, by default without regard
// to case or accents. Knows nothing of widgets: the pages' texts come from a function, read once
// per page and kept.
#pragma once

#include <compare>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace qdx {

struct TextMatch {
    int page = 0;    // from 1
    int item = 0;    // the text item's index among its page's texts
    int offset = 0;  // first character of the match in the item's text
    int length = 0;
    auto operator<=>(const TextMatch&) const = default;
};

// Where a step of the search arrived; wrapped when it went round the report's end (or, going
// back, its start) to get there.
struct SearchStep {
    std::optional<TextMatch> match;
    bool wrapped = false;
};

// Code page 1252 text as the default search compares it: lower case, accents and other marks
// left out (one character for one, so that positions stay those of the text).
std::string FoldForSearch(const std::string& cp1252);

class TextSearch {
public:
    // The texts of page p's items (code page 1252).
    using PageTexts = std::function<std::vector<std::string>(int page)>;

    TextSearch(int pageCount, PageTexts pageTexts);

    // What is looked for (code page 1252); exact: case and accents count. An empty query finds
    // nothing.
    void SetQuery(const std::string& query, bool exact);
    const std::string& Query() const { return query_; }
    bool Exact() const { return exact_; }

    // Every match on page, by item and then by position; matches do not overlap.
    std::vector<TextMatch> MatchesOn(int page);
    // The first match on page or on a page after it, going on from page 1 after the last page.
    SearchStep FirstFrom(int page);
    // The match after (before) from, going round the report; from itself when it is the only
    // one.
    SearchStep Next(const TextMatch& from);
    SearchStep Previous(const TextMatch& from);

    // Reads page's texts ahead of the search, so that a later step only compares.
    void Read(int page);
    bool IsRead(int page) const;
    int PagesRead() const { return pagesRead_; }

private:
    // The page's texts as the query compares them: folded unless the search is exact.
    const std::vector<std::string>& TextsOf(int page);

    int pageCount_;
    PageTexts pageTexts_;
    std::vector<std::optional<std::vector<std::string>>> texts_;
    // Folded once per page, so that a step through pages read before only compares.
    std::vector<std::optional<std::vector<std::string>>> folded_texts_;
    std::string query_;
    std::string folded_;
    bool exact_ = false;
    int pagesRead_ = 0;
};

}  // namespace qdx
