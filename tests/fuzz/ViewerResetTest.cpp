// The document target keeps one viewer for the whole process. What a document draws, exports,
// prints and says must not depend on the documents the viewer showed before: otherwise a
// finding could not be reproduced from its input alone.
#include "FuzzTestSupport.h"
#include "fuzz/Viewer.h"

#include <gtest/gtest.h>

#include <unistd.h>
#include <algorithm>
#include <cstdlib>
#include <filesystem>

namespace qdx::fuzz::testing {
namespace {

// Everything an input's run can be seen by.
struct Seen {
    Result result;
    std::vector<std::string> canvas;
    std::vector<std::string> messages;
    std::vector<std::string> spooler;
    std::vector<std::string> printer;
    std::string rtf;
    std::string matrix;
};

// Runs documents and gathers what they put out, with the exported files in a temporary folder that
// lives as long as this object.
class Outputs {
public:
    Outputs()
    {
        // mkdtemp writes the final name over the X's, so this must be a writable array and not a
        // pointer to a literal.
        char pattern[] = "/tmp/qdxreset-XXXXXX";
        dir_ = ::mkdtemp(pattern);
    }
    ~Outputs()
    {
        std::error_code ec;
        std::filesystem::remove_all(dir_, ec);
    }

    Seen Run(Viewer& viewer, const std::string& bytes)
    {
        viewer.PageCanvas().recording = true;
        // New and reused viewers get the same two paths, so a path that turns up in a message or a
        // log cannot make them differ.
        viewer.rtfFile = dir_ + "/out.rtf";
        viewer.matrixFile = dir_ + "/out.prn";
        std::error_code ec;
        // A document that exports nothing would otherwise be credited with the file of the run
        // before it.
        std::filesystem::remove(viewer.rtfFile, ec);
        std::filesystem::remove(viewer.matrixFile, ec);
        Seen seen;
        seen.result = RunDocument(bytes, viewer);
        // The logs are taken whole and not cleared here, so entries that survive from an earlier
        // document show up as a difference. They are copied because a viewer may be gone before
        // the comparison.
        seen.canvas = viewer.PageCanvas().log;
        for (const auto& m : viewer.Dialogs().shown) seen.messages.push_back(m.kind + ": " + m.text);
        seen.spooler = viewer.Spooler().log;
        seen.printer = viewer.Spooler().printerLog;
        // A file that was not written leaves the string empty, so it compares equal to an empty
        // file.
        if (std::filesystem::exists(viewer.rtfFile)) seen.rtf = ReadFile(viewer.rtfFile);
        if (std::filesystem::exists(viewer.matrixFile)) seen.matrix = ReadFile(viewer.matrixFile);
        return seen;
    }

private:
    std::string dir_;
};

void ExpectSame(const Seen& fresh, const Seen& reused)
{
    EXPECT_EQ(reused.result.outcome, fresh.result.outcome);
    EXPECT_EQ(reused.result.pagesShown, fresh.result.pagesShown);
    EXPECT_EQ(reused.result.drawingCalls, fresh.result.drawingCalls);
    EXPECT_EQ(reused.result.rtfPages, fresh.result.rtfPages);
    EXPECT_EQ(reused.result.rawPrintout, fresh.result.rawPrintout);
    EXPECT_EQ(reused.result.gridPages, fresh.result.gridPages);
    EXPECT_EQ(reused.canvas, fresh.canvas);
    EXPECT_EQ(reused.messages, fresh.messages);
    EXPECT_EQ(reused.spooler, fresh.spooler);
    EXPECT_EQ(reused.printer, fresh.printer);
    EXPECT_EQ(reused.rtf, fresh.rtf);
    EXPECT_EQ(reused.matrix, fresh.matrix);
}

TEST(SharedViewer, EveryDocumentShowsAsOnANewViewerWhateverCameBefore)
{
    std::vector<std::string> inputs;
    for (const auto& f : FilesIn(std::string(QDX_FUZZ_CORPUS) + "/fuzz_document")) inputs.push_back(f);
    for (const auto& f : FilesIn(std::string(QDX_FUZZ_INPUTS) + "/fuzz_document")) inputs.push_back(f);
    ASSERT_GT(inputs.size(), 2u);

    Outputs outputs;
    std::vector<Seen> fresh;
    for (const auto& input : inputs) {
        // A viewer of its own for each input gives the reference; fresh[i] belongs to inputs[i].
        Viewer viewer;
        fresh.push_back(outputs.Run(viewer, ReadFile(input)));
    }
    // The inputs reach every output, or the comparison says little.
    auto reaching = [&](auto&& field) {
        // Counts the inputs whose chosen output is not empty.
        return std::count_if(fresh.begin(), fresh.end(), [&](const Seen& s) { return !field(s).empty(); });
    };
    EXPECT_GT(reaching([](const Seen& s) { return s.canvas; }), 0);
    EXPECT_GT(reaching([](const Seen& s) { return s.messages; }), 0);
    EXPECT_GT(reaching([](const Seen& s) { return s.printer; }), 0);
    EXPECT_GT(reaching([](const Seen& s) { return s.rtf; }), 0);
    EXPECT_GT(reaching([](const Seen& s) { return s.matrix; }), 0);

    // Each input after its neighbours in both directions and after itself.
    std::vector<std::size_t> order;
    // With three inputs the order becomes 0 1 2, 2 1 0, 0 0 1 1 2 2: twelve runs, four of each
    // input.
    for (std::size_t i = 0; i < inputs.size(); ++i) order.push_back(i);
    // The index is unsigned, so it is tested before it is lowered: the last pass has i = 0 and the
    // loop then ends.
    for (std::size_t i = inputs.size(); i-- > 0;) order.push_back(i);
    for (std::size_t i = 0; i < inputs.size(); ++i) order.insert(order.end(), {i, i});
    // Declared outside the loop so that whatever state one document leaves behind is there for the
    // next.
    Viewer shared;
    for (const std::size_t i : order) {
        SCOPED_TRACE(inputs[i]);
        ExpectSame(fresh[i], outputs.Run(shared, ReadFile(inputs[i])));
    }
}

}  // namespace
}  // namespace qdx::fuzz::testing
