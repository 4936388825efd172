// What Qt's print support does not tell about CUPS queues: a queue's make and model and device
// URI, whether it is a raw queue, the default queue, and CUPS's last status. Every call asks the
// scheduler CUPS_SERVER names (or the default one); none waits for long when no scheduler runs.
#pragma once

#include <optional>
#include <string>

namespace qdx {

struct CupsQueue {
    std::string name;
    std::string makeAndModel;
    std::string deviceUri;  // without any user name or password in it
    bool raw = false;       // jobs go to the device unfiltered
};

// The queue named name; empty when there is no such queue or no scheduler.
std::optional<CupsQueue> FindCupsQueue(const std::string& name);
// The default queue (the user's lpoptions default, else the scheduler's); empty when none.
std::optional<CupsQueue> DefaultCupsQueue();

// CUPS's status of its last request (an IPP status code; 0 = fine) and its text.
int CupsLastStatus();
std::string CupsLastStatusText();

// A URI with its user-information part ("user:password@") taken out.
std::string UriWithoutUserInfo(const std::string& uri);

}  // namespace qdx
