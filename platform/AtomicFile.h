// The one way outputs reach the file system: a file is never seen half written, and nothing that
// is not a regular file is ever replaced.
//
// Contract, for the writer and for anything that cleans up after it:
// - A regular target (or none yet) is written under a partial name beside it and renamed over it
//   by Commit, so a failed or abandoned write leaves the previous file as it was. The partial
//   name is PartialFilePrefix(target) followed by six random characters: "." + the target's
//   name (cut to leave room) + ".part-". Its writer holds an exclusive flock on it while it lives,
//   taken before the file has its name (it is made unnamed and linked in place once locked).
//   SIGINT, SIGTERM and SIGHUP delete it as they end the process (see ProcessTempDir).
// - Opening a target first removes the partial files of that target that belong to this user
//   and that no live writer holds locked: the leftovers of a run that was killed. A killed run
//   therefore leaves at most its partial file, and the next write of the same target takes it.
// - A symbolic link is followed to the file it names, which is replaced; the link stays a link.
// - A target that exists and is a FIFO or a character device, and kStandardOutput (the
//   program's standard output, whatever it is), are written into directly: they receive the
//   bytes, nothing is renamed and no partial file is made. A FIFO that nobody reads is refused at
//   once rather than waited on. Any other kind of file (a directory, a socket, a block device)
//   is refused.
// - A new file gets 0666 less the umask; a replaced file keeps its mode (and, where the system
//   allows, its owner and group).
// - Every failure is an EInOutError naming the target and carrying the system's message; its
//   File is the target as given and its Reason that message alone.
// - OwnFileOnly changes the two rules above for targets whose name comes from outside (entries
//   of an archive): a symbolic link, a second hard link, a FIFO, a device or a folder at the
//   target is refused, so no link can steer the bytes elsewhere; the name itself is replaced.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace qdx {

class AtomicFile {
public:
    enum class Mode { FollowLinks, OwnFileOnly };
    static constexpr const char* kStandardOutput = "/dev/stdout";

    // For targets written many at a time (the entries of an archive).
    struct Options {
        Mode mode = Mode::FollowLinks;
        // RemovePartialLeftovers went over the target's folder for it already (OwnFileOnly).
        bool leftoversRemoved = false;
        // 0600 whatever the umask, a replaced file's mode as well: for secrets.
        bool ownerOnly = false;
    };

    explicit AtomicFile(std::string target, Mode mode = Mode::FollowLinks);
    AtomicFile(std::string target, const Options& options);
    ~AtomicFile();  // an uncommitted partial file is removed
    AtomicFile(const AtomicFile&) = delete;
    AtomicFile& operator=(const AtomicFile&) = delete;

    // Appends bytes; raises EInOutError on failure (here, or by Commit for the last bytes: small
    // writes are gathered, so that an output of many small items costs a system call per
    // buffer rather than one per item).
    void Write(const void* data, std::size_t size);
    void Write(const std::string& bytes) { Write(bytes.data(), bytes.size()); }
    // Flushes and closes, then renames the partial file over the target; raises EInOutError on
    // failure, after which the previous file is still in place.
    void Commit();
    // Flushes and has the system write the bytes so far to the disk, as Commit does before it
    // renames, so that a later Commit of the finished file waits for nothing: files finished on
    // several threads and committed in order on one. Raises EInOutError on failure.
    void Sync();
    // Flushes, and names the partial file that now holds every byte written, for a writer that
    // completes the file in place (appending to it by name) before Commit; empty for a target
    // written into directly. Nothing may be written through this object after that.
    const std::string& FlushedPartial();
    // The name as given.
    const std::string& Target() const { return target_; }
    bool IsOpen() const { return fd_ >= 0; }

private:
    void OpenStream(bool fifo);
    void Flush();
    void WriteThrough(const char* data, std::size_t size);

    std::string target_;
    std::string final_;         // the file replaced: the target, or what its links lead to
    std::string partial_;       // empty when writing straight into a FIFO or device
    int terminationSlot_ = -1;  // where the termination signals find partial_
    int fd_ = -1;
    std::string pending_;  // written, not yet handed to the system
};

// Whether target takes the bytes as they come (a FIFO, a character device, standard output), so
// that nothing may be made beside it.
bool IsStreamTarget(const std::string& target);
// Raises the error AtomicFile raises for a folder when target is one (or ends with '/'), for
// writers that would otherwise name a file inside it.
void RefuseFolderTarget(const std::string& target);
// Removes what opening each of targets (files in dir, not followed through links) would remove
// as leftovers, reading dir once for all of them.
void RemovePartialLeftovers(const std::string& dir, const std::vector<std::string>& targets);

// "<dir>/.<name>.part-" for a target "<dir>/<name>"; the name is cut so that the whole partial
// name stays within the system's limit for one name.
std::string PartialFilePrefix(const std::string& target);

}  // namespace qdx
