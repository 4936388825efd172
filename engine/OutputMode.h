// The output of the print component's job: what the job writer does with the items written and
// which transform it hands them (JobWriter::Transform). The job writer is its only reader.
#pragma once

#include <cstdint>

namespace qdx {

// omCapture: a previewed job records its items; omScreen: the recorded pages are shown;
// omPrint: a job prints as it is written; omReprint: the recorded pages are printed.
enum TOutputMode : std::int32_t { omCapture = 0, omScreen = 1, omPrint = 2, omReprint = 3 };

}  // namespace qdx
