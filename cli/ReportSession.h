// A report opened the way the viewer opens it: the component over the real spooler (CUPS and
// the built-in PDF printer) on Qt's offscreen platform, a preview job with the placeholder
// item, then the document or archive loaded. Messages the component would show in a dialog
// become errors.
#pragma once

#include "engine/TQDXPrintPlug.h"

#include <functional>
#include <memory>
#include <string>

namespace qdx::cli {

class ReportSession {
public:
    // askPassword is called only for an archive with a password entry.
    using PasswordSource = std::function<std::string()>;

    ReportSession();
    ~ReportSession();

    // Raises Exception with the system's message when the file is refused.
    void Open(const std::string& fileName, const PasswordSource& askPassword);

    TQDXPrintPlug& Plug() { return *plug_; }
    PrintSpooler& Spooler();
    // Title of the loaded report (code page 1252).
    std::string Title();

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
    std::unique_ptr<TQDXPrintPlug> plug_;
};

}  // namespace qdx::cli
