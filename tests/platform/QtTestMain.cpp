// Test entry for the Qt platform tests: an application on the offscreen platform (a widget one
// for the dialogs' tests, QDX_TEST_WIDGETS), with a home folder of its own so that the user's
// printer defaults and documents stay out of the way.
#include <gtest/gtest.h>
#include <QtCore/QTemporaryDir>
#ifdef QDX_TEST_WIDGETS
#include <QtWidgets/QApplication>
using TestApplication = QApplication;
#else
#include <QtGui/QGuiApplication>
using TestApplication = QGuiApplication;
#endif

#include <cstdlib>

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
#ifndef QDX_PRIVATE_CUPS
    // No scheduler: only the virtual printer is seen, whatever the machine has installed.
    qputenv("CUPS_SERVER", "/nonexistent/qdx-tests/cups.sock");
#endif
    for (const char* name : {"QDXREL_NO_PDF_PRINTER", "QDXREL_PDF_OUTPUT", "QDXREL_BITMAP_DIR", "PRINTER", "LPDEST"})
        unsetenv(name);
    QTemporaryDir home;
    if (home.isValid()) qputenv("HOME", home.path().toUtf8());

    TestApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
