#include "app/uMain.h"

#include "platform/Errors.h"
#include "preview/QtPreviewWindow.h"

#include "ui_uMain.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QFile>
#include <QLabel>
#include <QMetaObject>
#include <QPointer>
#include <QScreen>
#include <QShowEvent>

#include <filesystem>
#include <utility>

namespace qdx {

namespace {

constexpr const char* kLoadedCaption = "Arquivo Carregado %s";
constexpr int kFailed = 1;
constexpr const char* kDamagedMessage = "Erro ao tentar abrir o relatório. O arquivo está danificado ou incompleto.";

std::string DisplayName(const std::string& fileName) { return QFile::decodeName(fileName.c_str()).toStdString(); }

}  // namespace

std::string DamagedReportMessage(std::string_view detail)
{
    std::string text = kDamagedMessage;
    if (!detail.empty()) text += "\n\n(" + std::string(detail) + ")";
    return text;
}

std::string_view ParseListItem(std::string_view& cursor)
{
    if (cursor.data() == nullptr) return {};
    while (!cursor.empty() && cursor.front() == ' ') cursor.remove_prefix(1);
    const std::size_t comma = cursor.find(',');
    std::string_view item = cursor.substr(0, comma);
    cursor.remove_prefix(comma == std::string_view::npos ? cursor.size() : comma + 1);
    return item;
}

std::string FormatCaption(std::string_view format, std::string_view argument)
{
    std::string text(format);
    const std::size_t at = text.find("%s");
    if (at != std::string::npos) text.replace(at, 2, argument);
    return text;
}

TfrmMain::TfrmMain(ViewerServices services, std::vector<std::string> arguments, QWidget* parent)
    : QWidget(parent),
      ui(std::make_unique<Ui::frmMain>()),
      S(std::move(services)),
      FArguments(std::move(arguments)),
      FState(S.stateFolder)
{
    if (!S.dialogs || !S.spooler || !S.system) throw Exception("TfrmMain needs dialogs, a spooler and system services");
    ui->setupUi(this);
    pnl = ui->pnl;
    // The caption is seen behind the first message already: never with its placeholder.
    FPanelFormat = pnl->text().toStdString();
    SetPanelCaption(FormatCaption(FPanelFormat, FArguments.empty() ? std::string() : DisplayName(FArguments.front())));
    od.Filter = property("odFilter").toString().toStdString();
    od.DefaultExt = property("odDefaultExt").toString().toStdString();
    setWindowFlags(Qt::Tool);
    FormCreate();
}

TfrmMain::~TfrmMain() { FormDestroy(); }

void TfrmMain::FormCreate() { FSession = MakeSession(); }

void TfrmMain::FormDestroy()
{
    if (FSession) {
        FSession->OnPreviewClosed(nullptr);
        FSession.reset();
    }
}

std::unique_ptr<ReportSession> TfrmMain::MakeSession()
{
    PrintPlugServices plug = S.plug;
    if (!plug.spooler) plug.spooler = S.spooler;
    if (!plug.dialogs) plug.dialogs = S.dialogs;
    if (!plug.system) plug.system = S.system;
    auto session = std::make_unique<ReportSession>(plug, S.previews);
    // Only the window of the shown report ends the program: one being loaded or replaced does not.
    ReportSession* const own = session.get();
    session->OnPreviewClosed([this, own] {
        if (FSession.get() == own) PreviewClosed();
    });
    return session;
}

void TfrmMain::FormShow()
{
    FTerminate = false;
    // Every way out before the report is shown is a failure, but for a cancelled open dialog.
    FExitStatus = kFailed;
    if (!CheckPrinters()) {
        FTerminate = true;
        return;
    }
    if (FArguments.empty()) {
        InstallViewer();
        std::string chosen;
        if (!ChooseReport(chosen)) {
            FExitStatus = 0;
            FTerminate = true;
            return;
        }
        FFileName = chosen;
    } else {
        FFileName = FArguments.front();
    }
    if (!OpenReport()) {
        FTerminate = true;
        return;
    }
    SetPanelCaption(FormatCaption(FPanelFormat, DisplayName(FFileName)));
    std::unique_ptr<ReportSession> loaded = LoadChecked();
    if (!loaded) {
        FTerminate = true;
        return;
    }
    ShowLoaded(std::move(loaded));
    FExitStatus = 0;
}

std::unique_ptr<ReportSession> TfrmMain::LoadChecked()
{
    std::unique_ptr<ReportSession> loaded = MakeSession();
    // The file is closed once its report is in, or refused.
    const std::unique_ptr<OpenedReport> opened = std::move(FOpened);
    std::string message;
    bool refusedByTheDocument = false;
    try {
        loaded->Open(*opened);
        return loaded;
    } catch (const EAbort&) {
        return nullptr;
    } catch (const OpenError& e) {
        // The document's own refusal of its header.
        message = e.what();
        refusedByTheDocument = true;
    } catch (const std::exception& e) {
        message = DamagedReportMessage(e.what());
    }
    // Its half-loaded window goes before the message: the user sees no empty preview.
    loaded.reset();
    if (refusedByTheDocument)
        S.dialogs->ShowMessage(message);
    else
        S.dialogs->MessageBox(message, "Erro", MessageIcon::Error);
    return nullptr;
}

void TfrmMain::ShowLoaded(std::unique_ptr<ReportSession> loaded)
{
    // The shown report's window closes only now that the next one is there to take its place.
    std::unique_ptr<ReportSession> shown = std::exchange(FSession, std::move(loaded));
    if (shown) shown->OnPreviewClosed(nullptr);
    shown.reset();
    FSession->BringPreviewToFront();
    SetPanelCaption(FormatCaption(kLoadedCaption, DisplayName(FFileName)));

    FState.Opened(FFileName);
    ReportView view;
    if (!FState.ViewOf(FFileName, view)) return;
    if (auto* window = dynamic_cast<QtPreviewWindow*>(FSession->Preview())) {
        if (!view.window.isEmpty()) window->Form()->restoreGeometry(view.window);
        window->ShowView(view.page, view.zoom);
    }
}

void TfrmMain::SaveView()
{
    if (!FSession || FFileName.empty()) return;
    auto* window = dynamic_cast<QtPreviewWindow*>(FSession->Preview());
    if (!window) return;
    ReportView view;
    view.page = FSession->CurrentPage();
    view.zoom = FSession->CurrentScale().number;
    view.window = window->Form()->saveGeometry();
    FState.RememberView(FFileName, view);
}

void TfrmMain::OpenAnotherReport()
{
    // After the event of the preview that asked: opening closes that window.
    QPointer<TfrmMain> self(this);
    QMetaObject::invokeMethod(
        this,
        [self] {
            if (!self) return;
            std::string chosen;
            if (self->ChooseReport(chosen)) self->SwitchToReport(chosen);
        },
        Qt::QueuedConnection);
}

void TfrmMain::OpenReportFile(const std::string& fileName)
{
    QPointer<TfrmMain> self(this);
    QMetaObject::invokeMethod(
        this,
        [self, fileName] {
            if (self) self->SwitchToReport(fileName);
        },
        Qt::QueuedConnection);
}

std::vector<std::string> TfrmMain::RecentReports() const { return FState.RecentReports(); }

bool TfrmMain::ChooseReport(std::string& chosen)
{
    // The dialog starts where the user was last: the shown report's folder, else that of the
    // report opened last.
    std::string last = FFileName;
    if (last.empty()) {
        const std::vector<std::string> recent = FState.RecentReports();
        if (!recent.empty()) last = recent.front();
    }
    od.InitialDir = last.empty() ? std::string() : std::filesystem::path(last).parent_path().string();
    return S.dialogs->OpenDialog(od, chosen);
}

bool TfrmMain::SwitchToReport(const std::string& fileName)
{
    const std::string shown = FFileName;
    const bool shownPlain = FPlainDocument;
    FFileName = fileName;
    std::unique_ptr<ReportSession> loaded;
    if (OpenReport()) loaded = LoadChecked();
    FFileName = shown;
    if (!loaded) {
        FPlainDocument = shownPlain;
        return false;
    }
    // The shown report is remembered as it is left; the new one comes back where it was.
    SaveView();
    FFileName = fileName;
    ShowLoaded(std::move(loaded));
    return true;
}

void TfrmMain::FormActivate()
{
    if (FTerminate) {
        Terminate();
        return;
    }
    lower();
    if (FSession) FSession->BringPreviewToFront();
}

void TfrmMain::PreviewClosed()
{
    // The window is still there: its page, zoom and place are kept for the next time.
    SaveView();
    FTerminate = true;
    // The window manager need not hand the activation back to this window once the preview
    // has gone, so the program ends here rather than waiting for it.
    Terminate();
}

bool TfrmMain::CheckPrinters()
{
    if (S.spooler->PrinterList().empty()) {
        S.dialogs->MessageBox("Não há impressoras instalada neste computador", "Erro", MessageIcon::Error);
        return false;
    }
    const std::string profile = S.spooler->DefaultPrinterProfile();
    std::string_view cursor = profile;
    const std::string name(ParseListItem(cursor));
    if (const PrinterHandle handle = S.spooler->OpenPrinter(name)) {
        S.spooler->ClosePrinter(handle);
        return true;
    }
    const int error = S.spooler->LastError();
    S.dialogs->MessageBox("Não foi possível abrir a impressora para a visualização do relatório",
                          "Erro - " + std::to_string(error), MessageIcon::Error);
    return false;
}

bool TfrmMain::OpenReport()
{
    try {
        FOpened = ReportSession::OpenFile(FFileName, [this] { return AskPassword(); });
        FPlainDocument = FOpened->IsPlainDocument();
        return true;
    } catch (const OpenError& e) {
        // Only a file that is neither archive nor report document is an error; the rest warn.
        const bool notAReport = e.failure() == OpenFailure::NotAReport;
        S.dialogs->MessageBox(e.what(), notAReport ? "Erro" : "Aviso", MessageIcon::Error);
    } catch (const EAbort&) {
    } catch (const std::exception& e) {
        S.dialogs->MessageBox(DamagedReportMessage(e.what()), "Erro", MessageIcon::Error);
    }
    return false;
}

QString TfrmMain::PanelCaption() const { return pnl->text(); }

void TfrmMain::SetPanelCaption(const std::string& caption) { pnl->setText(QString::fromStdString(caption)); }

void TfrmMain::Terminate()
{
    if (S.terminate)
        S.terminate();
    else
        QCoreApplication::exit(FExitStatus);
}

void TfrmMain::RunFormShow()
{
    struct Done {
        bool& flag;
        ~Done() { flag = true; }
    } done{FShowDone};
    FormShow();
    // The window is active once it has been shown: what its activation does follows here.
    FormActivate();
}

void TfrmMain::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    if (event->spontaneous() || FShown) return;
    FShown = true;
    if (QScreen* screen = this->screen()) {
        QRect frame = frameGeometry();
        frame.moveCenter(screen->availableGeometry().center());
        move(frame.topLeft());
    }
    // The opening sequence runs once the window is on the screen.
    QMetaObject::invokeMethod(this, &TfrmMain::RunFormShow, Qt::QueuedConnection);
}

void TfrmMain::closeEvent(QCloseEvent* event)
{
    event->accept();
    Terminate();
}

bool TfrmMain::event(QEvent* event)
{
    if (event->type() == QEvent::WindowActivate && FShowDone) FormActivate();
    return QWidget::event(event);
}

}  // namespace qdx
