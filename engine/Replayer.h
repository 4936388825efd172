// The replayer: a recorded page drawn again. It walks the page's records once, each in its own
// style and band, filling in page numbers, and draws them onto a device through the rendering
// rules; it raises no event and records nothing.
#pragma once

#include "engine/ItemDrawing.h"
#include "engine/RecordedReport.h"
#include "render/RenderState.h"

#include <chrono>
#include <cstdint>
#include <optional>

namespace qdx {

// How much of a page a replay may draw when a picture need not be whole (a thumbnail, a page
// shown where nothing shows it): the records before the budget is spent are drawn, the rest
// not. The default spends nothing.
struct ReplayBudget {
    std::int64_t records = -1;                                   // at most so many records; -1: all
    std::optional<std::chrono::steady_clock::time_point> until;  // no record started after it
};

class PageReplayer {
public:
    PageReplayer(RenderState& render, RecordedReport& report) : R(render), report_(report) {}

    // Replays page (1-based) with "@PAGINA@" as shownPage: frame gets the page's start and end,
    // announce (if any) each record's style row and band before its drawing, and the items draw
    // onto what devices gives. Raises Exception for a page out of the report, EConvertError
    // for a record whose style row is not in the style table, and what reading the store raises.
    void Replay(int page, int shownPage, ReportDevice& frame, ReportDevice* announce, ItemDevices& devices,
                const ReplayBudget& budget = {});

private:
    RenderState& R;
    RecordedReport& report_;
};

}  // namespace qdx
