/*
 * Test support that builds report text in memory, keeps one application object for the whole run,
 * and wires recording doubles into a viewer main window. A test usually makes a ViewerHarness,
 * which starts the application and lays out paths under its own temporary folder, then asks it for
 * services or a form. Those services point back into the harness, so it must outlive each form
 * made from it. Folders and environment variables are restored by destructors.
 */
#include "tests/app/AppTestSupport.h"

#include "app/Application.h"
#include "platform/TempDir.h"

#include <QtGlobal>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace qdx::testing {

// A document of pages pages, one item each.
std::string PagedDocument(const std::string& title, int pages)
{
    const std::string S = "\xA0";
    // The page count is written as the last page's index, so 3 pages give "2".
    std::string out =
        "QDXPrint" + S + "QDXRel" + S + "1" + S + S + title + "\r\nPaginas\r\n" + std::to_string(pages - 1) + "\r\n";
    // Each page's line holds the index of its last item, counted from 0 across the document. With
    // one item a page that equals the page's index: 3 pages write 0, 1, 2.
    for (int p = 0; p < pages; ++p) out += std::to_string(p) + "\r\n";
    out += "Estilos\r\n0\r\n3" + S + "Arial" + S + "0" + S + "0" + S + "0" + S + "400" + S + "0" + S + "16777215\r\n";
    out += "Itens\r\n";
    for (int p = 1; p <= pages; ++p)
        out += "10" + S + "20" + S + "P" + std::to_string(p) + S + "0" + S + "0" + S + "0\r\n";
    return out;
}

namespace fs = std::filesystem;

namespace {

// A holder that starts empty: EnsureApplication fills it and TearDown empties it.
std::unique_ptr<TQDXApplication>& Application()
{
    static std::unique_ptr<TQDXApplication> app;
    return app;
}

// The application goes away after the last test, before the program's statics do.
class ApplicationEnvironment : public ::testing::Environment {
public:
    void TearDown() override { Application().reset(); }
};

// GoogleTest owns and deletes the environment. The variable exists so that the registration runs
// during static initialization.
[[maybe_unused]] ::testing::Environment* const environment =
    ::testing::AddGlobalTestEnvironment(new ApplicationEnvironment);

}  // namespace

void EnsureApplication()
{
    if (Application()) return;
    // Unset and empty count alike here; a platform chosen by whoever runs the tests is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    // Static because Qt refers to argc and argv for as long as the application lives.
    static int argc = 1;
    static char name[] = "app_viewer_tests";
    static char* argv[] = {name, nullptr};
    Application() = std::make_unique<TQDXApplication>(argc, argv);
}

TestDir::TestDir() : path_(MakeTempSubdir(PrivateTempDir(), "apptest")) {}

TestDir::~TestDir()
{
    // The error-code overloads are used because a destructor must not throw. A failed walk just
    // ends the loop, and the removal is still tried.
    std::error_code ec;
    // Folders made read-only by a test must be removable again.
    for (auto it = fs::recursive_directory_iterator(path_, ec); !ec && it != fs::recursive_directory_iterator();
         it.increment(ec))
        fs::permissions(it->path(), fs::perms::owner_all, fs::perm_options::add, ec);
    fs::remove_all(path_, ec);
}

ScopedEnv::ScopedEnv(std::string name, const std::optional<std::string>& value) : name_(std::move(name))
{
    // Copied before the change, since setenv may invalidate the pointer getenv returned. A
    // variable that was unset leaves old_ empty, so the destructor removes it instead of setting
    // it to "".
    if (const char* old = std::getenv(name_.c_str())) old_ = old;
    if (value)
        setenv(name_.c_str(), value->c_str(), 1);
    else
        unsetenv(name_.c_str());
}

ScopedEnv::~ScopedEnv()
{
    if (old_)
        setenv(name_.c_str(), old_->c_str(), 1);
    else
        unsetenv(name_.c_str());
}

std::string DocumentText(const std::string& title, const std::string& version, const std::vector<std::string>& items,
                         const std::string& headerWord)
{
    const std::string S = "\xA0";
    std::vector<std::string> lines;
    lines.push_back(headerWord + S + "QDXRel" + S + version + S + S + title);
    lines.push_back("Paginas");
    lines.push_back("0");
    // The index of page 1's last item: three items give "2". The cast keeps the subtraction
    // signed, so no items give "-1" and not a huge unsigned number.
    lines.push_back(std::to_string(static_cast<int>(items.size()) - 1));
    lines.push_back("Estilos");
    lines.push_back("0");
    lines.push_back("3" + S + "Arial" + S + "0" + S + "0" + S + "0" + S + "400" + S + "0" + S + "16777215");
    lines.push_back("Itens");
    for (const std::string& text : items) lines.push_back("10" + S + "20" + S + text + S + "0" + S + "0" + S + "0");
    std::string out;
    for (const std::string& line : lines) out += line + "\r\n";
    return out;
}

void WriteBytes(const std::string& fileName, const std::string& bytes)
{
    std::ofstream out(fileName, std::ios::binary | std::ios::trunc);
    out << bytes;
    if (!out) throw std::runtime_error("cannot write " + fileName);
}

std::string ReadBytes(const std::string& fileName)
{
    std::ifstream in(fileName, std::ios::binary);
    if (!in) throw std::runtime_error("cannot read " + fileName);
    std::ostringstream text;
    // An empty file sets the fail bit on text, which is harmless: str() still returns "".
    text << in.rdbuf();
    return text.str();
}

std::string FakeCommandRunner::Find(const std::string& program)
{
    for (const std::string& p : installed)
        if (p == program) return "/usr/bin/" + program;
    return {};
}

// Nothing is started; the result 0 tells the caller that the program succeeded.
int FakeCommandRunner::Run(const std::string& program, const std::vector<std::string>& arguments)
{
    std::vector<std::string> run{program};
    run.insert(run.end(), arguments.begin(), arguments.end());
    runs.push_back(run);
    return 0;
}

ViewerHarness::ViewerHarness()
{
    EnsureApplication();
    // These are path strings only; none of the folders or files is created here.
    install.binDir = dir.File("home/.local/bin/");
    install.dataHome = dir.File("home/.local/share/");
    install.configHome = dir.File("home/.config/");
    stateFolder = dir.File("home/.local/state/qdxrel");
    system.programFile = dir.File("build/qdxrel");
}

// Reads windows at the moment of the call, so a test must set it before asking for services or a
// form.
ViewerServices ViewerHarness::Services()
{
    ViewerServices s;
    s.dialogs = &dialogs;
    s.spooler = &spooler;
    s.system = &system;
    s.commands = &commands;
    s.install = install;
    // MAINICON is blue and other names are white, so a test can tell the main icon by its colour.
    s.icons = [](const std::string& name, int size) {
        QImage image(size, size, QImage::Format_ARGB32);
        image.fill(name == "MAINICON" ? Qt::blue : Qt::white);
        return image;
    };
    // Counts the requests to end the program, which would otherwise stop the test run.
    s.terminate = [this] { ++terminations; };
    if (windows) {
        s.previews = &previews;
        s.stateFolder = stateFolder;
    }
    return s;
}

std::unique_ptr<TfrmMain> ViewerHarness::MakeForm(std::vector<std::string> arguments)
{
    return std::make_unique<TfrmMain>(Services(), std::move(arguments));
}

std::vector<ShownMessage> ViewerHarness::MessageBoxes() const
{
    std::vector<ShownMessage> boxes;
    for (const ShownMessage& m : dialogs.shown)
        if (m.kind == "MessageBox") boxes.push_back(m);
    return boxes;
}

}  // namespace qdx::testing
