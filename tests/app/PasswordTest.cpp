// The password check of report archives: finding the entry, the prompt, the comparison, and
// that no copy of the entry outlives the check.
#include "app/uMain.h"
#include "session/Criptografia.h"
#include "session/ReportArchive.h"
#include "tests/app/AppTestSupport.h"
#include "tests/app/ArchiveFixture.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>
#include <filesystem>
#include <optional>

namespace qdx::testing {
namespace {

namespace fs = std::filesystem;

// Records the default text the input box was given.
class PromptDialogs : public RecordingDialogs {
public:
    std::vector<std::string> defaults;
    // The value is recorded before the base class runs, because value also carries the answer back
    // and may be overwritten by it.
    bool InputBox(const std::string& caption, const std::string& prompt, std::string& value, bool masked) override
    {
        defaults.push_back(value);
        return RecordingDialogs::InputBox(caption, prompt, value, masked);
    }
};

// Gives each test its own archive path and temporary directory. Member order matters: h is built
// before tmp_, which needs its folder, and is destroyed after it, so TMPDIR is restored before the
// folder goes away.
class PasswordFixture : public ::testing::Test {
protected:
    PasswordFixture() : tmp_("TMPDIR", h.dir.Path())
    {
        services = h.Services();
        // Replaces the recorder that Services() filled in. Prompts and messages therefore land in
        // this fixture's dialogs, and h.dialogs and h.MessageBoxes() do not see them.
        services.dialogs = &dialogs;
        archive = h.dir.File("Vendas.KLV");
    }

    // Writes the archive first, then returns a form that is not shown, so the test itself calls
    // OpenReport and sees its result.
    std::unique_ptr<TfrmMain> FormFor(const ArchiveEntries& entries)
    {
        WriteArchive(archive, entries);
        auto form = std::make_unique<TfrmMain>(services, std::vector<std::string>{archive});
        form->SetFileName(archive);
        return form;
    }

    // Folders of the password check left in the private temporary directory or a process's folder in it (the report's
    // own extraction by the component is not one of them).
    std::vector<std::string> LeftoverEntries() const
    {
        std::vector<std::string> left;
        const std::string temp = h.dir.Path() + "qdxrel-" + std::to_string(geteuid());
        std::error_code ec;
        // A missing folder sets ec and skips the loop, which counts as nothing left. The rfind
        // test matches names that begin with "passwd"; an entry such as Vendas.KLV.passwd does not
        // match by its own name.
        for (auto it = fs::recursive_directory_iterator(temp, ec); !ec && it != fs::recursive_directory_iterator();
             it.increment(ec))
            if (it->path().filename().string().rfind("passwd", 0) == 0) left.push_back(it->path().string());
        return left;
    }

    ViewerHarness h;
    ScopedEnv tmp_;
    PromptDialogs dialogs;
    ViewerServices services;
    std::string archive;
};

// One archive and one answer, with the outcome expected. A row with prompted false still queues
// typed, and the prompt count proves that nobody asked for it.
struct PasswordRow {
    const char* name;
    ArchiveEntries passwordEntries;
    std::optional<std::string> typed;  // nullopt: the prompt is cancelled
    bool accepted;
    bool prompted;
};

// GoogleTest finds this by the argument's namespace and prints the row's name in failures instead
// of its raw bytes.
void PrintTo(const PasswordRow& row, std::ostream* os) { *os << row.name; }

// Enciphered at program start under the key setting then in force, so a test that changes the key
// would no longer match these lines.
const std::string kList = MakePasswordFileContent({"alfa", "Beta7", "gama"});

class PasswordCase : public PasswordFixture, public ::testing::WithParamInterface<PasswordRow> {};

TEST_P(PasswordCase, DecidesAndTellsTheUser)
{
    const PasswordRow& row = GetParam();
    ArchiveEntries entries{{"Vendas.qdx", DocumentText()}};
    entries.insert(entries.end(), row.passwordEntries.begin(), row.passwordEntries.end());
    auto form = FormFor(entries);
    // Queued before OpenReport, which asks for it during the call; nullopt stands for a cancelled
    // prompt.
    dialogs.inputAnswers.push_back(row.typed);

    EXPECT_EQ(form->OpenReport(), row.accepted);

    std::vector<ShownMessage> prompts, boxes;
    // Whatever is not an input box goes to boxes, so an unexpected kind of message also fails the
    // checks below.
    for (const auto& m : dialogs.shown) (m.kind == "InputBox" ? prompts : boxes).push_back(m);
    // ASSERT, not EXPECT, because prompts[0] is read next.
    ASSERT_EQ(prompts.size(), row.prompted ? 1u : 0u);
    if (row.prompted) {
        EXPECT_EQ(prompts[0].caption, "Digite a senha fornecida");
        EXPECT_EQ(prompts[0].text, "Senha:");
        EXPECT_TRUE(prompts[0].masked);
        // Nothing typed for the user: a masked default would look like a password.
        EXPECT_EQ(dialogs.defaults, std::vector<std::string>{""});
    }
    if (row.accepted) {
        EXPECT_TRUE(boxes.empty());
    } else {
        // A cancelled prompt is held to the same single error message as a wrong password.
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(boxes[0].kind, "MessageBox");
        EXPECT_EQ(boxes[0].text, "Senha incorreta");
        EXPECT_EQ(boxes[0].caption, "Aviso");
        EXPECT_EQ(boxes[0].icon, MessageIcon::Error);
    }
    // The form is still alive here, so the folders must be gone once OpenReport returns, not when
    // the window is destroyed.
    EXPECT_TRUE(LeftoverEntries().empty());
}

// The rows vary the entry's name, its content and the answer. A name ending in .passwd in any
// letter case, even for another report, brings the prompt, while .passwd.txt does not. In the
// accent row the list holds the code page 1252 byte E3 and the user types the UTF-8 pair C3 A3, so
// the answer must be converted before comparing. In the last row the typed letter has no place in
// that code page; were it turned into "?", it would wrongly match the listed "senha?".
INSTANTIATE_TEST_SUITE_P(
    Cases, PasswordCase,
    ::testing::Values(
        PasswordRow{"NoEntryNoPrompt", {}, std::nullopt, true, false},
        PasswordRow{"EntryNotEndingInPasswdIsNone", {{"Compras.KLV.passwd.txt", kList}}, std::nullopt, true, false},
        PasswordRow{"EntryInOtherLetterCase", {{"VENDAS.klv.PASSWD", kList}}, "alfa", true, true},
        // packed under another name and renamed: the archive keeps its protection
        PasswordRow{"EntryOfAnotherNameStillAsks", {{"Vendas.qdx.passwd", kList}}, "alfa", true, true},
        PasswordRow{"EntryOfAnotherNameRefusesAWrongOne", {{"Compras.KLV.passwd", kList}}, "errado", false, true},
        PasswordRow{"ThirdLineMatches", {{"Vendas.KLV.passwd", kList}}, "gama", true, true},
        PasswordRow{"LetterCaseMatters", {{"Vendas.KLV.passwd", kList}}, "beta7", false, true},
        PasswordRow{"TrailingBlankRefused", {{"Vendas.KLV.passwd", kList}}, "alfa ", false, true},
        PasswordRow{"EmptyEntryRefusedAfterPrompt", {{"Vendas.KLV.passwd", ""}}, "", false, true},
        PasswordRow{"CancelRefusedEvenForTheDefaultText",
                    {{"Vendas.KLV.passwd", MakePasswordFileContent({"<senha>"})}},
                    std::nullopt,
                    false,
                    true},
        PasswordRow{"DefaultTextTypedIsAPassword",
                    {{"Vendas.KLV.passwd", MakePasswordFileContent({"<senha>"})}},
                    "<senha>",
                    true,
                    true},
        PasswordRow{"AccentTypedAsUtf8",
                    {{"Vendas.KLV.passwd", MakePasswordFileContent({"n\xE3o"})}},
                    "n\xC3\xA3o",
                    true,
                    true},
        PasswordRow{"CharacterOutsideTheCodePageMatchesNothing",
                    {{"Vendas.KLV.passwd", MakePasswordFileContent({"senha?"})}},
                    "senha\xC4\x85",
                    false,
                    true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(PasswordFixture, ExtractedEntryLivesInAFreshPrivateFolder)
{
    WriteArchive(archive, {{"Vendas.qdx", DocumentText()}, {"Vendas.KLV.passwd", kList}});
    std::string dir, first;
    ASSERT_TRUE(ExtractPasswordEntryFile(archive, dir, first));
    EXPECT_EQ(ReadBytes(first), kList);
    struct stat st {};
    ASSERT_EQ(::stat(fs::path(first).parent_path().c_str(), &st), 0);
    // The mask drops the file type bits and leaves the permissions: full access for the owner,
    // none for group or others.
    EXPECT_EQ(st.st_mode & 0777, 0700u);

    std::string again;
    ASSERT_TRUE(ExtractPasswordEntryFile(archive, dir, again));
    // A second extraction of the same archive must get its own folder, so that deleting one copy
    // cannot touch the other.
    EXPECT_NE(fs::path(again).parent_path(), fs::path(first).parent_path());
    // The same dir variable went into both calls, so the first folder is reached through the path
    // of its file.
    fs::remove_all(fs::path(first).parent_path());
    fs::remove_all(dir);
    EXPECT_TRUE(LeftoverEntries().empty());

    // The archive is rewritten with a name that merely contains "passwd". The extraction must
    // report no entry and leave no folder behind.
    WriteArchive(archive, {{"Vendas.qdx", DocumentText()}, {"Compras.KLV.passwd.txt", kList}});
    EXPECT_FALSE(ExtractPasswordEntryFile(archive, dir, again));
    EXPECT_TRUE(LeftoverEntries().empty());
}

TEST_F(PasswordFixture, RightPasswordOpensTheProtectedReport)
{
    WriteArchive(archive, {{"Vendas.qdx", DocumentText("Protegido")}, {"Vendas.KLV.passwd", kList}});
    // Queued before the form exists, because this test never calls OpenReport: the report opens as
    // the window is shown and its events run.
    dialogs.inputAnswers.push_back(std::string("Beta7"));
    TfrmMain form(services, {archive});
    form.show();
    // Several rounds, so that events posted while one round runs are handled by a later one.
    for (int i = 0; i < 5; ++i) QCoreApplication::processEvents();

    EXPECT_FALSE(form.Terminating());
    // h.windows is left false, so this is the component's headless preview. ASSERT guards the
    // dereference on the next line.
    ASSERT_NE(form.PrintPlug()->Preview(), nullptr);
    EXPECT_EQ(form.PrintPlug()->Preview()->Caption(), "Protegido");
    EXPECT_TRUE(LeftoverEntries().empty());
    EXPECT_EQ(dialogs.shown.size(), 1u);  // the prompt only
}

}  // namespace
}  // namespace qdx::testing
