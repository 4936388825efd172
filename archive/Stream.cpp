#include "archive/Stream.h"

#include "platform/Errors.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <algorithm>
#include <cerrno>
#include <cstring>

namespace qdx {

namespace {

// Reads errno, so it has to run before another system call can overwrite it.
std::string Reason() { return std::strerror(errno); }

// For Create, O_NOFOLLOW makes the open fail on a symbolic link, and O_NONBLOCK keeps it from
// waiting on a special file before the constructor can examine it.
int OpenFlags(TFileStream::Mode mode)
{
    switch (mode) {
    case TFileStream::Mode::OpenRead: return O_RDONLY;
    case TFileStream::Mode::OpenReadWrite: return O_RDWR;
    case TFileStream::Mode::OpenWrite: return O_WRONLY;
    // Truncated only once the file is known to be the target's alone (see the constructor).
    case TFileStream::Mode::Create: return O_RDWR | O_CREAT | O_NOFOLLOW | O_NONBLOCK;
    }
    return O_RDONLY;
}

}  // namespace

TFileStream::TFileStream(const std::string& fileName, Mode mode) : fileName_(fileName)
{
    do {
        fd_ = ::open(fileName.c_str(), OpenFlags(mode) | O_CLOEXEC, 0666);
    } while (fd_ < 0 && errno == EINTR);
    if (fd_ < 0) {
        const char* verb = mode == Mode::Create ? "Cannot create file " : "Cannot open file ";
        const std::string reason = Reason();
        throw EInOutError(verb + fileName + ": " + reason, fileName, reason);
    }
    if (mode != Mode::Create) return;
    // Writing through a second name of a file, or into a FIFO or a device, would change what
    // is not the target: refused like a symbolic link.
    struct stat st {};
    const char* refusal = nullptr;
    if (::fstat(fd_, &st) != 0)
        refusal = std::strerror(errno);
    else if (!S_ISREG(st.st_mode))
        refusal = "not a regular file";
    else if (st.st_nlink > 1)
        refusal = "the file has other hard links";
    else if (::ftruncate(fd_, 0) != 0)
        refusal = std::strerror(errno);
    if (refusal) {
        ::close(fd_);
        fd_ = -1;
        throw EInOutError("Cannot create file " + fileName + ": " + refusal, fileName, refusal);
    }
    ::fcntl(fd_, F_SETFL, ::fcntl(fd_, F_GETFL) & ~O_NONBLOCK);
}

TFileStream::~TFileStream()
{
    // A failure of close is lost here; a writer that needs to know of it calls Close first.
    if (fd_ >= 0) ::close(fd_);
}

void TFileStream::Close()
{
    if (fd_ < 0) return;
    const int fd = fd_;
    // Cleared before the close, so that the destructor cannot close the same number again when
    // this throws.
    fd_ = -1;
    if (::close(fd) != 0 && errno != EINTR) throw EInOutError("Cannot write file " + fileName_ + ": " + Reason());
}

std::size_t TFileStream::Read(void* buffer, std::size_t size)
{
    if (fd_ < 0) throw EInOutError("File " + fileName_ + " is not open");
    auto* p = static_cast<char*>(buffer);
    std::size_t done = 0;
    // One read may return less than asked, for example 4096 of 10000 bytes, so the loop goes on
    // until size bytes or the end.
    while (done < size) {
        const ssize_t n = ::read(fd_, p + done, size - done);
        if (n < 0) {
            if (errno == EINTR) continue;
            throw EInOutError("Cannot read file " + fileName_ + ": " + Reason());
        }
        if (n == 0) break;
        done += static_cast<std::size_t>(n);
    }
    return done;
}

void TFileStream::Write(const void* buffer, std::size_t size)
{
    if (fd_ < 0) throw EInOutError("File " + fileName_ + " is not open");
    const auto* p = static_cast<const char*>(buffer);
    while (size > 0) {
        const ssize_t n = ::write(fd_, p, size);
        if (n < 0) {
            if (errno == EINTR) continue;
            throw EInOutError("Cannot write file " + fileName_ + ": " + Reason());
        }
        // Without this, a write that makes no progress would loop forever.
        if (n == 0) throw EInOutError("Cannot write file " + fileName_);
        p += n;
        size -= static_cast<std::size_t>(n);
    }
}

void TFileStream::Seek(std::int64_t position)
{
    if (fd_ < 0) throw EInOutError("File " + fileName_ + " is not open");
    if (position < 0 || ::lseek(fd_, static_cast<off_t>(position), SEEK_SET) < 0)
        throw EInOutError("Cannot seek in file " + fileName_);
}

std::int64_t TFileStream::Position() const
{
    if (fd_ < 0) return 0;
    // Gives 0 also for a descriptor that cannot seek, such as a pipe.
    const off_t at = ::lseek(fd_, 0, SEEK_CUR);
    return at < 0 ? 0 : static_cast<std::int64_t>(at);
}

std::int64_t TFileStream::Size() const
{
    struct stat st {};
    if (fd_ < 0 || ::fstat(fd_, &st) != 0) return 0;
    return static_cast<std::int64_t>(st.st_size);
}

std::size_t TMemoryStream::Read(void* buffer, std::size_t size)
{
    // Also keeps the subtraction below from wrapping when the position lies past the end.
    if (position_ >= bytes_.size()) return 0;
    const std::size_t n = std::min(size, bytes_.size() - position_);
    std::memcpy(buffer, bytes_.data() + position_, n);
    position_ += n;
    return n;
}

void TMemoryStream::Write(const void* buffer, std::size_t size)
{
    // A gap left by Seek is filled with zero bytes: 3 bytes and position 5 become 5 bytes before
    // the data is added.
    if (position_ > bytes_.size()) bytes_.resize(position_, '\0');
    // Old bytes are overwritten and the rest appended: with 6 bytes, position 4 and size 5, 2 are
    // replaced and the length becomes 9.
    const std::size_t overlap = std::min(size, bytes_.size() - position_);
    bytes_.replace(position_, overlap, static_cast<const char*>(buffer), size);
    position_ += size;
}

void TMemoryStream::Seek(std::int64_t position)
{
    if (position < 0) throw EInOutError("Cannot seek to a negative position");
    position_ = static_cast<std::size_t>(position);
}

std::size_t TBytesStream::Read(void* buffer, std::size_t size)
{
    if (position_ >= bytes_.size()) return 0;
    const std::size_t n = std::min(size, bytes_.size() - position_);
    std::memcpy(buffer, bytes_.data() + position_, n);
    position_ += n;
    return n;
}

void TBytesStream::Write(const void*, std::size_t) { throw EInOutError("The stream is read-only"); }

void TBytesStream::Seek(std::int64_t position)
{
    // Only negative positions are refused; the conversion to an unsigned type would turn them into
    // huge ones.
    if (position < 0) throw EInOutError("Cannot seek to a negative position");
    position_ = static_cast<std::size_t>(position);
}

}  // namespace qdx
