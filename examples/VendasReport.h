// The sample sales report, written through the print component's writing interface.
#pragma once

namespace qdx {

class TQDXPrintPlug;

// Writes the whole report as a preview job: BeginJob, the items, EndJob. The component's
// header and footer events are set here and cleared again at the end.
void WriteVendasReport(TQDXPrintPlug& plug);

}  // namespace qdx
