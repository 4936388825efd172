// One input of fuzz_document: the bytes as a report document, loaded the viewer's way and
// every page replayed onto the recording canvas, at the zoom and on the printer the document's
// header asks for (see DocumentOptions).
#include "fuzz/Inputs.h"
#include "fuzz/Scratch.h"
#include "fuzz/Viewer.h"

#include "platform/Errors.h"

namespace qdx::fuzz {

Result RunDocument(std::string_view bytes)
{
    Result result;
    if (bytes.size() > kMaxInput) return result;
    Scratch& scratch = Scratch::Get();
    const std::string folder = scratch.FreshFolder("doc");
    const std::string file = folder + "report.qdx";
    Scratch::WriteFile(file, bytes);

    result.outcome = Outcome::Accepted;
    {
        Viewer viewer(DocumentOptions(bytes));
        try {
            viewer.StartJob();
            viewer.Plug().LoadDocument(file);
        } catch (const Exception&) {
            result.outcome = Outcome::Rejected;
        }
        viewer.ReplayAllPages(result.pagesShown, result.drawingCalls);
    }
    Scratch::Remove(folder);
    scratch.CheckClean("fuzz_document");
    return result;
}

}  // namespace qdx::fuzz
