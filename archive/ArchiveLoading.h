// The archive side of loading a report archive: every entry is extracted into a directory and
// the report document among them is named.
#pragma once

#include <string>

namespace qdx {

// Opens archiveFile, extracts every entry into destDir (a fresh private directory made by the
// caller) and returns the full UTF-8 name of the report document there: the first entry, in
// registry order, whose name ends in ".qdx" in any letter case, or else the archive's own file
// name. The reader's errors propagate; the current directory is left alone.
std::string ExtractReportArchive(const std::string& archiveFile, const std::string& destDir);

}  // namespace qdx
