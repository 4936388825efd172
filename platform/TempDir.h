// The private per-user temporary directory and unique names inside it.
#pragma once

#include "platform/AtomicFile.h"  // outputs written beside their target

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

}  // namespace qdx
