// Error types of the system. Messages are UTF-8 texts, shown to the user as they stand.
#pragma once

#include <stdexcept>
#include <string>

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
