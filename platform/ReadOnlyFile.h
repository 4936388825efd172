// A file read once from end to end and later at offsets: mapped into memory for the pass where
// the system can, read into memory where it cannot (pipes, files that report no size).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace qdx {

class ReadOnlyFile {
public:
    // Opens name for reading. Raises EInOutError "Cannot open file NAME: REASON" (a directory's
    // reason is "it is a directory").
    explicit ReadOnlyFile(const std::string& name);
    // Takes over fd, a descriptor opened for reading, read from its start as the file name is.
    ReadOnlyFile(std::string name, int fd);
    // A file whose bytes are already in memory: read as a file of that name would be, with no
    // call to the system.
    ReadOnlyFile(std::string name, std::string bytes);
    ~ReadOnlyFile();
    ReadOnlyFile(const ReadOnlyFile&) = delete;
    ReadOnlyFile& operator=(const ReadOnlyFile&) = delete;

    // Every byte of the file, valid until ReleaseView. Raises EInOutError carrying only the
    // system's reason when the file cannot be read.
    std::string_view View();
    // The view's bytes in [from, to) will not be read again: their pages may leave memory, so a
    // pass over a long file keeps only what it is reading resident. Threads of one pass may call
    // it at once.
    void Passed(std::uint64_t from, std::uint64_t to) const;
    // Gives the mapped view back, so its pages leave the process's memory; ReadAt still works.
    void ReleaseView();
    // Reads n bytes at offset into out; false when the file no longer holds them.
    bool ReadAt(std::uint64_t offset, std::size_t n, char* out) const;

    const std::string& Name() const { return name_; }

private:
    std::string name_;
    int fd_ = -1;
    bool regular_ = false;
    std::uint64_t size_ = 0;
    void* map_ = nullptr;
    bool viewed_ = false;
    std::string contents_;  // the bytes of a file that is not mapped
};

}  // namespace qdx
