// The sample sales report, written through the print component's writing interface.
#pragma once

#include <string>

namespace qdx {

class TQDXPrintPlug;

// Writes the whole report as a preview job: BeginJob, the items, EndJob. The component's
// header and footer events are set here and cleared again at the end.
void WriteVendasReport(TQDXPrintPlug& plug);

// An amount in cents as the report prints it: thousands grouped with ".", two decimals after ",",
// a minus sign before the digits ("-1.234,05").
std::string Money(long long cents);

}  // namespace qdx
