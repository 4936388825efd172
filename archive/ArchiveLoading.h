// The archive side of loading a report archive: the report document among its entries, inflated
// into memory, or every entry extracted into a directory.
#pragma once

#include <memory>
#include <string>

namespace qdx {

// Opens archiveFile, extracts every entry into destDir (a fresh private directory made by the
// caller) and returns the full UTF-8 name of the report document there: the first entry, in
// registry order, whose name ends in ".qdx" in any letter case, or else the archive's own file
// name. When no entry has that name (and every name fits a file), the entries are read and
// checked as their extraction would, and none is written: the name returned names nothing. The
// reader's errors propagate; the current directory is left alone.
std::string ExtractReportArchive(const std::string& archiveFile, const std::string& destDir);

class TZLBArchive;
// As ExtractReportArchive, from an archive already open (named by its ArchiveFile); it stays open.
std::string ExtractReportArchive(TZLBArchive& archive, const std::string& destDir);

// A report document held in an anonymous file in memory, gone with this object.
class InflatedDocument {
public:
    explicit InflatedDocument(int fd) : fd_(fd) {}
    ~InflatedDocument();
    InflatedDocument(const InflatedDocument&) = delete;
    InflatedDocument& operator=(const InflatedDocument&) = delete;

    // A name that opens the document while this object lives.
    std::string Path() const;

private:
    int fd_;
};

// The document that ExtractReportArchive would name, with the same content, inflated into memory
// instead: every entry read and checked as ExtractReportArchive does, with the same errors, none
// written to the file system. Only a line longer than kMaxDocumentLineBytes is cut short, to
// kMaxDocumentLineBytes + 2 bytes with nothing after it: the document reader refuses it with the
// same message and line number as the whole document, in bounded memory. Null, having raised nothing, where memory cannot stand in for the
// directory (an entry's name too long for a file, no entry of the document's name, no anonymous
// files on the system): ExtractReportArchive then decides.
std::unique_ptr<InflatedDocument> InflateReportDocument(const std::string& archiveFile);
// As InflateReportDocument, from an archive already open; it stays open.
std::unique_ptr<InflatedDocument> InflateReportDocument(TZLBArchive& archive);

}  // namespace qdx
