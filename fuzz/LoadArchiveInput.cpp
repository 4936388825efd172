// One input of fuzz_load_archive: the bytes as a report file opened through the session's open
// sequence, as the viewer opens one — the file opened once (told apart by content, an archive's
// password entry read and matched against a fixed typed password), then the job with its
// placeholder item and Load (an archive's document inflated or extracted into a fresh private
// folder and loaded, or the document loaded) — then every page replayed and the report exported
// (as RunDocument does). The load runs even when the password does not match, so that the
// fuzzer reaches it. The session opens files by name: the input is written to the scratch tree
// first.
#include "fuzz/Inputs.h"
#include "fuzz/Scratch.h"
#include "fuzz/Viewer.h"

#include "platform/Errors.h"
#include "session/ReportSession.h"

#include <optional>

namespace qdx::fuzz {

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
    Viewer& viewer = Viewer::Shared();
    std::unique_ptr<OpenedReport> opened;
    try {
        opened = std::make_unique<OpenedReport>(file);
        if (!opened->Authenticate(kTypedPassword)) outcome = Outcome::Rejected;
    } catch (const Exception&) {
        outcome = Outcome::Rejected;
        opened.reset();
    }
    if (opened) {
        try {
            viewer.StartJob();
            viewer.Load(*opened);
        } catch (const Exception&) {
            outcome = Outcome::Rejected;
        }
    }
    const bool loadTried = opened != nullptr;
    opened.reset();
    if (loadTried) {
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
