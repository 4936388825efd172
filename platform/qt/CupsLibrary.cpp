/*
 * Loads libcups at run time and judges, without loading it, whether a scheduler could answer at
 * all. The first call of Cups or CupsLibraryError runs Load, and its outcome, a full function
 * table or an error text, is shared by later calls for the life of the process.
 * CupsSchedulerMayAnswer does not use that outcome: it goes from the cheap checks, environment
 * variables and then files, to connection attempts, and gives true where it cannot rule a
 * scheduler out.
 */
#include "platform/qt/CupsLibrary.h"

#include <dlfcn.h>
#include <netdb.h>
#include <poll.h>
#include <pwd.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

namespace qdx {

namespace {

// The soname of libcups 2: the interface the header describes.
constexpr char kLibraryName[] = "libcups.so.2";
// The scheduler's default IPP port.
constexpr char kIppPort[] = "631";
// How long an unanswered connection attempt to localhost may take before a scheduler is assumed.
constexpr int kProbeMilliseconds = 200;

struct Loaded {
    CupsLibrary functions;
    bool ok = false;
    std::string error;
};

Loaded Load()
{
    Loaded loaded;
    // RTLD_NOW makes a library with unresolved symbols fail here, where the error can be kept,
    // rather than at a later call; RTLD_LOCAL keeps its symbols out of the lookup of libraries
    // loaded afterwards.
    void* handle = dlopen(kLibraryName, RTLD_NOW | RTLD_LOCAL);
    if (!handle) {
        const char* why = dlerror();
        loaded.error = why ? why : std::string("cannot load ") + kLibraryName;
        return loaded;
    }
    bool all = true;
    std::string missing;
// The pointer's type comes from the member, hence from the CUPS header. The loop of lookups does
// not stop at a gap, so with two functions absent the error names the later one in the list.
#define QDX_CUPS_RESOLVE(name)                                                                       \
    loaded.functions.name = reinterpret_cast<decltype(loaded.functions.name)>(dlsym(handle, #name)); \
    if (!loaded.functions.name) {                                                                    \
        all = false;                                                                                 \
        missing = #name;                                                                             \
    }
    QDX_CUPS_FUNCTIONS(QDX_CUPS_RESOLVE)
#undef QDX_CUPS_RESOLVE
    if (!all) {
        // Kept loaded: a library that was loaded once is never unloaded here.
        loaded.error = std::string(kLibraryName) + " lacks " + missing;
        return loaded;
    }
    loaded.ok = true;
    return loaded;
}

const Loaded& TheLibrary()
{
    // Initialised once even when several threads arrive together. A failed load is kept as well,
    // so it is not tried again in this process.
    static const Loaded loaded = Load();
    return loaded;
}

bool Exists(const std::string& path)
{
    // lstat does not follow links, so a link whose target is gone still counts as present and
    // leads to asking libcups.
    struct stat st;
    return ::lstat(path.c_str(), &st) == 0;
}

// True when something accepts, or may yet accept, a connection to address.
bool MayAccept(const addrinfo& address)
{
    const int fd = ::socket(address.ai_family, address.ai_socktype | SOCK_NONBLOCK | SOCK_CLOEXEC, address.ai_protocol);
    if (fd < 0) return true;
    bool may = true;
    if (::connect(fd, address.ai_addr, address.ai_addrlen) == 0) {
        may = true;
    } else if (errno == EINPROGRESS) {
        // A connection under way becomes writable once it is decided, and SO_ERROR then holds the
        // outcome: 0 or a timeout leaves true, ECONNREFUSED gives false. When poll runs out after
        // 200 ms nothing was learnt, so may stays true.
        pollfd p{fd, POLLOUT, 0};
        int error = 0;
        socklen_t length = sizeof error;
        if (::poll(&p, 1, kProbeMilliseconds) == 1 && ::getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &length) == 0)
            may = error == 0 || (error != ECONNREFUSED && error != ENETUNREACH && error != EHOSTUNREACH);
    } else {
        // No such address on this machine (no IPv6 loopback, say) or nothing listening.
        may = !(errno == ECONNREFUSED || errno == EADDRNOTAVAIL || errno == ENETUNREACH || errno == EAFNOSUPPORT ||
                errno == EHOSTUNREACH);
    }
    ::close(fd);
    return may;
}

}  // namespace

const CupsLibrary* Cups()
{
    const Loaded& loaded = TheLibrary();
    return loaded.ok ? &loaded.functions : nullptr;
}

std::string CupsLibraryError() { return TheLibrary().error; }

CupsPlaces CupsPlaces::OfThisSystem()
{
    CupsPlaces places;
    places.variables = {"CUPS_SERVER", "IPP_PORT", "CUPS_SERVERROOT"};
    places.files = {"/etc/cups/client.conf", "/run/cups/cups.sock", "/var/run/cups/cups.sock",
                    "/run/avahi-daemon/socket", "/var/run/avahi-daemon/socket"};
    const char* home = std::getenv("HOME");
    std::string folder = home ? home : "";
    if (folder.empty())
        if (const passwd* user = ::getpwuid(::getuid()); user && user->pw_dir) folder = user->pw_dir;
    if (!folder.empty()) places.files.push_back(folder + "/.cups/client.conf");
    places.host = "localhost";
    places.port = kIppPort;
    return places;
}

bool CupsSchedulerMayAnswer(const CupsPlaces& places)
{
    for (const std::string& name : places.variables)
        if (std::getenv(name.c_str())) return true;
    for (const std::string& path : places.files)
        if (Exists(path)) return true;
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* addresses = nullptr;
    // A host that does not resolve proves nothing about a scheduler, so it counts as one that may
    // answer.
    if (::getaddrinfo(places.host.c_str(), places.port.c_str(), &hints, &addresses) != 0 || !addresses) return true;
    bool may = false;
    for (const addrinfo* a = addresses; a && !may; a = a->ai_next) may = MayAccept(*a);
    ::freeaddrinfo(addresses);
    return may;
}

}  // namespace qdx
