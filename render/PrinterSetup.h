// Opening the selected printer: settings, paper forms, device context, spooler document, the
// print dialog's preparation, and releasing it all again.
#pragma once

#include "render/RenderState.h"

#include <string>

namespace qdx {

// The printer name of a printer-list entry: the text before the first " on ", if any.
std::string PrinterNameFromList(const std::string& entry);
// Opens and sets up the printer named by Impressora (a printer-list entry is reduced to its
// name). False only when the user cancelled the driver's settings dialog; the printer is then
// released again, the job's data kept. Every other failure releases the printer with the job's
// data and raises Exception with the system's message. A reprint (the recorded pages printed from
// the preview) asks the driver for the print dialog's copies and collation, parents its dialog to
// the window and shows it whenever Interativo.
bool InitPrinter(RenderState& s, bool reprint = false);
// Releases the printer; without keepJob also the job's data (through jobReleased).
void ReleasePrinter(RenderState& s, bool keepJob);
// The name documents are given (the spooler's document name, a PDF's title): a loaded report's
// own title, else Titulo unless it is still the program's folder; may be empty.
std::string DocumentTitle(const RenderState& s);
// Starts the spooler document and its first page; nothing with ModoMatricial, whose
// character-grid printout the caller starts.
void StartPrintJob(RenderState& s);
// Copies the report's paper settings into the platform printer and fills the print dialog's
// page range for a report of pageCount pages.
void PreparePrintDialog(RenderState& s, int pageCount, PrintDialogOptions& options);
// The form is "PERSONALIZADO" (in any case): the page takes LarguraPagina x ComprimentoPagina.
bool IsCustomForm(const std::string& form);
// Size of a named form in tenths of a millimetre; LarguraPagina x ComprimentoPagina when the
// printer does not know it.
void GetFormSize(RenderState& s, const std::string& formName, int& width, int& length);
int FormNumberByName(RenderState& s, const std::string& formName);
int PaperNumberByName(const std::string& name);

}  // namespace qdx
