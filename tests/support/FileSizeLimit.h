// Stands in for a full disk inside the test's own process: while an object lives, files of this
// process may not grow past a few bytes, and a write past that fails (SIGXFSZ is ignored, so
// the write returns EFBIG instead of ending the process). Both are restored when it goes.
#pragma once

#include <sys/resource.h>
#include <csignal>

namespace qdx::testing {

class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes)
    {
        if (::getrlimit(RLIMIT_FSIZE, &previous_) != 0) return;
        previousHandler_ = std::signal(SIGXFSZ, SIG_IGN);
        rlimit tiny = previous_;
        tiny.rlim_cur = bytes;
        applied_ = ::setrlimit(RLIMIT_FSIZE, &tiny) == 0;
    }
    ~FileSizeLimit()
    {
        if (applied_) ::setrlimit(RLIMIT_FSIZE, &previous_);
        if (previousHandler_ != SIG_ERR) std::signal(SIGXFSZ, previousHandler_);
    }
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;

    // The limit is in force.
    bool Applied() const { return applied_; }

private:
    rlimit previous_{};
    void (*previousHandler_)(int) = SIG_ERR;
    bool applied_ = false;
};

}  // namespace qdx::testing
