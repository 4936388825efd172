#include "sdk/HeadlessServices.h"

#include "engine/DefaultServices.h"
#include "platform/System.h"
#include "platform/qt/QtBitmapSource.h"
#include "platform/qt/QtPrintSpooler.h"

#include <QGuiApplication>

namespace qdx {

namespace {

// Qt's fonts, pictures and printers need an application object; a host without a display gets
// the offscreen one.
void StartApplication()
{
    if (QCoreApplication::instance()) return;
    static int argc = 1;
    static char name[] = "qdxrel-host";
    static char* argv[] = {name, nullptr};
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    // Never destroyed, like the services below: Qt's printer support may go first at exit.
    new QGuiApplication(argc, argv);
}

struct Standard {
    QtPrintSpooler spooler;
    QtBitmapSource bitmaps;
    StderrDialogs dialogs;
    PlainSystemServices system;
};

}  // namespace

PrintPlugServices HeadlessServices()
{
    StartApplication();
    static Standard* standard = new Standard;
    PrintPlugServices services;
    services.spooler = &standard->spooler;
    services.bitmaps = &standard->bitmaps;
    services.dialogs = &standard->dialogs;
    services.system = &standard->system;
    return services;
}

}  // namespace qdx
