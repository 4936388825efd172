// Telling a report archive from a report document: the file is an archive when the archive
// reader opens it, else it must be a document with the "QDXPrint" header of a known version.
#pragma once

#include <string>

namespace qdx {

struct ReportFileCheck {
    bool ok = false;
    bool isPlainDocument = false;
    std::string error;  // the message for the user when not ok
};

// Raises when the file cannot be read as text or its version field is not a number.
ReportFileCheck CheckReportFile(const std::string& fileName);

}  // namespace qdx
