// The viewer program: qdxrel [REPORT] | --uninstall | --help | --version
//
// Opens the report file given as the argument (a ".KLV" archive or a ".qdx" document) in the
// preview window. Without an argument it installs itself for the user and offers an open
// dialog; --uninstall takes that installation back. The options need no display.
#include "app/Appearance.h"
#include "app/Application.h"
#include "app/CommandRunner.h"
#include "app/DesktopFiles.h"
#include "app/ViewerCommandLine.h"
#include "app/ViewerState.h"
#include "app/uMain.h"
#include "platform/qt/QtBitmapSource.h"
#include "platform/qt/QtPictures.h"
#include "platform/qtwidgets/DialogPrintSpooler.h"
#include "platform/qtwidgets/QtDialogs.h"
#include "preview/QtPreviewFactory.h"
#include "resources/QdxResources.h"

#include <QCoreApplication>
#include <QScreen>
#include <QThreadPool>
#include <QTranslator>

#include <cstdio>
#include <exception>
#include <string>
#include <vector>

int main(int argc, char** argv)
{
    switch (qdx::ViewerCommandOf(argc, argv)) {
    case qdx::ViewerCommand::Help: std::fputs(qdx::ViewerHelp().c_str(), stdout); return 0;
    case qdx::ViewerCommand::Version: std::fputs(qdx::ViewerVersion().c_str(), stdout); return 0;
    case qdx::ViewerCommand::Uninstall: {
        const QCoreApplication core(argc, argv);  // for the helper programs' processes
        qdx::ProcessCommandRunner commands;
        return qdx::RunUninstall(qdx::InstallPaths::FromEnvironment(), &commands, stdout, stderr);
    }
    case qdx::ViewerCommand::Open: break;
    }

    qdx::TQDXApplication app(argc, argv);
    qdx::InitResources();
    app.setApplicationName(QStringLiteral("qdxrel"));
    qdx::SetApplicationTitle(QString::fromUtf8(qdx::kApplicationTitle));
    QGuiApplication::setDesktopFileName(QStringLiteral("qdxrel"));
    app.setWindowIcon(qdx::AppIcon("MAINICON"));
    // Qt scales and converts large pictures on one pooled thread per core; idle, each keeps its
    // stack and heap arena resident for half a minute. The viewer draws in bursts: let them go at
    // once and start anew on the next burst.
    QThreadPool::globalInstance()->setExpiryTimeout(500);
    qdx::ApplyDesktopColours();
    // Qt's own dialogs and buttons in the program's language.
    QTranslator qtTranslator;
    qdx::InstallQtTranslations(qtTranslator);

    qdx::DialogPrintSpooler spooler;
    qdx::QtDialogs dialogs(&spooler);
    qdx::QtSystemServices system;
    qdx::QtBitmapSource bitmaps;
    qdx::QtPreviewFactory previews;
    qdx::ProcessCommandRunner commands;
    app.SetExceptionDialogs(&dialogs);

    qdx::ViewerServices services;
    services.dialogs = &dialogs;
    services.spooler = &spooler;
    services.system = &system;
    services.plug.bitmaps = &bitmaps;
    services.previews = &previews;
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        services.plug.screenWidth = screen->size().width();
        services.plug.screenHeight = screen->size().height();
    }
    services.commands = &commands;
    services.install = qdx::InstallPaths::FromEnvironment();
    services.stateFolder = qdx::ViewerState::DefaultFolder();

    // The application has taken its own options out of argv; the rest are file names as bytes.
    std::vector<std::string> arguments(argv + 1, argv + argc);

    int status = 0;
    try {
        qdx::TfrmMain frmMain(services, arguments);
        previews.SetHost(&frmMain);
        frmMain.show();
        status = app.exec();
        previews.SetHost(nullptr);
    } catch (...) {
        qdx::ShowEscapedException(&dialogs, app.Title(), std::current_exception());
        status = 1;
    }
    app.SetExceptionDialogs(nullptr);
    return status;
}
