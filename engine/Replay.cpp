// TQDXPrintPlug: replaying a recorded page.
#include "engine/TQDXPrintPlug.h"

#include "device/PainterDevice.h"
#include "platform/Errors.h"

#include <optional>

namespace qdx {

void TQDXPrintPlug::ShowPage(int n)
{
    // The preview's page box is white under the page and has a shadow; a printer page has none.
    DeviceContext* box = (FPreviewForm && R.FOutputMode == omScreen) ? FPreviewForm->PageCanvas() : nullptr;
    std::optional<PainterDevice> pageBox;
    if (R.props.PreVisualizar && box)
        pageBox.emplace(box, Size{FPreviewForm->PageBoxWidth(), FPreviewForm->PageBoxHeight()});
    NullDevice noFrame;
    ReplayPage(n, pageBox ? static_cast<ReportDevice&>(*pageBox) : noFrame, nullptr);
}

void TQDXPrintPlug::ReplayPage(int n, ReportDevice& frame, ReportDevice* items)
{
    if (FPreviewForm) FPreviewForm->SetPageEditText(std::to_string(n));
    // The items of an export draw onto its device, found through the job writer as the output
    // of the mode is.
    struct ItemDeviceGuard {
        JobWriter& writer;
        ReportDevice* previous;
        ~ItemDeviceGuard() { writer.SetItemDevice(previous); }
    } guard{writer_, writer_.ItemDevice()};
    if (items) writer_.SetItemDevice(items);
    replayer_.Replay(n, writer_.Job().FCurrentPage, frame, items, writer_);
}

void TQDXPrintPlug::ReplayPage(int page, ReportDevice& device)
{
    writer_.Job().FCurrentPage = page;
    ReplayPage(page, device, &device);
}

}  // namespace qdx
