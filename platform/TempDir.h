// The private per-user temporary directory, the running process's own folder inside it, and
// unique names.
#pragma once

#include "platform/AtomicFile.h"  // outputs written beside their target

#include <string>

namespace qdx {

// "$TMPDIR/qdxrel-<uid>/" (default /tmp), created with mode 0700 on first use. When that name is
// taken (a link, not a directory, or owned by another user), "$XDG_RUNTIME_DIR/qdxrel/" or else a
// fresh "$TMPDIR/qdxrel-<uid>.XXXXXX/" is used instead, with a warning on standard error, once.
// Raises EInOutError only when no private folder can be made at all. Always ends with '/'.
std::string PrivateTempDir();

// The running process's own folder "run-<pid>.XXXXXX/" inside PrivateTempDir(), 0700, created on
// first use and held by a lock for as long as the process lives. Every temporary file of the
// process belongs here. When it is made, the folders of processes that are gone (their lock is
// free, or removed at an exit a day ago) are deleted, so that what a killed run left is reclaimed by the next one;
// so are the files earlier versions kept directly in the private folder, by their names, once
// unchanged for a day and open in no process. What cannot be removed (nested deeper than 64
// folders, refused by the system) stays, with a warning on standard error, once per process.
// SIGINT, SIGTERM and SIGHUP (unless the program handles or ignores them) delete the folder
// before they end the process; a normal exit deletes the lock and the folder if it is empty
// (what the user was told of, such as an RTF export, stays for a day).
std::string ProcessTempDir();

// Puts a file being written (an output's partial file) among what the termination signals above
// delete; the slot to hand back to KeepOnTermination once the file is renamed or removed, -1
// when the fixed table is full.
int RemoveOnTermination(const std::string& path);
void KeepOnTermination(int slot);

// A new empty file "<dir><prefix>XXXXXX" created with mode 0600; returns its full name.
// Raises EInOutError when it cannot be created.
std::string MakeTempFile(const std::string& dir, const std::string& prefix);

// A new directory "<dir><prefix>XXXXXX" created with mode 0700; returns its name with a
// trailing '/'. Raises EInOutError when it cannot be created.
std::string MakeTempSubdir(const std::string& dir, const std::string& prefix);

}  // namespace qdx
