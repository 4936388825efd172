// The session's exports that need Qt GUI: pdf (the built-in PDF printer) and png (each page as
// the preview shows it).
#pragma once

#include <string>

namespace qdx {

class QtPrintSpooler;
class ReportSession;

// Adds "pdf", through spooler's built-in printer, and "png", whose output names the pages:
// "Vendas.png" becomes "Vendas-1.png", "Vendas-2.png"...
void AddQtExportFormats(ReportSession& session, QtPrintSpooler& spooler);

// "Vendas.png" -> "Vendas-3.png"; a name without extension gets ".png".
std::string PageImageFileName(const std::string& pattern, int page);

}  // namespace qdx
