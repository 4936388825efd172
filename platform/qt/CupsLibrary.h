// libcups, loaded the first time a scheduler is asked. Linked into the program it would load,
// at every start, its TLS, Kerberos and service-discovery libraries and run their initialisers:
// about a third of the start-up of an export that never reaches a scheduler.
#pragma once

#include <cups/cups.h>
#include <cups/ppd.h>

#include <string>
#include <vector>

namespace qdx {

// The functions of libcups this program calls, one member each, named as in libcups.
#define QDX_CUPS_FUNCTIONS(X) \
    X(cupsAddOption)          \
    X(cupsEncryption)         \
    X(cupsFreeDests)          \
    X(cupsFreeOptions)        \
    X(cupsGetDests2)          \
    X(cupsGetNamedDest)       \
    X(cupsGetOption)          \
    X(cupsGetPPD3)            \
    X(cupsLastError)          \
    X(cupsLastErrorString)    \
    X(cupsPrintFile2)         \
    X(cupsServer)             \
    X(cupsSetServer)          \
    X(httpClose)              \
    X(httpConnect2)           \
    X(httpFlush)              \
    X(httpOptions)            \
    X(httpSetTimeout)         \
    X(httpShutdown)           \
    X(httpUpdate)             \
    X(ippPort)                \
    X(ppdClose)               \
    X(ppdFindOption)          \
    X(ppdOpenFile)            \
    X(ppdPageSize)

// The driver descriptions have no other interface in libcups 2; printer dialogs read them too.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
struct CupsLibrary {
#define QDX_CUPS_MEMBER(name) decltype(&::name) name = nullptr;
    QDX_CUPS_FUNCTIONS(QDX_CUPS_MEMBER)
#undef QDX_CUPS_MEMBER
};
#pragma GCC diagnostic pop

// libcups with every function above, loaded on the first call (by any thread); null when it
// cannot be loaded, CupsLibraryError() saying why.
const CupsLibrary* Cups();
std::string CupsLibraryError();

// Where libcups looks for a scheduler, of its own accord or as told.
struct CupsPlaces {
    std::vector<std::string> variables;  // set, any of them may name a scheduler or its port
    std::vector<std::string> files;      // present, any of them may name or be a scheduler
    std::string host, port;              // where libcups connects when nothing else is named

    // This system's: CUPS_SERVER, IPP_PORT and CUPS_SERVERROOT; the client.conf of the system
    // and of the user, the scheduler's local socket and that of the service-discovery daemon
    // libcups browses through; localhost's IPP port.
    static CupsPlaces OfThisSystem();
};

// False only when no scheduler can answer, so that asking libcups could only give an empty
// answer: no variable is set, no file is present and every address of the host refuses the
// port. Asked afresh at every call, as libcups asks, so that a scheduler started later is found.
bool CupsSchedulerMayAnswer(const CupsPlaces& places = CupsPlaces::OfThisSystem());

}  // namespace qdx
