// What the preview window asks the component about the sheet and the printer.
#include "engine/TQDXPrintPlug.h"
#include "render/Geometry.h"
#include "render/PrinterSetup.h"

namespace qdx {

TQDXPrintPlug::SheetLayout TQDXPrintPlug::ShownSheet()
{
    return {PageWidth(R), PageHeight(R), R.geometry.FScaleX, R.geometry.FScaleY, ZoomDivisor(R)};
}

void TQDXPrintPlug::PreparePrintDialog(PrintDialogOptions& options)
{
    qdx::PreparePrintDialog(R, PageCount(), options);
}

std::string TQDXPrintPlug::CurrentPrinterEntry() const
{
    const int current = services_.spooler->CurrentPrinterIndex();
    const auto list = services_.spooler->PrinterList();
    if (current >= 0 && current < static_cast<int>(list.size())) return list[current];
    return {};
}

}  // namespace qdx
