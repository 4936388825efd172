// The checks every fuzz target runs after an input: they are the only thing that turns a file
// left behind, a file written in the wrong place or a descriptor kept open into a finding, so
// each must still see its fault through the directories and descriptors the scratch tree holds
// open between inputs.
#include "fuzz/Scratch.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <cstdio>
#include <functional>
#include <string>

namespace qdx::fuzz::testing {
namespace {

void Touch(const std::string& path)
{
    std::FILE* f = std::fopen(path.c_str(), "wb");
    ASSERT_NE(f, nullptr) << path;
    std::fclose(f);
}

// The faults are made in the child that dies, on the files the test shares with it.
struct Fault {
    const char* what;
    std::function<void(Scratch&)> make;  // run after StartInput
    const char* message;                 // what the check's abort says
    std::function<void(Scratch&)> undo;  // puts back what Sweep cannot
};

std::string Moved(const Scratch& s) { return s.Root() + "/work/moved"; }

// A descriptor open before the checked input starts.
int Spare()
{
    static const int fd = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
    return fd;
}

TEST(ScratchChecks, EveryFaultLeftByAnInputEndsTheRun)
{
    const Fault faults[] = {
        {"a file left in the private folder",
         [](Scratch& s) { Touch(s.PrivateDir() + "/qdxLeft01"); },
         "files left behind.*qdxLeft01",
         {}},
        {"a file left in work/",
         [](Scratch& s) { Touch(s.Root() + "/work/left.klv"); },
         "files left behind.*left.klv",
         {}},
        {"a folder with a file left in the root",
         [](Scratch& s) {
             ::mkdir((s.Root() + "/stray").c_str(), 0700);
             Touch(s.Root() + "/stray/inner");
         },
         "files left behind.*stray/inner",
         {}},
        // The folder held open between inputs is gone; the new one of its name is what counts.
        {"the private folder replaced by one with a file in it",
         [](Scratch& s) {
             ASSERT_EQ(::rename(s.PrivateDir().c_str(), Moved(s).c_str()), 0);
             ::mkdir(s.PrivateDir().c_str(), 0700);
             Touch(s.PrivateDir() + "/inNewFolder");
         },
         "files left behind.*run-[^/]*/inNewFolder",
         [](Scratch& s) {
             ::unlink((s.PrivateDir() + "/inNewFolder").c_str());
             ::rmdir(s.PrivateDir().c_str());
             ::rename(Moved(s).c_str(), s.PrivateDir().c_str());
         }},
        {"a descriptor left open",
         [](Scratch&) { ASSERT_GE(::open("/dev/null", O_RDONLY), 0); },
         "file descriptors left open.*/dev/null",
         {}},
        // As many descriptors open as at the start, but not the same ones.
        {"one of the start's descriptors closed and another left open",
         [](Scratch&) {
             ASSERT_EQ(::close(Spare()), 0);
             const int fd = ::open("/dev/null", O_RDONLY);
             ASSERT_EQ(::dup2(fd, 200), 200);
             ::close(fd);
         },
         "file descriptors left open:\n  200 -> /dev/null\n",
         {}},
    };
    // Checked once here first, so that each child inherits what this process holds open.
    ASSERT_GE(Spare(), 0);
    Scratch& scratch = Scratch::Get();
    scratch.StartInput();
    scratch.CheckClean("fuzz_test");
    for (const auto& f : faults) {
        SCOPED_TRACE(f.what);
        EXPECT_DEATH(
            {
                scratch.StartInput();
                f.make(scratch);
                scratch.CheckClean("fuzz_test");
            },
            f.message);
        if (f.undo) f.undo(scratch);
        scratch.Sweep();
    }
    scratch.StartInput();
    scratch.CheckClean("fuzz_test");
}

TEST(ScratchChecks, AnInputThatCleanedUpPasses)
{
    Scratch& scratch = Scratch::Get();
    scratch.StartInput();
    const std::string folder = scratch.FreshFolder("clean");
    Touch(folder + "report.qdx");
    const int fd = ::open((folder + "report.qdx").c_str(), O_RDONLY);
    ASSERT_GE(fd, 0);
    ::close(fd);
    Touch(scratch.PrivateDir() + "/qdxStore01");
    ::unlink((scratch.PrivateDir() + "/qdxStore01").c_str());
    Scratch::Remove(folder);
    scratch.CheckClean("fuzz_test");
}

// A job kept from one input to the next holds its item store open: that file and its
// descriptor are left on purpose, nothing else is.
TEST(ScratchChecks, OnlyTheFilesKeptOnPurposeMayStay)
{
    Scratch& scratch = Scratch::Get();
    scratch.StartInput();
    const std::string store = scratch.PrivateDir() + "/qdxKept01";
    Touch(store);
    const int fd = ::open(store.c_str(), O_RDONLY);
    ASSERT_GE(fd, 0);
    scratch.CheckClean("fuzz_test", {store});
    EXPECT_DEATH(
        {
            scratch.StartInput();
            Touch(scratch.PrivateDir() + "/qdxOther1");
            scratch.CheckClean("fuzz_test", {store});
        },
        "files left behind or written outside the destination:\n[^\n]*/qdxOther1\n\n");
    ::unlink((scratch.PrivateDir() + "/qdxOther1").c_str());
    EXPECT_DEATH(
        {
            scratch.StartInput();
            ASSERT_GE(::open(store.c_str(), O_RDONLY), 0);
            ASSERT_GE(::open("/dev/null", O_RDONLY), 0);
            scratch.CheckClean("fuzz_test", {store});
        },
        "file descriptors left open:\n[^\n]*/dev/null\n\n");
    ::close(fd);
    scratch.Sweep();
}

TEST(ScratchChecks, AFileOutsideTheDestinationEndsTheRun)
{
    Scratch& scratch = Scratch::Get();
    EXPECT_DEATH(
        {
            const std::string folder = scratch.FreshFolder("confined");
            ::mkdir((folder + "dest").c_str(), 0700);
            Touch(folder + "dest/inside");
            Touch(scratch.PrivateDir() + "/qdxA1b2C3");  // an item store's name: allowed
            Touch(folder + "beside");
            scratch.CheckConfined("fuzz_test", {folder}, {folder + "dest"});
        },
        "written outside the destination:\n[^\n]*/confined[^/\n]*/beside\n\n");
    scratch.Sweep();
}

}  // namespace
}  // namespace qdx::fuzz::testing
