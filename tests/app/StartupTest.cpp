// Start-up of the viewer: the printer pre-check, finding and telling apart the report file, and
// driving the print component, through the window's real show and activation path.
#include "app/Application.h"
#include "app/uMain.h"
#include "platform/Errors.h"
#include "session/Criptografia.h"
#include "tests/app/AppTestSupport.h"
#include "tests/app/ArchiveFixture.h"

#include <QCoreApplication>
#include <QEvent>
#include <QLabel>

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

namespace qdx::testing {
namespace {

// Each pass handles what is pending and returns without waiting, so the fixed count cannot hang.
// Repeating it gives events that are posted while others are handled a further chance to run
// before a test looks at the result.
void PumpEvents()
{
    for (int i = 0; i < 5; ++i) QCoreApplication::processEvents();
}

// Shows the window as the program does and lets its opening sequence run.
void ShowAndRun(TfrmMain& form)
{
    // The opening is driven by the event loop, so a test may look at dialogs, preview or
    // terminations only after the pump that follows.
    form.show();
    PumpEvents();
}

// One way for the start to fail. The test calls arrange after the harness is built and before the
// form is made, so it can change the spooler, write files, queue dialog answers and fill the
// argument list. Text and caption are compared exactly.
struct FailureRow {
    const char* name;
    std::function<void(ViewerHarness&, std::vector<std::string>&)> arrange;
    std::string text;
    std::string caption;
};

// GoogleTest finds this by argument-dependent lookup, so a failing case is printed by its row name
// and not as a dump of bytes.
void PrintTo(const FailureRow& row, std::ostream* os) { *os << row.name; }

class StartupFailure : public ::testing::TestWithParam<FailureRow> {};

TEST_P(StartupFailure, ShowsOneMessageAndEndsTheProgram)
{
    ViewerHarness h;
    std::vector<std::string> args;
    // The two printer rows leave args empty, because the start is expected to stop at the printer
    // before a report matters. The other rows name a path.
    GetParam().arrange(h, args);
    auto form = h.MakeForm(args);
    ShowAndRun(*form);

    const auto boxes = h.MessageBoxes();
    // ASSERT and not EXPECT, since boxes[0] is read next and an empty list would be indexed out of
    // range.
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, GetParam().text);
    EXPECT_EQ(boxes[0].caption, GetParam().caption);
    EXPECT_EQ(boxes[0].icon, MessageIcon::Error);
    EXPECT_TRUE(form->Terminating());
    // At least one request to end is needed; the test leaves open whether the closing path asks
    // more than once.
    EXPECT_GE(h.terminations, 1);
    // A failed start exits with 1, unlike a cancelled open dialog, which exits with 0.
    EXPECT_EQ(form->ExitStatus(), 1);
    EXPECT_EQ(form->PrintPlug()->Preview(), nullptr);
    // Behind the box (and after it: nothing changes the panel since) no placeholder shows.
    EXPECT_EQ(form->PanelCaption().indexOf(QStringLiteral("%s")), -1) << form->PanelCaption().toStdString();
}

// Shared by three rows: a wrong header word, an empty file and a damaged archive all give the user
// the same text.
const std::string kWrongFormat = "Erro ao tentar abrir o relatório. Formato de arquivo inválido";

// The lambda at the end turns each row name into the suffix of the test name, so names must be
// unique and made of letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(
    FailureTable, StartupFailure,
    ::testing::Values(FailureRow{"NoPrinter", [](ViewerHarness& h, auto&) { h.spooler.printers.clear(); },
                                 "Não há impressoras instalada neste computador", "Erro"},
                      FailureRow{"DefaultPrinterWillNotOpen",
                                 [](ViewerHarness& h, auto&) { h.spooler.printers[0].canOpen = false; },
                                 "Não foi possível abrir a impressora para a visualização do relatório", "Erro - 1801"},
                      FailureRow{"MissingFile", [](ViewerHarness& h, auto& args) { args = {h.dir.File("Vendas.KLV")}; },
                                 "Arquivo não encontrado", "Aviso"},
                      FailureRow{"DirectoryIsNoFile", [](ViewerHarness& h, auto& args) { args = {h.dir.Path()}; },
                                 "Arquivo não encontrado", "Aviso"},
                      FailureRow{"HeaderWordInLowerCase",
                                 [](ViewerHarness& h, auto& args) {
                                     // Version and content are those of a document that loads;
                                     // only the case of the header word differs, so the word is
                                     // matched case-sensitively. The same text inside an archive
                                     // takes a milder path, see
                                     // ArchivedDocumentOfAnotherFormIsToldOfAndItsPreviewStays.
                                     WriteBytes(h.dir.File("r.qdx"), DocumentText("T", "1", {"x"}, "qdxprint"));
                                     args = {h.dir.File("r.qdx")};
                                 },
                                 kWrongFormat, "Erro"},
                      FailureRow{"EmptyFile",
                                 [](ViewerHarness& h, auto& args) {
                                     // The file exists, so it gets past the "Arquivo não
                                     // encontrado" check and fails on its content instead.
                                     WriteBytes(h.dir.File("empty.KLV"), "");
                                     args = {h.dir.File("empty.KLV")};
                                 },
                                 kWrongFormat, "Erro"},
                      FailureRow{"DamagedArchive",
                                 [](ViewerHarness& h, auto& args) {
                                     const std::string file = h.dir.File("Vendas.KLV");
                                     WriteArchive(file, {{"report.qdx", DocumentText()}});
                                     std::string bytes = ReadBytes(file);
                                     // XOR with a non-zero value is sure to change the byte
                                     // whatever it was, and the file keeps its length, so one
                                     // wrong byte near the start is the whole damage.
                                     bytes[2] = static_cast<char>(bytes[2] ^ 0x55);
                                     WriteBytes(file, bytes);
                                     args = {file};
                                 },
                                 kWrongFormat, "Erro"},
                      FailureRow{"VersionAboveOne",
                                 [](ViewerHarness& h, auto& args) {
                                     // "0" and "1" load in ValidDocument, which makes "2" the
                                     // first whole number refused. Text that is no number at all
                                     // does not come here but ends in an exception.
                                     WriteBytes(h.dir.File("r.qdx"), DocumentText("T", "2"));
                                     args = {h.dir.File("r.qdx")};
                                 },
                                 "Erro ao tentar abrir o relatório. Versão de arquivo não conhecida", "Erro"},
                      FailureRow{"PasswordRefused",
                                 [](ViewerHarness& h, auto& args) {
                                     const std::string file = h.dir.File("Vendas.KLV");
                                     // The password travels as a second member, named after the
                                     // archive file with ".passwd" added.
                                     WriteArchive(file, {{"report.qdx", DocumentText()},
                                                         {"Vendas.KLV.passwd", MakePasswordFileContent({"certa"})}});
                                     // Queued ahead of time because the prompt is answered while
                                     // the window runs its opening.
                                     h.dialogs.inputAnswers.push_back(std::string("errada"));
                                     args = {file};
                                 },
                                 "Senha incorreta", "Aviso"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Startup, CancelledOpenDialogEndsAfterTheInstallMessage)
{
    ViewerHarness h;
    std::filesystem::create_directories(std::filesystem::path(h.system.programFile).parent_path());
    WriteBytes(h.system.programFile, "the running build");
    auto form = h.MakeForm({});
    ShowAndRun(*form);

    ASSERT_EQ(h.dialogs.shown.size(), 2u);
    EXPECT_EQ(h.dialogs.shown[0].kind, "MessageBox");
    EXPECT_EQ(h.dialogs.shown[0].text, "Visualizador de Relatório QDX instalado em seu computador com sucesso.");
    EXPECT_EQ(h.dialogs.shown[1].kind, "OpenDialog");
    // Both types first and chosen, then the archives, then the documents.
    EXPECT_EQ(h.dialogs.lastOpen.Filter,
              "Todos os relatórios (*.KLV *.qdx)|*.KLV;*.qdx|Relatório Padrão QDX (*.KLV)|*.KLV|"
              "Documento QDX (*.qdx)|*.qdx");
    EXPECT_EQ(h.dialogs.lastOpen.DefaultExt, "*.KLV");
    // No report was ever opened: the working directory.
    EXPECT_EQ(h.dialogs.lastOpen.InitialDir, "");
    EXPECT_TRUE(form->Terminating());
    EXPECT_GE(h.terminations, 1);
    // Cancelling is no failure.
    EXPECT_EQ(form->ExitStatus(), 0);
}

TEST(Startup, FileChosenInTheOpenDialogIsLoaded)
{
    ViewerHarness h;
    const std::string doc = h.dir.File("Escolhido.qdx");
    WriteBytes(doc, DocumentText("Escolhido"));
    // With no argument given, this answer is the only source of the file name; from there the load
    // ends as it does for a file argument.
    h.dialogs.fileAnswers.push_back(doc);
    auto form = h.MakeForm({});
    ShowAndRun(*form);

    EXPECT_FALSE(form->Terminating());
    ASSERT_NE(form->PrintPlug()->Preview(), nullptr);
    EXPECT_EQ(form->PrintPlug()->Preview()->Caption(), "Escolhido");
    EXPECT_EQ(form->PanelCaption().toStdString(), "Arquivo Carregado " + doc);
}

// The parameter is the version text written into the document header.
class ValidDocument : public ::testing::TestWithParam<const char*> {};

TEST_P(ValidDocument, LoadsWithoutPromptAndTellsItInThePanel)
{
    ViewerHarness h;
    const std::string doc = h.dir.File("Relatório de vendas.qdx");
    // The byte E9 alone is not valid UTF-8, and the caption must come back with the same byte, so
    // the title is kept unconverted. The space after it matters: a hex escape runs on as long as
    // hex digits follow, and the b of "bom" is one.
    WriteBytes(doc, DocumentText("Vendas \xE9 bom", GetParam(), {"Linha 1", "Linha 2"}));
    auto form = h.MakeForm({doc});
    ShowAndRun(*form);

    EXPECT_TRUE(h.dialogs.shown.empty());
    EXPECT_FALSE(form->Terminating());
    EXPECT_EQ(h.terminations, 0);
    EXPECT_EQ(form->ExitStatus(), 0);
    EXPECT_TRUE(form->IsPlainDocument());
    EXPECT_EQ(form->FileName(), doc);
    TQDXPrintPlug& plug = *form->PrintPlug();
    ASSERT_NE(plug.Preview(), nullptr);
    EXPECT_EQ(plug.Preview()->Caption(), "Vendas \xE9 bom");
    EXPECT_EQ(plug.CurrentPage(), 1);
    EXPECT_EQ(plug.PageCount(), 1);
    EXPECT_EQ(plug.OutputMode(), omScreen);
    EXPECT_EQ(form->PanelCaption().toStdString(), "Arquivo Carregado " + doc);
    // A file argument installs nothing.
    EXPECT_FALSE(std::filesystem::exists(h.install.dataHome));
    EXPECT_FALSE(std::filesystem::exists(h.install.binDir));
}

INSTANTIATE_TEST_SUITE_P(Versions, ValidDocument, ::testing::Values("0", "1"));

TEST(Startup, ArchiveWithoutPasswordLoadsItsDocument)
{
    ViewerHarness h;
    const std::string file = h.dir.File("Vendas.KLV");
    // A member that is no document stands first, so the loader has to pick out the report and
    // cannot simply take the first entry.
    WriteArchive(file, {{"logo.bmp", "BM"}, {"Vendas.qdx", DocumentText("Arquivo compactado")}});
    auto form = h.MakeForm({file});
    ShowAndRun(*form);

    EXPECT_TRUE(h.dialogs.shown.empty());
    EXPECT_FALSE(form->IsPlainDocument());
    ASSERT_NE(form->PrintPlug()->Preview(), nullptr);
    EXPECT_EQ(form->PrintPlug()->Preview()->Caption(), "Arquivo compactado");
    EXPECT_EQ(form->PanelCaption().toStdString(), "Arquivo Carregado " + file);
}

TEST(Startup, ArchivedDocumentOfAnotherFormIsToldOfOnceAndEndsTheProgram)
{
    ViewerHarness h;
    const std::string file = h.dir.File("Vendas.KLV");
    WriteArchive(file, {{"Vendas.qdx", DocumentText("T", "1", {"x"}, "qdxprint")}});
    auto form = h.MakeForm({file});
    ShowAndRun(*form);

    ASSERT_EQ(h.dialogs.shown.size(), 1u);
    EXPECT_EQ(h.dialogs.shown[0].kind, "ShowMessage");
    EXPECT_EQ(h.dialogs.shown[0].text, "Formato de arquivo inválido");
    EXPECT_TRUE(form->Terminating());
    EXPECT_GE(h.terminations, 1);
    EXPECT_EQ(form->ExitStatus(), 1);
    EXPECT_EQ(form->PrintPlug()->Preview(), nullptr);
}

TEST(Startup, SecondArgumentIsIgnored)
{
    ViewerHarness h;
    const std::string doc = h.dir.File("a.qdx");
    WriteBytes(doc, DocumentText("Primeiro"));
    // The second path does not exist, so opening it would bring up a message; an empty dialog list
    // shows it was left alone.
    auto form = h.MakeForm({doc, h.dir.File("does-not-exist.KLV")});
    ShowAndRun(*form);

    EXPECT_TRUE(h.dialogs.shown.empty());
    EXPECT_EQ(form->FileName(), doc);
    ASSERT_NE(form->PrintPlug()->Preview(), nullptr);
    EXPECT_EQ(form->PrintPlug()->Preview()->Caption(), "Primeiro");
}

TEST(Startup, ClosingThePreviewEndsTheProgramSilently)
{
    ViewerHarness h;
    const std::string doc = h.dir.File("a.qdx");
    WriteBytes(doc, DocumentText());
    auto form = h.MakeForm({doc});
    ShowAndRun(*form);
    ASSERT_NE(form->PrintPlug()->Preview(), nullptr);
    // Pins the count at zero, so that the terminations seen below can come only from closing the
    // preview.
    ASSERT_EQ(h.terminations, 0);

    form->PrintPlug()->ClosePreview();
    PumpEvents();
    EXPECT_TRUE(form->Terminating());
    EXPECT_GE(h.terminations, 1);
    EXPECT_TRUE(h.dialogs.shown.empty());

    // Any later activation ends it too.
    const int before = h.terminations;
    // Called directly and not through the event loop, so exactly one more request is expected
    // here, where the close above allows several.
    form->FormActivate();
    EXPECT_EQ(h.terminations, before + 1);
}

// Reports that pass the first look but fail while they are read: one message in the program's
// words with the reader's detail, no preview left behind, status 1.
TEST(Startup, AReportThatFailsWhileReadIsToldOnceAndEndsTheProgram)
{
    const std::string whole = DocumentText("T", "1", {"a", "b"});
    const struct {
        const char* name;
        std::string bytes;
        const char* detail;
    } rows[] = {
        {"version that is no number", DocumentText("T", "x"), "'x' is not a valid integer value"},
        {"cut short in the page index", whole.substr(0, whole.find("Paginas\r\n0") + 9), "not a valid integer value"},
        {"cut short in the style table", whole.substr(0, whole.find("Estilos\r\n0") + 12), "style table"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        ViewerHarness h;
        auto* app = qobject_cast<TQDXApplication*>(QCoreApplication::instance());
        ASSERT_NE(app, nullptr);
        // Nothing may escape to the application's handler either.
        app->SetExceptionDialogs(&h.dialogs);
        const std::string doc = h.dir.File("a.qdx");
        WriteBytes(doc, row.bytes);
        auto form = h.MakeForm({doc});
        ShowAndRun(*form);
        app->SetExceptionDialogs(nullptr);

        ASSERT_EQ(h.dialogs.shown.size(), 1u);
        const ShownMessage& box = h.dialogs.shown[0];
        EXPECT_EQ(box.kind, "MessageBox");
        EXPECT_EQ(box.text.rfind("Erro ao tentar abrir o relatório. O arquivo está danificado ou incompleto.\n\n(", 0),
                  0u)
            << box.text;
        EXPECT_NE(box.text.find(row.detail), std::string::npos) << box.text;
        EXPECT_EQ(box.caption, "Erro");
        EXPECT_EQ(box.icon, MessageIcon::Error);
        EXPECT_TRUE(form->Terminating());
        EXPECT_GE(h.terminations, 1);
        EXPECT_EQ(form->ExitStatus(), 1);
        EXPECT_EQ(form->PrintPlug()->Preview(), nullptr);
    }
}

// The fuzz targets' inputs, damaged archives and documents of every kind: each opens, or is told
// of in one message and ends the program with status 1, with no preview left.
TEST(Startup, EveryFuzzInputOpensOrIsToldOnceAndEndsWithStatusOne)
{
    EnsureApplication();
    auto* app = qobject_cast<TQDXApplication*>(QCoreApplication::instance());
    ASSERT_NE(app, nullptr);
    int failed = 0;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(QDX_SOURCE_DIR "/fuzz/corpus")) {
        if (!entry.is_regular_file()) continue;
        SCOPED_TRACE(entry.path().string());
        ViewerHarness h;
        h.windows = true;
        app->SetExceptionDialogs(&h.dialogs);
        const std::string file = h.dir.File(entry.path().filename().string());
        std::filesystem::copy_file(entry.path(), file);
        auto form = h.MakeForm({file});
        ShowAndRun(*form);
        app->SetExceptionDialogs(nullptr);
        std::vector<std::string> messages;  // what was told, leaving out the password prompt
        for (const ShownMessage& m : h.dialogs.shown)
            if (m.kind != "InputBox") messages.push_back(m.text);
        if (form->ExitStatus() == 0) {
            EXPECT_FALSE(form->Terminating());
            EXPECT_NE(form->PrintPlug()->Preview(), nullptr);
            EXPECT_TRUE(messages.empty()) << messages[0];
        } else {
            ++failed;
            EXPECT_EQ(form->ExitStatus(), 1);
            EXPECT_TRUE(form->Terminating());
            EXPECT_EQ(form->PrintPlug()->Preview(), nullptr);
            ASSERT_EQ(messages.size(), 1u) << messages[0] << " / " << messages[1];
        }
    }
    // The inputs are mostly hostile: the check above saw both outcomes.
    EXPECT_GT(failed, 0);
}

TEST(Startup, FormCarriesItsFormSettings)
{
    ViewerHarness h;
    // The form is never shown in this test, so everything checked is set up by its construction.
    auto form = h.MakeForm({});
    EXPECT_EQ(form->windowTitle().toStdString(), "QDX - Visualizador de Relatórios");
    EXPECT_EQ(form->size(), QSize(269, 40));
    EXPECT_TRUE(form->windowFlags().testFlag(Qt::Tool));
    // The caption is formatted before it can be seen: with no file yet, the name is empty.
    EXPECT_EQ(form->PanelCaption().toStdString(), "Aguarde... Carregando Relatório ");
    // The path serves as a name only: the form is not shown, and the report is not opened while it
    // is being built.
    EXPECT_EQ(h.MakeForm({"/tmp/Vendas.KLV"})->PanelCaption().toStdString(),
              "Aguarde... Carregando Relatório /tmp/Vendas.KLV");
    auto* pnl = form->findChild<QLabel*>("pnl");
    ASSERT_NE(pnl, nullptr);
    // A label left on automatic format could read a file name such as "<b>x</b>.KLV" as markup;
    // plain text shows it as it is.
    EXPECT_EQ(pnl->textFormat(), Qt::PlainText);
}

// A spooler whose profile line is given by the test.
class ProfileSpooler : public FakePrintSpooler {
public:
    std::string profile;
    std::string DefaultPrinterProfile() override { return profile; }
};

TEST(CheckPrinters, OpensTheNameOfTheProfileLineAndClosesItAgain)
{
    ViewerHarness h;
    ProfileSpooler spooler;
    spooler.printers[0].name = "name";
    spooler.profile = "  name,drv,port";
    ViewerServices s = h.Services();
    // Replaces only the spooler and keeps the harness's other services. The spooler is declared
    // before the form, so it is destroyed after it.
    s.spooler = &spooler;
    TfrmMain form(s, {});

    EXPECT_TRUE(form.CheckPrinters());
    // From "  name,drv,port" only "name" may reach OpenPrinter, without the leading blanks and the
    // driver and port fields. The close must follow even though the check succeeds.
    EXPECT_EQ(spooler.log, (std::vector<std::string>{"OpenPrinter name", "ClosePrinter"}));
    EXPECT_EQ(spooler.openHandles, 0);
    EXPECT_TRUE(h.dialogs.shown.empty());
}

TEST(ParseListItem, TakesOneItemAndMovesPastItsComma)
{
    struct Row {
        std::string_view text, item, rest;
    };
    // Only leading spaces are dropped: " a b ,c" gives "a b " with its trailing space, and a tab
    // stays part of the item. One comma is consumed per call, so "a,,b" leaves ",b", whose next
    // item is empty.
    const Row rows[] = {
        {"  name,drv,port", "name", "drv,port"},
        {"name", "name", ""},
        {"", "", ""},
        {"   ", "", ""},
        {",port", "", "port"},
        {" a b ,c", "a b ", "c"},
        {"\tname,x", "\tname", "x"},
        {"a,,b", "a", ",b"},
    };
    for (const Row& row : rows) {
        std::string_view cursor = row.text;
        EXPECT_EQ(ParseListItem(cursor), row.item) << "'" << row.text << "'";
        EXPECT_EQ(cursor, row.rest) << "'" << row.text << "'";
    }
    // A default view has a null data pointer, unlike the "" row, and must give an empty item too.
    std::string_view absent;
    EXPECT_EQ(ParseListItem(absent), "");

    // The cursor shrinks from "p,d,o" to "d,o", "o" and then nothing, which is what ends the loop.
    std::string_view cursor = "p,d,o";
    std::vector<std::string_view> items;
    while (!cursor.empty()) items.push_back(ParseListItem(cursor));
    EXPECT_EQ(items, (std::vector<std::string_view>{"p", "d", "o"}));
}

TEST(FormatCaption, PutsTheArgumentInPlaceOfTheFirstPlaceholderOnly)
{
    EXPECT_EQ(FormatCaption("Arquivo Carregado %s", "/tmp/a.KLV"), "Arquivo Carregado /tmp/a.KLV");
    // The inserted text is not scanned again, so a "%s" within a file name stays as it is, and the
    // second placeholder of the pattern is left standing.
    EXPECT_EQ(FormatCaption("A %s B %s", "%s%d"), "A %s%d B %s");
    EXPECT_EQ(FormatCaption("Sem marca", "x"), "Sem marca");
}

// An object whose event handler fails.
class Thrower : public QObject {
public:
    std::function<void()> fail;
    bool event(QEvent* e) override
    {
        // Only the user event fails, so other events sent to the object are handled normally. The
        // exception leaves event() and passes into the application's event delivery, which is the
        // part under test.
        if (e->type() == QEvent::User) fail();
        return QObject::event(e);
    }
};

TEST(ApplicationHandler, ShowsTheMessageOfAnEscapedExceptionExceptSilentAborts)
{
    // No harness is built here, so the application has to be created explicitly before instance()
    // is read.
    EnsureApplication();
    auto* app = qobject_cast<TQDXApplication*>(QCoreApplication::instance());
    ASSERT_NE(app, nullptr);
    RecordingDialogs dialogs;
    // The recorder is a local, so it must be detached at the end. The loop uses only EXPECT, which
    // never returns early and so cannot skip that.
    app->SetExceptionDialogs(&dialogs);

    struct Row {
        std::function<void()> fail;
        std::vector<std::string> shown;
    };
    // Markup in a message is passed on unchanged, EAbort shows nothing, and a thrown value that is
    // no exception object, such as 42, gets a fixed text.
    const Row rows[] = {
        {[] { throw Exception("Falha <b>grave</b>"); }, {"Falha <b>grave</b>"}},
        {[] { throw EInOutError("Cannot open file x"); }, {"Cannot open file x"}},
        {[] { throw EAbort(); }, {}},
        {[] { throw 42; }, {"Erro inesperado"}},
    };
    for (const Row& row : rows) {
        dialogs.shown.clear();
        Thrower target;
        target.fail = row.fail;
        // sendEvent delivers at once and does not take ownership, so the event can live on the
        // stack.
        QEvent event(QEvent::User);
        QCoreApplication::sendEvent(&target, &event);
        std::vector<std::string> texts;
        for (const auto& m : dialogs.shown) {
            EXPECT_EQ(m.caption, kApplicationTitle);
            EXPECT_EQ(m.icon, MessageIcon::Error);
            texts.push_back(m.text);
        }
        // Comparing the whole list catches a missing message as well as an extra one, and for
        // EAbort it must be empty.
        EXPECT_EQ(texts, row.shown);
    }
    app->SetExceptionDialogs(nullptr);
}

}  // namespace
}  // namespace qdx::testing
