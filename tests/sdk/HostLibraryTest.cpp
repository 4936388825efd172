// The host library through its public header only: texts in both encodings, the errors a host is
// told of, and events raised with the host's own component as sender.
#include <qdxrel/TQDXPrintPlug.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace {

namespace fs = std::filesystem;

class HostLibraryTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        dir_ = fs::path(std::getenv("TMPDIR")) /
               ("sdk-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        fs::remove_all(dir_);
        fs::create_directories(dir_);
    }
    void TearDown() override { fs::remove_all(dir_); }

    std::string Saved(qdxrel::TQDXPrintPlug& plug)
    {
        std::string file = (dir_ / "r.qdx").string();
        plug.SaveDocument(file);
        std::ifstream in(file, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), {}};
    }

    fs::path dir_;
};

TEST_F(HostLibraryTest, Utf8TextsAreKeptInCodePage1252AndReadBackAsUtf8)
{
    qdxrel::TQDXPrintPlug plug;
    plug.SetTextEncoding(qdxrel::TextEncoding::Utf8);
    plug.SetTitulo("Relatório de ação");
    EXPECT_EQ(plug.Titulo(), "Relatório de ação");
    plug.BeginJob();
    plug.WriteItem("Relatório de ação — € 1.234,56", 0, 10, 20);
    plug.EndJob();
    std::string document = Saved(plug);
    EXPECT_NE(document.find("Relat\xF3rio de a\xE7\xE3o \x97 \x80 1.234,56"), std::string::npos);
    EXPECT_EQ(document.find("Relatório"), std::string::npos);  // no UTF-8 left in the document

    // The default stays code page 1252 both ways.
    qdxrel::TQDXPrintPlug cp1252;
    cp1252.SetTitulo("Relat\xF3rio");
    EXPECT_EQ(cp1252.Titulo(), "Relat\xF3rio");
}

TEST_F(HostLibraryTest, ACharacterOutsideCodePage1252IsRefusedAndNothingIsWritten)
{
    qdxrel::TQDXPrintPlug plug;
    plug.SetTextEncoding(qdxrel::TextEncoding::Utf8);
    plug.BeginJob();
    plug.WriteItem("antes", 0, 10, 20);
    try {
        plug.WriteItem("ok \u2713", 0, 10, 30);
        FAIL() << "a character without a code page 1252 form was taken";
    } catch (const qdxrel::Error& e) {
        EXPECT_STREQ(e.what(), "WriteItem \"ok \u2713\": the character at byte 3 has no code page 1252 form");
    }
    EXPECT_THROW(plug.SetTitulo("\xFF"), qdxrel::Error);  // not UTF-8 at all
    plug.EndJob();
    std::string document = Saved(plug);
    EXPECT_NE(document.find("antes"), std::string::npos);
    EXPECT_EQ(document.find("ok "), std::string::npos);
}

TEST_F(HostLibraryTest, CallsOutOfOrderAreErrorsTheHostIsToldOf)
{
    qdxrel::TQDXPrintPlug plug;
    std::string file = (dir_ / "nada.qdx").string();
    EXPECT_THROW(plug.SaveDocument(file), qdxrel::Error);  // nothing written yet
    EXPECT_FALSE(fs::exists(file));
    EXPECT_THROW(plug.WriteItem("cedo", 0, 0, 0), qdxrel::Error);
    EXPECT_THROW(plug.NewPage(), qdxrel::Error);

    plug.BeginJob();
    plug.WriteItem("um", 0, 0, 0);
    EXPECT_THROW(plug.SaveDocument(file), qdxrel::Error);  // the job is still open
    plug.EndJob();
    EXPECT_THROW(plug.WriteItem("tarde", 0, 0, 0), qdxrel::Error);
    plug.SaveDocument(file);
    EXPECT_TRUE(fs::exists(file));

    // The component's own failures arrive as the host library's error, with their message.
    try {
        plug.LoadDocument((dir_ / "missing.qdx").string());
        FAIL() << "a missing document loaded";
    } catch (const qdxrel::Error& e) {
        EXPECT_NE(std::string(e.what()).find("missing.qdx"), std::string::npos) << e.what();
    }
}

TEST_F(HostLibraryTest, EventsAreRaisedWithTheHostsComponentAndTheirExceptionsReachTheHostAsThrown)
{
    qdxrel::TQDXPrintPlug plug;
    plug.SetMargemCabecalho(10);
    plug.SetMargemRodape(10);
    int headers = 0, footers = 0;
    plug.OnHeader = [&](qdxrel::TQDXPrintPlug& sender) {
        EXPECT_EQ(&sender, &plug);
        ++headers;
        sender.WriteItem("cabecalho", 0, 0, 2);
    };
    plug.OnFooter = [&](qdxrel::TQDXPrintPlug& sender) {
        ++footers;
        sender.WriteItem("rodape @PAGINA@", 0, 0, 2);
    };
    plug.BeginJob();
    plug.WriteItem("pagina 1", 0, 0, 0);
    plug.NewPage();
    plug.WriteItem("pagina 2", 0, 0, 0);
    plug.EndJob();
    EXPECT_EQ(headers, 2);
    EXPECT_EQ(footers, 2);
    EXPECT_EQ(plug.PageCount(), 2);
    std::string document = Saved(plug);
    EXPECT_NE(document.find("cabecalho"), std::string::npos);
    EXPECT_NE(document.find("rodape @PAGINA@"), std::string::npos);

    // A new job closes the one shown without raising the ended job's footer again.
    // A handler's own exception type passes through the component unchanged.
    struct HostFailure {};
    plug.OnHeader = [](qdxrel::TQDXPrintPlug&) { throw HostFailure{}; };
    plug.BeginJob();
    EXPECT_EQ(footers, 2);
    EXPECT_THROW(plug.WriteItem("x", 0, 0, 0), HostFailure);
    plug.OnHeader = nullptr;  // a handler taken away is no longer raised
    plug.NewPage();
    plug.WriteItem("y", 0, 0, 0);
    plug.EndJob();
}

}  // namespace
