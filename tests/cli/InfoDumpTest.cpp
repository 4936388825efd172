// qdx info and qdx dump: the lines they print for documents in both irregular forms, with
// decimal commas, under several locales, and for the bundled sample.
#include "tests/cli/CliFixture.h"

#include <gtest/gtest.h>

#include <locale.h>
#include <algorithm>

namespace qdx::testing {
namespace {

// Two pages. Page 1: decimal commas; an item text spread over three lines; a text holding
// character 160 (a thousands separator) before its alignment. Page 2: the page placeholders,
// a fraction with more than 15 significant digits, and both irregular forms in one item.
Document IrregularDocument()
{
    Document d;
    d.header = Fields({"QDXPrint", "QDXRel", "1", "", "Relat\xF3rio \x97 custos em \x80"});
    d.pageIndex = {"2", "5"};
    d.styles = {Fields({"3,5", "Arial", "0", "0", "0", "400", "0", "16777215"}),
                Fields({"4", "Courier New", "0", "255", "4,25", "700", "10", "15790320"})};
    d.items = {
        Fields({"12,5", "20,25", "Valor com v\xEDrgula", "0", "0", "0"}),
        Fields({"10", "30", "Linha 1;"}),
        "Linha 2;",
        Fields({"Linha 3", "2", "1", "0"}),
        Fields({"0", "-1", "R$ 1", "234,50", "6", "1", "2"}),
        Fields({"194", "2", "P\xE1gina @PAGINA@ de @TOTALPAGINAS@", "2", "0", "2"}),
        Fields({"100.123456789012345", "0,1", "Fim", "0", "0", "0"}),
        Fields({"5", "6", "Obs.: linha "}),
        Fields({"quebrada", "e unida", "0", "1", "0"}),
    };
    return d;
}

const std::string kIrregularPage1 =
    "12.5\t20.25\t0\t0\t0\tValor com vírgula\n"
    "10\t30\t2\t1\t0\tLinha 1;Linha 2;Linha 3\n"
    "0\t-1\t6\t1\t2\tR$ 1234,50\n";
const std::string kIrregularPage2 =
    "194\t2\t2\t0\t2\tPágina @PAGINA@ de @TOTALPAGINAS@\n"
    "100.123456789012\t0.1\t0\t0\t0\tFim\n"
    "5\t6\t0\t1\t0\tObs.: linha quebradae unida\n";

struct LocaleCase {
    const char* name;
    Environment extra;  // added to the tool's environment
    const char* needs;  // locale that must exist, or nullptr
};

void PrintTo(const LocaleCase& c, std::ostream* os) { *os << c.name; }

class IrregularDocumentTest : public CliTest, public ::testing::WithParamInterface<LocaleCase> {
protected:
    void SetUp() override
    {
        if (const char* needed = GetParam().needs) {
            locale_t l = ::newlocale(LC_ALL_MASK, needed, static_cast<locale_t>(0));
            if (!l) GTEST_SKIP() << "the locale " << needed << " is not installed";
            ::freelocale(l);
        }
        for (const auto& [name, value] : GetParam().extra) env[name] = value;
        file = Write("custos.qdx", IrregularDocument().Text());
    }
    std::string file;
};

TEST_P(IrregularDocumentTest, InfoCountsWhatWasLoaded)
{
    const ChildResult r = Qdx({"info", file});
    ASSERT_TRUE(Succeeds(r));
    EXPECT_EQ("title: Relatório — custos em €\npages: 2\nstyles: 2\nitems: 6\n", r.out);
}

TEST_P(IrregularDocumentTest, DumpPrintsEveryPageAfterItsLine)
{
    const ChildResult r = Qdx({"dump", file});
    ASSERT_TRUE(Succeeds(r));
    EXPECT_EQ("page 1\n" + kIrregularPage1 + "page 2\n" + kIrregularPage2, r.out);
}

TEST_P(IrregularDocumentTest, DumpOfOnePagePrintsOnlyItsItems)
{
    for (const auto& [page, expected] : {std::pair{"1", kIrregularPage1}, std::pair{"2", kIrregularPage2}}) {
        SCOPED_TRACE(std::string("--page ") + page);
        const ChildResult r = Qdx({"dump", file, "--page", page});
        ASSERT_TRUE(Succeeds(r));
        EXPECT_EQ(expected, r.out);
    }
}

INSTANTIATE_TEST_SUITE_P(Locales, IrregularDocumentTest,
                         ::testing::Values(LocaleCase{"C", {}, nullptr},
                                           LocaleCase{"LcAllPtBr", {{"LC_ALL", "pt_BR.UTF-8"}}, "pt_BR.UTF-8"},
                                           LocaleCase{"LcNumericPtBr", {{"LC_NUMERIC", "pt_BR.UTF-8"}}, "pt_BR.UTF-8"}),
                         [](const auto& info) { return std::string(info.param.name); });

using DocumentEdgeTest = CliTest;

// A first page-index element of -1: no item lines are read, page 1 is empty.
TEST_F(DocumentEdgeTest, DocumentWithoutItemsHasOneEmptyPage)
{
    Document d;
    d.header = Fields({"QDXPrint", "", "0", "", "Vazio"});
    d.pageIndex = {"-1"};
    d.items = {};
    const std::string file = Write("vazio.qdx", d.Text());

    const ChildResult info = Qdx({"info", file});
    ASSERT_TRUE(Succeeds(info));
    EXPECT_EQ("title: Vazio\npages: 1\nstyles: 1\nitems: 0\n", info.out);
    const ChildResult all = Qdx({"dump", file});
    ASSERT_TRUE(Succeeds(all));
    EXPECT_EQ("page 1\n", all.out);
    const ChildResult one = Qdx({"dump", file, "--page", "1"});
    ASSERT_TRUE(Succeeds(one));
    EXPECT_EQ("", one.out);
}

// Only the first 250 characters of a text are kept, also when the pieces around a character
// 160 are joined.
TEST_F(DocumentEdgeTest, TextIsCutTo250Characters)
{
    Document d;
    d.items = {Fields({"1", "2", std::string(200, 'a'), std::string(100, 'b'), "0", "0", "0"})};
    const ChildResult r = Qdx({"dump", Write("longo.qdx", d.Text()), "--page", "1"});
    ASSERT_TRUE(Succeeds(r));
    EXPECT_EQ("1\t2\t0\t0\t0\t" + std::string(200, 'a') + std::string(50, 'b') + "\n", r.out);
}

using SampleInfoTest = CliTest;

TEST_F(SampleInfoTest, DocumentAndItsArchiveGiveTheSameInfoAndItems)
{
    const ChildResult plain = Qdx({"info", SamplePath("Vendas.qdx")});
    ASSERT_TRUE(Succeeds(plain));
    EXPECT_EQ("title: Relatório de Vendas por Cliente — Dezembro de 2026\npages: 4\nstyles: 2\nitems: 1108\n",
              plain.out);
    const ChildResult archive = Qdx({"info", SamplePath("Vendas.KLV")});
    ASSERT_TRUE(Succeeds(archive));
    EXPECT_EQ(plain.out, archive.out);

    const ChildResult dumpPlain = Qdx({"dump", SamplePath("Vendas.qdx")});
    const ChildResult dumpArchive = Qdx({"dump", SamplePath("Vendas.KLV")});
    ASSERT_TRUE(Succeeds(dumpPlain));
    ASSERT_TRUE(Succeeds(dumpArchive));
    EXPECT_EQ(dumpPlain.out, dumpArchive.out);
}

// Every page after its own line, items as stored: the footer's placeholders are not
// substituted and every item line has six fields.
TEST_F(SampleInfoTest, DumpOfSampleListsEachPageInTurn)
{
    const ChildResult r = Qdx({"dump", SamplePath("Vendas.KLV")});
    ASSERT_TRUE(Succeeds(r));
    std::vector<std::string> pageLines;
    std::vector<int> itemsPerPage;
    int placeholders = 0;
    for (const std::string& line : Lines(r.out)) {
        if (line.rfind("page ", 0) == 0) {
            pageLines.push_back(line);
            itemsPerPage.push_back(0);
            continue;
        }
        ASSERT_FALSE(itemsPerPage.empty()) << "item before the first page line: " << line;
        ++itemsPerPage.back();
        EXPECT_EQ(5, std::count(line.begin(), line.end(), '\t')) << line;
        placeholders += line.ends_with("\tPágina @PAGINA@ de @TOTALPAGINAS@");
        EXPECT_EQ(std::string::npos, line.find("Página 1 de")) << line;
    }
    EXPECT_EQ((std::vector<std::string>{"page 1", "page 2", "page 3", "page 4"}), pageLines);
    // The page index of the sample: 348, 698, 1048, 1107.
    EXPECT_EQ((std::vector<int>{349, 350, 350, 59}), itemsPerPage);
    EXPECT_EQ(4, placeholders);

    const ChildResult last = Qdx({"dump", SamplePath("Vendas.KLV"), "--page", "4"});
    ASSERT_TRUE(Succeeds(last));
    EXPECT_EQ(r.out.substr(r.out.find("page 4\n") + 7), last.out);
}

}  // namespace
}  // namespace qdx::testing
