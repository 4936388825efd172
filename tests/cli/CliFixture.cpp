/*
 * Builds what the command-line tests share: synthetic reports, a scratch folder, a controlled
 * environment, the runs themselves and the checks on their results. A CliTest makes its
 * ScratchDir, derives the environment from that folder, and hands both to runs that end in
 * RunChild. The ChildResult that comes back goes to Succeeds or to one of the failure checks, two
 * of which finish in FailsWith. Report text starts as a Document, whose parts a test may change
 * before Text joins them into bytes for a file.
 */
#include "tests/cli/CliFixture.h"

#include <zlib.h>

#include <unistd.h>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <set>
#include <sstream>
#include <stdexcept>

namespace qdx::testing {

namespace fs = std::filesystem;

std::string Fields(std::initializer_list<std::string> fields)
{
    std::string line;
    bool first = true;
    for (const auto& f : fields) {
        if (!first) line += kSep;
        line += f;
        first = false;
    }
    return line;
}

// Writes the header, page table, style table and items in that order. The two tables are preceded
// by their last index, not their size: the default single style gives "0", and an empty table
// gives "-1". Items carry no such line and simply run to the end.
std::string Document::Text() const
{
    const std::string end = "\r\n";
    std::string t = header + end + "Paginas" + end + std::to_string(int(pageIndex.size()) - 1) + end;
    for (const auto& p : pageIndex) t += p + end;
    t += "Estilos" + end + std::to_string(int(styles.size()) - 1) + end;
    for (const auto& s : styles) t += s + end;
    t += "Itens" + end;
    for (const auto& i : items) t += i + end;
    return t;
}

// Each page index entry is the index of the last item on that page, so 2 pages of 3 lines give "2"
// and "5". The default page and item are cleared first, since they would shift these numbers; the
// default style stays, as the items use row 0. linesPerPage must be at least 1, so that the first
// page has a last item.
Document LongReport(int pages, int linesPerPage)
{
    Document d;
    d.pageIndex.clear();
    d.items.clear();
    for (int page = 0; page < pages; ++page) {
        for (int line = 0; line < linesPerPage; ++line)
            d.items.push_back(
                Fields({"10", std::to_string(20 + 5 * line), "Linha " + std::to_string(line), "0", "0", "0"}));
        d.pageIndex.push_back(std::to_string(d.items.size() - 1));
    }
    return d;
}

Document FailingReport(int pages, int linesPerPage, int failingPage)
{
    Document d = LongReport(pages, linesPerPage);
    // failingPage counts from 1, and the item replaced is the first on its page: page 3 of 40
    // lines is item 80. It must lie within 1 to pages, because the index is not checked. Row 9 is
    // missing because LongReport keeps the single default style, row 0.
    d.items[static_cast<std::size_t>((failingPage - 1) * linesPerPage)] =
        Fields({"10", "20", "Estilo inexistente", "0", "9", "0"});
    return d;
}

std::string TreeBelow(const fs::path& dir)
{
    // The set gives a stable order, which directory iteration does not promise. An error ends the
    // walk without throwing, and the names found so far are still returned.
    std::set<std::string> found;
    std::error_code ec;
    for (auto it = fs::recursive_directory_iterator(dir, ec); !ec && it != fs::recursive_directory_iterator();
         it.increment(ec))
        found.insert(it->path().lexically_relative(dir).string());
    std::string names;
    for (const auto& name : found) names += (names.empty() ? "" : " ") + name;
    return names;
}

std::string SamplePath(const std::string& name) { return std::string(QDX_SOURCE_DIR) + "/examples/" + name; }

std::string ReadFile(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

void WriteFile(const fs::path& path, const std::string& bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << bytes;
    if (!out) throw std::runtime_error("cannot write " + path.string());
}

std::uint32_t Crc32(const std::string& bytes)
{
    // The call with a null buffer yields zlib's starting value. The length is passed as a uInt, so
    // the input has to fit in one.
    uLong crc = crc32(0L, Z_NULL, 0);
    crc = crc32(crc, reinterpret_cast<const Bytef*>(bytes.data()), static_cast<uInt>(bytes.size()));
    return static_cast<std::uint32_t>(crc);
}

std::vector<std::string> Lines(const std::string& text)
{
    std::vector<std::string> lines;
    std::stringstream s(text);
    // A final line without a line end is still returned, and a line end at the very end adds no
    // empty line: "a\r\n\nb" gives "a", "" and "b".
    for (std::string line; std::getline(s, line);) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        lines.push_back(line);
    }
    return lines;
}

ScratchDir::ScratchDir(const std::string& prefix)
{
    // mkdtemp overwrites the six X's in place, so the template must be a writable string, and
    // path_ is taken from it only afterwards.
    std::string templ = (fs::temp_directory_path() / (prefix + "-XXXXXX")).string();
    if (!::mkdtemp(templ.data())) throw std::runtime_error(std::string("mkdtemp: ") + std::strerror(errno));
    path_ = templ;
    fs::create_directory(path_ / "home");
    fs::create_directory(path_ / "tmp");
}

ScratchDir::~ScratchDir()
{
    // With an error code, a failed removal cannot throw out of the destructor. QDX_KEEP_TEST_DIR
    // keeps the folder whatever its value, even an empty one.
    std::error_code ec;
    if (!std::getenv("QDX_KEEP_TEST_DIR")) fs::remove_all(path_, ec);
}

// Starts from an empty map, so a variable of the calling shell reaches qdx only if it is listed
// here. A listed variable that is unset stays absent instead of becoming empty.
Environment QdxEnvironment(const fs::path& scratch)
{
    Environment env;
    // What the child needs from ours to start at all (and sanitizer settings, a private
    // locale folder).
    for (const char* name : {"PATH", "LD_LIBRARY_PATH", "LOCPATH", "ASAN_OPTIONS", "UBSAN_OPTIONS", "LSAN_OPTIONS"})
        if (const char* value = std::getenv(name)) env[name] = value;
    env["HOME"] = (scratch / "home").string();
    env["TMPDIR"] = (scratch / "tmp").string();
    env["CUPS_SERVER"] = (scratch / "no-scheduler.sock").string();
    env["QT_QPA_PLATFORM"] = "offscreen";
    env["LANG"] = "C.UTF-8";
    return env;
}

ChildResult RunQdx(const std::vector<std::string>& args, const Environment& env, const std::string& input)
{
    return RunChild(QDX_PROGRAM, args, env, input);
}

namespace {

// Inside single quotes the shell expands nothing, so only the quote itself needs care: it closes
// the string, adds an escaped quote and reopens it. The word it's becomes 'it'\''s'.
std::string ShellQuoted(const std::string& word)
{
    std::string quoted = "'";
    for (char c : word) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return quoted + "'";
}

}  // namespace

ChildResult RunQdxOnTerminal(const std::vector<std::string>& args, const Environment& env)
{
    std::string command = ShellQuoted(QDX_PROGRAM);
    for (const std::string& arg : args) command += " " + ShellQuoted(arg);
    // script hands the command to a shell as one string, hence the quoting. -e passes on the exit
    // status of qdx, -q drops script's own messages, and the typescript goes to /dev/null.
    return RunChild(FindProgram("script"), {"-q", "-e", "-c", command, "/dev/null"}, env);
}

ChildResult RunTool(const std::string& name, const std::vector<std::string>& args)
{
    const std::string program = FindProgram(name);
    if (program.empty()) {
        ChildResult missing;
        missing.err = name + " is not installed";
        return missing;
    }
    // Unlike qdx, a tool gets the real HOME of the user running the tests.
    Environment env;
    for (const char* v : {"PATH", "HOME", "LD_LIBRARY_PATH"})
        if (const char* value = std::getenv(v)) env[v] = value;
    env["LANG"] = "C.UTF-8";
    return RunChild(program, args, env);
}

// env is computed from scratch_, so scratch_ must stay declared before it in the class: members
// are initialised in declaration order.
CliTest::CliTest() : scratch_("qdx-cli"), env(QdxEnvironment(scratch_.Path())) {}

fs::path CliTest::PrivateFolder() const { return Dir() / "tmp" / ("qdxrel-" + std::to_string(::geteuid())); }

std::string CliTest::Write(const std::string& name, const std::string& bytes)
{
    const fs::path path = Dir() / name;
    WriteFile(path, bytes);
    return path.string();
}

::testing::AssertionResult FailsWith(const ChildResult& r, const std::string& message)
{
    // Checked first because a killed child also has a non-zero status and would otherwise be
    // reported as a mere mismatch of text.
    if (r.timedOut) return ::testing::AssertionFailure() << "qdx did not end in time";
    if (r.status == 0) return ::testing::AssertionFailure() << "qdx succeeded; stdout: " << r.out;
    if (!r.out.empty()) return ::testing::AssertionFailure() << "stdout is not empty: " << r.out;
    const std::string expected = "qdx: " + message + "\n";
    if (r.err != expected)
        return ::testing::AssertionFailure() << "stderr is \"" << r.err << "\", not \"" << expected << "\"";
    return ::testing::AssertionSuccess();
}

::testing::AssertionResult FailsAbout(const ChildResult& r, const std::string& file, const std::string& message)
{
    // Status 0 and timeouts pass through here so that FailsWith can report them in its own words.
    if (r.status != 1 && r.status != 0 && !r.timedOut)
        return ::testing::AssertionFailure() << "status " << r.status << ", not 1; stderr: " << r.err;
    return FailsWith(r, file + ": " + message);
}

::testing::AssertionResult FailsWithUsage(const ChildResult& r, const std::string& command, const std::string& message)
{
    if (r.status != 2 && !r.timedOut)
        return ::testing::AssertionFailure() << "status " << r.status << ", not 2; stderr: " << r.err;
    // The message spans two lines; FailsWith puts "qdx: " before the first and the line end after
    // the second.
    return FailsWith(r, message + "\nTry 'qdx " + command + " --help' for more information.");
}

::testing::AssertionResult Succeeds(const ChildResult& r)
{
    if (r.timedOut) return ::testing::AssertionFailure() << "qdx did not end in time";
    // Text on standard error fails the check even when the status is 0, so a warning counts as a
    // failure.
    if (r.status != 0 || !r.err.empty())
        return ::testing::AssertionFailure() << "status " << r.status << ", stderr: " << r.err;
    return ::testing::AssertionSuccess();
}

}  // namespace qdx::testing
