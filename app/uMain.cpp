#include "app/uMain.h"

#include "app/ReportArchive.h"
#include "engine/ReportOpening.h"
#include "platform/Errors.h"

#include "ui_uMain.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QFile>
#include <QLabel>
#include <QMetaObject>
#include <QScreen>
#include <QShowEvent>

#include <filesystem>

namespace qdx {

namespace {

constexpr const char* kLoadedCaption = "Arquivo Carregado %s";

bool FileExists(const std::string& fileName)
{
    std::error_code ec;
    return !fileName.empty() && std::filesystem::is_regular_file(fileName, ec);
}

std::string DisplayName(const std::string& fileName) { return QFile::decodeName(fileName.c_str()).toStdString(); }

}  // namespace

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
    : QWidget(parent), ui(std::make_unique<Ui::frmMain>()), S(std::move(services)), FArguments(std::move(arguments))
{
    if (!S.dialogs || !S.spooler || !S.system) throw Exception("TfrmMain needs dialogs, a spooler and system services");
    ui->setupUi(this);
    pnl = ui->pnl;
    od.Filter = property("odFilter").toString().toStdString();
    od.DefaultExt = property("odDefaultExt").toString().toStdString();
    setWindowFlags(Qt::Tool);
    FormCreate();
}

TfrmMain::~TfrmMain() { FormDestroy(); }

void TfrmMain::FormCreate()
{
    PrintPlugServices plug = S.plug;
    if (!plug.spooler) plug.spooler = S.spooler;
    if (!plug.dialogs) plug.dialogs = S.dialogs;
    if (!plug.system) plug.system = S.system;
    FPrintPlug = std::make_unique<TQDXPrintPlug>(plug);
}

void TfrmMain::FormDestroy()
{
    if (FPrintPlug) {
        FPrintPlug->OnClose = nullptr;
        FPrintPlug.reset();
    }
    DiscardPasswordEntry();
}

void TfrmMain::FormShow()
{
    FTerminate = false;
    if (!CheckPrinters()) {
        FTerminate = true;
        return;
    }
    if (FArguments.empty()) {
        InstallViewer();
        std::string chosen;
        if (!S.dialogs->OpenDialog(od, chosen)) {
            FTerminate = true;
            return;
        }
        FFileName = chosen;
        if (!OpenReport()) {
            FTerminate = true;
            return;
        }
    } else {
        FFileName = FArguments.front();
        if (!FileExists(FFileName)) {
            S.dialogs->MessageBox("Arquivo não encontrado", "Aviso", MessageIcon::Error);
            FTerminate = true;
            return;
        }
        if (!OpenReport()) {
            FTerminate = true;
            return;
        }
    }
    if (!FIsPlainDocument && !CheckPassword()) {
        FTerminate = true;
        return;
    }
    SetPanelCaption(FormatCaption(pnl->text().toStdString(), DisplayName(FFileName)));

    FPrintPlug->OnClose = [this](TQDXPrintPlug&) { PreviewClosed(); };
    FPrintPlug->BeginJob();
    FPrintPlug->WriteItem(".", 0, 0, 0);
    FPrintPlug->EndJob();
    if (FIsPlainDocument)
        FPrintPlug->LoadDocument(FFileName);
    else
        FPrintPlug->LoadArchive(FFileName);
    FPrintPlug->BringPreviewToFront();
    SetPanelCaption(FormatCaption(kLoadedCaption, DisplayName(FFileName)));
}

void TfrmMain::FormActivate()
{
    if (FTerminate) {
        Terminate();
        return;
    }
    lower();
    if (FPrintPlug) FPrintPlug->BringPreviewToFront();
}

void TfrmMain::PreviewClosed()
{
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
    // An archive when the reader opens it; otherwise it must be a report document.
    const ReportFileCheck check = CheckReportFile(FFileName);
    FIsPlainDocument = check.isPlainDocument;
    if (check.ok) return true;
    S.dialogs->MessageBox(check.error, "Erro", MessageIcon::Error);
    return false;
}

QString TfrmMain::PanelCaption() const { return pnl->text(); }

void TfrmMain::SetPanelCaption(const std::string& caption) { pnl->setText(QString::fromStdString(caption)); }

void TfrmMain::Terminate()
{
    if (S.terminate)
        S.terminate();
    else
        QCoreApplication::exit(0);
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
