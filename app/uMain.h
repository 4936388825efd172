// TfrmMain, the viewer's main window: a small tool window that says what is being loaded. When
// it is shown it checks the printers, finds the report (argument, or self-install and open
// dialog) and opens it through the report session, which tells an archive from a plain
// document and checks an archive's password; the session's preview window then owns all
// interaction. The session's refusals become the viewer's message boxes here. Closing the
// preview ends the program.
#pragma once

#include "app/CommandRunner.h"
#include "app/DesktopFiles.h"
#include "app/ViewerState.h"
#include "platform/Dialogs.h"
#include "platform/PrintSpooler.h"
#include "platform/System.h"
#include "preview/PreviewHost.h"
#include "session/ReportSession.h"

#include <QWidget>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

class QLabel;
namespace Ui {
class frmMain;
}

namespace qdx {

// What the main window works with. dialogs, spooler and system are required.
struct ViewerServices {
    Dialogs* dialogs = nullptr;
    PrintSpooler* spooler = nullptr;
    SystemServices* system = nullptr;
    // The print component's services; its spooler, dialogs and system default to the above.
    PrintPlugServices plug;
    // The preview windows, which follow the viewer's report session; null: plug.previews.
    SessionPreviewFactory* previews = nullptr;
    // update-mime-database and xdg-mime; null: none is run.
    CommandRunner* commands = nullptr;
    // The user's installation directories (InstallPaths::FromEnvironment() in the program).
    InstallPaths install;
    // The program and document pictures; null: the compiled-in ones.
    IconSource icons;
    // Ends the application; null: QCoreApplication::exit with ExitStatus().
    std::function<void()> terminate;
    // Where the page, zoom and window of each report and the recent reports are kept
    // (ViewerState::DefaultFolder() in the program); empty: nothing is kept.
    std::string stateFolder;
};

// The first item of a comma-separated list at cursor: leading blanks skipped, the item runs to
// the next comma or the end. cursor moves past that comma, or to the end when there is none.
std::string_view ParseListItem(std::string_view& cursor);

// Text with its first "%s" replaced by argument (nothing else is interpreted).
std::string FormatCaption(std::string_view format, std::string_view argument);

// What the viewer says of a report that fails while it is read: its own words first, then the
// reader's detail (in parentheses, when there is one).
std::string DamagedReportMessage(std::string_view detail);

class TfrmMain : public QWidget, public PreviewHost {
    Q_OBJECT

public:
    // arguments: the command-line arguments after the program name (file-system names).
    TfrmMain(ViewerServices services, std::vector<std::string> arguments, QWidget* parent = nullptr);
    ~TfrmMain() override;
    TfrmMain(const TfrmMain&) = delete;
    TfrmMain& operator=(const TfrmMain&) = delete;

    // Form events.
    void FormCreate();
    void FormDestroy();
    void FormShow();
    void FormActivate();
    // The component's OnClose: the preview window has closed.
    void PreviewClosed();

    bool CheckPrinters();
    // Opens FileName() through the session (file, content, an archive's password), to be loaded
    // next; false, after telling the user why (once), when it cannot be opened.
    bool OpenReport();
    // The password prompt of a protected archive: what was typed, nothing when cancelled.
    std::optional<std::string> AskPassword();

    // Self-install for the user: program copy, desktop entry, MIME types, icons, association.
    void InstallViewer();
    void RegisterFileTypes(const std::string& exe);
    void RegisterDocumentType(const std::string& exe);

    // PreviewHost: another report in place of the shown one.
    void OpenAnotherReport() override;
    void OpenReportFile(const std::string& fileName) override;
    std::vector<std::string> RecentReports() const override;
    bool PrintsFromPaperEdge() const override { return FState.PaperOrigin(); }
    void SetPrintsFromPaperEdge(bool paper) override { FState.SetPaperOrigin(paper); }
    // Opens fileName in place of the shown report now; false (after its message) when it
    // cannot be opened or read, and the shown report stays as it was.
    bool SwitchToReport(const std::string& fileName);

    // State, as the operations above leave it.
    bool Terminating() const { return FTerminate; }
    // The program's exit status: non-zero once the opening has failed.
    int ExitStatus() const { return FExitStatus; }
    const std::string& FileName() const { return FFileName; }
    void SetFileName(const std::string& fileName) { FFileName = fileName; }
    // What the last OpenReport that succeeded found.
    bool IsPlainDocument() const { return FPlainDocument; }
    ReportSession& Session() { return *FSession; }
    TQDXPrintPlug* PrintPlug() { return FSession ? &FSession->Plug() : nullptr; }
    QString PanelCaption() const;
    const OpenDialogOptions& OpenDialogSettings() const { return od; }

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    bool event(QEvent* event) override;

private:
    void RunFormShow();
    // A session of the viewer's services whose preview's close ends the program while it is the
    // shown one.
    std::unique_ptr<ReportSession> MakeSession();
    // FOpened loaded into a session of its own; null, after telling the user why, when it cannot
    // be loaded (the shown report is untouched either way).
    std::unique_ptr<ReportSession> LoadChecked();
    // Shows the loaded report in place of the shown one, where it was last left.
    void ShowLoaded(std::unique_ptr<ReportSession> loaded);
    // Remembers the shown report's page, zoom and window.
    void SaveView();
    void Terminate();
    void SetPanelCaption(const std::string& caption);
    // The open dialog, in the folder of the shown or last report; false when cancelled.
    bool ChooseReport(std::string& chosen);
    // False, after telling the user why, when the program could not be copied to exe.
    bool CopyProgram(const std::string& exe);
    bool TypeRegistered(std::string_view mimeType) const;
    // qdx beside the installed viewer and the thumbnailer entry; neither without a qdx to copy.
    void InstallThumbnailer();
    // The qdx to copy: the one beside the running viewer, else the one on the PATH; "" for none.
    std::string ToolToInstall() const;
    void UpdateMimeDatabase();
    void AssociateType(std::string_view mimeType);

    std::unique_ptr<Ui::frmMain> ui;
    QLabel* pnl = nullptr;
    OpenDialogOptions od;

    ViewerServices S;
    std::vector<std::string> FArguments;
    std::unique_ptr<ReportSession> FSession;
    std::string FFileName;
    std::unique_ptr<OpenedReport> FOpened;  // FFileName as OpenReport opened it, until loaded
    bool FPlainDocument = false;
    std::string FPanelFormat;  // the panel's caption as the form gives it, with "%s"
    ViewerState FState;
    bool FTerminate = false;
    int FExitStatus = 0;
    bool FShown = false;     // the opening sequence has been queued
    bool FShowDone = false;  // it has run: activations count from now on
};

}  // namespace qdx
