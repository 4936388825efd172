/*
 * Turns pairs of name and content into one archive file, adding them in the order given.
 */
#include "tests/app/ArchiveFixture.h"

#include "archive/ArchiveWriter.h"

namespace qdx::testing {

void WriteArchive(const std::string& archiveFile, const ArchiveEntries& entries)
{
    TZLBArchiveWriter writer;
    for (const auto& [name, data] : entries) writer.AddData(name, data);
    writer.Write(archiveFile);
}

}  // namespace qdx::testing
