/*
 * Checks, splits and compares names purely as strings, without looking at the file system. Entry
 * names and paths are judged as code page 1252 bytes, before any conversion to UTF-8.
 */
#include "archive/EntryNames.h"

#include "platform/Cp1252.h"

namespace qdx {

bool IsSafeEntryName(std::string_view name)
{
    if (name.empty() || name == "." || name == "..") return false;
    // The explicit length 3 keeps the NUL in the searched set; a plain literal would end before
    // it.
    return name.find_first_of(std::string_view("/\\\0", 3)) == std::string_view::npos;
}

std::optional<std::string> SafeRelativePath(std::string_view filePath)
{
    if (filePath.find('\0') != std::string_view::npos) return std::nullopt;
    std::string result;
    std::size_t start = 0;
    // Leading and doubled separators give empty parts, which are dropped: "\a\.\b/" becomes "a/b".
    // An empty path gives an empty string, not nullopt.
    while (start <= filePath.size()) {
        std::size_t end = filePath.find_first_of("/\\", start);
        if (end == std::string_view::npos) end = filePath.size();
        const std::string_view part = filePath.substr(start, end - start);
        // Refused wherever it stands, even in "a/../b", which would stay inside.
        if (part == "..") return std::nullopt;
        if (!part.empty() && part != ".") {
            if (!result.empty()) result += '/';
            result += Cp1252ToUtf8(part);
        }
        start = end + 1;
    }
    return result;
}

std::string FileNamePart(const std::string& path)
{
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// The result points into name and must not outlive its characters.
std::string_view FileExtension(std::string_view name)
{
    const std::size_t dot = name.rfind('.');
    return dot == std::string_view::npos ? std::string_view() : name.substr(dot);
}

bool SameTextAscii(std::string_view a, std::string_view b)
{
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        char x = a[i], y = b[i];
        if (x >= 'a' && x <= 'z') x = static_cast<char>(x - 'a' + 'A');
        if (y >= 'a' && y <= 'z') y = static_cast<char>(y - 'a' + 'A');
        if (x != y) return false;
    }
    return true;
}

}  // namespace qdx
