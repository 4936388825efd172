#include "engine/Replayer.h"

#include "platform/Errors.h"

namespace qdx {

void PageReplayer::Replay(int page, int shownPage, ReportDevice& frame, ReportDevice* announce, ItemDevices& devices)
{
    // Every page starts at the top of its body, with its zebra rows unshaded first.
    R.shapes.FZebraOff = false;
    R.geometry.FCurrentY = 0;
    R.geometry.FLastBand = 0;

    frame.BeginPage(page);

    if (page < 1 || page > report_.PageCount()) throw Exception("Página fora do intervalo");

    // An empty first page draws nothing, not even its shadow.
    if (report_.PageIndex()[page - 1] == -1) return;

    const TStyleTable& styles = report_.StyleTable();
    const int pageCount = report_.PageCount();
    std::string filled;
    report_.ForEachItemOfPage(page, [&](std::int64_t record, const TQDXPrintItem& item) {
        R.geometry.FBand = item.Band;
        if (item.StyleIndex < 0 || item.StyleIndex >= static_cast<int>(styles.size()))
            throw EConvertError("Style row " + std::to_string(item.StyleIndex) + " of item " + std::to_string(record) +
                                " is not in the style table");
        RowToStyle(styles[item.StyleIndex], R.FCurrentStyle);
        if (announce) announce->BeginItem(item.StyleIndex, item.Band);
        if (IsPageSettingOrNumberItem(item.Text)) {
            filled = WithPageNumbers(item.Text, shownPage, pageCount);
            DrawItem(R, devices, filled, item.Alignment, item.X, item.Y);
        } else {
            DrawItem(R, devices, item.Text, item.Alignment, item.X, item.Y);
        }
    });

    frame.EndPage(page);
}

}  // namespace qdx
