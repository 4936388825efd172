// A cheap look at a file before the archive reader proves it whole: what its trailer says must
// fit the file. The CRC of every byte is only worth computing for a file that passes.
#pragma once

#include <string>

namespace qdx {

// False when TZLBArchive::OpenArchive can only fail on the file (or return false, for an empty
// name): it is not a regular file, cannot be opened, is shorter than a trailer, or its trailer
// puts the registry outside the file or makes it longer than the file could hold. True says
// nothing more than that OpenArchive has to decide.
bool MayBeArchive(const std::string& fileName);

class TStream;
// The same look at a file already opened (a regular file), for TZLBArchive::OpenArchiveStream.
bool MayBeArchive(TStream& file);

}  // namespace qdx
