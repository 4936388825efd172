#include "engine/Replayer.h"

#include "platform/Errors.h"

namespace qdx {

namespace {

// Ends the walk over a page's records once its budget is spent.
struct BudgetSpent {};

// Records between two looks at the clock.
constexpr std::int64_t kRecordsPerClockLook = 256;

}  // namespace

void PageReplayer::Replay(int page, int shownPage, ReportDevice& frame, ReportDevice* announce, ItemDevices& devices,
                          const ReplayBudget& budget)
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
    std::int64_t replayed = 0;
    const auto spend = [&] {
        if (budget.records >= 0 && replayed >= budget.records) throw BudgetSpent{};
        if (budget.until && replayed % kRecordsPerClockLook == 0 && std::chrono::steady_clock::now() > *budget.until)
            throw BudgetSpent{};
        ++replayed;
    };
    try {
        report_.ForEachItemOfPage(page, [&](std::int64_t record, const TQDXPrintItem& item) {
            spend();
            R.geometry.FBand = item.Band;
            if (item.StyleIndex < 0 || item.StyleIndex >= static_cast<int>(styles.size()))
                throw EConvertError("Style row " + std::to_string(item.StyleIndex) + " of item " +
                                    std::to_string(record) + " is not in the style table");
            styles.ApplyRow(static_cast<std::size_t>(item.StyleIndex), R.FCurrentStyle);
            if (announce) announce->BeginItem(item.StyleIndex, item.Band);
            if (IsPageSettingOrNumberItem(item.Text)) {
                filled = WithPageNumbers(item.Text, shownPage, pageCount);
                DrawItem(R, devices, filled, item.Alignment, item.X, item.Y);
            } else {
                DrawItem(R, devices, item.Text, item.Alignment, item.X, item.Y);
            }
        });
    } catch (const BudgetSpent&) {
        // What was drawn is the picture.
    }

    frame.EndPage(page);
}

}  // namespace qdx
