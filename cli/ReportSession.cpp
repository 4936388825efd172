/*
 * Builds the print component on headless services and loads one report file into it. Open refuses
 * a missing file, a file that fails its check and a wrong password, in that order, before the
 * component is touched. It then runs a small job and loads the file as a plain document or an
 * archive. The component reaches its dialogs through CommandLineDialogs, whose collected messages
 * Open inspects after the load and turns into an exception.
 */
#include "cli/ReportSession.h"

#include "app/Criptografia.h"
#include "archive/PasswordEntry.h"
#include "engine/HeadlessPreview.h"
#include "engine/ReportOpening.h"
#include "platform/Cp1252.h"
#include "platform/Errors.h"
#include "platform/qt/QtBitmapSource.h"
#include "platform/qt/QtPrintSpooler.h"
#include "session/qt/HeadlessApplication.h"

#include <cstdio>
#include <filesystem>

namespace qdx::cli {

namespace {

// Dialogs of a command-line run: messages are kept (and become errors), questions are declined.
class CommandLineDialogs : public Dialogs {
public:
    // Filled by MessageBox and ShowMessage and read by Open, which is how a message raised during
    // a load comes back as an error.
    std::vector<std::string> messages;
    void MessageBox(const std::string& text, const std::string&, MessageIcon) override { messages.push_back(text); }
    void ShowMessage(const std::string& text) override { messages.push_back(text); }
    // False is the answer of a user who cancels, so a run without anyone at the screen doesn't
    // wait for input.
    bool InputBox(const std::string&, const std::string&, std::string&, bool) override { return false; }
    bool OpenDialog(const OpenDialogOptions&, std::string&) override { return false; }
    bool SaveDialog(const SaveDialogOptions&, std::string&) override { return false; }
    bool PrintDialog(PrintDialogOptions&) override { return false; }
    // Timed notices are dropped and Notify just prints to standard error; neither enters messages,
    // so neither makes Open fail.
    void TimedNotice(const std::string&, const std::string&, int) override {}
    void Notify(const std::string& text) override { std::fprintf(stderr, "%s\n", text.c_str()); }
};

}  // namespace

// Owns the services that the component uses through plain pointers, so it has to outlive plug_.
struct ReportSession::Impl {
    QtPrintSpooler spooler;
    QtBitmapSource bitmaps;
    CommandLineDialogs dialogs;
    PlainSystemServices system;
};

ReportSession::ReportSession()
{
    // Comes before Impl, whose Qt-backed spooler and bitmap source are built once the application
    // has been started.
    StartHeadlessApplication();
    impl_ = std::make_unique<Impl>();
    PrintPlugServices services;
    services.spooler = &impl_->spooler;
    services.bitmaps = &impl_->bitmaps;
    services.dialogs = &impl_->dialogs;
    services.system = &impl_->system;
    plug_ = std::make_unique<TQDXPrintPlug>(services);
}

// The component goes first, while the services it points to still exist. The destructor is defined
// here because Impl is an incomplete type in the header.
ReportSession::~ReportSession() { plug_.reset(); }

PrintSpooler& ReportSession::Spooler() { return impl_->spooler; }

// Without a preview the title is an empty string.
std::string ReportSession::Title() { return plug_->Preview() ? plug_->Preview()->Caption() : std::string(); }

void ReportSession::Open(const std::string& fileName, const PasswordSource& askPassword)
{
    if (!std::filesystem::exists(fileName)) throw Exception("Arquivo não encontrado");
    ReportFileCheck check = CheckReportFile(fileName);
    if (!check.ok) throw Exception(check.error);
    // A plain document skips the password step altogether.
    if (!check.isPlainDocument) {
        std::string content;
        if (ReadPasswordEntry(fileName, content)) {
            // The source returns UTF-8, while the comparison works on code page 1252 text.
            const std::string typed = Utf8ToCp1252(askPassword());
            if (!PasswordMatches(content, typed)) throw Exception("Senha incorreta");
        }
    }
    // The job is begun, given its single "." item and ended before either load call.
    plug_->BeginJob();
    plug_->WriteItem(".", 0, 0, 0);
    plug_->EndJob();
    if (check.isPlainDocument)
        plug_->LoadDocument(fileName);
    else
        plug_->LoadArchive(fileName);
    // The load can return normally and still have reported trouble in a dialog. Of several
    // messages, the first becomes the exception.
    if (!impl_->dialogs.messages.empty()) throw Exception(impl_->dialogs.messages.front());
}

}  // namespace qdx::cli
