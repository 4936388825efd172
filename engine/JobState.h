// The state of one job of the print component: page and item counters, the header still to
// raise, the page size the job began with and the trace's last style. BeginJob starts it
// afresh in one step.
#pragma once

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

    // A job just begun on a page of the given size (tenths of a millimetre).
    static JobState Begun(int pageWidth, int pageLength)
    {
        JobState job;
        job.FHeaderPending = true;
        job.FFitWidthPending = true;
        job.FJobStartWidth = pageWidth;
        job.FJobStartLength = pageLength;
        return job;
    }
};

}  // namespace qdx
