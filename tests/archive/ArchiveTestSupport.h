// Helpers for the archive tests: scratch directories, file contents, progress recording and
// small edits of archive bytes.
#pragma once

#include "archive/ArchiveFormat.h"
#include "archive/ZLIBArchive.h"

#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace qdx::testing {

// A fixture archive made by make_fixtures.py.
std::string Fixture(const std::string& name);

// A fresh directory in the private temporary directory, removed with everything in it.
class ScratchDir {
public:
    ScratchDir();
    ~ScratchDir();
    ScratchDir(const ScratchDir&) = delete;
    ScratchDir& operator=(const ScratchDir&) = delete;
    // The directory, ending with '/'.
    const std::string& Path() const { return path_; }
    std::string operator/(const std::string& name) const { return path_ + name; }

private:
    std::string path_;
};

std::string ReadBytes(const std::string& fileName);
void WriteBytes(const std::string& fileName, const std::string& bytes);
bool Exists(const std::string& path);
// Names in a directory, sorted; "." and ".." left out.
std::vector<std::string> DirNames(const std::string& dir);
std::uint32_t Crc32(const std::string& bytes);
// Report-like text of the given length.
std::string SampleText(std::size_t size, unsigned seed = 1);

using ProgressLog = std::vector<std::pair<std::string, int>>;
void RecordProgress(TZLBArchive& archive, ProgressLog& log);

// Sets the trailer's ArchiveCrc to the CRC of the bytes before it.
void RefreshArchiveCrc(std::string& archiveBytes);
TZLBTrailer ReadTrailer(const std::string& archiveBytes);
void WriteTrailer(std::string& archiveBytes, const TZLBTrailer& trailer);
// Edits record index of a raw registry, then refreshes the archive CRC.
void EditRawRecord(std::string& archiveBytes, int index, const std::function<void(TZLBFileEntry&)>& edit);

// Number of file descriptors this process holds.
int OpenDescriptorCount();

}  // namespace qdx::testing
