/*
 * Checks how a report document is read into the item store, page index and style table, and how a
 * captured report is saved and read back. A test takes the defaults of DocumentText, changes the
 * part it is about, writes the result to the test's folder and loads it through OpenAsViewer or
 * LoadDocument. A wrong signature or a newer version ends in a message box, while malformed
 * content and unreadable paths raise exceptions. In both cases the report held before must stay as
 * it was, so those tests start a preview job first and compare its texts afterwards.
 */
#include "EngineFixture.h"

#include "engine/RecordedReport.h"
#include "platform/Errors.h"
#include "platform/ReadOnlyFile.h"

namespace qdx::testing {
namespace {

TEST_F(EngineTest, ADocumentReplacesStorePageIndexAndStyles)
{
    DocumentText doc;
    // An entry is the index of a page's last record: page 1 holds records 0 and 1, page 2 holds
    // record 2.
    doc.pageIndex = {"1", "2"};
    doc.styles.push_back(Fields({"4", "Courier New", "2", "255", "0", "700", "10", "16777215"}));
    // The fields of an item line are X, Y, text, alignment, style row and band, in this order. Row
    // 0 is the default style of DocumentText, so the row pushed above is row 1.
    doc.items = {Fields({"10", "20", "Olá @PAGINA@", "0", "0", "0"}), Fields({"100", "-2", "Direita", "2", "1", "1"}),
                 Fields({"5.5", "30", "Pé", "6", "0", "2"})};
    OpenAsViewer(Write("a.qdx", doc.Text()));

    EXPECT_TRUE(dialogs.shown.empty());
    EXPECT_EQ((TPageIndex{1, 2}), plug->PageIndex());
    ASSERT_EQ(2u, plug->StyleTable().size());
    EXPECT_EQ("Courier New", plug->StyleTable()[1][1]);
    auto items = StoreItems();
    ASSERT_EQ(3u, items.size());
    EXPECT_EQ("Olá @PAGINA@", items[0].Text);
    EXPECT_EQ(100, items[1].X);
    EXPECT_EQ(-2, items[1].Y);
    EXPECT_EQ(2, items[1].Alignment);
    EXPECT_EQ(1, items[1].StyleIndex);
    EXPECT_EQ(1, items[1].Band);
    EXPECT_EQ(5.5L, items[2].X);
    EXPECT_EQ("Relatório de teste", plug->Preview()->Caption());
    EXPECT_EQ("2", plug->Preview()->TotalEditText());
    EXPECT_EQ("1", plug->Preview()->PageEditText());
    EXPECT_EQ(1, plug->CurrentPage());
}

TEST_F(EngineTest, IrregularItemLinesAreJoined)
{
    DocumentText doc;
    doc.pageIndex = {"2"};
    // The text runs on until a field from the fourth on reads as an integer, and that field is the
    // alignment. Pieces and lines are joined with nothing between them, so separators and line
    // ends inside a text are lost: a, b, c gives abc.
    doc.items = {
        // two separators inside the text: three pieces joined
        Fields({"1", "2", "a", "b", "c", "0", "0", "0"}),
        // a text written over three lines
        Fields({"1", "2", "linha1"}),
        "linha2",
        "linha3" + kSep + "6" + kSep + "0" + kSep + "0",
        // decimal commas and an empty piece inside the text
        Fields({"1,25", "-1", "x", "y", "", "2", "0", "1"}),
    };
    OpenAsViewer(Write("b.qdx", doc.Text()));
    auto items = StoreItems();
    ASSERT_EQ(3u, items.size());
    EXPECT_EQ("abc", items[0].Text);
    EXPECT_EQ(0, items[0].Alignment);
    EXPECT_EQ("linha1linha2linha3", items[1].Text);
    EXPECT_EQ(6, items[1].Alignment);
    EXPECT_EQ("xy", items[2].Text);
    EXPECT_EQ(1.25L, items[2].X);
    EXPECT_EQ(2, items[2].Alignment);
    EXPECT_EQ(1, items[2].Band);
}

TEST_F(EngineTest, DecimalCommasAndPointsReadUnderEitherLocale)
{
    // The style and item lines mix both decimal marks, so under either locale one of them is the
    // foreign one. The item values are exact in binary and can be compared without a tolerance.
    for (char separator : {'.', ','}) {
        SetDecimalSeparator(separator);
        DocumentText doc;
        doc.styles = {Fields({"3,5", "Arial", "0", "0", "0.5", "400", "0", "16777215"})};
        doc.items = {Fields({"12,75", "3.25", "t", "0", "0", "0"})};
        OpenAsViewer(Write("c.qdx", doc.Text()));
        auto items = StoreItems();
        ASSERT_EQ(1u, items.size()) << separator;
        EXPECT_EQ(12.75L, items[0].X);
        EXPECT_EQ(3.25L, items[0].Y);
        plug->ClosePreview();
    }
}

TEST_F(EngineTest, LongTextsAreCutAndEmptyFirstPagesLoadNoItems)
{
    DocumentText doc;
    doc.items = {Fields({"1", "1", std::string(300, 'z'), "0", "0", "0"})};
    OpenAsViewer(Write("d.qdx", doc.Text()));
    EXPECT_EQ(std::string(250, 'z'), StoreTexts().at(0));
    plug->ClosePreview();

    DocumentText empty;
    // An index of -1 means that page 1 ends before record 0, so the default Hello line is in the
    // document but is not loaded.
    empty.pageIndex = {"-1"};
    OpenAsViewer(Write("e.qdx", empty.Text()));
    EXPECT_TRUE(StoreItems().empty());
    EXPECT_EQ(TPageIndex{-1}, plug->PageIndex());
}

TEST_F(EngineTest, LineEndingsOfEveryKind)
{
    for (std::string end : {"\r\n", "\n", "\r"}) {
        DocumentText doc;
        doc.lineEnd = end;
        OpenAsViewer(Write("f.qdx", doc.Text()));
        EXPECT_EQ(std::vector<std::string>{"Hello"}, StoreTexts()) << int(end.back());
        plug->ClosePreview();
    }
}

TEST_F(EngineTest, HeaderChecksShowTheirMessagesAndLoadNothing)
{
    // The signature must match in full and in case, so a shortened or lower-case one is refused
    // like an empty header.
    struct Case {
        std::string header;
        std::string message;
    } cases[] = {
        {Fields({"qdxprint", "x", "1", "y", "t"}), "Formato de arquivo inválido"},
        {Fields({"QDXPrin", "x", "1"}), "Formato de arquivo inválido"},
        {"", "Formato de arquivo inválido"},
        {Fields({"QDXPrint", "x", "2", "y", "t"}), "Versão de arquivo não conhecida"},
    };
    // Gives the component a report to lose: seven settings at 0 to 6 and the placeholder item at
    // 7, hence the page index of 7 expected below.
    ReportSession::StartPreviewJob(*plug);
    const auto before = StoreTexts();
    for (const auto& c : cases) {
        dialogs.shown.clear();
        DocumentText doc;
        doc.header = c.header;
        plug->LoadDocument(Write("g.qdx", doc.Text()));
        ASSERT_EQ(1u, dialogs.shown.size()) << c.header;
        EXPECT_EQ("ShowMessage", dialogs.shown[0].kind);
        EXPECT_EQ(c.message, dialogs.shown[0].text);
        EXPECT_EQ(before, StoreTexts());
        EXPECT_EQ(TPageIndex{7}, plug->PageIndex());
    }
    // Version 1 and lower values load without a message, even zero and a negative one; 2 is
    // refused above.
    for (const char* version : {"0", "1", "-3"}) {
        dialogs.shown.clear();
        DocumentText doc;
        doc.header = Fields({"QDXPrint", "x", version, "y", "t"});
        plug->LoadDocument(Write("h.qdx", doc.Text()));
        EXPECT_TRUE(dialogs.shown.empty()) << version;
    }
}

// Each broken document fails with a clear error and the report shown before stays.
TEST_F(EngineTest, BrokenDocumentsFailAndKeepTheReportShown)
{
    struct Case {
        const char* what;
        std::function<void(DocumentText&)> damage;
        bool conversion;
    } cases[] = {
        {"version not a number",
         [](DocumentText& d) {
             d.header = Fields({"QDXPrint", "x", "um"});
         },
         true},
        {"page count not a number", [](DocumentText& d) { d.pageIndex = {}; }, true},
        {"page index element", [](DocumentText& d) { d.pageIndex = {"zero"}; }, true},
        {"X not a number",
         [](DocumentText& d) {
             d.items = {Fields({"dez", "2", "t", "0", "0", "0"})};
         },
         true},
        {"style row not a number",
         [](DocumentText& d) {
             d.items = {Fields({"1", "2", "t", "0", "s", "0"})};
         },
         true},
        {"band missing",
         [](DocumentText& d) {
             d.items = {Fields({"1", "2", "t", "0", "0"})};
         },
         true},
        {"field 4 empty to the end",
         [](DocumentText& d) {
             // Without a separator the second line only continues the text, so the document ends
             // before an alignment is found.
             d.items = {Fields({"1", "2", "t"}), "u"};
         },
         true},
        {"no integer from field 4 on",
         [](DocumentText& d) {
             d.items = {Fields({"1", "2", "t", "a", "b"})};
         },
         true},
    };
    ReportSession::StartPreviewJob(*plug);
    const auto before = StoreTexts();
    for (const auto& c : cases) {
        DocumentText doc;
        c.damage(doc);
        std::string text = doc.Text();
        // DocumentText writes the count from the size of the vector, so an empty one would give
        // -1, which is a valid number. This text stops after the p line instead and has no count
        // at all.
        if (std::string(c.what) == "page count not a number") text = doc.header + "\r\np\r\n";
        EXPECT_THROW(plug->LoadDocument(Write("broken.qdx", text)), EConvertError) << c.what;
        EXPECT_EQ(before, StoreTexts()) << c.what;
        EXPECT_EQ(TPageIndex{7}, plug->PageIndex()) << c.what;
    }
    try {
        DocumentText doc;
        doc.items = {Fields({"1", "2", "t", "0", "0", "0"}), Fields({"1", "x", "t", "0", "0", "0"})};
        plug->LoadDocument(Write("line.qdx", doc.Text()));
        FAIL();
    } catch (const EConvertError& e) {
        EXPECT_NE(std::string(e.what()).find("line 10"), std::string::npos) << e.what();
    }
    // A path that is missing or names a folder raises an input/output error, not a conversion
    // error.
    EXPECT_THROW(plug->LoadDocument((dir / "missing.qdx").string()), EInOutError);
    EXPECT_THROW(plug->LoadDocument(dir.string()), EInOutError);
    EXPECT_EQ(before, StoreTexts());
}

TEST_F(EngineTest, ACapturedReportSavesAndLoadsBackTheSame)
{
    // Saving runs under a comma locale, and 10.25 still has to come back as the same number.
    SetDecimalSeparator(',');
    plug->SetTitulo("Vendas de março");
    plug->BeginJob();
    plug->SetIgnorarEnter(false);
    plug->WriteItem("Olá mundo", 0, 10.25L, 20);
    // Character 160 is also the field separator, and the joining at load would drop it. The
    // comparison below is with the item as captured, not with this argument.
    plug->WriteItem(std::string("com") + char(160) + "nbsp", 2, 100, -2);
    // The literal is split because a hex escape takes in the hex digits that follow it; unsplit,
    // the a of ape would become part of the code.
    plug->WriteItem(
        "esc\x1B"
        "ape",
        6, 50, -1);
    plug->NewPage();
    plug->WriteItem("segunda", 0, 0, 0);
    plug->EndJob();
    const auto texts = StoreTexts();
    const auto index = plug->PageIndex();
    const auto items = StoreItems();
    std::string file = (dir / "saved.qdx").string();
    plug->SaveDocument(file);

    // A second component loads the document, so a match cannot come from what the first one still
    // holds.
    TQDXPrintPlug other(Services());
    ReportSession::OpenInto(other, file, nullptr);
    EXPECT_EQ(index, other.PageIndex());
    EXPECT_EQ(plug->StyleTable().size(), other.StyleTable().size());
    EXPECT_EQ("Vendas de março", other.Preview()->Caption());
    std::vector<TQDXPrintItem> loaded;
    RecordedReport& report = other.Report();
    report.ForEachItem(0, report.RecordCount() - 1,
                       [&](std::int64_t, const TQDXPrintItem& item) { loaded.push_back(item); });
    ASSERT_EQ(items.size(), loaded.size());
    for (std::size_t i = 0; i < items.size(); ++i) {
        const TQDXPrintItem& item = loaded[i];
        EXPECT_EQ(items[i].Text, item.Text) << i;
        EXPECT_EQ(items[i].X, item.X) << i;
        EXPECT_EQ(items[i].Y, item.Y) << i;
        EXPECT_EQ(items[i].Alignment, item.Alignment) << i;
        EXPECT_EQ(items[i].StyleIndex, item.StyleIndex) << i;
        EXPECT_EQ(items[i].Band, item.Band) << i;
    }
}

// A document is read before its item store is made: one refused or broken makes no file, and is
// refused for what it is even where no store could be made.
TEST_F(EngineTest, ADocumentIsReadBeforeItsStoreIsMade)
{
    DocumentText valid, wrongFormat, newerVersion, brokenItem;
    wrongFormat.header = Fields({"QDXPrin", "x", "1"});
    newerVersion.header = Fields({"QDXPrint", "x", "2", "y", "t"});
    brokenItem.items = {Fields({"dez", "2", "t", "0", "0", "0"})};
    const struct {
        const char* what;
        std::string text;
        std::string message;  // the start of what the load raises
    } cases[] = {
        {"wrong format", wrongFormat.Text(), "Formato de arquivo inválido"},
        {"newer version", newerVersion.Text(), "Versão de arquivo não conhecida"},
        {"X not a number", brokenItem.Text(), "'dez' is not a valid floating point value"},
        {"valid", valid.Text(), "Não foi possível criar arquivo temporário de impressão"},
    };
    // This folder does not exist, so no store can be made in it. A document that fails while being
    // read must report that failure; only the valid one gets as far as the store error.
    const std::string nowhere = (dir / "missing").string() + "/";
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        RecordedReport report;
        try {
            // The opener supplies the text from memory. Called directly, Load raises header faults
            // as exceptions, where LoadDocument shows the same words as messages.
            report.Load([&] { return std::make_unique<ReadOnlyFile>("r.qdx", c.text); }, nowhere);
            ADD_FAILURE() << "loaded";
        } catch (const Exception& e) {
            EXPECT_EQ(std::string(e.what()).substr(0, c.message.size()), c.message);
        }
        EXPECT_TRUE(report.PageIndex().empty());
    }
}

}  // namespace
}  // namespace qdx::testing
