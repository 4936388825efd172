// One input of each fuzz target, shared by the libFuzzer entries and the regression tests.
#pragma once

#include <string_view>

namespace qdx::fuzz {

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
};

// One input of each target. Expected exceptions of the system (qdx::Exception and its
// subtypes) are caught; anything else propagates. Each cleans its scratch files and then runs
// Scratch::CheckClean.
Result RunDocument(std::string_view bytes);
Result RunArchive(std::string_view bytes);
Result RunLoadArchive(std::string_view bytes);

// The fixed password the load target types, and the key it deciphers with.
inline constexpr const char* kTypedPassword = "senha";
inline constexpr const char* kCipherKey = "MRT5813";
// The name the load target gives its archive file (the password entry is named after it).
inline constexpr const char* kArchiveFileName = "Report.KLV";

}  // namespace qdx::fuzz
