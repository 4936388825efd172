// TQDXPrintPlug: replaying a recorded page, and keeping the default styles across events.
#include "engine/TQDXPrintPlug.h"

#include "device/PainterDevice.h"
#include "matrix/DotMatrixOutput.h"
#include "platform/Errors.h"
#include "rtf/RtfWriter.h"

#include <optional>

namespace qdx {

void TQDXPrintPlug::ShowPage(int n)
{
    // 1. Per-page drawing state.
    R.shapes.FZebraOff = false;
    R.geometry.FCurrentY = 0;
    R.geometry.FLastBand = 0;
    const int rememberedPage = FCurrentPage;

    // 2. The page edit.
    if (FPreviewForm) FPreviewForm->SetPageEditText(std::to_string(n));

    // 3. White page box.
    DeviceContext* box = (FPreviewForm && R.FOutputMode == omScreen) ? FPreviewForm->PageCanvas() : nullptr;
    const bool paintsBox = R.props.PreVisualizar && !R.FRawMatrix && !R.FRtfExporting;
    std::optional<PainterDevice> pageBox;
    if (paintsBox && box) {
        pageBox.emplace(box, Size{FPreviewForm->PageBoxWidth(), FPreviewForm->PageBoxHeight()});
        pageBox->BeginPage(n);
    }

    // 4. Dot-matrix and RTF page state.
    matrix_->ResetForPage();
    rtf_->ResetForPage();

    // 5. Range.
    if (n < 1 || n > PageCount()) throw Exception("Página fora do intervalo");

    // 6. An empty first page draws nothing, not even its shadow.
    const std::int64_t last = FPageIndex[n - 1];
    if (last == -1) return;

    // 7., 8. The page's records, each with its band and style (positions as 64-bit numbers:
    // an index entry may be any 32-bit value).
    const std::int64_t first = n == 1 ? 0 : static_cast<std::int64_t>(FPageIndex[n - 2]) + 1;
    if (first <= last) {
        FItemStore.Seek(first);
        for (std::int64_t record = first; record <= last; ++record) {
            FItemStore.ReadNext(FItem);
            R.geometry.FBand = FItem.Band;
            if (FItem.StyleIndex < 0 || FItem.StyleIndex >= static_cast<int>(FStyleTable.size()))
                throw EConvertError("Style row " + std::to_string(FItem.StyleIndex) + " of item " +
                                    std::to_string(record) + " is not in the style table");
            RowToStyle(FStyleTable[FItem.StyleIndex], R.FCurrentStyle);
            const TQDXPrintItem item = FItem;  // WriteItem may re-enter and reuse FItem
            WriteItem(item.Text, item.Alignment, item.X, item.Y);
        }
    }

    // 9.
    if (R.FOutputMode == omScreen) FCurrentPage = rememberedPage;

    // 10. Page shadow.
    if (pageBox) pageBox->EndPage(n);
}

void TQDXPrintPlug::SaveDefaultStyles()
{
    FSavedCompactado = R.props.Compactado;
    CopyFont(FSavedNormalStyle, FNormalStyle);
    CopyFont(FSavedCompressedStyle, FCompressedStyle);
}

void TQDXPrintPlug::RestoreDefaultStyles()
{
    CopyFont(FNormalStyle, FSavedNormalStyle);
    CopyFont(FCompressedStyle, FSavedCompressedStyle);
    SetCompactado(FSavedCompactado);
}

}  // namespace qdx
