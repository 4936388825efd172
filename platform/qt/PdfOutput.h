// Where the virtual PDF printer's documents go, and writing them safely: a PDF reaches its target
// only complete, through the output writer.
#pragma once

#include "platform/qt/StagedPdfDocument.h"

#include <functional>
#include <string>

namespace qdx {

// A file name stem from a document name (code page 1252): characters that cannot or should not
// be in a file name become '_', blanks, dots and '_' are trimmed at both ends, at most 100
// characters are kept; "report" when nothing is left. UTF-8.
std::string PdfFileStem(const std::string& documentName);

// "<dir>/<stem>.pdf", or the first of "<dir>/<stem> (2).pdf", "(3)", ... that does not exist.
std::string UnusedPdfPath(const std::string& dir, const std::string& stem);

// The folder for PDF files nobody named: the user's documents folder when it exists, else the
// home folder.
std::string DefaultPdfDirectory();

// The file a document goes to. target, when not empty, is used as it stands (an existing file
// is replaced) unless it names a folder, which then takes the place of the default folder;
// otherwise an unused name from the document name in DefaultPdfDirectory().
std::string PdfTargetFor(const std::string& target, const std::string& documentName);

// The steps of a document of the built-in PDF printer: at StartDoc the target is chosen
// (PdfTargetFor with target) and opened for writing (AtomicFile), and the PDF is written into
// its partial file as it is painted; at EndDoc the complete file is renamed into place and
// written is told its name.
// Every failure raises EInOutError with the reason; a failed or abandoned document leaves the
// target as it was.
StagedPdfDocument::Steps PdfFileSteps(std::string target, std::function<void(const std::string& file)> written);

}  // namespace qdx
