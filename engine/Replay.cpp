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
    // Every page starts at the top of its body, with its zebra rows unshaded first.
    R.shapes.FZebraOff = false;
    R.geometry.FCurrentY = 0;
    R.geometry.FLastBand = 0;
    const int rememberedPage = writer_.Job().FCurrentPage;

    if (FPreviewForm) FPreviewForm->SetPageEditText(std::to_string(n));
    frame.BeginPage(n);

    if (n < 1 || n > PageCount()) throw Exception("Página fora do intervalo");

    // An empty first page draws nothing, not even its shadow.
    if (report_.PageIndex()[n - 1] == -1) return;

    // The page's records, each with its band and style, dispatched as when they were written.
    struct ItemDeviceGuard {
        JobWriter& writer;
        ReportDevice* previous;
        ~ItemDeviceGuard() { writer.SetItemDevice(previous); }
    } guard{writer_, writer_.ItemDevice()};
    if (items) writer_.SetItemDevice(items);
    const TStyleTable& styles = report_.StyleTable();
    report_.ForEachItemOfPage(n, [&](std::int64_t record, const TQDXPrintItem& item) {
        R.geometry.FBand = item.Band;
        if (item.StyleIndex < 0 || item.StyleIndex >= static_cast<int>(styles.size()))
            throw EConvertError("Style row " + std::to_string(item.StyleIndex) + " of item " + std::to_string(record) +
                                " is not in the style table");
        RowToStyle(styles[item.StyleIndex], R.FCurrentStyle);
        if (items) items->BeginItem(item.StyleIndex, item.Band);
        WriteItem(item.Text, item.Alignment, item.X, item.Y);
    });

    // Page-number items of the preview name the page shown, while the preview stays where it was.
    if (R.FOutputMode == omScreen) writer_.Job().FCurrentPage = rememberedPage;

    frame.EndPage(n);
}

void TQDXPrintPlug::ReplayPage(int page, ReportDevice& device)
{
    writer_.Job().FCurrentPage = page;
    ReplayPage(page, device, &device);
}

}  // namespace qdx
