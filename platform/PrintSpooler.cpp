/*
 * Builds the PDF printer's starting settings and lays one partly filled set of settings over
 * another, field by field as the mask tells.
 */
#include "platform/PrintSpooler.h"

namespace qdx {

DevMode PdfPrinterDefaults()
{
    DevMode d;
    d.DeviceName = kPdfPrinterName;
    d.Fields = DevMode::kAllFields;
    d.PaperSize = 9;  // A4
    // Tenths of a millimetre: 2100 by 2970 is 210 by 297 mm.
    d.PaperWidth = 2100;
    d.PaperLength = 2970;
    d.PrintQuality = kPdfPrinterDpi;
    return d;
}

// DeviceName has no mask bit, so base keeps its own; Fields becomes the union of both masks.
void MergeDevMode(DevMode& base, const DevMode& in)
{
    const std::uint32_t f = in.Fields;
    if (f & DevMode::DM_ORIENTATION) base.Orientation = in.Orientation;
    if (f & DevMode::DM_PAPERSIZE) base.PaperSize = in.PaperSize;
    if (f & DevMode::DM_PAPERLENGTH) base.PaperLength = in.PaperLength;
    if (f & DevMode::DM_PAPERWIDTH) base.PaperWidth = in.PaperWidth;
    if (f & DevMode::DM_COPIES) base.Copies = in.Copies;
    if (f & DevMode::DM_DEFAULTSOURCE) base.DefaultSource = in.DefaultSource;
    if (f & DevMode::DM_PRINTQUALITY) base.PrintQuality = in.PrintQuality;
    if (f & DevMode::DM_COLLATE) base.Collate = in.Collate;
    base.Fields |= f;
}

}  // namespace qdx
