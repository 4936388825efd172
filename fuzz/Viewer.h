// The print component as the viewer sets it up, headless over the test doubles, made once per
// process and brought back to its first state for every input; and bounded replays of the
// loaded report onto the preview's canvas, the RTF export, the raw dot-matrix printout and the
// character-grid print.
#pragma once

#include "engine/TQDXPrintPlug.h"
#include "fuzz/Inputs.h"
#include "platform/testing/FakePrintSpooler.h"
#include "platform/testing/RecordingDeviceContext.h"
#include "platform/testing/RecordingDialogs.h"
#include "session/ReportSession.h"

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace qdx::fuzz {

// Records replayed per pass at most (pages can share records, so replaying every page of a
// small document could otherwise cost pages x records).
inline constexpr long long kReplayBudget = 20000;

// Settings of the preview and the printer a replay runs with; the viewer's own by default.
struct ViewerOptions {
    int zoomLevel = 1;             // FatorVisualizacao: 1..4 a zoom level, 0 the page width
    bool adjustSpacing = false;    // AjusteHorizontal
    bool textOnlyPrinter = false;  // a character-stream printer instead of a raster one
    bool ibmMatrix = false;        // the dot-matrix outputs speak IBM rather than Epson
    bool operator==(const ViewerOptions&) const = default;
};

// Options a report document carries in its header's second field, which the system never
// reads: a leading digit 0..4 is the zoom level, an "A" turns AjusteHorizontal on, a "T" makes
// the printer text-only, an "I" makes the dot-matrix printer an IBM one.
ViewerOptions DocumentOptions(std::string_view document);

// The preview's canvas: the test double's metrics, its log only when asked for, and a count of
// the drawing calls either way.
class Canvas : public ::qdx::testing::RecordingDeviceContext {
public:
    Canvas() { recording = false; }
    long long drawingCalls = 0;

    void TextOut(int x, int y, const std::string& text) override;
    void ExtTextOut(int x, int y, unsigned options, const Rect* rect, const std::string& text,
                    const std::vector<int>* advances) override;
    void MoveTo(int x, int y) override;
    void LineTo(int x, int y) override;
    void Rectangle(int left, int top, int right, int bottom) override;
    void FillRect(const Rect& rect, Color color) override;
    void StretchBitmap(int x, int y, int width, int height, const Bitmap& bitmap) override;
};

class Viewer {
public:
    Viewer();
    ~Viewer();
    Viewer(const Viewer&) = delete;
    Viewer& operator=(const Viewer&) = delete;

    // The process's viewer, made on first use.
    static Viewer& Shared();

    TQDXPrintPlug& Plug() { return session_->Plug(); }
    // The session the component belongs to: files are opened through its Check and Load.
    ReportSession& Session() { return *session_; }
    Canvas& PageCanvas() { return canvas_; }
    ::qdx::testing::RecordingDialogs& Dialogs() { return dialogs_; }
    ::qdx::testing::FakePrintSpooler& Spooler() { return spooler_; }

    // The component's first state with these options, the doubles as new; then BeginJob,
    // WriteItem(".", 0, 0, 0), EndJob and the preview's canvas set. A job that FinishInput kept
    // with the same options is in that state already: only its messages and canvas are made new.
    void StartJob(const ViewerOptions& options = {});
    // True once a load has put its report in place of the placeholder job's (a load can fail
    // after that, on showing its first page). Only such a report is worth replaying.
    bool ReportLoaded();
    // Ends what the input left: the preview closed, the printer released with the job, the
    // folder of a loaded archive removed. No file of the component is left afterwards.
    void StopJob();
    // After an input's load: a job whose load was refused before it changed anything (the
    // placeholder report is still in place) is kept for the next input, most inputs being
    // refused; any other is stopped. Answers the files the kept job holds open (its item
    // store), which the input leaves behind on purpose.
    std::vector<std::string> FinishInput();
    // Loads an opened report into the job StartJob began, as the session's open does; StopJob
    // removes an archive's folder.
    void Load(OpenedReport& report);

    // ShowPage 1..N, each page's failure caught, within kReplayBudget records. Counts the pages
    // shown without an exception and the drawing calls they made.
    void ReplayAllPages(int& pagesShown, long long& drawingCalls);
    // The loaded report as RTF (the pages within the budget) into rtfFile and as a raw
    // dot-matrix printout (page 1) into matrixFile, and printed on the character grid (the pages within the
    // budget), whose file leads to the null device (see Scratch). Failures of the system are
    // caught; result counts what completed.
    void ReplayOntoExports(Result& result);

    // Where the exports write: the null device unless a test wants to read them.
    std::string rtfFile = "/dev/null";
    std::string matrixFile = "/dev/null";

private:
    // Pages from 1 whose records fit the budget; at least 1 when there is a page.
    int PagesWithinBudget();

    ::qdx::testing::FakePrintSpooler spooler_;
    ::qdx::testing::RecordingDialogs dialogs_;
    ::qdx::testing::FakeSystemServices system_;
    ::qdx::testing::FakeBitmapSource bitmaps_;
    Canvas canvas_;
    std::unique_ptr<ReportSession> session_;
    TQDXPrintPlug* plug_ = nullptr;  // the session's
    std::string placeholderStore_;   // the item store of the job StartJob began
    bool archiveLoaded_ = false;     // an archive's folder may be left in the temporary directory
    bool jobStarted_ = false;        // StartJob completed, and nothing was loaded since
    bool jobKept_ = false;           // FinishInput kept the job begun with keptOptions_
    ViewerOptions keptOptions_;
    ::qdx::testing::RecordingDialogs startDialogs_;  // the messages as StartJob left them
    // The component's state as made, given back for every input.
    struct Initial;
    std::unique_ptr<Initial> initial_;
};

}  // namespace qdx::fuzz
