// libcups loaded on demand: when a scheduler may answer, and that skipping it hides no queue.
#include "platform/qt/CupsLibrary.h"

#include <gtest/gtest.h>
#include <QtCore/QTemporaryDir>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

namespace qdx {
namespace {

// A TCP socket on 127.0.0.1, listening or not; its port.
class LoopbackPort {
public:
    explicit LoopbackPort(bool listening)
    {
        fd_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ::bind(fd_, reinterpret_cast<sockaddr*>(&address), sizeof address);
        socklen_t length = sizeof address;
        ::getsockname(fd_, reinterpret_cast<sockaddr*>(&address), &length);
        port_ = std::to_string(ntohs(address.sin_port));
        // Bound but not listening, it refuses connections.
        if (listening) ::listen(fd_, 4);
    }
    ~LoopbackPort() { ::close(fd_); }
    const std::string& Port() const { return port_; }

private:
    int fd_ = -1;
    std::string port_;
};

// Sets or unsets an environment variable for the life of the object.
class ScopedVariable {
public:
    ScopedVariable(const char* name, const char* value) : name_(name)
    {
        if (const char* old = std::getenv(name)) old_ = old;
        if (value)
            ::setenv(name, value, 1);
        else
            ::unsetenv(name);
    }
    ~ScopedVariable()
    {
        if (old_)
            ::setenv(name_.c_str(), old_->c_str(), 1);
        else
            ::unsetenv(name_.c_str());
    }

private:
    std::string name_;
    std::optional<std::string> old_;
};

TEST(CupsSchedulerMayAnswer, OnlyWhenSomethingCouldNameOrBeAScheduler)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const std::string present = dir.filePath("client.conf").toStdString();
    std::ofstream(present) << "ServerName elsewhere\n";
    const std::string absent = dir.filePath("cups.sock").toStdString();
    const ScopedVariable set("QDX_TEST_SCHEDULER", "elsewhere:631");
    const ScopedVariable unset("QDX_TEST_NO_SCHEDULER", nullptr);
    const LoopbackPort listening(true);
    const LoopbackPort refusing(false);

    struct Case {
        const char* what;
        std::vector<std::string> variables, files;
        std::string port;
        bool may;
    };
    const Case cases[] = {
        {"nothing anywhere", {"QDX_TEST_NO_SCHEDULER"}, {absent}, refusing.Port(), false},
        {"a variable is set", {"QDX_TEST_NO_SCHEDULER", "QDX_TEST_SCHEDULER"}, {absent}, refusing.Port(), true},
        {"a file is present", {}, {absent, present}, refusing.Port(), true},
        {"something listens on the port", {}, {absent}, listening.Port(), true},
    };
    for (const Case& c : cases) {
        CupsPlaces places;
        places.variables = c.variables;
        places.files = c.files;
        // Every address of localhost is tried: on IPv6 as well where it has one.
        places.host = "localhost";
        places.port = c.port;
        EXPECT_EQ(CupsSchedulerMayAnswer(places), c.may) << c.what;
    }
}

TEST(CupsSchedulerMayAnswer, ThisSystemsPlacesIncludeTheSettingsAndTheUsersClientConf)
{
    QTemporaryDir home;
    ASSERT_TRUE(home.isValid());
    const ScopedVariable homeVariable("HOME", home.path().toUtf8().constData());
    const CupsPlaces places = CupsPlaces::OfThisSystem();
    for (const char* name : {"CUPS_SERVER", "IPP_PORT", "CUPS_SERVERROOT"})
        EXPECT_NE(std::find(places.variables.begin(), places.variables.end(), name), places.variables.end()) << name;
    const std::string userConf = home.filePath(".cups/client.conf").toStdString();
    EXPECT_NE(std::find(places.files.begin(), places.files.end(), userConf), places.files.end());
    EXPECT_EQ(places.port, "631");
}

// Not asking libcups when no scheduler can answer must hide nothing it would have listed.
TEST(CupsSchedulerMayAnswer, WhenNoneCanAnswerLibcupsListsNoQueueEither)
{
    const CupsLibrary* cups = Cups();
    ASSERT_NE(cups, nullptr) << CupsLibraryError();
    {
        QTemporaryDir home;
        ASSERT_TRUE(home.isValid());
        const ScopedVariable homeVariable("HOME", home.path().toUtf8().constData());
        const ScopedVariable server("CUPS_SERVER", nullptr);
        const ScopedVariable port("IPP_PORT", nullptr);
        const ScopedVariable root("CUPS_SERVERROOT", nullptr);
        const bool may = CupsSchedulerMayAnswer();
        cups->cupsSetServer(nullptr);  // libcups reads its settings again
        cups_dest_t* dests = nullptr;
        const int count = cups->cupsGetDests2(CUPS_HTTP_DEFAULT, &dests);
        cups->cupsFreeDests(count, dests);
        if (!may) {
            EXPECT_EQ(count, 0);
        }
    }
    cups->cupsSetServer(nullptr);  // and again, for the settings in force before
}

}  // namespace
}  // namespace qdx
