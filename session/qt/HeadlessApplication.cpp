#include "session/qt/HeadlessApplication.h"

#include <QtGui/QGuiApplication>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

namespace qdx {

namespace {

// Qt's own diagnostics are not the program's output; QDXREL_DEBUG=1 lets them through.
void QuietQtMessages(QtMsgType type, const QMessageLogContext&, const QString& message)
{
    if (type == QtCriticalMsg || type == QtFatalMsg || std::getenv("QDXREL_DEBUG"))
        std::fprintf(stderr, "%s\n", message.toLocal8Bit().constData());
}

}  // namespace

void StartHeadlessApplication(const char* programName)
{
    if (QCoreApplication::instance()) return;
    qInstallMessageHandler(QuietQtMessages);
    if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
    // Qt keeps argc and argv for the application's lifetime.
    static int argc = 1;
    static std::string name = programName;
    static char* argv[] = {name.data(), nullptr};
    static QGuiApplication app(argc, argv);
}

}  // namespace qdx
