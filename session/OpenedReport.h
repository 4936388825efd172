// A report file opened once: told apart by content (an archive when the archive reader opens it,
// else a document with the "QDXPrint" header of a known version), an archive's password checked
// on the opened archive, and the report loaded from what was opened. The name is not opened
// again, so what was checked is what is loaded.
#pragma once

#include "platform/Errors.h"

#include <memory>
#include <optional>
#include <string>

namespace qdx {

class TFileStream;
class TQDXPrintPlug;
class TZLBArchive;

// Why a report was refused; the message is the exception's text.
enum class OpenFailure {
    NotFound,       // "Arquivo não encontrado"
    NotAReport,     // neither archive nor report document
    WrongPassword,  // "Senha incorreta", also when no password was given
    BadDocument,    // the loaded document's own refusal (header of an unknown form or version)
};

class OpenError : public Exception {
public:
    OpenError(OpenFailure failure, const std::string& message) : Exception(message), failure_(failure) {}
    OpenFailure failure() const { return failure_; }

private:
    OpenFailure failure_;
};

class OpenedReport {
public:
    // Raises OpenError(NotFound) unless fileName names a regular file, OpenError(NotAReport) for
    // a file that is neither archive nor report document, and the reader's errors for one that
    // cannot be read (or whose version field is not a number).
    explicit OpenedReport(const std::string& fileName);
    ~OpenedReport();
    OpenedReport(const OpenedReport&) = delete;
    OpenedReport& operator=(const OpenedReport&) = delete;

    const std::string& FileName() const { return fileName_; }
    bool IsPlainDocument() const { return !archive_; }
    // True for an archive with a password entry. The entry is read here, before anyone is asked,
    // so that an unreadable one fails first; the reader's errors propagate.
    bool NeedsPassword();
    // Whether typed (UTF-8) is the archive's password; true when it has none.
    bool Authenticate(const std::string& typed);
    // Loads the report into the component's job. Raises OpenError(BadDocument) for a document
    // the component refuses, and the reader's errors.
    void LoadInto(TQDXPrintPlug& plug);

private:
    std::string fileName_;
    std::unique_ptr<TFileStream> file_;
    std::unique_ptr<TZLBArchive> archive_;  // null for a plain document
    std::optional<std::string> passwordEntry_;
    bool entryRead_ = false;
};

}  // namespace qdx
