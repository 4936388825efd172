// One input of fuzz_load_archive: the bytes as a report file opened the viewer's way — the test
// that tells an archive from a document, the password entry taken out and matched against a
// fixed typed password, then the job with its placeholder item, LoadArchive (every entry
// extracted into a fresh private folder, the report document among them loaded) or
// LoadDocument, every page replayed and the report exported (as RunDocument does). The load
// runs even when the password does not match, so that the fuzzer reaches it.
#include "fuzz/Inputs.h"
#include "fuzz/Scratch.h"
#include "fuzz/Viewer.h"

#include "session/Criptografia.h"
#include "session/ReportArchive.h"
#include "session/ReportOpening.h"
#include "platform/Errors.h"

#include <filesystem>
#include <fstream>
#include <sstream>

namespace qdx::fuzz {

namespace {

// Bytes of a password file the target reads into memory at most.
constexpr std::uintmax_t kMaxPasswordFile = 16u << 20;

void MatchPassword(const std::string& archiveFile)
{
    std::string dir, file;
    if (!ExtractPasswordEntryFile(archiveFile, dir, file)) return;
    std::error_code ec;
    const std::uintmax_t size = std::filesystem::file_size(file, ec);
    if (!ec && size <= kMaxPasswordFile) {
        std::ifstream in(file, std::ios::binary);
        std::ostringstream content;
        content << in.rdbuf();
        PasswordMatches(content.str(), kTypedPassword, kCipherKey);
    }
    Scratch::Remove(dir);
}

}  // namespace

Result RunLoadArchive(std::string_view input)
{
    Result result;
    if (input.size() > kMaxInput) return result;
    std::string bytes(input);
    RefreshArchiveCrc(bytes);

    Scratch& scratch = Scratch::Get();
    const std::string folder = scratch.FreshFolder("load");
    const std::string file = folder + kArchiveFileName;
    Scratch::WriteFile(file, bytes);

    Outcome& outcome = result.outcome;
    outcome = Outcome::Accepted;
    ReportFileCheck check;
    try {
        check = CheckReportFile(file);
    } catch (const Exception&) {
        outcome = Outcome::Rejected;
    }
    if (!check.ok) {
        outcome = Outcome::Rejected;
    } else {
        if (!check.isPlainDocument) {
            try {
                MatchPassword(file);
            } catch (const Exception&) {
                outcome = Outcome::Rejected;
            }
        }
        Viewer& viewer = Viewer::Shared();
        try {
            viewer.StartJob();
            if (check.isPlainDocument)
                viewer.Plug().LoadDocument(file);
            else
                viewer.LoadArchive(file);
        } catch (const Exception&) {
            outcome = Outcome::Rejected;
        }
        scratch.CheckConfined("fuzz_load_archive", {folder, file}, {});
        if (viewer.ReportLoaded()) {
            viewer.ReplayAllPages(result.pagesShown, result.drawingCalls);
            viewer.ReplayOntoExports(result);
        }
        viewer.StopJob();
    }
    Scratch::Remove(folder);
    scratch.CheckClean("fuzz_load_archive");
    return result;
}

}  // namespace qdx::fuzz
