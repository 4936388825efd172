// A small disk for one command: a tmpfs mounted on a folder in a mount namespace of the
// command's own, holding a previous file, then filled or made read-only.
#pragma once

#include "tests/cli/ChildProcess.h"

#include <filesystem>
#include <string>
#include <vector>

namespace qdx::testing {

// The status RunOnASmallDisk returns when no tmpfs may be mounted here.
constexpr int kNoSmallDisk = 97;

// Mounts a 256 KiB tmpfs on folder, writes "previous" into folder/previous, then fills the disk
// ("full") or remounts it read-only ("read-only"), runs command (program first) there and
// reports on standard output "status N", the previous file's content on a line, and the
// folder's names (ls -A). Standard error is the command's.
ChildResult RunOnASmallDisk(const std::string& condition, const std::filesystem::path& folder,
                            const std::string& previous, const std::vector<std::string>& command,
                            const Environment& env);

// What RunOnASmallDisk reports for a command that failed with status 1 and left the folder as
// it was: the previous file and, on a full disk, the filler.
std::string KeptAsItWas(const std::string& condition, const std::string& previous);

}  // namespace qdx::testing
