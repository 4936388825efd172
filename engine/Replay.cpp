// TQDXPrintPlug: replaying a recorded page.
#include "engine/TQDXPrintPlug.h"

#include "device/PainterDevice.h"
#include "render/Geometry.h"

#include <optional>

namespace qdx {

namespace {

// Every item onto one device under one transform.
class GivenDevice final : public ItemDevices {
public:
    GivenDevice(ReportDevice& device, const PageTransform& transform) : device_(device), transform_(transform) {}
    ReportDevice& OutputDevice() override { return device_; }
    PageTransform Transform() override { return transform_; }

private:
    ReportDevice& device_;
    PageTransform transform_;
};

}  // namespace

void TQDXPrintPlug::ShowPage(int n) { ShowPage(n, ReplayBudget{}); }

void TQDXPrintPlug::ShowPage(int n, const ReplayBudget& budget)
{
    // The preview's page box is white under the page and has a shadow; a printer page has none.
    DeviceContext* box = (FPreviewForm && writer_.Showing()) ? FPreviewForm->PageCanvas() : nullptr;
    std::optional<PainterDevice> pageBox;
    if (R.props.PreVisualizar && box)
        pageBox.emplace(box, Size{FPreviewForm->PageBoxWidth(), FPreviewForm->PageBoxHeight()});
    NullDevice noFrame;
    if (FPreviewForm) FPreviewForm->SetPageEditText(std::to_string(n));
    // The items go to the output of the mode, as the job writer draws them.
    replayer_.Replay(n, writer_.Job().FCurrentPage, pageBox ? static_cast<ReportDevice&>(*pageBox) : noFrame, nullptr,
                     writer_, budget);
}

void TQDXPrintPlug::RenderPage(int page, ReportDevice& device, const PageTransform& transform,
                               const ReplayBudget& budget)
{
    GivenDevice devices(device, transform);
    replayer_.Replay(page, page, device, &device, devices, budget);
}

PageTransform TQDXPrintPlug::ShownTransform() { return ShownView(R); }

}  // namespace qdx
