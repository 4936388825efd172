// One input of each fuzz target, shared by the libFuzzer entries and the regression tests.
#pragma once

#include <string_view>

namespace qdx::fuzz {

class Viewer;

enum class Outcome {
    Skipped,   // input too large
    Rejected,  // the system refused it (or a part of it) with one of its own exceptions
    Accepted,  // read, extracted or loaded without an exception
};

struct Result {
    Outcome outcome = Outcome::Skipped;
    int pagesShown = 0;          // pages replayed without an exception
    long long drawingCalls = 0;  // text, line, rectangle, bitmap and fill calls on the canvas
    int entriesRead = 0;         // entries extracted into a memory stream without an exception
    int rtfPages = 0;            // pages of the RTF export, when it completed
    bool rawPrintout = false;    // the raw dot-matrix printout completed
    int gridPages = 0;           // pages printed on the character grid, when the print completed
};

// One input of each target. Expected exceptions of the system (qdx::Exception and its
// subtypes) are caught; anything else propagates. Each cleans its scratch files and then runs
// Scratch::CheckClean. The document and load targets use the process's one viewer
// (Viewer::Shared), brought back to its first state for every input.
Result RunDocument(std::string_view bytes);
// The same on a viewer of the caller's.
Result RunDocument(std::string_view bytes, Viewer& viewer);
Result RunArchive(std::string_view bytes);
Result RunLoadArchive(std::string_view bytes);

// The fixed password the load target types.
inline constexpr const char* kTypedPassword = "senha";
// The name the load target gives its archive file (the password entry is named after it).
inline constexpr const char* kArchiveFileName = "Report.KLV";

}  // namespace qdx::fuzz
