// TQDXPrintPlug: replaying a recorded page.
#include "engine/TQDXPrintPlug.h"

#include "device/PainterDevice.h"

#include <optional>

namespace qdx {

namespace {

// The items of an export draw onto its device, the device context in use chosen as for the
// output of the mode.
class ExportDevices final : public ItemDevices {
public:
    ExportDevices(JobWriter& writer, ReportDevice& device) : writer_(writer), device_(device) {}
    ReportDevice& OutputDevice() override
    {
        writer_.ChooseOutputContext();
        return device_;
    }
    PageTransform Transform() override { return writer_.Transform(); }

private:
    JobWriter& writer_;
    ReportDevice& device_;
};

}  // namespace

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
    if (!items) {
        replayer_.Replay(n, writer_.Job().FCurrentPage, frame, nullptr, writer_);
        return;
    }
    ExportDevices exportDevices(writer_, *items);
    replayer_.Replay(n, writer_.Job().FCurrentPage, frame, items, exportDevices);
}

void TQDXPrintPlug::ReplayPage(int page, ReportDevice& device)
{
    writer_.Job().FCurrentPage = page;
    ReplayPage(page, device, &device);
}

}  // namespace qdx
