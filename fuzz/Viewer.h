// The print component as the viewer sets it up, headless over the test doubles, and a bounded
// replay of every page.
#pragma once

#include "engine/TQDXPrintPlug.h"
#include "platform/testing/FakePrintSpooler.h"
#include "platform/testing/RecordingDeviceContext.h"
#include "platform/testing/RecordingDialogs.h"

#include <memory>
#include <string_view>

namespace qdx::fuzz {

// Records replayed per input at most (pages can share records, so replaying every page of a
// small document could otherwise cost pages x records).
inline constexpr long long kReplayBudget = 20000;

// Settings of the preview and the printer a replay runs with; the viewer's own by default.
struct ViewerOptions {
    int zoomLevel = 1;             // FatorVisualizacao: 1..4 a zoom level, 0 the page width
    bool adjustSpacing = false;    // AjusteHorizontal
    bool textOnlyPrinter = false;  // a character-stream printer instead of a raster one
};

// Options a report document carries in its header's second field, which the system never
// reads: a leading digit 0..4 is the zoom level, an "A" turns AjusteHorizontal on, a "T" makes
// the printer text-only.
ViewerOptions DocumentOptions(std::string_view document);

// The component over the doubles, with a recording canvas for the preview's page box and a few
// bitmap resources.
class Viewer {
public:
    explicit Viewer(const ViewerOptions& options = {});
    ~Viewer();

    TQDXPrintPlug& Plug() { return *plug_; }
    ::qdx::testing::RecordingDeviceContext& Canvas() { return canvas_; }

    // BeginJob; WriteItem(".", 0, 0, 0); EndJob; and the preview's canvas set.
    void StartJob();
    // ShowPage 1..N, each page's failure caught, within kReplayBudget records in all. Counts
    // the pages shown without an exception and the drawing calls they made.
    void ReplayAllPages(int& pagesShown, long long& drawingCalls);

private:
    ::qdx::testing::FakePrintSpooler spooler_;
    ::qdx::testing::RecordingDialogs dialogs_;
    ::qdx::testing::FakeSystemServices system_;
    ::qdx::testing::FakeBitmapSource bitmaps_;
    ::qdx::testing::RecordingDeviceContext canvas_;
    std::unique_ptr<TQDXPrintPlug> plug_;
};

}  // namespace qdx::fuzz
