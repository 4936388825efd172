// Finding texts across a report's pages: folding of case and accents, exact searches, the order
// of the steps, going round the report's end and start, and each page read only once.
#include "find/TextSearch.h"

#include <gtest/gtest.h>

#include <map>

namespace qdx {
namespace {

// Pages of code page 1252 texts, counting how often each page is read.
struct Pages {
    explicit Pages(std::vector<std::vector<std::string>> pages = {}) : texts(std::move(pages)) {}
    std::vector<std::vector<std::string>> texts;
    std::map<int, int> reads;
    // The reader passed to TextSearch captures this, so the Pages object must outlive the search
    // and stay where it is. Page numbers start at 1 and the vector at 0, hence the page - 1.
    TextSearch Search()
    {
        return TextSearch(static_cast<int>(texts.size()), [this](int page) {
            ++reads[page];
            return texts[static_cast<std::size_t>(page - 1)];
        });
    }
};

TEST(FoldForSearch, LeavesOutCaseAndAccentsCharacterForCharacter)
{
    EXPECT_EQ(FoldForSearch("FLORICULTURA S\xC3O JO\xC3O"), "floricultura sao joao");
    // Fifteen bytes in and fifteen letters out: five a, two c, two e, one i, two o, two u and one
    // n. Keeping the length means that an offset found in the folded text also holds in the
    // original.
    EXPECT_EQ(FoldForSearch("\xC0\xC1\xC2\xC3\xC4\xE7\xC7\xE9\xCA\xED\xF3\xD5\xFA\xDC\xF1"), "aaaaacceeioouun");
    // For the same reason the ligatures xC6 and x8C become their own lower case, xE6 and x9C,
    // instead of two letters, and xDF stays as it is.
    EXPECT_EQ(FoldForSearch("\xC6\x8C\x8A\x9F\xDF"),
              "\xE6\x9C"
              "sy\xDF");
    EXPECT_EQ(FoldForSearch("R$ 1.234,05 - 10%"), "r$ 1.234,05 - 10%");
}

TEST(TextSearch, MatchesOnAPage)
{
    // A match holds page, item, offset and length, with the page counted from 1 and the rest from
    // 0. In the first item the name takes offsets 0 to 11 and the space 12, so "ipe" is found at
    // 13 with length 3.
    Pages pages({{"Floricultura Ip\xEA", "total", "FLORICULTURA floricultura"}});
    TextSearch search = pages.Search();
    const struct {
        const char* query;
        bool exact;
        std::vector<TextMatch> matches;
    } cases[] = {
        {"floricultura", false, {{1, 0, 0, 12}, {1, 2, 0, 12}, {1, 2, 13, 12}}},
        {"Floricultura", true, {{1, 0, 0, 12}}},
        {"ipe", false, {{1, 0, 13, 3}}},
        {"IP\xC9", false, {{1, 0, 13, 3}}},
        {"ipe", true, {}},
        {"Ip\xEA", true, {{1, 0, 13, 3}}},
        {"a f", false, {{1, 2, 11, 3}}},  // within one item only
        {"", false, {}},
        {"aa", false, {}},
    };
    for (const auto& c : cases) {
        // The same search takes one query after another, so results of the previous query must not
        // remain, while the page's texts are kept.
        search.SetQuery(c.query, c.exact);
        EXPECT_EQ(search.MatchesOn(1), c.matches) << c.query << (c.exact ? " exact" : "");
    }
    // Pages outside the report give an empty list and do not fail.
    EXPECT_TRUE(search.MatchesOn(0).empty());
    EXPECT_TRUE(search.MatchesOn(2).empty());
    EXPECT_EQ(pages.reads[1], 1);  // read once, whatever the queries
}

TEST(TextSearch, MatchesDoNotOverlap)
{
    Pages pages({{"aaaa"}});
    TextSearch search = pages.Search();
    search.SetQuery("aa", false);
    // After a match the search goes on behind its end: offsets 0 and 2 are found, but not 1.
    EXPECT_EQ(search.MatchesOn(1), (std::vector<TextMatch>{{1, 0, 0, 2}, {1, 0, 2, 2}}));
}

TEST(TextSearch, StepsAcrossPagesAndRoundTheReport)
{
    // Matches on pages 2 (two) and 4; none on 1 and 3.
    Pages pages({{"capa"}, {"Vendas", "vendas a prazo"}, {"resumo"}, {"VENDAS"}});
    TextSearch search = pages.Search();
    search.SetQuery("vendas", false);
    const TextMatch a{2, 0, 0, 6}, b{2, 1, 0, 6}, c{4, 0, 0, 6};
    // The steps run while this table is built, so the searches are done before the first check.
    // Going on from c, on the last page, leads round to a on page 2, and only such a passage sets
    // wrapped.
    const struct {
        const char* what;
        SearchStep step;
        TextMatch match;
        bool wrapped;
    } cases[] = {
        {"first from page 1", search.FirstFrom(1), a, false},
        {"first from page 2", search.FirstFrom(2), a, false},
        {"first from page 3", search.FirstFrom(3), c, false},
        {"first from page 4", search.FirstFrom(4), c, false},
        {"next on the same page", search.Next(a), b, false},
        {"next on a later page", search.Next(b), c, false},
        {"next past the end", search.Next(c), a, true},
        {"previous on the same page", search.Previous(b), a, false},
        {"previous on an earlier page", search.Previous(c), b, false},
        {"previous past the start", search.Previous(a), c, true},
    };
    for (const auto& x : cases) {
        ASSERT_TRUE(x.step.match) << x.what;
        EXPECT_EQ(*x.step.match, x.match) << x.what;
        EXPECT_EQ(x.step.wrapped, x.wrapped) << x.what;
    }
    // Pages 1 and 3 have no match but are crossed by several steps, so a page without matches must
    // be remembered as well.
    for (int page = 1; page <= 4; ++page) EXPECT_EQ(pages.reads[page], 1) << page;
}

TEST(TextSearch, FirstFromALatePageGoesRoundToTheStart)
{
    Pages pages({{"Floricultura"}, {"x"}, {"y"}});
    TextSearch search = pages.Search();
    search.SetQuery("FLORICULTURA", false);
    // Page 3 has no match, so the search goes past the end and finds the one on page 1, behind its
    // starting point.
    const SearchStep step = search.FirstFrom(3);
    ASSERT_TRUE(step.match);
    EXPECT_EQ(step.match->page, 1);
    EXPECT_TRUE(step.wrapped);
}

TEST(TextSearch, TheOnlyMatchIsFoundAgainRoundTheReport)
{
    Pages pages({{"a"}, {"Floricultura"}, {"b"}});
    TextSearch search = pages.Search();
    search.SetQuery("flori", false);
    const TextMatch only{2, 0, 0, 5};
    // Both directions have to come back to the page they started from and look at it again;
    // stopping just before it would report nothing, although the match is there.
    for (const SearchStep& step : {search.Next(only), search.Previous(only)}) {
        ASSERT_TRUE(step.match);
        EXPECT_EQ(*step.match, only);
        EXPECT_TRUE(step.wrapped);
    }
}

TEST(TextSearch, NothingToFind)
{
    Pages pages({{"a"}, {"b"}});
    TextSearch search = pages.Search();
    search.SetQuery("z", false);
    EXPECT_FALSE(search.FirstFrom(1).match);
    // The starting position need not be a match of the current query. One round without a match
    // has to end the search, or it would go on for ever.
    EXPECT_FALSE(search.Next({1, 0, 0, 1}).match);
    EXPECT_FALSE(search.Previous({2, 0, 0, 1}).match);
    Pages none;
    TextSearch empty = none.Search();
    empty.SetQuery("a", false);
    EXPECT_FALSE(empty.FirstFrom(1).match);
    // With no pages at all, even the page of the starting position does not exist, and the answer
    // is still no match.
    EXPECT_FALSE(empty.Next({1, 0, 0, 1}).match);
}

}  // namespace
}  // namespace qdx
