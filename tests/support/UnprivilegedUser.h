// Running a piece of a test as a user whom file permissions bind.
#pragma once

#include <functional>
#include <string>

namespace qdx::testing {

// Runs body with a fresh directory that the running user owns and returns what body returns.
// Permissions do not bind root, so as root body runs in a child process that has given up root
// for the user "nobody" (uid and gid 65534, no supplementary groups). An exception thrown by body
// comes back as "exception: " and its message.
std::string RunUnprivileged(const std::function<std::string(const std::string& dir)>& body);

}  // namespace qdx::testing
