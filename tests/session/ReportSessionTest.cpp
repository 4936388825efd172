// The report session over the recording doubles: opening by content with the one password
// rule, errors handed back instead of shown, pages, zoom, rendering, exports and observers.
#include "session/ReportSession.h"

#include "archive/ArchiveWriter.h"
#include "platform/Errors.h"
#include "platform/Limits.h"
#include "platform/testing/RecordingDeviceContext.h"
#include "render/RenderState.h"
#include "session/Criptografia.h"
#include "tests/engine/EngineFixture.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace qdx::testing {
namespace {

namespace fs = std::filesystem;

// A report document of two pages, one item each, titled "Vendas" (version as given).
std::string TwoPageDocument(const std::string& version = "1", const std::string& magic = "QDXPrint")
{
    const std::string style =
        "3" + kSep + "Arial" + kSep + "0" + kSep + "0" + kSep + "0" + kSep + "400" + kSep + "0" + kSep + "16777215";
    // An item row carries its own line end. The style row above has none and gets its one where
    // the parts are joined.
    auto item = [](const std::string& text) {
        return "10" + kSep + "20" + kSep + text + kSep + "0" + kSep + "0" + kSep + "0\r\n";
    };
    // The magic is the first field and the version the third, so a caller can spoil either one and
    // leave the rest well formed. With the defaults the first line holds QDXPrint, x, 1, an empty
    // field and Vendas.
    return magic + kSep + "x" + kSep + version + kSep + kSep + "Vendas\r\np\r\n1\r\n0\r\n1\r\ns\r\n0\r\n" + style +
           "\r\ni\r\n" + item("Um") + item("Dois");
}

// Notes each notification as a string, so that one comparison of the list checks what was sent,
// how often and in which order.
class Recorder : public SessionObserver {
public:
    void ReportLoaded() override { events.push_back("loaded"); }
    void PageChanged(int page) override { events.push_back("page " + std::to_string(page)); }
    void ZoomChanged(const Zoom& zoom) override
    {
        // Just the number of the kind is kept: levels 2 and 3 leave the same string, so tests that
        // care about the value ask the session for it.
        events.push_back("zoom " + std::to_string(static_cast<int>(zoom.kind())));
    }
    std::vector<std::string> events;
};

// A session over the services of the base fixture, with the recorder attached before any report is
// opened. Tests clear the recorder where earlier events would blur what they compare.
class ReportSessionTest : public ServicesTest {
protected:
    ReportSessionTest() : ServicesTest("sessiontest") {}

    void SetUp() override
    {
        ServicesTest::SetUp();
        // The session is built on Services(), so the base fixture is set up first and, in
        // TearDown, taken down last.
        session = std::make_unique<ReportSession>(Services());
        session->AddObserver(&recorder);
    }
    void TearDown() override
    {
        session.reset();
        ServicesTest::TearDown();
    }
    // An archive holding the document, with a password entry for passwords when there are any.
    std::string Archive(const std::string& name, const std::string& document,
                        const std::vector<std::string>& passwords = {})
    {
        TZLBArchiveWriter writer;
        // The entry is named Vendas.qdx whatever the archive is called, and the document is also
        // left under that name in the test's folder. A later call overwrites that copy, which does
        // no harm to archives already written.
        writer.AddFile("Vendas.qdx", Write("Vendas.qdx", document));
        // Without passwords no entry is added at all, and such an archive opens with no password
        // given.
        if (!passwords.empty()) writer.AddPasswordEntry(MakePasswordFileContent(passwords));
        const std::string path = (dir / name).string();
        writer.Write(path);
        return path;
    }

    // An archive of count empty entries.
    std::string Crowded(const std::string& name, std::int64_t count)
    {
        TZLBArchiveWriter writer;
        // The number in the name keeps the entries distinct: e0, e1 and so on up to count - 1.
        for (std::int64_t i = 0; i < count; ++i) writer.AddData("e" + std::to_string(i), "");
        const std::string path = (dir / name).string();
        writer.Write(path);
        return path;
    }

    // A password source that gives the same answer however often it is asked; nullopt stands for a
    // user who gave none. The answer is captured by value, so the source may outlive the argument.
    static ReportSession::PasswordSource Typed(std::optional<std::string> typed)
    {
        return [typed] { return typed; };
    }

    // Declared before the session, which is handed its address, so that it is destroyed after it.
    Recorder recorder;
    std::unique_ptr<ReportSession> session;
};

TEST_F(ReportSessionTest, OpensADocumentOrAnArchiveByContent)
{
    // Neither extension, .bin nor .dat, tells a document from an archive, so the content has to.
    // Both files are written before the first pass of the loop.
    for (const std::string& file :
         {Write("relatorio.bin", TwoPageDocument()), Archive("Vendas.dat", TwoPageDocument())}) {
        SCOPED_TRACE(file);
        // Both passes share one session and one recorder; cleared here, the list must hold exactly
        // one load for each file, and no page event beside it.
        recorder.events.clear();
        session->Open(file, Typed(std::nullopt));
        EXPECT_EQ("Vendas", session->Title());
        EXPECT_EQ(2, session->PageCount());
        EXPECT_EQ(std::vector<std::string>{"loaded"}, recorder.events);
    }
    EXPECT_TRUE(dialogs.shown.empty());
}

// The file is opened once: what was checked, its password included, is what loads, even when
// the name holds another file by then.
TEST_F(ReportSessionTest, WhatWasOpenedIsWhatLoadsWhateverTheNameComesToHold)
{
    for (const std::string& file :
         {Write("Vendas.qdx", TwoPageDocument()), Archive("VendasSenha.KLV", TwoPageDocument(), {"segredo"})}) {
        SCOPED_TRACE(file);
        int asked = 0;
        // The password is asked for while opening, not while loading: the counter must stand at 1
        // for the archive and 0 for the plain document before the session sees either.
        const std::unique_ptr<OpenedReport> opened = ReportSession::OpenFile(file, [&asked] {
            ++asked;
            return std::optional<std::string>("segredo");
        });
        EXPECT_EQ(opened->IsPlainDocument() ? 0 : 1, asked);
        // Removing the file first puts the new content in a new file. Writing over the old one in
        // place would change the very file that was opened, not just what its name leads to.
        fs::remove(file);
        Write(fs::path(file).filename().string(), "nada a ver\r\n");
        recorder.events.clear();
        session->Open(*opened);
        EXPECT_EQ("Vendas", session->Title());
        EXPECT_EQ(2, session->PageCount());
        EXPECT_EQ(std::vector<std::string>{"loaded"}, recorder.events);
    }
}

// The label for the trace, and the kind and exact message the error must carry.
struct Refusal {
    std::string what;
    OpenFailure failure;
    std::string message;
};

// Each refusal comes back as an error of its kind, and no dialog is shown.
TEST_F(ReportSessionTest, RefusalsComeBackAsErrorsOfTheirKind)
{
    // The same version 9 is refused in two ways. A plain document fails as NotAReport, its message
    // led by the general "Erro ao tentar abrir o relatório."; inside an archive it fails as
    // BadDocument with the bare reason. The crowded archive is one entry past the bound, 65536 + 1
    // = 65537.
    const std::vector<std::pair<std::string, Refusal>> cases = {
        {(dir / "nada.qdx").string(), {"missing", OpenFailure::NotFound, "Arquivo não encontrado"}},
        {Write("texto.qdx", "nada a ver\r\n"),
         {"no report", OpenFailure::NotAReport, "Erro ao tentar abrir o relatório. Formato de arquivo inválido"}},
        {Write("novo.qdx", TwoPageDocument("9")),
         {"newer document", OpenFailure::NotAReport,
          "Erro ao tentar abrir o relatório. Versão de arquivo não conhecida"}},
        {Archive("Ruim.KLV", TwoPageDocument("1", "Outro")),
         {"archive of no document", OpenFailure::BadDocument, "Formato de arquivo inválido"}},
        {Archive("Futuro.KLV", TwoPageDocument("9")),
         {"archive of a newer document", OpenFailure::BadDocument, "Versão de arquivo não conhecida"}},
        {Crowded("Cheio.KLV", kMaxArchiveEntries + 1),
         {"archive beyond the entry bound", OpenFailure::NotAReport,
          "The archive lists 65537 entries, more than 65536"}},
    };
    for (const auto& [file, expected] : cases) {
        SCOPED_TRACE(expected.what);
        try {
            session->Open(file, Typed(std::nullopt));
            // A non-fatal failure, so that one file wrongly opened does not keep the remaining
            // cases from running.
            ADD_FAILURE() << "opened";
        } catch (const OpenError& e) {
            EXPECT_EQ(expected.failure, e.failure());
            EXPECT_EQ(expected.message, e.what());
        }
    }
    EXPECT_TRUE(dialogs.shown.empty());
    EXPECT_TRUE(recorder.events.empty());
}

struct PasswordCase {
    std::string what;
    std::optional<std::string> typed;  // UTF-8
    bool opens;
};

// The viewer's rule everywhere: a typed character without a code page 1252 form matches no
// password, not even one holding "?" in its place.
TEST_F(ReportSessionTest, APasswordOpensOnlyWhenTypedExactly)
{
    // The stored passwords are code page 1252 bytes while typed ones are UTF-8: the single byte E3
    // here has to match the pair C3 A3 typed below. The first password ends in a real question
    // mark, which is what a lossy conversion would make of the check mark.
    const std::string archive = Archive("VendasSenha.KLV", TwoPageDocument(), {"seg?", "n\xE3o"});
    const std::vector<PasswordCase> cases = {
        {"right", "seg?", true},
        {"accent typed as UTF-8", "n\xC3\xA3o", true},
        {"check mark is no question mark", "seg\xE2\x9C\x93", false},
        {"wrong", "segredo", false},
        {"none given", std::nullopt, false},
    };
    for (const PasswordCase& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.opens) {
            EXPECT_NO_THROW(session->Open(archive, Typed(c.typed)));
            continue;
        }
        try {
            session->Open(archive, Typed(c.typed));
            ADD_FAILURE() << "opened";
        } catch (const OpenError& e) {
            EXPECT_EQ(OpenFailure::WrongPassword, e.failure());
            EXPECT_STREQ("Senha incorreta", e.what());
        }
    }
}

TEST_F(ReportSessionTest, PagesOutsideTheReportAreRefusedOnce)
{
    session->Open(Write("Vendas.qdx", TwoPageDocument()), Typed(std::nullopt));
    EXPECT_NO_THROW(session->CheckPages(1, 2));
    EXPECT_NO_THROW(session->CheckPages(2, 1));  // nothing to print, but no page outside
    // Each range has at least one end outside pages 1 to 2. The pair of -1 shows that negative
    // numbers are no shorthand for the whole report.
    for (const auto& [first, last] : std::vector<std::pair<int, int>>{{0, 1}, {1, 3}, {3, 3}, {-1, -1}}) {
        SCOPED_TRACE(std::to_string(first) + "-" + std::to_string(last));
        try {
            session->CheckPages(first, last);
            ADD_FAILURE() << "accepted";
        } catch (const Exception& e) {
            EXPECT_STREQ("Página fora do intervalo", e.what());
        }
    }
    // No range given means the whole report, here pages 1 to 2.
    EXPECT_EQ((std::pair{1, 2}), session->PagesOf(std::nullopt));

    recorder.events.clear();
    session->GoToPage(2);
    EXPECT_EQ(2, session->CurrentPage());
    EXPECT_EQ(2, session->Plug().CurrentPage());
    EXPECT_THROW(session->GoToPage(3), Exception);
    EXPECT_EQ(2, session->CurrentPage());
    // One event for two calls: the refused move to page 3 told the observers nothing.
    EXPECT_EQ(std::vector<std::string>{"page 2"}, recorder.events);
}

// The session holds the page shown and the title; its views follow them, never the other way.
TEST_F(ReportSessionTest, ThePageAndTheTitleAreTheSessionsAndViewsAreToldOfThem)
{
    session->Open(Write("Atual.qdx", TwoPageDocument()), Typed(std::nullopt));
    EXPECT_EQ("Vendas", session->Title());
    // A caption the window shows is no title of the report.
    session->Plug().Preview()->SetCaption("Outra coisa");
    EXPECT_EQ("Vendas", session->Title());

    // A refused report leaves the page and title shown; a loaded one starts on page 1.
    session->GoToPage(2);
    // Opened while the name still holds the good document. The next line puts an archive under the
    // same name, yet this report must still load further down.
    const auto earlier = ReportSession::OpenFile(Write("Futuro.KLV", TwoPageDocument()), Typed(std::nullopt));
    Archive("Futuro.KLV", TwoPageDocument("9"));
    // Opening succeeds although the document inside is of version 9; its version is refused when
    // it is loaded, which is the moment the page and title shown could be lost.
    const auto future = ReportSession::OpenFile((dir / "Futuro.KLV").string(), Typed(std::nullopt));
    EXPECT_THROW(session->Load(*future), OpenError);
    EXPECT_EQ(2, session->CurrentPage());
    EXPECT_EQ("Vendas", session->Title());
    session->Load(*earlier);
    EXPECT_EQ(1, session->CurrentPage());

    // Printing returns the preview to page 1, and the views hear of it.
    session->GoToPage(2);
    recorder.events.clear();
    PrintRequest print;
    // Page 2 is both the page shown and the one printed, so the return to page 1 cannot come from
    // the range asked for.
    print.pages = std::pair{2, 2};
    session->Print(print);
    EXPECT_EQ(1, session->CurrentPage());
    EXPECT_EQ(1, session->Plug().CurrentPage());
    EXPECT_EQ(std::vector<std::string>{"page 1"}, recorder.events);
}

TEST_F(ReportSessionTest, ZoomIsALevelAPercentageOrThePageWidth)
{
    session->Open(Write("Vendas.qdx", TwoPageDocument()), Typed(std::nullopt));
    TQDXPrintPlug& plug = session->Plug();

    // The component keeps all three kinds of zoom in one number: 1.6 is the divisor of level 2, 50
    // a percentage and 0 the page width.
    session->SetZoom(Zoom::Level(2));
    EXPECT_EQ(1.6L, plug.ZoomNumber());
    EXPECT_EQ(Zoom::Level(2), session->CurrentZoom());
    const int levelTwoWidth = session->PageBoxWidth();

    // A percentage of 4 or less would read as a divisor.
    EXPECT_EQ(4.0001L, Zoom::Percent(3).percent());
    EXPECT_EQ(50.0L, Zoom::Percent(50).percent());
    session->SetZoom(Zoom::Percent(50));
    EXPECT_EQ(50.0L, plug.ZoomNumber());
    EXPECT_EQ(Zoom::Percent(50), session->CurrentZoom());
    EXPECT_NE(levelTwoWidth, session->PageBoxWidth());

    session->SetZoom(Zoom::PageWidth());
    EXPECT_EQ(0.0L, plug.ZoomNumber());
    EXPECT_EQ(Zoom::Kind::PageWidth, session->CurrentZoom().kind());

    plug.SetZoomNumber(2.5L);  // a divisor of no level stays as it is
    // Level 0 says that the divisor matches no level. Setting the same zoom again must hand 2.5
    // back unchanged, not rounded to a nearby level.
    EXPECT_EQ(0, session->CurrentZoom().level());
    session->SetZoom(session->CurrentZoom());
    EXPECT_EQ(2.5L, plug.ZoomNumber());

    // Four events for the four SetZoom calls, the last of which changed nothing. The number set
    // directly on the component raised none.
    EXPECT_EQ(4u, std::count_if(recorder.events.begin(), recorder.events.end(),
                                [](const std::string& e) { return e.rfind("zoom", 0) == 0; }));
}

TEST_F(ReportSessionTest, DrawsAPageOntoAnyDeviceUnderTheTransformItIsGivenAndChangesNothing)
{
    session->Open(Write("Vendas.qdx", TwoPageDocument()), Typed(std::nullopt));
    session->GoToPage(1);
    // A zoom unlike those drawn with below, so that a page drawn under the session's own zoom
    // would show in the positions.
    session->SetZoom(Zoom::Level(3));
    const Zoom zoom = session->CurrentZoom();
    recorder.events.clear();

    // Keeps the page numbers and the texts with their positions; other calls fall to the base
    // class.
    struct Texts : ReportDevice {
        std::vector<int> pages;
        std::vector<std::pair<std::string, std::pair<long double, long double>>> texts;
        void BeginPage(int page) override { pages.push_back(page); }
        void Text(const DeviceText& t) override { texts.push_back({t.text, {t.x, t.y}}); }
    };
    Texts printer, half, moved;
    session->RenderPage(2, printer, PageTransform::Printer());
    session->RenderPage(2, half, PageTransform::View(2));
    session->RenderPage(2, moved, PageTransform::View(2).At(30, 40));
    EXPECT_EQ(printer.pages, std::vector<int>{2});
    ASSERT_EQ(printer.texts.size(), 1u);
    ASSERT_EQ(half.texts.size(), 1u);
    ASSERT_EQ(moved.texts.size(), 1u);
    EXPECT_EQ(printer.texts[0].first, "Dois");
    const auto [x, y] = printer.texts[0].second;
    // Were x zero, halving it would prove nothing.
    EXPECT_GT(x, 0);
    // The view divides first and the offset is added after: a text at 100, 200 on the printer
    // comes to 50, 100 and, moved, to 80, 140. Halving is exact in binary floating point, so no
    // tolerance is needed.
    EXPECT_EQ(half.texts[0].second, std::pair(x / 2, y / 2));
    EXPECT_EQ(moved.texts[0].second, std::pair(x / 2 + 30, y / 2 + 40));

    // Nothing of the session moved: its page, its zoom, no observer told.
    EXPECT_EQ(1, session->Plug().CurrentPage());
    EXPECT_EQ(zoom, session->CurrentZoom());
    EXPECT_TRUE(recorder.events.empty());
    Texts none;
    EXPECT_THROW(session->RenderPage(3, none, PageTransform::Printer()), Exception);
}

TEST_F(ReportSessionTest, RendersAPageOntoADeviceAndExportsThroughOneEntry)
{
    session->Open(Write("Vendas.qdx", TwoPageDocument()), Typed(std::nullopt));
    RecordingDeviceContext device;
    // Without a transform, the page drawn also becomes the current one, unlike in the test above.
    session->RenderPage(2, device);
    bool drewDois = false;
    for (const std::string& call : device.Drawing()) drewDois |= call.find("Dois") != std::string::npos;
    EXPECT_TRUE(drewDois);
    EXPECT_EQ(2, session->Plug().CurrentPage());

    ExportRequest rtf;
    rtf.format = "rtf";
    rtf.output = (dir / "Vendas.rtf").string();
    session->Export(rtf);
    EXPECT_TRUE(fs::exists(rtf.output));

    // A copy of the request that just worked, so the format alone can be the cause of the refusal;
    // the next copy differs in its pages alone.
    ExportRequest unknown = rtf;
    unknown.format = "docx";
    EXPECT_THROW(session->Export(unknown), Exception);
    ExportRequest outside = rtf;
    outside.pages = std::pair{1, 5};
    EXPECT_THROW(session->Export(outside), Exception);
}

}  // namespace
}  // namespace qdx::testing
