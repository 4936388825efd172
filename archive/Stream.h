// Byte streams the archive reader reads from and writes to: a file (unbuffered, so every
// failure shows at the call that caused it) and a growable block of memory.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace qdx {

class TStream {
public:
    virtual ~TStream() = default;
    // Up to size bytes from the current position; fewer only at the end. Raises EInOutError.
    virtual std::size_t Read(void* buffer, std::size_t size) = 0;
    // All size bytes at the current position; raises EInOutError when they cannot be written.
    virtual void Write(const void* buffer, std::size_t size) = 0;
    // Moves to an absolute position; raises EInOutError when that is impossible.
    virtual void Seek(std::int64_t position) = 0;
    virtual std::int64_t Position() const = 0;
    virtual std::int64_t Size() const = 0;
};

class TFileStream : public TStream {
public:
    enum class Mode {
        OpenRead,       // existing file, read only
        OpenReadWrite,  // existing file, read and write
        OpenWrite,      // existing file, write only
        Create,         // created or truncated, read and write; a symbolic link, a hard link
                        // and anything but a regular file are refused
    };

    // Raises EInOutError "Cannot open file <name>: <reason>" (or "Cannot create file ...").
    TFileStream(const std::string& fileName, Mode mode);
    ~TFileStream() override;
    TFileStream(const TFileStream&) = delete;
    TFileStream& operator=(const TFileStream&) = delete;

    std::size_t Read(void* buffer, std::size_t size) override;
    void Write(const void* buffer, std::size_t size) override;
    void Seek(std::int64_t position) override;
    std::int64_t Position() const override;
    std::int64_t Size() const override;

    // Takes over an open descriptor (read and write), named fileName in messages.
    TFileStream(int fd, const std::string& fileName) : fileName_(fileName), fd_(fd) {}

    const std::string& FileName() const { return fileName_; }
    // The open descriptor; -1 once closed.
    int Handle() const { return fd_; }
    // The descriptor, no longer closed by the stream.
    int Release()
    {
        const int fd = fd_;
        fd_ = -1;
        return fd;
    }
    // Closes the file; raises EInOutError when the system reports a failure.
    void Close();

private:
    std::string fileName_;
    int fd_ = -1;
};

class TMemoryStream : public TStream {
public:
    TMemoryStream() = default;
    explicit TMemoryStream(std::string bytes) : bytes_(std::move(bytes)) {}

    std::size_t Read(void* buffer, std::size_t size) override;
    void Write(const void* buffer, std::size_t size) override;
    void Seek(std::int64_t position) override;
    std::int64_t Position() const override { return static_cast<std::int64_t>(position_); }
    std::int64_t Size() const override { return static_cast<std::int64_t>(bytes_.size()); }

    const std::string& Bytes() const { return bytes_; }

private:
    std::string bytes_;
    std::size_t position_ = 0;
};

// Reads bytes that the caller keeps alive while the stream lives; refuses to be written.
class TBytesStream : public TStream {
public:
    explicit TBytesStream(std::string_view bytes) : bytes_(bytes) {}

    std::size_t Read(void* buffer, std::size_t size) override;
    void Write(const void* buffer, std::size_t size) override;
    void Seek(std::int64_t position) override;
    std::int64_t Position() const override { return static_cast<std::int64_t>(position_); }
    std::int64_t Size() const override { return static_cast<std::int64_t>(bytes_.size()); }

private:
    std::string_view bytes_;
    std::size_t position_ = 0;
};

}  // namespace qdx
