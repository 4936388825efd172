// What the viewer keeps between runs and how it opens one report after another: the page and
// zoom a report was closed with, the recent reports, the state folder, and another report in
// place of the shown one.
#include "app/ViewerState.h"
#include "app/uMain.h"
#include "preview/QtPreviewWindow.h"
#include "tests/app/AppTestSupport.h"
#include "tests/support/FileSizeLimit.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <set>

namespace qdx::testing {
namespace {

void PumpEvents()
{
    for (int i = 0; i < 5; ++i) QCoreApplication::processEvents();
}

QtPreviewWindow* WindowOf(TfrmMain& form) { return dynamic_cast<QtPreviewWindow*>(form.PrintPlug()->Preview()); }

std::unique_ptr<TfrmMain> ShowViewer(ViewerHarness& h, const std::vector<std::string>& args)
{
    auto form = h.MakeForm(args);
    form->show();
    PumpEvents();
    return form;
}

TEST(ViewerState, AReportComesBackOnThePageAndZoomItWasClosedWith)
{
    ViewerHarness h;
    h.windows = true;
    const std::string file = h.dir.File("Vendas.qdx");
    WriteBytes(file, PagedDocument("Vendas", 4));
    {
        auto form = ShowViewer(h, {file});
        QtPreviewWindow* window = WindowOf(*form);
        ASSERT_NE(window, nullptr);
        EXPECT_EQ(form->PrintPlug()->CurrentPage(), 1);
        window->LastPage();
        window->ZoomMenuClick(75);
        form->PrintPlug()->ClosePreview();
        PumpEvents();
        EXPECT_GE(h.terminations, 1);
    }
    // Kept in the state folder, nowhere else.
    EXPECT_TRUE(std::filesystem::exists(h.stateFolder + "/state.ini"));
    EXPECT_EQ(std::filesystem::status(h.stateFolder).permissions() & std::filesystem::perms::all,
              std::filesystem::perms::owner_all);

    auto again = ShowViewer(h, {file});
    ASSERT_NE(WindowOf(*again), nullptr);
    EXPECT_EQ(again->PrintPlug()->CurrentPage(), 4);
    EXPECT_EQ(again->PrintPlug()->ZoomNumber(), 75);
    EXPECT_EQ(again->RecentReports(), std::vector<std::string>{file});
}

// The print dialog opens with the placement it was last confirmed with, in this run and the
// next; a cancelled dialog keeps the earlier choice.
TEST(ViewerState, ThePrintDialogsPlacementIsRememberedBetweenRuns)
{
    ViewerHarness h;
    h.windows = true;
    const std::string file = h.dir.File("Vendas.qdx");
    WriteBytes(file, PagedDocument("Vendas", 2));
    // The viewer is its preview windows' host, as the program makes it.
    auto run = [&h, &file] {
        auto form = h.MakeForm({file});
        h.previews.SetHost(form.get());
        form->show();
        PumpEvents();
        return form;
    };
    {
        auto form = run();
        QtPreviewWindow* window = WindowOf(*form);
        ASSERT_NE(window, nullptr);
        window->PrintFromPreview();  // cancelled
        EXPECT_FALSE(h.dialogs.lastPrint.PaperOrigin);
        PrintDialogOptions fromPaper = h.dialogs.lastPrint;
        fromPaper.PaperOrigin = true;
        h.dialogs.printAnswers.push_back(fromPaper);
        window = WindowOf(*form);
        ASSERT_NE(window, nullptr);
        window->PrintFromPreview();
        PumpEvents();
        window = WindowOf(*form);
        ASSERT_NE(window, nullptr);
        window->PrintFromPreview();  // cancelled
        EXPECT_TRUE(h.dialogs.lastPrint.PaperOrigin);
        form->PrintPlug()->ClosePreview();
        PumpEvents();
        h.previews.SetHost(nullptr);
    }
    EXPECT_TRUE(ViewerState(h.stateFolder).PaperOrigin());
    auto again = run();
    ASSERT_NE(WindowOf(*again), nullptr);
    WindowOf(*again)->PrintFromPreview();
    EXPECT_TRUE(h.dialogs.lastPrint.PaperOrigin);
    again->PrintPlug()->ClosePreview();
    PumpEvents();
    h.previews.SetHost(nullptr);
}

TEST(ViewerState, RecentReportsLatestFirstWithoutDuplicatesOrVanishedFiles)
{
    TestDir dir;
    ViewerState state(dir.File("state"));
    std::vector<std::string> files;
    for (int i = 0; i < ViewerState::kMaxRecent + 2; ++i) {
        files.push_back(dir.File("r" + std::to_string(i) + ".qdx"));
        WriteBytes(files.back(), "x");
        state.Opened(files.back());
    }
    state.Opened(files[5]);
    std::filesystem::remove(files[7]);
    const auto recent = state.RecentReports();
    ASSERT_EQ(recent.size(), static_cast<std::size_t>(ViewerState::kMaxRecent - 1));
    EXPECT_EQ(recent.front(), files[5]);
    EXPECT_EQ(recent[1], files.back());
    EXPECT_EQ(std::count(recent.begin(), recent.end(), files[5]), 1);
    EXPECT_EQ(std::count(recent.begin(), recent.end(), files[7]), 0);

    ReportView view;
    EXPECT_FALSE(state.ViewOf(files[0], view));
    EXPECT_FALSE(ViewerState().ViewOf(files[0], view));  // no folder keeps nothing
}

// A state file that cannot be written in full is not written at all: the file the viewer kept
// before stays as it was, with nothing beside it, and the next write that fits goes through.
TEST(ViewerState, AFullDiskKeepsTheStateItHad)
{
    TestDir dir;
    ViewerState state(dir.File("state"));
    const std::string first = dir.File("primeiro.qdx"), second = dir.File("segundo.qdx");
    WriteBytes(first, "x");
    WriteBytes(second, "x");
    state.RememberView(first, ReportView{3, 75, {}});
    state.Opened(first);
    const std::string file = dir.File("state") + "/state.ini";
    const std::string before = ReadBytes(file);
    ASSERT_FALSE(before.empty());
    {
        // Files of this process may not grow past a few bytes while the state is written.
        const testing::FileSizeLimit tiny(16);
        ASSERT_TRUE(tiny.Applied());
        state.RememberView(second, ReportView{2, 50, {}});
        state.Opened(second);
    }
    EXPECT_EQ(ReadBytes(file), before);
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(dir.File("state"))) names.push_back(e.path().filename());
    EXPECT_EQ(names, std::vector<std::string>{"state.ini"});

    state.RememberView(second, ReportView{2, 50, {}});
    EXPECT_NE(std::string::npos, ReadBytes(file).find("segundo.qdx"));
    EXPECT_NE(std::string::npos, ReadBytes(file).find("primeiro.qdx"));
}

// A viewer killed while it wrote the state file leaves the copy it wrote; the next start removes
// such copies once they are old enough not to be another running viewer's.
TEST(ViewerState, CopiesAKilledViewerLeftGoAtTheNextStart)
{
    TestDir dir;
    const std::filesystem::path folder = dir.File("state");
    std::filesystem::create_directories(folder);
    const auto old =
        std::filesystem::file_time_type::clock::now() - std::chrono::seconds(2 * ViewerState::kAbandonedCopySeconds);
    for (const char* name : {"state.ini", "state.ini.a1B2c3", "state.ini.lock", "state.ini.bak", "notes.ini.a1B2c3",
                             "state.ini.Zz9Yy8", "state.ini.a1-b2c"}) {
        WriteBytes((folder / name).string(), "x");
        if (std::string(name) != "state.ini.Zz9Yy8") std::filesystem::last_write_time(folder / name, old);
    }

    ViewerState state(folder.string());
    std::set<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(folder)) names.insert(e.path().filename());
    // The fresh copy may be a running viewer's; the rest is not a copy.
    EXPECT_EQ(names, (std::set<std::string>{"state.ini", "state.ini.lock", "state.ini.bak", "notes.ini.a1B2c3",
                                            "state.ini.Zz9Yy8", "state.ini.a1-b2c"}));
}

TEST(ViewerState, FolderFollowsTheXdgStateHome)
{
    TestDir dir;
    {
        ScopedEnv state("XDG_STATE_HOME", dir.File("state"));
        EXPECT_EQ(ViewerState::DefaultFolder(), dir.File("state/qdxrel"));
    }
    ScopedEnv home("HOME", dir.File("home"));
    for (const std::optional<std::string>& value :
         {std::optional<std::string>(), std::optional<std::string>("relativo")}) {
        ScopedEnv state("XDG_STATE_HOME", value);
        EXPECT_EQ(ViewerState::DefaultFolder(), dir.File("home/.local/state/qdxrel"));
    }
}

TEST(ViewerState, AnotherReportReplacesTheShownOneAndAFailureKeepsIt)
{
    ViewerHarness h;
    h.windows = true;
    const std::string first = h.dir.File("Primeiro.qdx");
    const std::string second = h.dir.File("Segundo.qdx");
    WriteBytes(first, PagedDocument("Primeiro", 3));
    WriteBytes(second, PagedDocument("Segundo", 2));
    auto form = ShowViewer(h, {first});
    WindowOf(*form)->NextPage();

    EXPECT_FALSE(form->SwitchToReport(h.dir.File("nenhum.qdx")));
    ASSERT_EQ(h.MessageBoxes().size(), 1u);
    EXPECT_EQ(h.MessageBoxes()[0].text, "Arquivo não encontrado");
    EXPECT_EQ(form->PrintPlug()->Preview()->Caption(), "Primeiro");
    EXPECT_EQ(form->FileName(), first);

    EXPECT_TRUE(form->SwitchToReport(second));
    PumpEvents();
    ASSERT_NE(form->PrintPlug()->Preview(), nullptr);
    EXPECT_EQ(form->PrintPlug()->Preview()->Caption(), "Segundo");
    EXPECT_EQ(form->PrintPlug()->PageCount(), 2);
    EXPECT_FALSE(form->Terminating());
    EXPECT_EQ(h.terminations, 0);
    EXPECT_EQ(form->PanelCaption().toStdString(), "Arquivo Carregado " + second);
    // The first report was left on page 2; the latest opened comes first.
    ReportView view;
    ASSERT_TRUE(ViewerState(h.stateFolder).ViewOf(first, view));
    EXPECT_EQ(view.page, 2);
    EXPECT_EQ(form->RecentReports(), (std::vector<std::string>{second, first}));

    // The open dialog and a dropped file come after the event that asked for them; the dialog
    // starts in the shown report's folder.
    std::filesystem::create_directory(h.dir.File("outra"));
    const std::string elsewhere = h.dir.File("outra/Segundo.qdx");
    std::filesystem::rename(second, elsewhere);
    ASSERT_TRUE(form->SwitchToReport(elsewhere));
    h.dialogs.fileAnswers.push_back(first);
    form->OpenAnotherReport();
    EXPECT_EQ(form->FileName(), elsewhere);
    PumpEvents();
    EXPECT_EQ(h.dialogs.lastOpen.InitialDir, h.dir.File("outra"));
    EXPECT_EQ(form->FileName(), first);
    EXPECT_EQ(form->PrintPlug()->CurrentPage(), 2);
    form->OpenReportFile(elsewhere);
    PumpEvents();
    EXPECT_EQ(form->FileName(), elsewhere);

    // Started without a report, the open dialog is in the folder of the one opened last.
    {
        auto next = h.MakeForm({});
        next->show();
        PumpEvents();
        EXPECT_EQ(h.dialogs.lastOpen.InitialDir, h.dir.File("outra"));
    }

    // Closing the window that replaced the first still ends the program.
    form->PrintPlug()->ClosePreview();
    PumpEvents();
    EXPECT_GE(h.terminations, 1);
    EXPECT_EQ(form->ExitStatus(), 0);
}

}  // namespace
}  // namespace qdx::testing
