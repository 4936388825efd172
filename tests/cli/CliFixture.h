// Running the qdx tool in tests: a fresh HOME and TMPDIR per test, no scheduler unless a test
// names one, Qt's offscreen platform; helpers that write report documents and read files.
#pragma once

#include "tests/cli/ChildProcess.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <initializer_list>
#include <string>
#include <vector>

namespace qdx::testing {

// Character 160, the field separator of report documents.
inline const std::string kSep(1, '\xA0');

// Joins fields with character 160.
std::string Fields(std::initializer_list<std::string> fields);

// A report document from its parts (8-bit text, code page 1252), lines ended with CR LF.
struct Document {
    std::string header = Fields({"QDXPrint", "x", "1", "y", "Teste"});
    std::vector<std::string> pageIndex = {"0"};
    std::vector<std::string> styles = {Fields({"3", "Arial", "0", "0", "0", "400", "0", "16777215"})};
    std::vector<std::string> items = {Fields({"10", "20", "Hello", "0", "0", "0"})};

    std::string Text() const;
};

// A report whose outputs take a while to write: pages of linesPerPage lines "Linha N".
Document LongReport(int pages, int linesPerPage);
// A LongReport whose page failingPage names a style row the table lacks: it opens, and replaying
// that page fails with "Style row 9 of item N is not in the style table".
Document FailingReport(int pages, int linesPerPage, int failingPage);

// Everything below dir as paths relative to it, sorted and joined by spaces ("" when empty); entries may
// vanish while it is read.
std::string TreeBelow(const std::filesystem::path& dir);

// The bundled sample reports.
std::string SamplePath(const std::string& name);

std::string ReadFile(const std::filesystem::path& path);
void WriteFile(const std::filesystem::path& path, const std::string& bytes);
std::uint32_t Crc32(const std::string& bytes);
// Lines of text without their line ends ("\n" or "\r\n").
std::vector<std::string> Lines(const std::string& text);

// A private folder with home/ and tmp/ inside, removed again when the object goes.
class ScratchDir {
public:
    explicit ScratchDir(const std::string& prefix);
    ~ScratchDir();
    ScratchDir(const ScratchDir&) = delete;
    ScratchDir& operator=(const ScratchDir&) = delete;
    const std::filesystem::path& Path() const { return path_; }

private:
    std::filesystem::path path_;
};

// The environment qdx runs in: nothing of the machine's printers (CUPS_SERVER names a socket
// that does not exist), HOME and TMPDIR inside scratch, the C.UTF-8 locale.
Environment QdxEnvironment(const std::filesystem::path& scratch);

// Runs qdx with args in env.
ChildResult RunQdx(const std::vector<std::string>& args, const Environment& env, const std::string& input = "");

// Runs qdx with args on a pseudo-terminal (script(1) makes one): out is what reached the
// terminal from both streams, its line ends as the terminal writes them ("\r\n").
ChildResult RunQdxOnTerminal(const std::vector<std::string>& args, const Environment& env);

// Runs another program from PATH; status -1 and an error text when it is not installed.
ChildResult RunTool(const std::string& name, const std::vector<std::string>& args);

class CliTest : public ::testing::Test {
protected:
    CliTest();

    const std::filesystem::path& Dir() const { return scratch_.Path(); }
    // The private folder qdx keeps its temporary files in, inside the test's TMPDIR.
    std::filesystem::path PrivateFolder() const;
    std::string Write(const std::string& name, const std::string& bytes);
    ChildResult Qdx(const std::vector<std::string>& args, const std::string& input = "") const
    {
        return RunQdx(args, env, input);
    }
    ChildResult QdxOnTerminal(const std::vector<std::string>& args) const { return RunQdxOnTerminal(args, env); }

    ScratchDir scratch_;
    Environment env;
};

// Asserts a failed run: non-zero status, exactly "qdx: ", message and a line end on standard
// error and nothing on standard output.
::testing::AssertionResult FailsWith(const ChildResult& r, const std::string& message);
// Asserts a failure about file: status 1, "qdx: FILE: MESSAGE" and a line end on standard error,
// nothing on standard output.
::testing::AssertionResult FailsAbout(const ChildResult& r, const std::string& file, const std::string& message);
// Asserts a command line qdx cannot take: status 2, the message and a pointer at the command's
// help on standard error, nothing on standard output.
::testing::AssertionResult FailsWithUsage(const ChildResult& r, const std::string& command, const std::string& message);
// Asserts a successful run: status 0 and nothing on standard error.
::testing::AssertionResult Succeeds(const ChildResult& r);

}  // namespace qdx::testing
