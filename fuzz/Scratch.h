// The fuzz targets' scratch tree: every temporary file of the system lands in it, and the checks
// run after each input (nothing left behind, nothing written outside the destination, no
// descriptor kept open). Also the small helpers for archive inputs.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace qdx::fuzz {

// Inputs larger than this are not run.
inline constexpr std::size_t kMaxInput = 1 << 20;
// Bytes an entry may produce in a memory stream.
inline constexpr std::size_t kMaxStreamBytes = 64u << 20;

// The scratch tree, made once per process: <parent>/qdxfuzz-XXXXXX with
//   work/   one fresh folder per input, removed afterwards
//   qdxrel-<uid>/  the system's private temporary directory (TMPDIR points at the root), with
//                  the process's own folder in it, where the system's temporary files land; in
//                  that folder the character-grid printout's file is a link to /dev/null, so a
//                  print writes no file
// parent is $QDX_FUZZ_SCRATCH, or /tmp. The current directory is left alone: libFuzzer reads
// and writes its corpus and artifacts relative to it.
class Scratch {
public:
    static Scratch& Get();

    const std::string& Root() const { return root_; }
    // Called first for every input: the descriptors open now are the ones CheckClean expects
    // to find open afterwards.
    void StartInput();
    // StartInput, and a new, empty folder below work/, ending with '/'.
    std::string FreshFolder(const std::string& prefix);
    // Writes bytes to a new file.
    static void WriteFile(const std::string& name, std::string_view bytes);
    // Removes a folder below work/ with everything in it.
    static void Remove(const std::string& folder);

    // Aborts the process when anything but the empty work/ and private temporary
    // directory is left in the root, or when a descriptor opened during the input is still
    // open. Run after an input has been cleaned up. The files in kept, and descriptors open on
    // them, are left on purpose.
    void CheckClean(const char* target, const std::vector<std::string>& kept = {}) const;

    // Aborts the process when any path below the root lies outside what an input may write:
    // the folders and files named in allowed, anything below the folders in trees, and in the
    // private temporary directory the system's own names (item stores "qdx…", archive folders
    // "klv…" and password folders "passwd…" with their contents). Run while an input's files
    // still exist.
    void CheckConfined(const char* target, const std::vector<std::string>& allowed,
                       const std::vector<std::string>& trees) const;

    const std::string& PrivateDir() const { return privateDir_; }

    // Empties work/ and the private temporary directory and removes anything else below the
    // root: what an input that never finished (a child process that died) left behind.
    void Sweep() const;

    ~Scratch();  // the whole tree goes when the process exits
    Scratch(const Scratch&) = delete;
    Scratch& operator=(const Scratch&) = delete;

private:
    Scratch();
    std::string root_;
    std::string work_;
    // Paths that are there for the whole run: work/, the private directory, the process's
    // folder, its lock and the grid printout's link.
    bool Fixed(const std::string& path) const;
    // The directories listed after every input, and /proc/self/fd, held open and rewound for
    // each listing, which spares the path lookups; opened again in a forked child, whose
    // /proc/self is another one. True when it opened them.
    bool HoldDirectories() const;
    // True when the descriptors open are those of the input's start, as far as the system's
    // count tells without a listing; false when it cannot tell.
    bool SameDescriptorsOpen() const;
    // Every path below the root, depth first, links not followed; below dir, read through
    // heldFd when it is still that directory.
    void Walk(std::vector<std::string>& out) const;
    void Walk(const std::string& dir, int heldFd, std::vector<std::string>& out) const;
    std::vector<int> OpenDescriptors() const;
    struct Held {
        std::string path;
        int fd = -1;
        unsigned long long inode = 0;
    };
    mutable std::vector<Held> held_;  // root, work/, the shared and the private directory
    mutable int procFds_ = -1;
    mutable int heldBy_ = 0;  // the process that opened them

    std::string sharedDir_;
    std::string privateDir_;  // the process's own folder
    std::string lockFile_;
    std::string gridLink_;
    std::vector<int> descriptors_;  // open at the input's start, sorted
};

// Archive inputs carry a valid trailer CRC unless they ask otherwise: the CRC is refreshed
// unless the last trailer byte (reserved, never interpreted) is 0xFF. Without it the fuzzer
// would almost never get past the integrity check.
void RefreshArchiveCrc(std::string& bytes);

// Option bits an archive input carries in its first reserved trailer byte (never interpreted by
// the reader); 0 for inputs shorter than a trailer.
std::uint8_t ArchiveOptions(std::string_view bytes);
inline constexpr std::uint8_t kOptExtractWithPath = 1;
inline constexpr std::uint8_t kOptCheckCrc = 2;
inline constexpr std::uint8_t kOptKeepExisting = 4;  // OnReplaceFile answers "do not replace"
inline constexpr std::uint8_t kOptListPaths = 8;     // ListFiles with SavePaths and RecursePaths

}  // namespace qdx::fuzz
