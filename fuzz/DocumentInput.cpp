// One input of fuzz_document: the bytes as a report document, handed to the process's viewer
// from memory and loaded the viewer's way, at the zoom and on the printer the document's
// header asks for (see DocumentOptions); then every page replayed onto the preview's canvas,
// and the report exported as RTF, as a raw dot-matrix printout and printed on the character
// grid.
#include "fuzz/Inputs.h"
#include "fuzz/Scratch.h"
#include "fuzz/Viewer.h"

#include "platform/Errors.h"

namespace qdx::fuzz {

Result RunDocument(std::string_view bytes) { return RunDocument(bytes, Viewer::Shared()); }

Result RunDocument(std::string_view bytes, Viewer& viewer)
{
    Result result;
    if (bytes.size() > kMaxInput) return result;
    Scratch& scratch = Scratch::Get();
    scratch.StartInput();

    result.outcome = Outcome::Accepted;
    try {
        viewer.StartJob(DocumentOptions(bytes));
        viewer.Plug().LoadDocumentBytes("report.qdx", std::string(bytes));
    } catch (const Exception&) {
        result.outcome = Outcome::Rejected;
    }
    if (viewer.ReportLoaded()) {
        viewer.ReplayAllPages(result.pagesShown, result.drawingCalls);
        viewer.ReplayOntoExports(result);
    }
    scratch.CheckClean("fuzz_document", viewer.FinishInput());
    return result;
}

}  // namespace qdx::fuzz
