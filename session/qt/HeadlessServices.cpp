/*
 * Builds one set of services on first use and hands out pointers into it, so components created
 * from separate calls share the same spooler, pictures, dialogs and system. Both public functions
 * go through one accessor, which starts the Qt application before the set is constructed.
 */
#include "session/qt/HeadlessServices.h"

#include "engine/DefaultServices.h"
#include "platform/System.h"
#include "platform/qt/QtBitmapSource.h"
#include "platform/qt/QtPrintSpooler.h"
#include "session/qt/HeadlessApplication.h"

namespace qdx {

namespace {

struct Standard {
    QtPrintSpooler spooler;
    QtBitmapSource bitmaps;
    StderrDialogs dialogs;
    PlainSystemServices system;
};

Standard& StandardServices()
{
    StartHeadlessApplication();
    // Never destroyed: Qt's painting and font support may be gone before the program's own statics.
    static Standard* standard = new Standard;
    return *standard;
}

}  // namespace

PrintPlugServices HeadlessServices()
{
    Standard& standard = StandardServices();
    PrintPlugServices services;
    // Addresses inside the shared set: the caller gets access, not ownership.
    services.spooler = &standard.spooler;
    services.bitmaps = &standard.bitmaps;
    services.dialogs = &standard.dialogs;
    services.system = &standard.system;
    return services;
}

QtPrintSpooler& HeadlessSpooler() { return StandardServices().spooler; }

}  // namespace qdx
