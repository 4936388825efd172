// The output writer: complete files or none, special files written into and never replaced,
// links kept, modes as a new or replaced file should have them, and every failure told.
#include "platform/AtomicFile.h"
#include "platform/Errors.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

namespace qdx::testing {
namespace {

namespace fs = std::filesystem;

// Reads to the end of the file, which for a FIFO means until the writer has closed it. A file that
// cannot be opened reads as empty.
std::string ReadFile(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

void WriteFile(const fs::path& path, const std::string& bytes) { std::ofstream(path, std::ios::binary) << bytes; }

// Commit is what puts the bytes in place; an AtomicFile destroyed without it leaves the target as
// it was.
void WriteAtomically(const fs::path& target, const std::string& bytes)
{
    AtomicFile file(target.string());
    file.Write(bytes);
    file.Commit();
}

// Uses lstat, so a symbolic link is reported as a link and not as what it names. The result holds
// the file type as well as the permissions, hence the S_IFREG in comparisons.
mode_t ModeOf(const fs::path& path)
{
    struct stat st {};
    EXPECT_EQ(0, ::lstat(path.c_str(), &st)) << path;
    return st.st_mode;
}

// The message of the EInOutError that f raises; empty when it raises none.
std::string FailureOf(const std::function<void()>& f)
{
    // Only EInOutError is turned into text; any other exception goes on to the caller.
    try {
        f();
    } catch (const EInOutError& e) {
        return e.what();
    }
    return "";
}

// Runs f in a child process (for limits and identities that must not touch the test runner);
// true when it returned true.
bool InChild(const std::function<bool()>& f)
{
    const pid_t pid = ::fork();
    // _exit ends the child without destructors or exit handlers and without returning into the
    // test runner. A failed EXPECT in the child would not reach the parent, so f tells its result
    // by the returned bool alone.
    if (pid == 0) _exit(f() ? 0 : 1);
    int status = 0;
    ::waitpid(pid, &status, 0);
    // A child ended by a signal counts as false too.
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// Sets the umask for one scope.
struct UmaskScope {
    // The umask can only be read by setting it, so the constructor does both in one call. It
    // belongs to the whole process and has to be put back for later tests.
    mode_t previous;
    explicit UmaskScope(mode_t mask) : previous(::umask(mask)) {}
    ~UmaskScope() { ::umask(previous); }
};

class AtomicFileTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::string pattern = (fs::temp_directory_path() / "qdxatomicXXXXXX").string();
        // mkdtemp writes the chosen name over the X's in place, which is why the pattern is a
        // modifiable string.
        ASSERT_NE(nullptr, ::mkdtemp(pattern.data()));
        dir = pattern;
    }
    void TearDown() override
    {
        std::error_code ec;
        // A test that stops early may leave the folder read-only, and its entries could then not
        // be removed. Errors go into ec so that the cleanup does not throw.
        fs::permissions(dir, fs::perms::owner_all, fs::perm_options::add, ec);
        fs::remove_all(dir, ec);
    }
    // Lists hidden names as well, so a partial file left behind shows up. Sorted, because a folder
    // is read in no particular order.
    std::vector<std::string> Names() const
    {
        std::vector<std::string> names;
        for (const auto& e : fs::directory_iterator(dir)) names.push_back(e.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }

    fs::path dir;
};

TEST_F(AtomicFileTest, ANewFileGetsTheModeTheUmaskLeavesAndAReplacedOneKeepsItsOwn)
{
    // A new file gets 0666 without the bits of the mask: 022 leaves 0644. The mask appears in
    // decimal in the file name, so 077, 022 and 002 give new-63, new-18 and new-2.
    for (const auto& [mask, mode] : {std::pair{mode_t{077}, mode_t{0600}}, {022, 0644}, {002, 0664}}) {
        SCOPED_TRACE(mask);
        const UmaskScope scope(mask);
        const fs::path target = dir / ("new-" + std::to_string(mask));
        WriteAtomically(target, "conteúdo");
        EXPECT_EQ("conteúdo", ReadFile(target));
        EXPECT_EQ(S_IFREG | mode, ModeOf(target));
    }

    const UmaskScope scope(022);
    const fs::path kept = dir / "kept";
    WriteFile(kept, "old");
    // Under umask 022 a new file would get 0644, so each of these modes shows that the old file's
    // own mode is carried over, the execute bits of 0755 included.
    for (const mode_t mode : {0600, 0640, 0755}) {
        ::chmod(kept.c_str(), mode);
        WriteAtomically(kept, "new");
        EXPECT_EQ("new", ReadFile(kept));
        EXPECT_EQ(S_IFREG | mode, ModeOf(kept));
    }
    EXPECT_EQ((std::vector<std::string>{"kept", "new-18", "new-2", "new-63"}), Names());  // nothing else left
}

TEST_F(AtomicFileTest, ASymbolicLinkStaysALinkAndWhatItNamesIsReplaced)
{
    fs::create_directory(dir / "real");
    WriteFile(dir / "real" / "report.rtf", "old");
    // A relative link is resolved from the folder of the link, not from the current directory of
    // the process.
    fs::create_symlink("real/report.rtf", dir / "link.rtf");
    fs::create_symlink(dir / "link.rtf", dir / "chain.rtf");  // absolute, to a link
    fs::create_symlink("real/missing.rtf", dir / "dangling.rtf");

    WriteAtomically(dir / "chain.rtf", "via two links");
    EXPECT_TRUE(fs::is_symlink(dir / "chain.rtf"));
    EXPECT_TRUE(fs::is_symlink(dir / "link.rtf"));
    EXPECT_EQ("via two links", ReadFile(dir / "real" / "report.rtf"));

    WriteAtomically(dir / "dangling.rtf", "created");
    EXPECT_TRUE(fs::is_symlink(dir / "dangling.rtf"));
    EXPECT_EQ("created", ReadFile(dir / "real" / "missing.rtf"));
    // The real folder is listed too, to show that replacing a file through a link leaves no
    // partial file beside it.
    EXPECT_EQ((std::vector<std::string>{"missing.rtf", "report.rtf"}), [&] {
        std::vector<std::string> names;
        for (const auto& e : fs::directory_iterator(dir / "real")) names.push_back(e.path().filename());
        std::sort(names.begin(), names.end());
        return names;
    }());

    // A link to itself never ends at a file, so the write must fail and not follow it for ever.
    fs::create_symlink("loop.rtf", dir / "loop.rtf");
    EXPECT_NE("", FailureOf([&] { WriteAtomically(dir / "loop.rtf", "x"); }));
}

TEST_F(AtomicFileTest, AFifoWithAReaderReceivesTheBytesAndStaysAFifo)
{
    const fs::path fifo = dir / "pipe";
    ASSERT_EQ(0, ::mkfifo(fifo.c_str(), 0600));
    // The reader is there before the writer comes.
    const int reader = ::open(fifo.c_str(), O_RDONLY | O_NONBLOCK);
    ASSERT_LE(0, reader);
    WriteAtomically(fifo, "bytes through a pipe");
    char buffer[64] = {};
    const ssize_t n = ::read(reader, buffer, sizeof buffer);
    ::close(reader);
    EXPECT_EQ("bytes through a pipe", std::string(buffer, n > 0 ? static_cast<std::size_t>(n) : 0));
    EXPECT_TRUE(S_ISFIFO(ModeOf(fifo)));
    EXPECT_EQ(std::vector<std::string>{"pipe"}, Names());
}

// A FIFO that nobody reads would hold the writer for ever: it is refused at once, and what was
// opened for it writes nothing anywhere else.
TEST_F(AtomicFileTest, AFifoWithoutAReaderIsRefusedAtOnce)
{
    const fs::path fifo = dir / "pipe";
    ASSERT_EQ(0, ::mkfifo(fifo.c_str(), 0600));
    EXPECT_EQ("Cannot write file " + fifo.string() + ": nothing reads from the FIFO",
              FailureOf([&] { WriteAtomically(fifo, "x"); }));
    try {
        AtomicFile file(fifo.string());
        ADD_FAILURE() << "opened";
    } catch (const EInOutError& e) {
        EXPECT_EQ(fifo.string(), e.File());
        EXPECT_EQ("nothing reads from the FIFO", e.Reason());
    }
    EXPECT_TRUE(S_ISFIFO(ModeOf(fifo)));
    EXPECT_EQ(std::vector<std::string>{"pipe"}, Names());
}

TEST_F(AtomicFileTest, ACharacterDeviceIsWrittenIntoAndStaysADevice)
{
    // A null device of our own where the system lets us make one; the system's own otherwise.
    fs::path device = dir / "null";
    if (::mknod(device.c_str(), S_IFCHR | 0666, makedev(1, 3)) != 0) device = "/dev/null";
    WriteAtomically(device, "gone");
    EXPECT_TRUE(S_ISCHR(ModeOf(device)));
    // A null device swallows what is written and reads as empty; a regular file put in its place
    // would read "gone".
    EXPECT_EQ("", ReadFile(device));
}

TEST_F(AtomicFileTest, OtherKindsOfFileAreRefusedAndLeftAsTheyAre)
{
    fs::create_directory(dir / "folder");
    EXPECT_EQ("Cannot create file " + (dir / "folder").string() + ": it is a folder",
              FailureOf([&] { WriteAtomically(dir / "folder", "x"); }));
    EXPECT_TRUE(fs::is_directory(dir / "folder"));

    const fs::path socketPath = dir / "socket";
    const int s = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    socketPath.string().copy(address.sun_path, sizeof address.sun_path - 1);
    ASSERT_EQ(0, ::bind(s, reinterpret_cast<sockaddr*>(&address), sizeof address));
    EXPECT_EQ("Cannot create file " + socketPath.string() + ": it is not a regular file, and is left as it is",
              FailureOf([&] { WriteAtomically(socketPath, "x"); }));
    EXPECT_TRUE(S_ISSOCK(ModeOf(socketPath)));
    ::close(s);
    EXPECT_EQ((std::vector<std::string>{"folder", "socket"}), Names());
    // Writers that would name a file inside a folder refuse it the same way.
    for (const std::string& folder :
         {(dir / "folder").string(), (dir / "folder").string() + "/", dir.string() + "/new/"})
        EXPECT_EQ("Cannot create file " + folder + ": it is a folder", FailureOf([&] { RefuseFolderTarget(folder); }))
            << folder;
    EXPECT_EQ("", FailureOf([&] { RefuseFolderTarget((dir / "new.pdf").string()); }));
}

TEST_F(AtomicFileTest, AFailedWriteIsToldAndKeepsThePreviousFile)
{
    const fs::path target = dir / "report.pdf";
    WriteFile(target, "previous");

    EXPECT_EQ("Cannot create file " + (dir / "missing" / "report.pdf").string() + ": No such file or directory",
              FailureOf([&] { WriteAtomically(dir / "missing" / "report.pdf", "x"); }));

    // A full disk: the file size limit stands in for it.
    EXPECT_TRUE(InChild([&] {
        // By default this signal would kill the child; ignored, it lets the write beyond the limit
        // return an error that can be reported. The hard limit is lowered too, which is why this
        // runs in a child.
        std::signal(SIGXFSZ, SIG_IGN);
        const rlimit limit{4096, 4096};
        ::setrlimit(RLIMIT_FSIZE, &limit);
        return FailureOf([&] { WriteAtomically(target, std::string(10000, 'x')); }) ==
               "Cannot write file " + target.string() + ": File too large";
    }));
    EXPECT_EQ("previous", ReadFile(target));

    // A folder the writer may not write in; root may write anywhere, so the child gives that up.
    fs::permissions(dir, fs::perms::owner_read | fs::perms::owner_exec | fs::perms::group_read | fs::perms::group_exec |
                             fs::perms::others_read | fs::perms::others_exec);
    EXPECT_TRUE(InChild([&] {
        // The group has to go first: once the user is no longer root, setgid would be refused.
        if (::geteuid() == 0 && (::setgid(65534) != 0 || ::setuid(65534) != 0)) return false;
        return FailureOf([&] { WriteAtomically(target, "new"); }) ==
               "Cannot create file " + target.string() + ": Permission denied";
    }));
    fs::permissions(dir, fs::perms::owner_all);
    EXPECT_EQ("previous", ReadFile(target));

    {
        // Leaving the scope without Commit must remove the partial file as well as keep the old
        // one, as the listing below checks.
        AtomicFile abandoned(target.string());
        abandoned.Write("never committed");
    }
    EXPECT_EQ("previous", ReadFile(target));
    EXPECT_EQ(std::vector<std::string>{"report.pdf"}, Names());
}

// Small writes are gathered before they reach the system: whatever the sizes, the bytes arrive
// whole and in order, and a failure of the last gathered bytes is told by Commit.
TEST_F(AtomicFileTest, WritesOfEverySizeArriveWholeAndInOrder)
{
    const fs::path target = dir / "many.rtf";
    std::string expected;
    {
        AtomicFile out(target.string());
        const std::size_t sizes[] = {1, 7, 65535, 1, 65536, 3, 200000, 0, 12, 131072, 5};
        char next = 'a';
        for (const std::size_t size : sizes) {
            const std::string piece(size, next);
            next = next == 'z' ? 'a' : static_cast<char>(next + 1);
            out.Write(piece);
            expected += piece;
        }
        for (int i = 0; i < 100000; ++i) {
            const std::string line = "item " + std::to_string(i) + "\r\n";
            out.Write(line);
            expected += line;
        }
        out.Commit();
    }
    EXPECT_EQ(expected, ReadFile(target));

    WriteFile(target, "previous");
    // In a child whose files may not pass 4 KiB: 10 KB written, then finish (Commit or Sync) must
    // fail with the system's reason.
    const auto failsPastTheLimit = [&](void (AtomicFile::*finish)()) {
        return InChild([&] {
            std::signal(SIGXFSZ, SIG_IGN);
            const rlimit limit{4096, 4096};
            ::setrlimit(RLIMIT_FSIZE, &limit);
            AtomicFile out(target.string());
            for (int i = 0; i < 500; ++i) out.Write("twenty bytes a piece");
            return FailureOf([&] { (out.*finish)(); }) == "Cannot write file " + target.string() + ": File too large";
        });
    };
    EXPECT_TRUE(failsPastTheLimit(&AtomicFile::Commit));
    EXPECT_EQ("previous", ReadFile(target));
    EXPECT_EQ(std::vector<std::string>{"many.rtf"}, Names());

    // Sync hands the gathered bytes to the system (and tells their failure) before the commit,
    // which still replaces the target only then.
    {
        AtomicFile out(target.string());
        out.Write("synced");
        out.Sync();
        std::string partial;
        for (const auto& e : fs::directory_iterator(dir))
            if (e.path().filename().string().rfind(".many.rtf.part-", 0) == 0) partial = ReadFile(e.path());
        EXPECT_EQ("synced", partial);
        EXPECT_EQ("previous", ReadFile(target));
        out.Commit();
    }
    EXPECT_EQ("synced", ReadFile(target));
    EXPECT_TRUE(failsPastTheLimit(&AtomicFile::Sync));
    EXPECT_EQ("synced", ReadFile(target));
}

TEST_F(AtomicFileTest, TheNextWriteRemovesPartialFilesOfADeadWriterOnly)
{
    const fs::path target = dir / "report.rtf";
    EXPECT_EQ((dir / ".report.rtf.part-").string(), PartialFilePrefix(target.string()));
    WriteFile(dir / ".report.rtf.part-dead01", "left by a killed run");
    WriteFile(dir / ".report.rtf.part-live01", "being written");
    WriteFile(dir / ".other.rtf.part-dead02", "another target's");
    const int live = ::open((dir / ".report.rtf.part-live01").c_str(), O_RDONLY);
    // A held lock marks a partial file as still being written. flock belongs to the open file
    // description, so it also holds against a writer in this same process.
    ASSERT_EQ(0, ::flock(live, LOCK_EX));

    WriteAtomically(target, "new");
    EXPECT_EQ((std::vector<std::string>{".other.rtf.part-dead02", ".report.rtf.part-live01", "report.rtf"}), Names());
    ::close(live);

    // A killed writer leaves its partial file; the next one takes it away.
    EXPECT_FALSE(InChild([&] {
        // _exit skips the destructor of file, as a kill would, so the partial file stays while the
        // system drops its lock.
        AtomicFile file(target.string());
        file.Write("half");
        _exit(1);
        return true;
    }));
    const auto names = Names();  // the writer that ended took the unlocked file too
    // In sorted order these are the other target's partial file, the one the child just left, and
    // report.rtf. The former live01 is gone because its lock was released by the close.
    ASSERT_EQ(3u, names.size());
    EXPECT_EQ(0u, names[1].rfind(".report.rtf.part-", 0)) << names[1];
    WriteAtomically(target, "again");
    EXPECT_EQ((std::vector<std::string>{".other.rtf.part-dead02", "report.rtf"}), Names());
    EXPECT_EQ("again", ReadFile(target));

    // A long name is cut so that the partial name stays a valid name.
    const std::string longName(250, 'n');
    // The dot and ".part-" alone would bring 250 characters to 257, over the usual limit of 255
    // for a name.
    WriteAtomically(dir / longName, "long");
    EXPECT_EQ("long", ReadFile(dir / longName));
}

// A writer ended by a termination signal takes its partial file with it; the previous file stays.
TEST_F(AtomicFileTest, TerminationSignalsRemoveThePartialFile)
{
    const fs::path target = dir / "report.rtf";
    WriteFile(target, "previous");
    for (const int signalNumber : {SIGTERM, SIGHUP, SIGINT}) {
        SCOPED_TRACE(signalNumber);
        int ready[2];
        ASSERT_EQ(0, ::pipe(ready));
        const pid_t pid = ::fork();
        if (pid == 0) {
            ::close(ready[0]);
            sigset_t all;
            sigemptyset(&all);
            ::sigprocmask(SIG_SETMASK, &all, nullptr);
            AtomicFile file(target.string());
            file.Write(std::string(100000, 'x'));  // past the gathering buffer: on disk
            [[maybe_unused]] const auto n = ::write(ready[1], "w", 1);
            ::pause();
            _exit(0);
        }
        ::close(ready[1]);
        char byte = 0;
        ASSERT_EQ(1, ::read(ready[0], &byte, 1));
        ::close(ready[0]);
        ASSERT_EQ(2u, Names().size());  // the partial file beside the target
        ::kill(pid, signalNumber);
        int status = 0;
        ASSERT_EQ(pid, ::waitpid(pid, &status, 0));
        EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == signalNumber) << status;
        EXPECT_EQ((std::vector<std::string>{"report.rtf"}), Names());
        EXPECT_EQ("previous", ReadFile(target));
    }
}

// Each writer sweeps the leftovers of the target it opens: a partial file of another live one is
// never among them, however the writers interleave.
TEST_F(AtomicFileTest, ConcurrentWritersOfOneTargetAllSucceed)
{
    const fs::path target = dir / "report.rtf";
    constexpr int kWriters = 16;
    constexpr int kWrites = 150;
    std::vector<std::string> failures(kWriters);
    std::vector<std::thread> writers;
    for (int w = 0; w < kWriters; ++w)
        writers.emplace_back([&, w] {
            const std::string bytes(4096 + w, static_cast<char>('a' + w));
            for (int i = 0; i < kWrites && failures[w].empty(); ++i)
                failures[w] = FailureOf([&] { WriteAtomically(target, bytes); });
        });
    for (auto& writer : writers) writer.join();
    for (int w = 0; w < kWriters; ++w) EXPECT_EQ("", failures[w]) << "writer " << w;
    const std::string written = ReadFile(target);
    ASSERT_GE(written.size(), 4096u);
    const int w = written[0] - 'a';
    EXPECT_EQ(std::string(4096 + w, written[0]), written);
    EXPECT_EQ((std::vector<std::string>{"report.rtf"}), Names());
}

}  // namespace
}  // namespace qdx::testing
