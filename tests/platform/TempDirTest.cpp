// The private folder and the process's own folder in it: a fallback when the usual name is
// taken, reclaiming what gone processes left, never touching a live one's, and deleting the
// folder on the termination signals.
#include "platform/TempDir.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>

namespace qdx {
namespace {

namespace fs = std::filesystem;

// A fresh TMPDIR (and no runtime folder) for the test's lifetime.
class TempDirTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::string pattern = (fs::temp_directory_path() / "qdx-tempdir-XXXXXX").string();
        ASSERT_NE(nullptr, ::mkdtemp(pattern.data()));
        root_ = pattern;
        fs::create_directory(root_ / "tmp");
        SaveEnv("TMPDIR");
        SaveEnv("XDG_RUNTIME_DIR");
        ::setenv("TMPDIR", (root_ / "tmp").c_str(), 1);
        ::unsetenv("XDG_RUNTIME_DIR");
    }
    void TearDown() override
    {
        for (const auto& [name, value] : saved_) {
            if (value.second)
                ::setenv(name.c_str(), value.first.c_str(), 1);
            else
                ::unsetenv(name.c_str());
        }
        std::error_code ec;
        fs::remove_all(root_, ec);
    }
    void SaveEnv(const char* name)
    {
        const char* v = std::getenv(name);
        saved_[name] = {v ? v : "", v != nullptr};
    }
    fs::path Usual() const { return root_ / "tmp" / ("qdxrel-" + std::to_string(::geteuid())); }
    static std::set<std::string> Names(const fs::path& dir)
    {
        std::set<std::string> names;
        for (const auto& e : fs::directory_iterator(dir)) names.insert(e.path().filename().string());
        return names;
    }
    static void Touch(const fs::path& file) { std::ofstream(file) << "x"; }

    fs::path root_;
    std::map<std::string, std::pair<std::string, bool>> saved_;
};

TEST_F(TempDirTest, ProcessFolderIsPrivateLockedAndKept)
{
    const std::string dir = ProcessTempDir();
    EXPECT_EQ(0u, dir.rfind(Usual().string() + "/run-" + std::to_string(::getpid()) + "-", 0)) << dir;
    EXPECT_EQ('/', dir.back());
    EXPECT_EQ(dir, ProcessTempDir());
    EXPECT_TRUE(fs::exists(dir + "lock"));
    EXPECT_EQ(fs::perms::owner_all, fs::status(dir).permissions() & fs::perms::all);

    // Deleted from outside, it is made again.
    fs::remove_all(dir);
    const std::string again = ProcessTempDir();
    EXPECT_NE(dir, again);
    EXPECT_TRUE(fs::is_directory(again));
}

TEST_F(TempDirTest, FoldersOfGoneProcessesAreReclaimedLiveOnesKept)
{
    const fs::path usual = Usual();
    fs::create_directories(usual);
    fs::permissions(usual, fs::perms::owner_all);
    // Killed: its lock is free. Ended: its lock is gone, an export stayed (kept for a day).
    fs::create_directories(usual / "run-1-killed/klv123/deep");
    Touch(usual / "run-1-killed/lock");
    Touch(usual / "run-1-killed/qdxABCDEF");
    Touch(usual / "run-1-killed/klv123/deep/Vendas.qdx");
    fs::create_directories(usual / "run-2-ended");
    Touch(usual / "run-2-ended/QDXRTF.RTF");
    fs::create_directories(usual / "run-5-ended-long-ago");
    Touch(usual / "run-5-ended-long-ago/QDXRTF.RTF");
    fs::last_write_time(usual / "run-5-ended-long-ago", fs::file_time_type::clock::now() - std::chrono::hours(25));
    // Alive: it holds its lock.
    fs::create_directories(usual / "run-3-alive");
    Touch(usual / "run-3-alive/lock");
    Touch(usual / "run-3-alive/qdx123456");
    const int held = ::open((usual / "run-3-alive/lock").c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(held, 0);
    ASSERT_EQ(0, ::flock(held, LOCK_EX));
    // Being made right now: no lock yet, or a lock not held yet.
    fs::create_directories(usual / ".new-making");
    fs::create_directories(usual / ".new-locking");
    Touch(usual / ".new-locking/lock");
    // A link is never followed; other names are not ours to judge.
    fs::create_directories(root_ / "outside");
    Touch(root_ / "outside/precious");
    fs::create_directory_symlink(root_ / "outside", usual / "run-4-link");
    Touch(usual / "qdxOLDXYZ");

    const std::string own = ProcessTempDir();
    ::close(held);
    const std::string ownName = fs::path(own).parent_path().filename().string();
    EXPECT_EQ((std::set<std::string>{".new-locking", ".new-making", "qdxOLDXYZ", "run-2-ended", "run-3-alive",
                                     "run-4-link", ownName}),
              Names(usual));
    EXPECT_EQ((std::set<std::string>{"lock", "qdx123456"}), Names(usual / "run-3-alive"));
    EXPECT_TRUE(fs::exists(root_ / "outside/precious"));
}

TEST_F(TempDirTest, WhatCannotBeRemovedIsLeftWithOneWarning)
{
    const fs::path usual = Usual();
    // Killed runs: one nests folders deeper than a sweep follows (which stops root as well as
    // anyone), one closed a folder to writing.
    fs::path deep = usual / "run-1-deep";
    fs::create_directories(deep);
    Touch(deep / "lock");
    Touch(deep / "qdxABCDEF");
    for (int level = 0; level < 70; ++level) deep /= "d";
    fs::create_directories(deep);
    Touch(deep / "Vendas.qdx");
    fs::create_directories(usual / "run-2-closed/klv123");
    Touch(usual / "run-2-closed/lock");
    Touch(usual / "run-2-closed/klv123/Vendas.qdx");
    fs::permissions(usual / "run-2-closed/klv123", fs::perms::owner_read | fs::perms::owner_exec);

    ::testing::internal::CaptureStderr();
    const std::string own = ProcessTempDir();
    fs::remove_all(own);
    const std::string again = ProcessTempDir();  // swept again by this process: no second warning
    const std::string err = ::testing::internal::GetCapturedStderr();

    EXPECT_EQ("Warning: cannot remove " + (usual / "run-1-deep").string() +
                  ", left by a run that has ended; it stays in place\n",
              err);
    EXPECT_EQ((std::set<std::string>{"run-1-deep", fs::path(again).parent_path().filename().string()}), Names(usual));
    EXPECT_EQ((std::set<std::string>{"d"}), Names(usual / "run-1-deep"));
    EXPECT_TRUE(fs::exists(deep / "Vendas.qdx"));
}

TEST_F(TempDirTest, TakenPrivateFolderFallsBackWithAWarning)
{
    fs::create_directories(root_ / "elsewhere");
    fs::create_directory_symlink(root_ / "elsewhere", Usual());
    ::testing::internal::CaptureStderr();
    const std::string fresh = PrivateTempDir();
    EXPECT_EQ(fresh, PrivateTempDir());
    const std::string warning = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(0u, fresh.rfind(Usual().string() + ".", 0)) << fresh;
    EXPECT_EQ("Warning: the temporary directory " + Usual().string() + " is not a plain directory; using " +
                  fresh.substr(0, fresh.size() - 1) + " instead\n",
              warning);
    EXPECT_EQ(fs::perms::owner_all, fs::status(fresh).permissions() & fs::perms::all);
    EXPECT_TRUE(fs::is_empty(root_ / "elsewhere"));
    EXPECT_EQ(0u, ProcessTempDir().rfind(fresh, 0));

    // With a runtime folder, that one; owned by another user is taken too. (Another TMPDIR: the
    // process keeps the fallback it chose for the first.)
    fs::create_directories(root_ / "runtime");
    ::setenv("XDG_RUNTIME_DIR", (root_ / "runtime").c_str(), 1);
    fs::create_directories(root_ / "tmp2");
    ::setenv("TMPDIR", (root_ / "tmp2").c_str(), 1);
    const fs::path usual = root_ / "tmp2" / Usual().filename();
    fs::create_directories(usual);
    if (::geteuid() == 0) {
        ASSERT_EQ(0, ::chown(usual.c_str(), 65534, 65534));
        ::testing::internal::CaptureStderr();
        EXPECT_EQ((root_ / "runtime/qdxrel/").string(), PrivateTempDir());
        EXPECT_NE(std::string::npos, ::testing::internal::GetCapturedStderr().find("belongs to another user"));
    } else {
        ASSERT_EQ(0, ::chmod(usual.c_str(), 0500));  // not writable: unusable too
        ::testing::internal::CaptureStderr();
        EXPECT_EQ((root_ / "runtime/qdxrel/").string(), PrivateTempDir());
        EXPECT_NE(std::string::npos, ::testing::internal::GetCapturedStderr().find("is not writable"));
        ::chmod(usual.c_str(), 0700);
    }
}

// A child that makes its folder and is then ended by a signal.
pid_t ChildEndedBy(int signalNumber, std::string& folder)
{
    int pipeFd[2];
    if (::pipe(pipeFd) != 0) return -1;
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::close(pipeFd[0]);
        const std::string dir = ProcessTempDir();
        std::ofstream(dir + "qdxSTORE1") << "items";
        fs::create_directories(dir + "klvXYZ/sub");
        std::ofstream(dir + "klvXYZ/sub/Vendas.qdx") << "report";
        [[maybe_unused]] auto n = ::write(pipeFd[1], dir.c_str(), dir.size());
        ::close(pipeFd[1]);
        ::pause();
        ::_exit(0);
    }
    ::close(pipeFd[1]);
    char buffer[4096];
    const ssize_t n = ::read(pipeFd[0], buffer, sizeof buffer);
    ::close(pipeFd[0]);
    folder.assign(buffer, n > 0 ? static_cast<std::size_t>(n) : 0);
    ::kill(pid, signalNumber);
    return pid;
}

TEST_F(TempDirTest, TerminationSignalsDeleteTheFolderAndKillLeavesItToTheNextRun)
{
    for (int signalNumber : {SIGTERM, SIGINT, SIGHUP}) {
        SCOPED_TRACE(signalNumber);
        std::string folder;
        const pid_t pid = ChildEndedBy(signalNumber, folder);
        ASSERT_GT(pid, 0);
        int status = 0;
        ASSERT_EQ(pid, ::waitpid(pid, &status, 0));
        EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == signalNumber) << status;
        ASSERT_FALSE(folder.empty());
        EXPECT_FALSE(fs::exists(folder));
    }

    std::string folder;
    const pid_t pid = ChildEndedBy(SIGKILL, folder);
    ASSERT_GT(pid, 0);
    int status = 0;
    ASSERT_EQ(pid, ::waitpid(pid, &status, 0));
    EXPECT_TRUE(fs::exists(folder + "klvXYZ/sub/Vendas.qdx"));
    const std::string own = ProcessTempDir();  // the next run
    EXPECT_FALSE(fs::exists(folder));
    EXPECT_EQ((std::set<std::string>{fs::path(own).parent_path().filename().string()}), Names(Usual()));
}

}  // namespace
}  // namespace qdx
