/*
 * Starts a cupsd of its own from configuration written to a fresh folder under /tmp, and drives it
 * with lpadmin and signals. Start runs in the constructor: it makes the folders, writes both
 * configuration files, spawns the daemon, waits until its socket accepts a connection, and then
 * points CUPS_SERVER and libcups at it. Queue calls work only once that succeeded, and run lpadmin
 * as a child process with a time limit. Stop undoes it in reverse: it ends the daemon, restores
 * the environment and removes the folder. A failing Start leaves its reason behind and lets the
 * destructor clear up what was already made.
 */
#include "tests/support/PrivateCupsScheduler.h"

#include <cups/cups.h>

#include <fcntl.h>
#include <grp.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>
#include <algorithm>
#include <cctype>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>
#include <vector>

extern char** environ;

namespace qdx::testing {

namespace fs = std::filesystem;

namespace {

// Both constants name the same driver: the first is the model name given to lpadmin, the second
// the file on disk, looked for beforehand so that a missing package gives a clear reason. Change
// them together.
constexpr const char* kPdfDriver = "lsb/usr/cupsfilters/Generic-PDF_Printer-PDF.ppd";
constexpr const char* kPdfDriverFile = "/usr/share/ppd/cupsfilters/Generic-PDF_Printer-PDF.ppd";

// Looks through PATH first and then the usual system folders, because an ordinary user's PATH
// often lacks the sbin ones where cupsd lives. Empty PATH entries are dropped, so "/a::/b" gives
// /a and /b. The result is empty when nothing executable is found.
std::string FindProgram(const std::string& name)
{
    std::vector<std::string> dirs;
    if (const char* path = std::getenv("PATH")) {
        std::stringstream s(path);
        for (std::string d; std::getline(s, d, ':');)
            if (!d.empty()) dirs.push_back(d);
    }
    for (const char* d : {"/usr/sbin", "/usr/bin", "/sbin", "/bin"}) dirs.emplace_back(d);
    for (const auto& d : dirs) {
        const std::string candidate = d + "/" + name;
        if (::access(candidate.c_str(), X_OK) == 0) return candidate;
    }
    return "";
}

// The name goes into file names and a device URI, so slashes, dots and spaces are refused, as are
// empty names and those over 100 characters. The cast is needed because isalnum is undefined for
// negative char values.
bool ValidQueueName(const std::string& name)
{
    if (name.empty() || name.size() > 100) return false;
    for (char c : name)
        if (!(std::isalnum(static_cast<unsigned char>(c)) || c == '-' || c == '_')) return false;
    return true;
}

bool WriteFile(const std::string& path, const std::string& text)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << text;
    return static_cast<bool>(out);
}

// Tries a real connection, since a socket file may exist before anything listens on it. The
// address is zeroed and the copy stops one byte short, so the path stays terminated.
bool Connectable(const std::string& socketPath)
{
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    if (fd < 0) return false;
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    std::strncpy(addr.sun_path, socketPath.c_str(), sizeof(addr.sun_path) - 1);
    const bool ok = ::connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof(addr)) == 0;
    ::close(fd);
    return ok;
}

// Starts the program without a shell, so arguments need no quoting. Input comes from /dev/null,
// and both output streams are appended to logFile; stderr is duplicated after stdout has been
// redirected, or it would still go to the old place. The caller must reap the returned pid, which
// is -1 when the start failed.
pid_t Spawn(const std::string& program, const std::vector<std::string>& args, const std::string& logFile)
{
    std::vector<char*> argv;
    argv.push_back(const_cast<char*>(program.c_str()));
    for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, logFile.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
    posix_spawn_file_actions_adddup2(&actions, STDOUT_FILENO, STDERR_FILENO);
    pid_t pid = -1;
    const int rc = ::posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    return rc == 0 ? pid : -1;
}

// Waits for a child to end, at most timeoutMs; its exit status, or -1 when it did not end.
int WaitChild(pid_t pid, int timeoutMs)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    for (;;) {
        int status = 0;
        const pid_t r = ::waitpid(pid, &status, WNOHANG);
        // A child ended by a signal gives 128 plus its number, as in a shell: SIGKILL (9) becomes
        // 137, so it never looks like success.
        if (r == pid) return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
        if (r < 0 && errno != EINTR) return -1;
        if (std::chrono::steady_clock::now() >= deadline) return -1;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
}

}  // namespace

PrivateCupsScheduler::PrivateCupsScheduler() { running_ = Start(); }

PrivateCupsScheduler::~PrivateCupsScheduler() { Stop(); }

bool PrivateCupsScheduler::Start()
{
    const char* chosen = std::getenv("QDX_TEST_CUPSD");
    // When the variable is set, only that program counts: if it cannot be executed, PATH is not
    // searched instead.
    const std::string cupsd = chosen ? (::access(chosen, X_OK) == 0 ? chosen : "") : FindProgram("cupsd");
    if (cupsd.empty()) {
        reason_ = "cupsd is not installed (Debian package cups)";
        return false;
    }
    // A short folder: the socket's path must fit a Unix socket address.
    char templ[] = "/tmp/qdx-cups-XXXXXX";
    if (!::mkdtemp(templ)) {
        reason_ = std::string("cannot make a folder for the scheduler: ") + std::strerror(errno);
        return false;
    }
    dir_ = templ;

    const bool root = ::geteuid() == 0;
    // Started as root, the scheduler runs its jobs as lp, so its folders must be open to that
    // group. An ordinary user needs no such group, and lp stays null.
    const group* lp = root ? ::getgrnam("lp") : nullptr;
    if (root && !lp) {
        reason_ = "there is no group lp for the scheduler's jobs";
        return false;
    }
    // The empty first entry is the folder itself, which mkdtemp made for its owner alone; the
    // chmod opens it to the group and also undoes what the umask took from the others. Parents
    // come before their children, as mkdir makes one level at a time.
    for (const char* sub : {"", "/cache", "/state", "/spool", "/spool/tmp", "/log", "/ppd"}) {
        const std::string d = dir_ + sub;
        ::mkdir(d.c_str(), 0775);
        ::chmod(d.c_str(), 0775);
        if (lp && ::chown(d.c_str(), static_cast<uid_t>(-1), lp->gr_gid) != 0) {
            reason_ = "cannot give the scheduler's folders to group lp";
            return false;
        }
    }

    const std::string conf = dir_ + "/cupsd.conf";
    const std::string files = dir_ + "/cups-files.conf";
    // FileDevice lets queues use file: URIs, which the PDF queues depend on.
    std::string filesText = "ServerRoot " + dir_ + "\nCacheDir " + dir_ + "/cache\nStateDir " + dir_ +
                            "/state\nRequestRoot " + dir_ + "/spool\nTempDir " + dir_ + "/spool/tmp\nErrorLog " + dir_ +
                            "/log/error_log\nAccessLog " + dir_ + "/log/access_log\nPageLog " + dir_ +
                            "/log/page_log\nServerBin /usr/lib/cups\nDataDir /usr/share/cups\nFileDevice Yes\n";
    // cupsd refuses to run jobs as root.
    if (root) filesText += "User lp\nGroup lp\n";
    const std::string confText = "Listen " + Socket() +
                                 "\nWebInterface No\nBrowsing No\nLogLevel warn\n"
                                 "<Location />\n  Order allow,deny\n  Allow all\n</Location>\n"
                                 "<Location /admin>\n  Order allow,deny\n  Allow all\n</Location>\n"
                                 // Anyone may manage the queues: the built-in policy wants a member of
                                 // the system group, which the user running the tests need not be.
                                 "<Policy default>\n  <Limit All>\n    Order deny,allow\n  </Limit>\n</Policy>\n";
    if (!WriteFile(conf, confText) || !WriteFile(files, filesText)) {
        reason_ = "cannot write the scheduler's configuration";
        return false;
    }
    if (lp) {
        (void)::chown(conf.c_str(), static_cast<uid_t>(-1), lp->gr_gid);
        (void)::chown(files.c_str(), static_cast<uid_t>(-1), lp->gr_gid);
    }

    // The -f keeps cupsd in the foreground, so that the spawned process stays our child and can be
    // waited for.
    child_ = Spawn(cupsd, {"-f", "-c", conf, "-s", files}, dir_ + "/log/cupsd.out");
    if (child_ < 0) {
        reason_ = "cannot start cupsd";
        return false;
    }
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(15);
    while (!Connectable(Socket())) {
        int status = 0;
        if (::waitpid(child_, &status, WNOHANG) == child_) {
            // waitpid has already reaped the child here, so its pid is forgotten; otherwise Stop
            // could signal an unrelated process that got the same number.
            child_ = -1;
            reason_ = "cupsd did not start: " + LogTail();
            return false;
        }
        if (std::chrono::steady_clock::now() >= deadline) {
            // The child is still running at this point and child_ keeps its pid, so the destructor
            // ends it.
            reason_ = "cupsd did not answer within 15 s: " + LogTail();
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }

    // The environment is changed only after everything else has worked, so running_ also tells
    // Stop whether there is something to restore. The variable reaches child programs, and
    // cupsSetServer covers libcups in this process.
    if (const char* previous = std::getenv("CUPS_SERVER")) {
        hadServer_ = true;
        previousServer_ = previous;
    }
    ::setenv("CUPS_SERVER", Socket().c_str(), 1);
    cupsSetServer(Socket().c_str());
    return true;
}

// Prefers the pid the scheduler wrote itself, and falls back to the spawned child when the file is
// missing or holds no positive number. Callers allow for the two being different.
pid_t PrivateCupsScheduler::SchedulerPid() const
{
    std::ifstream pidFile(dir_ + "/state/cupsd.pid");
    if (pid_t fromFile = 0; pidFile >> fromFile && fromFile > 0) return fromFile;
    return child_;
}

bool PrivateCupsScheduler::Signal(int signalNumber)
{
    if (child_ <= 0) return false;
    const pid_t pid = SchedulerPid();
    if (::kill(pid, signalNumber) != 0) return false;
    // Other signals leave the scheduler as a living child, so child_ is kept and Available stays
    // true.
    if (signalNumber != SIGTERM && signalNumber != SIGKILL) return true;
    if (pid != child_) ::kill(child_, signalNumber);
    // A scheduler that does not end within 10 s is killed outright. Clearing child_ makes
    // Available false, while running_ stays true so that Stop still restores CUPS_SERVER.
    if (WaitChild(child_, 10000) < 0) {
        ::kill(child_, SIGKILL);
        WaitChild(child_, 5000);
    }
    child_ = -1;
    return true;
}

// Also runs after a failed Start or after Signal has ended the scheduler, so each part checks
// whether it has anything to undo. The process goes first, as it could still write into the folder
// being removed.
void PrivateCupsScheduler::Stop()
{
    if (child_ > 0) {
        const pid_t pid = SchedulerPid();
        ::kill(pid, SIGCONT);  // a frozen one could not end
        ::kill(pid, SIGTERM);
        if (pid != child_) ::kill(child_, SIGTERM);
        if (WaitChild(child_, 10000) < 0) {
            ::kill(child_, SIGKILL);
            WaitChild(child_, 5000);
        }
        child_ = -1;
    }
    if (running_) {
        if (hadServer_)
            ::setenv("CUPS_SERVER", previousServer_.c_str(), 1);
        else
            ::unsetenv("CUPS_SERVER");
        cupsSetServer(nullptr);
        running_ = false;
    }
    // Setting QDX_KEEP_CUPS_DIR to any value, even an empty one, keeps the folder and its logs for
    // a look afterwards. Errors go to ec because an exception must not leave the destructor.
    if (!dir_.empty() && !std::getenv("QDX_KEEP_CUPS_DIR")) {
        std::error_code ec;
        fs::remove_all(dir_, ec);
    }
}

int PrivateCupsScheduler::Run(const std::string& program, const std::initializer_list<std::string>& args, int timeoutMs)
{
    const pid_t pid = Spawn(program, std::vector<std::string>(args), dir_ + "/log/commands.log");
    if (pid < 0) return -1;
    const int status = WaitChild(pid, timeoutMs);
    // A program past its time is killed and reaped, so that no zombie remains; the caller still
    // gets -1.
    if (status < 0) {
        ::kill(pid, SIGKILL);
        WaitChild(pid, 5000);
    }
    return status;
}

// The output path is settled before the queue exists and handed to lpadmin as the device, so each
// job lands in the same file. With makeDefault, a failure in the second step returns an empty
// string although the queue was already added.
std::string PrivateCupsScheduler::AddPdfQueue(const std::string& name, bool makeDefault)
{
    if (!running_) return "";
    if (!ValidQueueName(name)) {
        reason_ = "bad queue name " + name;
        return "";
    }
    if (::access(kPdfDriverFile, R_OK) != 0) {
        reason_ = "the generic PDF driver of cups-filters is not installed";
        return "";
    }
    const std::string lpadmin = FindProgram("lpadmin");
    if (lpadmin.empty()) {
        reason_ = "lpadmin is not installed (Debian package cups-client)";
        return "";
    }
    const std::string out = dir_ + "/" + name + ".pdf";
    if (Run(lpadmin, {"-h", Socket(), "-p", name, "-E", "-v", "file://" + out, "-m", kPdfDriver}) != 0) {
        reason_ = "lpadmin could not add the queue " + name + ": " + LogTail();
        return "";
    }
    if (makeDefault && Run(lpadmin, {"-h", Socket(), "-d", name}) != 0) {
        reason_ = "lpadmin could not make " + name + " the default";
        return "";
    }
    return out;
}

bool PrivateCupsScheduler::AddRawQueue(const std::string& name, bool rawModel, const std::string& device)
{
    // Unlike AddPdfQueue, failures here leave SkipReason as it was.
    const std::string lpadmin = FindProgram("lpadmin");
    if (!running_ || !ValidQueueName(name) || lpadmin.empty()) return false;
    const std::string uri = device.empty() ? "file://" + dir_ + "/" + name + ".out" : device;
    if (!rawModel) return Run(lpadmin, {"-h", Socket(), "-p", name, "-E", "-v", uri}) == 0;
    return Run(lpadmin, {"-h", Socket(), "-p", name, "-E", "-v", uri, "-m", "raw"}) == 0;
}

bool PrivateCupsScheduler::DeleteQueue(const std::string& name)
{
    const std::string lpadmin = FindProgram("lpadmin");
    if (!running_ || !ValidQueueName(name) || lpadmin.empty()) return false;
    return Run(lpadmin, {"-h", Socket(), "-x", name}) == 0;
}

bool PrivateCupsScheduler::WaitForPdf(const std::string& file, int timeoutMs) const
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    std::uintmax_t lastSize = 0;
    for (;;) {
        std::error_code ec;
        const std::uintmax_t size = fs::file_size(file, ec);
        // The size must be the same on two looks in a row, 150 ms apart, so the first look never
        // succeeds. Only then is the end read: for 5000 bytes the last 64, from offset 4936; for a
        // file of 40 bytes all of it. A missing file resets the comparison.
        if (!ec && size > 0 && size == lastSize) {
            std::ifstream in(file, std::ios::binary);
            const std::uintmax_t tail = std::min<std::uintmax_t>(size, 64);
            in.seekg(static_cast<std::streamoff>(size - tail));
            std::string end(static_cast<std::size_t>(tail), '\0');
            in.read(end.data(), static_cast<std::streamsize>(tail));
            if (end.find("%%EOF") != std::string::npos) return true;
        }
        lastSize = ec ? 0 : size;
        if (std::chrono::steady_clock::now() >= deadline) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(150));
    }
}

// Joins the ends of the three logs, at most 600 characters from each, to explain a failure in the
// skip reason. Logs that are missing or empty add nothing.
std::string PrivateCupsScheduler::LogTail() const
{
    std::string text;
    for (const char* name : {"/log/error_log", "/log/cupsd.out", "/log/commands.log"}) {
        std::ifstream in(dir_ + name);
        std::stringstream s;
        s << in.rdbuf();
        std::string part = s.str();
        if (part.size() > 600) part = part.substr(part.size() - 600);
        if (!part.empty()) text += part;
    }
    return text.empty() ? std::string("(no log)") : text;
}

}  // namespace qdx::testing
