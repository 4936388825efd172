#include "platform/qt/PdfFileExport.h"

#include "platform/AtomicFile.h"
#include "platform/Errors.h"
#include "platform/qt/QtPrintSpooler.h"

#include <filesystem>

namespace qdx {

void WritePdfFile(QtPrintSpooler& spooler, const std::string& file,
                  const std::function<void(const std::string& printer)>& print)
{
    if (!spooler.PdfPrinterEnabled()) throw Exception("The PDF printer is switched off (QDXREL_NO_PDF_PRINTER)");
    // The file named is the file written: a folder is refused, as for every other output.
    RefuseFolderTarget(file);
    struct Restore {
        QtPrintSpooler& spooler;
        std::string earlier;
        ~Restore() { spooler.SetPdfOutputFile(earlier); }
    } restore{spooler, spooler.PdfOutputFile()};
    spooler.SetPdfOutputFile(std::filesystem::absolute(file).string());
    print(kPdfPrinterName);
}

}  // namespace qdx
