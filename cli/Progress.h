// Progress of long work on standard error ("qdx: page 37 of 10000"), shown only while standard
// error is a terminal and --quiet was not given, and redrawn at most a few times a second.
#pragma once

#include <chrono>

namespace qdx::cli {

// --quiet switches the progress off for the whole run.
void SetProgressWanted(bool wanted);

class PageProgress {
public:
    explicit PageProgress(int total);
    ~PageProgress();  // clears the line
    PageProgress(const PageProgress&) = delete;
    PageProgress& operator=(const PageProgress&) = delete;

    void PageDone(int done);

private:
    int total_;
    bool shown_;
    bool drawn_ = false;
    std::chrono::steady_clock::time_point nextDraw_;
};

}  // namespace qdx::cli
