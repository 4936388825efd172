/*
 * Sets up a report session that runs without a user: dialogs answer at once, and a missing spooler
 * is replaced by one that draws nothing. The constructor hands the session pointers to objects
 * kept in Services, so those must outlive it. Open then reads the file, starts the preview job and
 * loads the report into it, in that order.
 */
#include "cli/CommandSession.h"

#include "cli/Options.h"
#include "platform/NoDrawingPrinter.h"
#include "platform/PrintableText.h"
#include "platform/System.h"

#include <cstdio>

namespace qdx::cli {

namespace {

// Dialogs of a command-line run: failures come back as errors, so messages are not shown;
// questions are declined.
class CommandLineDialogs : public Dialogs {
public:
    void MessageBox(const std::string&, const std::string&, MessageIcon) override {}
    void ShowMessage(const std::string&) override {}
    // Returning false leaves the caller's text as it was, as when a user cancels.
    bool InputBox(const std::string&, const std::string&, std::string&, bool) override { return false; }
    bool OpenDialog(const OpenDialogOptions&, std::string&) override { return false; }
    bool SaveDialog(const SaveDialogOptions&, std::string&) override { return false; }
    bool PrintDialog(PrintDialogOptions&) override { return false; }
    void TimedNotice(const std::string&, const std::string&, int) override {}
    void Notify(const std::string& text) override { std::fprintf(stderr, "%s\n", PrintableUtf8(text).c_str()); }
};

}  // namespace

struct CommandSession::Services {
    NoDrawingPrinterSpooler noDrawing;
    CommandLineDialogs dialogs;
    PlainSystemServices system;
};

CommandSession::CommandSession(PrintSpooler* spooler, BitmapSource* bitmaps) : services_(std::make_unique<Services>())
{
    PrintPlugServices services;
    services.spooler = spooler ? spooler : &services_->noDrawing;
    services.bitmaps = bitmaps;
    services.dialogs = &services_->dialogs;
    services.system = &services_->system;
    session_ = std::make_unique<ReportSession>(services);
}

// The session goes first, as it was given pointers into services_.
CommandSession::~CommandSession() { session_.reset(); }

void CommandSession::Open(const std::string& fileName, const PasswordSource& askPassword)
{
    // The file's failures name it; the printer that the preview job needs is not the file's.
    const std::unique_ptr<OpenedReport> opened = AboutFile(fileName, [&] {
        // A PasswordSource returns a plain string, so the optional always holds a value; giving up
        // has to come as an exception.
        return ReportSession::OpenFile(fileName,
                                       [&askPassword]() -> std::optional<std::string> { return askPassword(); });
    });
    // Starting the job only now means that a refused file or password starts none.
    session_->StartPreviewJob();
    AboutFile(fileName, [&] { session_->Load(*opened); });
}

}  // namespace qdx::cli
