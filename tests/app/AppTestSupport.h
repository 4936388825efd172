// Shared pieces of the viewer's tests: the application object, a private folder, report
// fixtures, environment overrides, a recording command runner and a main window wired to the
// recording doubles.
#pragma once

#include "app/uMain.h"
#include "platform/testing/FakePrintSpooler.h"
#include "platform/testing/RecordingDialogs.h"
#include "preview/QtPreviewFactory.h"

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace qdx::testing {

// A report document of pages pages, one item "P<page>" each, titled title.
std::string PagedDocument(const std::string& title, int pages);

// The one application object of the test program (created on first use).
void EnsureApplication();

// A fresh private folder, removed with everything in it at the end.
class TestDir {
public:
    TestDir();
    ~TestDir();
    TestDir(const TestDir&) = delete;
    TestDir& operator=(const TestDir&) = delete;
    // Directory name ending with '/'.
    const std::string& Path() const { return path_; }
    std::string File(const std::string& name) const { return path_ + name; }

private:
    std::string path_;
};

// Sets (or, with nullopt, removes) an environment variable until the end of the scope.
class ScopedEnv {
public:
    ScopedEnv(std::string name, const std::optional<std::string>& value);
    ~ScopedEnv();
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;

private:
    std::string name_;
    std::optional<std::string> old_;
};

// A report document of the given version with one item per text on page 1; fields separated
// by character 160, lines ended by CR LF. headerWord replaces "QDXPrint".
std::string DocumentText(const std::string& title = "Vendas", const std::string& version = "1",
                         const std::vector<std::string>& items = {"Total"}, const std::string& headerWord = "QDXPrint");

void WriteBytes(const std::string& fileName, const std::string& bytes);
std::string ReadBytes(const std::string& fileName);

// Records the helper programs that would run; "installed" ones are found under /usr/bin.
class FakeCommandRunner : public CommandRunner {
public:
    std::vector<std::string> installed;
    std::vector<std::vector<std::string>> runs;  // program followed by its arguments
    std::string Find(const std::string& program) override;
    int Run(const std::string& program, const std::vector<std::string>& arguments) override;
};

// Every double a main window needs, with its installation under a private home folder.
struct ViewerHarness {
    ViewerHarness();

    RecordingDialogs dialogs;
    FakePrintSpooler spooler;
    FakeSystemServices system;
    FakeCommandRunner commands;
    TestDir dir;
    InstallPaths install;
    int terminations = 0;
    // Real preview windows, and the state kept in stateFolder; off: the component's headless
    // preview and no state.
    bool windows = false;
    std::string stateFolder;
    QtPreviewFactory previews;

    ViewerServices Services();
    std::unique_ptr<TfrmMain> MakeForm(std::vector<std::string> arguments);
    // The message boxes shown so far (kind "MessageBox").
    std::vector<ShownMessage> MessageBoxes() const;
};

}  // namespace qdx::testing
