// The password entry of a protected report archive: the entry named like the archive's own file
// followed by ".passwd".
#pragma once

#include <string>

namespace qdx {

class TZLBArchive;

// "<file name of archiveFileName>.passwd", in code page 1252.
std::string PasswordEntryName(const std::string& archiveFileName);

// Index of the first entry of the open archive whose name equals PasswordEntryName, ignoring
// the case of A to Z; when there is none, of the first entry whose name ends in ".passwd" (an
// archive renamed after it was packed). False when there is neither. Raises Exception when the
// entry is larger than kMaxPasswordEntryBytes, before anything of it is read.
bool FindPasswordEntry(const TZLBArchive& archive, const std::string& archiveFileName, int& index);

// Opens archiveFileName and reads its password entry's content into memory (no file is
// written). False when the archive has no password entry; the reader's errors propagate.
bool ReadPasswordEntry(const std::string& archiveFileName, std::string& content);
// The same from an archive already open, named by its ArchiveFile; it stays open.
bool ReadPasswordEntry(TZLBArchive& archive, std::string& content);

}  // namespace qdx
