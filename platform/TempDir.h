// The private per-user temporary directory and unique names inside it.
#pragma once

#include <string>

namespace qdx {

// "$TMPDIR/qdxrel-<uid>/" (default /tmp), created with mode 0700 on first use; refused with
// EInOutError when it is a symbolic link, not a directory, or owned by another user.
// Always ends with '/'.
std::string PrivateTempDir();

// A new empty file "<dir><prefix>XXXXXX" created with mode 0600; returns its full name.
// Raises EInOutError when it cannot be created.
std::string MakeTempFile(const std::string& dir, const std::string& prefix);

// A new directory "<dir><prefix>XXXXXX" created with mode 0700; returns its name with a
// trailing '/'. Raises EInOutError when it cannot be created.
std::string MakeTempSubdir(const std::string& dir, const std::string& prefix);

// Writes a file atomically: the content goes to a temporary name beside the target, which is
// then renamed over it, so a failed write leaves any previous file as it was.
class AtomicFile {
public:
    explicit AtomicFile(std::string target);
    ~AtomicFile();  // discards the temporary file unless Commit ran
    AtomicFile(const AtomicFile&) = delete;
    AtomicFile& operator=(const AtomicFile&) = delete;

    // Appends bytes; raises EInOutError on failure.
    void Write(const void* data, std::size_t size);
    void Write(const std::string& bytes) { Write(bytes.data(), bytes.size()); }
    // Flushes, closes and renames into place; raises EInOutError on failure.
    void Commit();
    const std::string& Target() const { return target_; }
    bool IsOpen() const { return fd_ >= 0; }

private:
    std::string target_;
    std::string temp_;
    int fd_ = -1;
};

}  // namespace qdx
