// A report written as a PDF file through the built-in PDF printer: the one way both qdx's
// export and the viewer's "Exportar PDF…" make one.
#pragma once

#include <functional>
#include <string>

namespace qdx {

class QtPrintSpooler;

// Points spooler's built-in printer at file (made absolute), calls print with that printer's
// list entry, and sets the printer's earlier destination back, also when print raises, so that
// later printing to it is not written over file. Raises Exception when the built-in printer is
// switched off.
void WritePdfFile(QtPrintSpooler& spooler, const std::string& file,
                  const std::function<void(const std::string& printer)>& print);

}  // namespace qdx
