// The CUPS queues: their names, a queue's make and model and device URI, whether it is a raw
// queue, the default queue, jobs, and CUPS's last status. Every call asks the scheduler
// CUPS_SERVER names (or the default one) on a connection of its own; none waits for long when no
// scheduler runs, nor longer than CupsTimeoutSeconds() of silence when it does not answer.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace qdx {

struct CupsQueue {
    std::string name;
    std::string makeAndModel;
    std::string deviceUri;  // without any user name or password in it
    bool raw = false;       // jobs go to the device unfiltered
};

// Listings made when no scheduler can answer (CupsSchedulerMayAnswer) are empty without asking
// libcups, so that a program that never prints does not load it.
//
// The queues in the scheduler's order, an instance as "name/instance"; the default one's name
// (the user's lpoptions default, else the scheduler's; empty when none) in defaultQueue.
std::vector<std::string> CupsQueueNames(std::string* defaultQueue = nullptr);

// The queue named name; empty when there is no such queue or no scheduler. With statusWanted
// libcups is asked even when no scheduler can answer, so that CupsLastStatus is its own.
std::optional<CupsQueue> FindCupsQueue(const std::string& name, bool statusWanted = false);
// The default queue (the user's lpoptions default, else the scheduler's); empty when none.
std::optional<CupsQueue> DefaultCupsQueue();

// How a job is printed: the options a printer dialog sends for the same settings.
struct CupsJobOptions {
    std::string media;  // the driver's name of the paper size
    int copies = 1;
    bool collate = true;
    bool landscape = false;
    std::string sides = "one-sided";
};

// Sends file (a PDF) to queue as a job titled title (UTF-8); the job's id, 0 when it was refused
// (CupsLastStatus tells why).
int SubmitCupsJob(const std::string& queue, const std::string& file, const std::string& title,
                  const CupsJobOptions& options);

// Why no request goes to the scheduler now: "the scheduler did not answer for N s" while a
// silent one is not asked again; empty otherwise.
std::string CupsSchedulerSilence();

// CUPS's status of its last request (an IPP status code; 0 = fine) and its text.
int CupsLastStatus();
std::string CupsLastStatusText();

// A URI with its user-information part ("user:password@") taken out.
std::string UriWithoutUserInfo(const std::string& uri);

}  // namespace qdx
