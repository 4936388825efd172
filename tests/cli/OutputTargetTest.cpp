// Where qdx export writes: a folder that is missing, read-only or full fails with the system's
// message and keeps the previous file; a FIFO receives the bytes, a symbolic link stays a link,
// the umask decides a new file's mode; the PDF carries the report's title.
#include "tests/cli/CliFixture.h"
#include "tests/cli/SmallDisk.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <fstream>
#include <map>
#include <set>
#include <thread>

namespace qdx::testing {
namespace {

namespace fs = std::filesystem;

struct Format {
    const char* name;
    const char* out;      // the -o argument, in the folder
    const char* written;  // the file it writes (PNG pages are numbered)
};

// The order matters: the FIFO and link test picks rtf and pdf as kFormats[0] and kFormats[2], so a
// row inserted before them changes what it covers.
const Format kFormats[] = {
    {"rtf", "report.rtf", "report.rtf"},
    {"epson", "report.prn", "report.prn"},
    {"pdf", "report.pdf", "report.pdf"},
    {"png", "page.png", "page-1.png"},
};

// The program itself is not in the list: Qdx adds it, while callers that go through a shell or the
// small disk put QDX_PROGRAM in front. The range 1-1 keeps PNG to a single file, page-1.png, so
// every format leaves exactly one name to compare.
std::vector<std::string> ExportArgs(const Format& f, const fs::path& folder)
{
    return {"export", SamplePath("Vendas.KLV"), "--format", f.name, "--pages", "1-1", "-o", (folder / f.out).string()};
}

// Directory iteration has no defined order, hence the sort. Hidden files are listed too, so a
// temporary file left beside the target shows up in the comparison.
std::vector<std::string> Names(const fs::path& folder)
{
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(folder)) names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

class OutputTargetTest : public CliTest {};

TEST_F(OutputTargetTest, AMissingFolderFailsWithTheSystemsMessage)
{
    for (const Format& f : kFormats) {
        SCOPED_TRACE(f.name);
        const fs::path target = Dir() / "missing" / f.written;
        const ChildResult r = Qdx(ExportArgs(f, Dir() / "missing"));
        EXPECT_NE(0, r.status);
        EXPECT_EQ("qdx: " + target.string() + ": No such file or directory\n", r.err);
        EXPECT_FALSE(fs::exists(Dir() / "missing"));
    }
}

TEST_F(OutputTargetTest, AReadOnlyOrFullFolderFailsAndKeepsThePreviousFile)
{
    for (const std::string condition : {"read-only", "full"}) {
        for (const Format& f : kFormats) {
            SCOPED_TRACE(condition + " " + f.name);
            const fs::path folder = Dir() / (condition + "-" + f.name);
            fs::create_directory(folder);
            const fs::path target = folder / f.written;
            std::vector<std::string> command = ExportArgs(f, folder);
            command.insert(command.begin(), QDX_PROGRAM);
            const ChildResult r = RunOnASmallDisk(condition, folder, f.written, command, env);
            if (r.status == kNoSmallDisk) {
                // No mount namespace here: the mode bits and the file size limit stand in.
                std::ofstream(target) << "previous";
                ChildResult fallback;
                if (condition == "read-only") {
                    ASSERT_NE(0u, ::geteuid()) << "root may mount, or ignores a folder's mode";
                    fs::permissions(folder, fs::perms::owner_read | fs::perms::owner_exec);
                    fallback = Qdx(ExportArgs(f, folder));
                    fs::permissions(folder, fs::perms::owner_all);
                } else {
                    std::vector<std::string> args = {"-c", "trap '' XFSZ; exec prlimit --fsize=2048 \"$@\"", "sh",
                                                     QDX_PROGRAM};
                    const auto qdx = ExportArgs(f, folder);
                    args.insert(args.end(), qdx.begin(), qdx.end());
                    fallback = RunChild("/bin/sh", args, env);
                }
                EXPECT_NE(0, fallback.status);
                EXPECT_EQ(0u, fallback.err.rfind("qdx: ", 0)) << fallback.err;
                EXPECT_EQ("previous", ReadFile(target));
                EXPECT_EQ(std::vector<std::string>{f.written}, Names(folder));
                continue;
            }
            const std::string reason = condition == "full" ? "No space left on device" : "Read-only file system";
            EXPECT_EQ("qdx: " + target.string() + ": " + reason + "\n", r.err);
            EXPECT_EQ(KeptAsItWas(condition, f.written), r.out);
        }
    }
}

TEST_F(OutputTargetTest, AFifoReceivesTheBytesAndALinkStaysALink)
{
    const fs::path fifo = Dir() / "pipe";
    ASSERT_EQ(0, ::mkfifo(fifo.c_str(), 0600));
    // The reader is there first: a FIFO that nobody reads is refused, not waited on.
    const int reader = ::open(fifo.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    ASSERT_LE(0, reader);
    std::string received;
    std::atomic<bool> done = false;
    std::thread drain([&] {
        // Until qdx has ended and nothing is left (no writer: 0; a writer with nothing yet: EAGAIN).
        char buffer[4096];
        for (;;) {
            const bool last = done;
            const ssize_t n = ::read(reader, buffer, sizeof buffer);
            if (n > 0)
                received.append(buffer, static_cast<std::size_t>(n));
            else if (last)
                break;
            else
                std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
    });
    const ChildResult r = Qdx({"export", SamplePath("Vendas.KLV"), "--format", "rtf", "-o", fifo.string()});
    done = true;
    drain.join();
    ::close(reader);
    EXPECT_TRUE(Succeeds(r));
    EXPECT_EQ(0u, received.rfind("{\\rtf1", 0)) << received.substr(0, 40);
    EXPECT_TRUE(fs::is_fifo(fifo));

    for (const Format& f : {kFormats[0], kFormats[2]}) {
        SCOPED_TRACE(f.name);
        const fs::path real = Dir() / (std::string("real-") + f.written);
        const fs::path folder = Dir() / (std::string("links-") + f.name);
        fs::create_directory(folder);
        std::ofstream(real) << "previous";
        fs::create_symlink(real, folder / f.written);
        EXPECT_TRUE(Succeeds(Qdx(ExportArgs(f, folder))));
        EXPECT_TRUE(fs::is_symlink(folder / f.written));
        EXPECT_NE("previous", ReadFile(real));
        EXPECT_EQ(std::vector<std::string>{f.written}, Names(folder));
    }
}

// One rule for every format: a folder is never written into (a PDF is not named inside it), and
// is left as it was.
TEST_F(OutputTargetTest, AFolderIsRefusedForEveryFormat)
{
    const fs::path folder = Dir() / "pasta";
    fs::create_directory(folder);
    // Nothing may appear beside it either (PNG pages are named after their pattern).
    for (const std::string format : {"rtf", "epson", "ibm", "pdf", "png", "txt", "thumbnail"}) {
        for (const std::string& out : {folder.string(), folder.string() + "/"}) {
            SCOPED_TRACE(format + " " + out);
            const std::vector<std::string> args =
                format == "thumbnail"
                    ? std::vector<std::string>{"thumbnail", SamplePath("Vendas.KLV"), out, "64"}
                    : std::vector<std::string>{
                          "export", SamplePath("Vendas.KLV"), "--format", format, "--pages", "1", "-o", out};
            EXPECT_TRUE(FailsAbout(Qdx(args), out, "it is a folder"));
            EXPECT_TRUE(fs::is_empty(folder));
        }
    }
    EXPECT_FALSE(fs::exists(Dir() / "pasta-1.png"));
}

// A FIFO nobody reads is refused at once, for every format, rather than waited on for ever.
TEST_F(OutputTargetTest, AFifoWithoutAReaderIsRefusedAtOnce)
{
    const fs::path fifo = Dir() / "pipe";
    ASSERT_EQ(0, ::mkfifo(fifo.c_str(), 0600));
    for (const std::string format : {"rtf", "epson", "pdf", "png", "txt"}) {
        SCOPED_TRACE(format);
        const ChildResult r = RunChild(
            QDX_PROGRAM, {"export", SamplePath("Vendas.KLV"), "--format", format, "--pages", "1", "-o", fifo.string()},
            env, "", 20000);
        ASSERT_FALSE(r.timedOut);
        EXPECT_TRUE(FailsAbout(r, fifo.string(), "nothing reads from the FIFO"));
        EXPECT_TRUE(fs::is_fifo(fifo));
    }
}

// A device takes the one file it is given; nothing is ever made beside it. PNG pages are a file
// each, so a device takes one chosen page.
TEST_F(OutputTargetTest, ADeviceTakesOneFileAndNothingIsMadeBesideIt)
{
    const std::string report = SamplePath("Vendas.KLV");
    EXPECT_TRUE(Succeeds(Qdx({"export", report, "--format", "rtf", "-o", "/dev/null"})));
    EXPECT_TRUE(Succeeds(Qdx({"export", report, "--format", "png", "--pages", "2", "-o", "/dev/null"})));
    EXPECT_TRUE(FailsAbout(Qdx({"export", report, "--format", "png", "-o", "/dev/null"}), "/dev/null",
                           "it takes one page, and PNG pages are a file each: choose one page"));
    EXPECT_TRUE(FailsAbout(Qdx({"export", report, "--format", "png", "--pages", "1", "-o", "/dev/full"}), "/dev/full",
                           "No space left on device"));
    EXPECT_TRUE(FailsAbout(Qdx({"export", report, "--format", "png", "-o", "/dev/full"}), "/dev/full",
                           "it takes one page, and PNG pages are a file each: choose one page"));
    for (const std::string beside : {"/dev/null-1.png", "/dev/null-2.png", "/dev/full-1.png"})
        EXPECT_FALSE(fs::exists(beside)) << beside;
}

TEST_F(OutputTargetTest, NewFilesFollowTheUmaskAndReplacedOnesKeepTheirMode)
{
    for (const Format& f : kFormats) {
        SCOPED_TRACE(f.name);
        const fs::path folder = Dir() / f.name;
        fs::create_directory(folder);
        // The umask is set in a shell and inherited through exec, leaving the test process's own
        // untouched. A file requested with 0666 then gets 0666 & ~077 = 0600.
        const std::string command = "umask 077 && exec \"$@\"";
        std::vector<std::string> args = {"-c", command, "sh", QDX_PROGRAM};
        const auto qdx = ExportArgs(f, folder);
        args.insert(args.end(), qdx.begin(), qdx.end());
        ASSERT_EQ(0, RunChild("/bin/sh", args, env).status);
        struct stat st {};
        ASSERT_EQ(0, ::stat((folder / f.written).c_str(), &st));
        EXPECT_EQ(0600u, st.st_mode & 07777);

        ::chmod((folder / f.written).c_str(), 0640);
        // This run has the test's own umask. The mode 0640 differs from both the 0600 of the first
        // run and the 0644 that a common umask of 022 gives, so it can only have come from the
        // replaced file.
        ASSERT_TRUE(Succeeds(Qdx(ExportArgs(f, folder))));
        ASSERT_EQ(0, ::stat((folder / f.written).c_str(), &st));
        EXPECT_EQ(0640u, st.st_mode & 07777);
    }
}

// The title a viewer shows for the PDF is the report's own, as is the name of a file nobody
// named; the program's folder is neither.
TEST_F(OutputTargetTest, ThePdfIsTitledAfterTheReport)
{
    const std::string title = "Relatório de Vendas por Cliente — Dezembro de 2026";
    ASSERT_TRUE(
        Succeeds(Qdx({"export", SamplePath("Vendas.KLV"), "--format", "pdf", "-o", (Dir() / "vendas.pdf").string()})));
    const ChildResult info = RunTool("pdfinfo", {(Dir() / "vendas.pdf").string()});
    ASSERT_EQ(0, info.status) << info.err;
    // The run of spaces is pdfinfo's column padding and is part of the match.
    EXPECT_NE(std::string::npos, info.out.find("Title:           " + title + "\n")) << info.out;
    EXPECT_NE(std::string::npos, info.out.find("Creator:         QDXRel\n")) << info.out;

    fs::create_directories(Dir() / "home" / "Documents");
    const ChildResult printed = Qdx({"print", SamplePath("Vendas.KLV"), "--printer", "QDXRel PDF"});
    ASSERT_TRUE(Succeeds(printed));
    // With this printer, print writes the path of the file it made to standard output, and the
    // title becomes the file name with its accents and dash intact.
    EXPECT_EQ((Dir() / "home" / "Documents" / (title + ".pdf")).string() + "\n", printed.out);
    EXPECT_TRUE(fs::exists(Dir() / "home" / "Documents" / (title + ".pdf")));

    // A report without a title of its own names neither the document nor the file after the
    // program's folder.
    Document untitled;
    // The fifth header field is the title; left empty, it makes the file name fall back to
    // report.pdf.
    untitled.header = Fields({"QDXPrint", "x", "1", "y", ""});
    const std::string file = Write("untitled.qdx", untitled.Text());
    const ChildResult plain = Qdx({"print", file, "--printer", "QDXRel PDF"});
    ASSERT_TRUE(Succeeds(plain));
    EXPECT_EQ((Dir() / "home" / "Documents" / "report.pdf").string() + "\n", plain.out);
}

// A long PDF or text export goes into the target's partial file as its pages are read, neither
// held whole nor staged in the private folder and copied at the end: the partial file is seen
// holding part of the output, and nothing is ever staged.
TEST_F(OutputTargetTest, LongExportsAreWrittenIntoThePartialFileAsTheyGo)
{
    const std::string report = Write("Longo.qdx", LongReport(3000, 40).Text());
    for (const std::string format : {"pdf", "txt"}) {
        SCOPED_TRACE(format);
        const fs::path folder = Dir() / format;
        fs::create_directory(folder);
        const fs::path target = folder / ("report." + format);
        ChildResult r;
        std::atomic<bool> done{false};
        std::thread exporter([&] {
            r = Qdx({"export", report, "--format", format, "-o", target.string()});
            done = true;
        });
        std::uintmax_t smallestPart = 0;  // the least a partial file was seen holding, but nothing
        std::set<std::string> staged;
        while (!done) {
            std::error_code ec;
            for (const auto& e : fs::directory_iterator(folder, ec)) {
                const std::uintmax_t size = fs::file_size(e.path(), ec);
                if (!ec && size > 0 && e.path().filename().string().rfind(".report.", 0) == 0)
                    smallestPart = smallestPart == 0 ? size : std::min(smallestPart, size);
            }
            for (auto it = fs::recursive_directory_iterator(PrivateFolder(), ec);
                 !ec && it != fs::recursive_directory_iterator(); it.increment(ec))
                if (it->path().filename().string().rfind("pdf", 0) == 0) staged.insert(it->path().string());
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        exporter.join();
        ASSERT_TRUE(Succeeds(r));
        EXPECT_GT(smallestPart, 0u);
        EXPECT_LT(smallestPart, fs::file_size(target));
        EXPECT_EQ(std::set<std::string>{}, staged);
    }
}

}  // namespace
}  // namespace qdx::testing
