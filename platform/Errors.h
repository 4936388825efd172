// Error types of the system. Messages are UTF-8 texts, shown to the user as they stand.
#pragma once

#include <stdexcept>
#include <string>
#include <utility>

namespace qdx {

// The general error: a message for the user.
class Exception : public std::runtime_error {
public:
    explicit Exception(const std::string& message) : std::runtime_error(message) {}
};

// A file could not be created, opened, read or written.
class EInOutError : public Exception {
public:
    explicit EInOutError(const std::string& message) : Exception(message) {}
    // The message says both; the file as named and the reason alone are kept for tools that put
    // the name first.
    EInOutError(const std::string& message, std::string file, std::string reason)
        : Exception(message), file_(std::move(file)), reason_(std::move(reason))
    {
    }
    const std::string& File() const { return file_; }
    const std::string& Reason() const { return reason_; }

private:
    std::string file_;
    std::string reason_;
};

// A text that had to be a number was not one.
class EConvertError : public Exception {
public:
    explicit EConvertError(const std::string& message) : Exception(message) {}
};

// A bound of our own choosing (platform/Limits.h) was passed; the message names the bound.
class ELimitExceeded : public Exception {
public:
    explicit ELimitExceeded(const std::string& message) : Exception(message) {}
};

// Silent abort: unwinds the caller's remaining code; nobody shows a message for it.
class EAbort : public Exception {
public:
    EAbort() : Exception("Operation aborted") {}
};

}  // namespace qdx
