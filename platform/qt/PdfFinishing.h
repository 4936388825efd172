// What the PDF writer leaves out, added to a finished PDF file by an incremental update appended
// to it: the document's language, an outline with one entry per page, the viewer preference that
// shows the title instead of the file name, the file identifier (/ID), and the subset tag of the
// embedded fonts' descriptors on the fonts' /BaseFont. Nothing of the file is rewritten or held
// in memory: single objects are read where the cross-reference table says, and the update
// (a new catalog, the outline, the retagged font dictionaries, a cross-reference section and a
// trailer with /Prev) is written at the end.
#pragma once

#include <functional>
#include <string>

namespace qdx {

struct PdfFinish {
    std::string language;                               // e.g. "pt-BR"; empty: none
    std::function<std::string(int page)> outlineTitle;  // UTF-8 entry for page 1, 2, ...; null: no outline
    std::string identifierSeed;                         // mixed into /ID (the target's name, the title)
};

// Appends the update to file. Raises EInOutError when the file cannot be read or the update
// cannot be written (the file is then cut back to its length before), and Exception when the
// file is not a complete PDF whose cross-reference tables are classic ones; the messages give the
// reason alone, for the caller to say which file it is about.
void FinishPdfFile(const std::string& file, const PdfFinish& finish);

}  // namespace qdx
