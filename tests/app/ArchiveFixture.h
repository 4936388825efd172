// Report archives for the viewer's tests, written with the archive writer.
#pragma once

#include <string>
#include <utility>
#include <vector>

namespace qdx::testing {

// (entry name, content), names in code page 1252.
using ArchiveEntries = std::vector<std::pair<std::string, std::string>>;

// Writes an archive of these entries, deflated, with a packed registry.
void WriteArchive(const std::string& archiveFile, const ArchiveEntries& entries);

}  // namespace qdx::testing
