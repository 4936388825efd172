// qdx killed in the middle of its work: SIGTERM leaves nothing in the private folder, kill -9
// leaves its folder to the next run, which deletes it; nothing of the first run stays once the
// second has run.
#include "tests/cli/CliFixture.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <chrono>
#include <csignal>
#include <cstring>
#include <set>
#include <thread>

namespace qdx::testing {
namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

// A program started in the background, its output thrown away.
pid_t StartProgram(const char* program, const std::vector<std::string>& args, const Environment& env)
{
    std::vector<std::string> envText;
    for (const auto& [name, value] : env) envText.push_back(name + "=" + value);
    std::vector<char*> argv{const_cast<char*>(program)};
    for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    std::vector<char*> envp;
    for (auto& e : envText) envp.push_back(e.data());
    envp.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    for (int fd : {STDIN_FILENO, STDOUT_FILENO, STDERR_FILENO})
        posix_spawn_file_actions_addopen(&actions, fd, "/dev/null", fd == STDIN_FILENO ? O_RDONLY : O_WRONLY, 0);
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    // The signals sent keep their default action even when the suite was started with them
    // ignored (a shell's background job ignores SIGINT, nohup SIGHUP): a program that finds a
    // signal ignored rightly leaves it so.
    sigset_t defaults;
    sigemptyset(&defaults);
    for (int signalNumber : {SIGINT, SIGTERM, SIGHUP}) sigaddset(&defaults, signalNumber);
    posix_spawnattr_setsigdefault(&attributes, &defaults);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSID | POSIX_SPAWN_SETSIGDEF);
    pid_t pid = -1;
    const int rc = ::posix_spawn(&pid, program, &actions, &attributes, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attributes);
    return rc == 0 ? pid : -1;
}

class FaultTest : public CliTest {
protected:
    void SetUp() override
    {
        // A report whose export takes a while, in an archive.
        const std::string document = Write("Grande.qdx", LongReport(1000, 40).Text());
        archive = (Dir() / "Grande.KLV").string();
        ASSERT_TRUE(Succeeds(Qdx({"pack", archive, document})));
        fs::remove(document);
        fs::create_directory(Dir() / "out");
    }

    // Waits until the run holds the archive or its document inflated from it open (the open is
    // under way) or, for the export, until its partial output exists beside the target (the
    // pages are being written); false when that never happens. Waiting for the work itself
    // rather than for a time keeps the kill inside the phase however fast the machine is.
    bool WaitForWork(pid_t pid, bool exporting) const
    {
        const fs::path fds = fs::path("/proc") / std::to_string(pid) / "fd";
        const fs::path opened = fs::weakly_canonical(archive);
        const auto deadline = Clock::now() + std::chrono::seconds(30);
        while (Clock::now() < deadline) {
            std::error_code ec;
            if (exporting) {
                for (auto it = fs::directory_iterator(Dir() / "out", ec); !ec && it != fs::directory_iterator();
                     it.increment(ec))
                    if (it->path().filename().string().find(".part-") != std::string::npos) return true;
            } else {
                for (auto it = fs::directory_iterator(fds, ec); !ec && it != fs::directory_iterator();
                     it.increment(ec)) {
                    std::error_code linkError;
                    const fs::path target = fs::read_symlink(it->path(), linkError);
                    if (!linkError && (target == opened || target.string().rfind("/memfd:qdx-document", 0) == 0))
                        return true;
                }
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return false;
    }

    std::string archive;
};

TEST_F(FaultTest, KilledRunsLeaveNothingOnceTheNextHasRun)
{
    const struct {
        const char* what;
        int signalNumber;
        bool exporting;
    } cases[] = {
        {"SIGTERM mid-open", SIGTERM, false}, {"SIGTERM mid-export", SIGTERM, true},
        {"SIGINT mid-export", SIGINT, true},  {"SIGHUP mid-export", SIGHUP, true},
        {"kill -9 mid-open", SIGKILL, false}, {"kill -9 mid-export", SIGKILL, true},
    };
    const std::string out = (Dir() / "out" / "Grande.pdf").string();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const pid_t pid = StartProgram(QDX_PROGRAM, {"export", archive, "--format", "pdf", "-o", out}, env);
        ASSERT_GT(pid, 0);
        const bool working = WaitForWork(pid, c.exporting);
        ::kill(pid, c.signalNumber);
        int status = 0;
        ASSERT_EQ(pid, ::waitpid(pid, &status, 0));
        ASSERT_TRUE(working) << "the export never started";
        // Ended by the signal itself (not finished before it came).
        EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == c.signalNumber) << status;
        if (c.signalNumber != SIGKILL) {
            EXPECT_EQ("", TreeBelow(PrivateFolder()));
            EXPECT_EQ("", TreeBelow(Dir() / "out"));
        } else if (c.exporting) {
            // Nothing ran to remove the partial output beside the target.
            EXPECT_NE(std::string::npos, TreeBelow(Dir() / "out").find(".part-"));
        }

        // The next run reclaims what was left and leaves nothing itself.
        ASSERT_TRUE(Succeeds(Qdx({"info", archive})));
        EXPECT_EQ("", TreeBelow(PrivateFolder()));
    }
    // A whole export after all that writes its file, reclaims the partial files the killed
    // exports left beside it and leaves nothing in the private folder.
    ASSERT_TRUE(Succeeds(Qdx({"export", archive, "--format", "pdf", "-o", out})));
    EXPECT_EQ("Grande.pdf", TreeBelow(Dir() / "out"));
    EXPECT_EQ("", TreeBelow(PrivateFolder()));
}

// The viewer showing a report: the termination signals end it without a trace; after kill -9 the
// next run reclaims its folder.
TEST_F(FaultTest, ViewerEndedBySignalsLeavesNothing)
{
    for (const int signalNumber : {SIGTERM, SIGHUP, SIGINT, SIGKILL}) {
        SCOPED_TRACE(signalNumber);
        const pid_t pid = StartProgram(QDXREL_PROGRAM, {archive}, env);
        ASSERT_GT(pid, 0);
        // The viewer stays open: a little after the open, it is showing the report.
        const bool working = WaitForWork(pid, false);
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        ::kill(pid, signalNumber);
        int status = 0;
        ASSERT_EQ(pid, ::waitpid(pid, &status, 0));
        ASSERT_TRUE(working) << "the viewer never opened the report";
        EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == signalNumber) << status;
        if (signalNumber != SIGKILL) {
            EXPECT_EQ("", TreeBelow(PrivateFolder()));
        }
        ASSERT_TRUE(Succeeds(Qdx({"info", archive})));
        EXPECT_EQ("", TreeBelow(PrivateFolder()));
    }
}

// Another user's folder in the way, or one of ours that cannot be written: qdx warns and works.
TEST_F(FaultTest, UnusablePrivateFolderFallsBack)
{
    fs::create_directories(PrivateFolder());
    fs::permissions(PrivateFolder(), fs::perms::owner_read | fs::perms::owner_exec);
    if (::geteuid() == 0) {
        ASSERT_EQ(0, ::chown(PrivateFolder().c_str(), 65534, 65534));
    }
    const ChildResult r = Qdx({"info", archive});
    EXPECT_EQ(0, r.status) << r.err;
    EXPECT_NE(std::string::npos, r.err.find("Warning: the temporary directory " + PrivateFolder().string())) << r.err;
    EXPECT_EQ(0u, r.out.rfind("title: ", 0)) << r.out;
    fs::permissions(PrivateFolder(), fs::perms::owner_all);
}

// What versions before the per-process folder left directly in the private folder: swept by
// the next run once a day has passed without a change and no process holds it open.
class LeftoverTest : public CliTest {};

// Sets the modification time of path (not of what a link leads to) to a day and an hour ago.
void MakeOld(const fs::path& path)
{
    timespec times[2] = {};
    times[0].tv_sec = times[1].tv_sec = ::time(nullptr) - 25 * 60 * 60;
    ASSERT_EQ(0, ::utimensat(AT_FDCWD, path.c_str(), times, AT_SYMLINK_NOFOLLOW)) << path;
}

TEST_F(LeftoverTest, OldNamesLongUnusedAreSweptTheRestKept)
{
    const fs::path folder = PrivateFolder();
    fs::create_directories(folder);
    fs::permissions(folder, fs::perms::owner_all);
    const struct {
        const char* name;
        bool folder;
        bool old;
        bool swept;
    } planted[] = {
        // Item stores, archive and PDF staging files, extraction and password folders.
        {"qdxAbC123", false, true, true},
        {"ZLBa1B2c3", false, true, true},
        {"pdfXyZ789", false, true, true},
        {"klvQ1w2E3", true, true, true},
        {"passwdR4t5Y6", true, true, true},
        // The viewer's outputs and their partial files, named the old way and the new.
        {"QDXRTF.RTF", false, true, true},
        {"~QDXMATRX.~", false, true, true},
        {"LPT1PRN.PRN", false, true, true},
        {".QDXRTF.RTF.Ab12Cd", false, true, true},
        {".LPT1PRN.PRN.part-Zz9Yy8", false, true, true},
        // Changed within the day: an older version may be using it.
        {"qdxNEW123", false, false, false},
        {"klvYOUNG1", true, false, false},
        // Not names of ours, or not of the kind we made.
        {"qdxTOOLONG1", false, true, false},
        {"notes.txt", false, true, false},
        {"ZLBdir123", true, true, false},
        {"klvfile12", false, true, false},
        {"QDXRTF.RTF.bak", false, true, false},
    };
    for (const auto& p : planted) {
        if (p.folder) {
            fs::create_directory(folder / p.name);
            WriteFile(folder / p.name / "Vendas.qdx", "report");
            MakeOld(folder / p.name / "Vendas.qdx");
        } else {
            WriteFile(folder / p.name, "left");
        }
        if (p.old) MakeOld(folder / p.name);
    }
    // Old, but something inside changed within the day.
    fs::create_directory(folder / "klvINNER1");
    WriteFile(folder / "klvINNER1" / "fresh.bin", "new");
    MakeOld(folder / "klvINNER1");
    // Old, but held open by a running process (this one).
    WriteFile(folder / "qdxOPEN12", "in use");
    const int held = ::open((folder / "qdxOPEN12").c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(held, 0);
    MakeOld(folder / "qdxOPEN12");
    // A link is never followed nor taken for ours.
    WriteFile(Dir() / "precious", "keep");
    fs::create_symlink(Dir() / "precious", folder / "qdxLINK12");
    MakeOld(Dir() / "precious");
    MakeOld(folder / "qdxLINK12");

    ASSERT_TRUE(Succeeds(Qdx({"info", SamplePath("Vendas.qdx")})));
    ::close(held);

    std::set<std::string> kept = {"klvINNER1", "klvINNER1/fresh.bin", "qdxOPEN12", "qdxLINK12"};
    for (const auto& p : planted) {
        if (p.swept) continue;
        kept.insert(p.name);
        if (p.folder) kept.insert(std::string(p.name) + "/Vendas.qdx");
    }
    std::string keptNames;
    for (const auto& name : kept) keptNames += (keptNames.empty() ? "" : " ") + name;
    EXPECT_EQ(keptNames, TreeBelow(folder));
    EXPECT_EQ("keep", ReadFile(Dir() / "precious"));
}

}  // namespace
}  // namespace qdx::testing
