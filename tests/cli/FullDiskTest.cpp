// Every writer on a disk that is full or read-only: it fails with the system's message and a
// non-zero status, and the folder keeps the previous file and gains nothing.
#include "tests/cli/CliFixture.h"
#include "tests/cli/SmallDisk.h"

#include <gtest/gtest.h>

namespace qdx::testing {
namespace {

namespace fs = std::filesystem;

// Drives one test from a table that pairs each command with the file it would replace. For both
// disk conditions every row gets a folder of its own, its command is built for that folder and run
// through RunOnASmallDisk, and both output streams are compared whole: standard output with what
// KeptAsItWas gives for the same condition and target, standard error with a single message naming
// that target. A new writer needs only a new row.
struct Writer {
    const char* name;
    const char* target;  // the file it writes in the folder, present beforehand
    // A plain function pointer, so the lambdas of the table can capture nothing; the folder is
    // handed in because it is known only inside the loop.
    std::vector<std::string> (*command)(const fs::path& folder);
    bool qdx = true;  // messages start "qdx: "
};

std::vector<std::string> Export(const char* format, const fs::path& out)
{
    return {QDX_PROGRAM, "export", SamplePath("Vendas.KLV"), "--format", format, "--pages", "1-1", "-o", out.string()};
}

const Writer kWriters[] = {
    {"rtf", "report.rtf", [](const fs::path& f) { return Export("rtf", f / "report.rtf"); }},
    {"epson", "report.prn", [](const fs::path& f) { return Export("epson", f / "report.prn"); }},
    {"ibm", "report.prn", [](const fs::path& f) { return Export("ibm", f / "report.prn"); }},
    {"txt", "report.txt", [](const fs::path& f) { return Export("txt", f / "report.txt"); }},
    {"pdf", "report.pdf", [](const fs::path& f) { return Export("pdf", f / "report.pdf"); }},
    {"png", "page-1.png", [](const fs::path& f) { return Export("png", f / "page.png"); }},
    {"thumbnail", "thumb.png",
     [](const fs::path& f) {
         return std::vector<std::string>{QDX_PROGRAM, "thumbnail", SamplePath("Vendas.KLV"), (f / "thumb.png").string(),
                                         "128"};
     }},
    {"pack", "Pacote.KLV",
     [](const fs::path& f) {
         return std::vector<std::string>{QDX_PROGRAM, "pack", (f / "Pacote.KLV").string(), SamplePath("Vendas.qdx")};
     }},
    {"extract", "Vendas.qdx",
     [](const fs::path& f) {
         return std::vector<std::string>{QDX_PROGRAM, "extract", SamplePath("Vendas.KLV"), f.string()};
     }},
    // A host program saving the report document it made.
    {"document save", "Vendas.qdx",
     [](const fs::path& f) {
         return std::vector<std::string>{MAKE_VENDAS_PROGRAM, f.string()};
     },
     false},
};

class FullDiskTest : public CliTest {};

TEST_F(FullDiskTest, EveryWriterFailsAndKeepsThePreviousFile)
{
    for (const std::string condition : {"full", "read-only"}) {
        for (const Writer& w : kWriters) {
            SCOPED_TRACE(condition + " " + w.name);
            const fs::path folder = Dir() / (condition + "-" + w.name);
            fs::create_directory(folder);
            const ChildResult r = RunOnASmallDisk(condition, folder, w.target, w.command(folder), env);
            ASSERT_NE(kNoSmallDisk, r.status) << "a tmpfs could not be mounted in a mount namespace";
            EXPECT_EQ(KeptAsItWas(condition, w.target), r.out);
            const std::string verb = condition == "full" ? "write" : "create";
            const std::string reason = condition == "full" ? "No space left on device" : "Read-only file system";
            // qdx names the file first; the host program's message is the writer's own.
            const std::string file = (folder / w.target).string();
            EXPECT_EQ(w.qdx ? "qdx: " + file + ": " + reason + "\n"
                            : "Cannot " + verb + " file " + file + ": " + reason + "\n",
                      r.err);
        }
    }
}

}  // namespace
}  // namespace qdx::testing
