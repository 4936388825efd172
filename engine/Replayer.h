// The replayer: a recorded page drawn again. It walks the page's records once, each in its own
// style and band, filling in page numbers, and draws them onto a device through the rendering
// rules; it raises no event and records nothing.
#pragma once

#include "engine/ItemDrawing.h"
#include "engine/RecordedReport.h"
#include "render/RenderState.h"

namespace qdx {

class PageReplayer {
public:
    PageReplayer(RenderState& render, RecordedReport& report) : R(render), report_(report) {}

    // Replays page (1-based) with "@PAGINA@" as shownPage: frame gets the page's start and end,
    // announce (if any) each record's style row and band before its drawing, and the items draw
    // onto what devices gives. Raises Exception for a page out of the report, EConvertError
    // for a record whose style row is not in the style table, and what reading the store raises.
    void Replay(int page, int shownPage, ReportDevice& frame, ReportDevice* announce, ItemDevices& devices);

private:
    RenderState& R;
    RecordedReport& report_;
};

}  // namespace qdx
