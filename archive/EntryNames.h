// Names inside an archive and their way to the file system. Entry names come from outside, so
// only a plain file name (no directory part, not "." or "..") is ever written to disk.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace qdx {

// A code page 1252 entry name that may become a file in the destination: not empty, not "." or
// "..", without '/', '\' or NUL.
bool IsSafeEntryName(std::string_view name);

// A record's FilePath (code page 1252, '\' or '/' between directories) as a UTF-8 path relative
// to the destination, with '/' between its parts and no empty or "." parts. Empty when the path
// could lead out of the destination (a ".." part) or holds a NUL.
std::optional<std::string> SafeRelativePath(std::string_view filePath);

// The part of a path after its last '/'.
std::string FileNamePart(const std::string& path);

// ".ext" of a name: from its last '.' on; empty without one.
std::string_view FileExtension(std::string_view name);

// Equality ignoring the case of the letters A to Z.
bool SameTextAscii(std::string_view a, std::string_view b);

}  // namespace qdx
