// The state of one job of the print component: page and item counters, the header still to
// raise, the page size the job began with and the trace's last style. Begin starts a job
// afresh in one step, the rendering state's band, current line and item font with it.
#pragma once

#include "render/RenderState.h"

namespace qdx {

struct JobState {
    int FCurrentPage = 1;
    int FItemCount = 0;
    int FPageCount = 0;
    bool FHeaderPending = false;    // the next item of the page raises OnHeader first
    bool FFitWidthPending = false;  // the preview fits the page width when it first shows
    int FLastTracedStyle = -1;      // style row the trace last wrote
    int FJobStartWidth = 2100;      // LarguraPagina when the job began
    int FJobStartLength = 2970;     // ComprimentoPagina when the job began

    // A job begins on a page of the given size (tenths of a millimetre): every field afresh,
    // and render at the top of the first page's body with no item font chosen yet.
    void Begin(int pageWidth, int pageLength, RenderState& render)
    {
        *this = JobState{};
        FHeaderPending = true;
        FFitWidthPending = true;
        FJobStartWidth = pageWidth;
        FJobStartLength = pageLength;
        render.geometry.FBand = 0;
        render.geometry.FLastBand = 0;
        render.geometry.FCurrentY = 0;
        render.text.FItemFont.reset();
    }
};

}  // namespace qdx
