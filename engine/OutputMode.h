// The output of the print component's job: what the job writer does with the items written and
// which transform it hands them (JobWriter::Transform). The job writer is its only reader.
#pragma once

#include "render/PageTransform.h"

#include <cstdint>

namespace qdx {

// omCapture: a previewed job records its items; omScreen: the recorded pages are shown;
// omPrint: a job prints as it is written; omReprint: the recorded pages are printed.
enum TOutputMode : std::int32_t { omCapture = 0, omScreen = 1, omPrint = 2, omReprint = 3 };

// The transform the items of mode draw under, given the window's view (ShownView): a capture lays
// them out for the preview and a direct print for the printer, both with the positions zoomed
// and breaking their pages; the preview shows them; a print from the preview draws them at the
// printer's resolution.
inline PageTransform TransformOf(TOutputMode mode, PageTransform shown)
{
    switch (mode) {
    case omScreen: return shown;
    case omReprint: return PageTransform::Printer();
    case omPrint: shown.printer = true; [[fallthrough]];
    case omCapture:
        shown.view = false;
        shown.writing = true;
        return shown;
    }
    return shown;
}

}  // namespace qdx
