// The viewer's use of the archive reader for the password check: taking out an archive's
// password entry.
#pragma once

#include <string>

namespace qdx {

// Extracts the password entry of archiveFile (the first entry named like the archive's file
// followed by ".passwd", letters A to Z in any case) into a fresh private folder. False when
// the archive has none; then nothing is created. On true, dir is the folder (ending with '/')
// and file the extracted entry inside it; the caller removes the folder. The reader's errors
// propagate (EInOutError when the entry could not be written), and a folder made for them is
// removed first.
bool ExtractPasswordEntryFile(const std::string& archiveFile, std::string& dir, std::string& file);

}  // namespace qdx
