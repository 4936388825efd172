/*
 * Rewrites one status line in place on standard error as pages finish, and erases it when the
 * object counting them goes.
 */
#include "cli/Progress.h"
#include "cli/Language.h"

#include "platform/Terminal.h"

#include <cstdio>

namespace qdx::cli {

namespace {

bool progressWanted = true;
constexpr auto kRedrawInterval = std::chrono::milliseconds(100);

}  // namespace

void SetProgressWanted(bool wanted) { progressWanted = wanted; }

// Whether to draw is settled once, here, so SetProgressWanted must run first.
PageProgress::PageProgress(int total)
    : total_(total),
      shown_(progressWanted && total > 1 && StandardErrorIsTerminal()),
      nextDraw_(std::chrono::steady_clock::now() + kRedrawInterval)
{
}

PageProgress::~PageProgress()
{
    // "\r" and erase to the end of the line: the terminal is left as it was.
    if (drawn_) std::fputs("\r\x1b[K", stderr);
}

void PageProgress::PageDone(int done)
{
    if (!shown_) return;
    const auto now = std::chrono::steady_clock::now();
    // Pages finished within 100 ms of the last redraw are skipped, except the final one.
    if (now < nextDraw_ && done < total_) return;
    nextDraw_ = now + kRedrawInterval;
    std::fprintf(stderr, "\rqdx: %s", Qdx::Tr("page %1 of %2", {std::to_string(done), std::to_string(total_)}).c_str());
    std::fflush(stderr);
    drawn_ = true;
}

}  // namespace qdx::cli
