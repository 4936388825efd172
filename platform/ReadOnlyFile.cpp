/*
 * Serves a file's bytes from a mapping, or from a string when there is nothing to map. The
 * constructors that hold a descriptor let fstat decide: a regular file with a size is mapped by
 * View and read with pread, anything else is drained into contents_ by the first View. regular_
 * also picks the source for ReadAt, so a pipe needs View before ReadAt finds any bytes.
 */
#include "platform/ReadOnlyFile.h"

#include "platform/Errors.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>
#include <algorithm>
#include <cerrno>
#include <cstring>

namespace qdx {

ReadOnlyFile::ReadOnlyFile(const std::string& name) : name_(name)
{
    struct stat st {};
    if (::stat(name.c_str(), &st) != 0) throw EInOutError("Cannot open file " + name + ": " + std::strerror(errno));
    // A directory opens read-only without error and would fail only at the first read, so it is
    // turned away here.
    if (S_ISDIR(st.st_mode)) throw EInOutError("Cannot open file " + name + ": it is a directory");
    fd_ = ::open(name.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd_ < 0) throw EInOutError("Cannot open file " + name + ": " + std::strerror(errno));
    // What was opened counts, not what the name showed a moment before.
    if (::fstat(fd_, &st) == 0 && S_ISREG(st.st_mode) && st.st_size > 0) {
        // A size of 0 leaves this false: mmap refuses an empty length, and a file that reports 0
        // may still yield bytes to read.
        regular_ = true;
        size_ = static_cast<std::uint64_t>(st.st_size);
    }
}

ReadOnlyFile::ReadOnlyFile(std::string name, int fd) : name_(std::move(name)), fd_(fd)
{
    if (fd_ < 0) throw EInOutError("Cannot open file " + name_ + ": " + std::strerror(EBADF));
    struct stat st {};
    if (::fstat(fd_, &st) == 0 && S_ISREG(st.st_mode) && st.st_size > 0) {
        regular_ = true;
        size_ = static_cast<std::uint64_t>(st.st_size);
    }
    ::lseek(fd_, 0, SEEK_SET);
}

// viewed_ starts true, so View goes straight to contents_ and never reads from fd_, which stays
// -1.
ReadOnlyFile::ReadOnlyFile(std::string name, std::string bytes)
    : name_(std::move(name)), viewed_(true), contents_(std::move(bytes))
{
}

ReadOnlyFile::~ReadOnlyFile()
{
    ReleaseView();
    if (fd_ >= 0) ::close(fd_);
}

std::string_view ReadOnlyFile::View()
{
    if (map_) return {static_cast<const char*>(map_), static_cast<std::size_t>(size_)};
    if (regular_ && !viewed_) {
        void* p = ::mmap(nullptr, static_cast<std::size_t>(size_), PROT_READ, MAP_PRIVATE, fd_, 0);
        if (p != MAP_FAILED) {
            ::madvise(p, static_cast<std::size_t>(size_), MADV_SEQUENTIAL);
            map_ = p;
            viewed_ = true;
            return {static_cast<const char*>(map_), static_cast<std::size_t>(size_)};
        }
        // This also moves ReadAt over to contents_. The failed mmap left the file position at the
        // start, so the loop below gets every byte.
        regular_ = false;  // read it instead
    }
    if (!viewed_) {
        char buffer[1 << 16];
        for (;;) {
            const ssize_t got = ::read(fd_, buffer, sizeof buffer);
            if (got == 0) break;
            if (got < 0) {
                if (errno == EINTR) continue;
                throw EInOutError(std::strerror(errno));
            }
            contents_.append(buffer, static_cast<std::size_t>(got));
        }
        viewed_ = true;
    }
    return contents_;
}

void ReadOnlyFile::Passed(std::uint64_t from, std::uint64_t to) const
{
    if (!map_) return;
    // Whole pages only: the pages at either end may still be read.
    const auto page = static_cast<std::uint64_t>(::sysconf(_SC_PAGESIZE));
    // from rounds up, to rounds down. With 4096-byte pages, 5000 to 13000 gives 8192 to 12288, one
    // page; 5000 to 8000 gives 8192 and 4096, so nothing is dropped.
    const std::uint64_t first = (from + page - 1) / page * page, last = std::min(to, size_) / page * page;
    if (first < last)
        ::madvise(static_cast<char*>(map_) + first, static_cast<std::size_t>(last - first), MADV_DONTNEED);
}

void ReadOnlyFile::ReleaseView()
{
    if (!map_) return;
    ::munmap(map_, static_cast<std::size_t>(size_));
    map_ = nullptr;
}

bool ReadOnlyFile::ReadAt(std::uint64_t offset, std::size_t n, char* out) const
{
    if (!regular_) {
        // Subtracting after the first test avoids a sum that could wrap: of 10 bytes, offset 8
        // leaves 2, so n = 3 fails.
        if (offset > contents_.size() || n > contents_.size() - offset) return false;
        std::memcpy(out, contents_.data() + offset, n);
        return true;
    }
    while (n > 0) {
        const ssize_t got = ::pread(fd_, out, n, static_cast<off_t>(offset));
        if (got < 0 && errno == EINTR) continue;
        // 0 means the file now ends before the range does; out may already be partly filled.
        if (got <= 0) return false;
        out += got;
        offset += static_cast<std::uint64_t>(got);
        n -= static_cast<std::size_t>(got);
    }
    return true;
}

}  // namespace qdx
