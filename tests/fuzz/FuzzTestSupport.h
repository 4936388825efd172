// The fuzz targets by name, and the files their tests feed them.
#pragma once

#include "fuzz/Inputs.h"

#include <ostream>
#include <string>
#include <string_view>
#include <vector>

namespace qdx::fuzz::testing {

struct Target {
    const char* name;  // also the folder of its seeds and regression inputs
    Result (*run)(std::string_view bytes);
};

// gtest shows a target by its name.
inline void PrintTo(const Target& target, std::ostream* out) { *out << target.name; }

inline const Target kTargets[] = {
    {"fuzz_document", RunDocument},
    {"fuzz_archive", RunArchive},
    {"fuzz_load_archive", RunLoadArchive},
};

const Target& TargetNamed(const std::string& name);

// How an input ran in a child process of its own: a fault, an abort of the target's checks,
// an exception that is not the system's own or running out of memory (the child may use
// kChildMemoryMb) ends the child but not the test.
struct Isolated {
    bool finished = false;  // the target returned
    Result result;
    std::string failure;  // otherwise: what ended the child
};
inline constexpr long kChildMemoryMb = 512;
Isolated RunIsolated(const Target& target, const std::string& bytes);
std::string ReadFile(const std::string& path);
// Full names of the files in a folder, sorted; empty when it does not exist.
std::vector<std::string> FilesIn(const std::string& folder);

}  // namespace qdx::fuzz::testing
