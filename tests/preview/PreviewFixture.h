// The preview window over the recording doubles: a component with a fake printer, recorded
// dialogs and system services, test glyphs and cursors, and report documents written here.
#pragma once

#include "engine/TQDXPrintPlug.h"
#include "platform/testing/FakePrintSpooler.h"
#include "platform/testing/RecordingDialogs.h"
#include "preview/QtPreviewFactory.h"
#include "preview/QtPreviewWindow.h"
#include "session/ReportSession.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QImage>
#include <QWidget>

#include <memory>
#include <set>
#include <string>
#include <vector>

namespace qdx::testing {

// Glyphs whose normal half shows red and disabled half blue on a transparent ground; cursors told apart by their shapes.
class TestPreviewResources : public PreviewResources {
public:
    std::set<std::string> missing;
    std::shared_ptr<const QImage> Glyph(const std::string& name) override;
    QCursor Cursor(int id) override { return QCursor(ShapeOf(id)); }
    static Qt::CursorShape ShapeOf(int id);
};

// A report document (UTF-8 texts here, written in code page 1252): page p holds the texts
// pages[p-1], one item each, in the default style.
std::string ReportDocument(const std::vector<std::vector<std::string>>& pages, const std::string& title = "Relatório");
// A document of n pages whose page p holds the one text "Página p".
std::string ReportDocument(int pages);

class PreviewTest : public ::testing::Test {
protected:
    PreviewTest();
    ~PreviewTest() override;

    // The session and its component, made on first use so that a test can change the doubles
    // first.
    ReportSession& Session();
    TQDXPrintPlug& Plug() { return Session().Plug(); }
    // The document opened as the viewer opens it, its preview window in front.
    void OpenReport(const std::string& document);
    void OpenReport(int pages) { OpenReport(ReportDocument(pages)); }
    // Writes a file into the test's own folder and answers its path.
    std::string WriteFile(const std::string& name, const std::string& content);

    QtPreviewWindow& Window();
    template <class T = QWidget>
    T* Control(const char* name)
    {
        T* control = Window().Form()->findChild<T*>(QString::fromLatin1(name));
        EXPECT_NE(control, nullptr) << name;
        return control;
    }
    QAction* Action(const char* name);
    long double Zoom() { return Plug().ZoomNumber(); }
    void SetZoom(long double zoom) { Window().ZoomMenuClick(static_cast<int>(zoom)); }
    // Texts of the dialogs of one kind shown so far.
    std::vector<std::string> Shown(const std::string& kind) const;
    // Lets the event loop deliver what is pending (queued calls, deferred deletes).
    static void Settle();

    FakePrintSpooler spooler;
    RecordingDialogs dialogs;
    // Dialogs the component uses instead of dialogs, when set before it is made.
    Dialogs* otherDialogs = nullptr;
    // The printer set-up the component uses instead of spooler, when set before it is made.
    PrintSpooler* otherSpooler = nullptr;
    FakeSystemServices system;
    TestPreviewResources resources;
    QtPreviewFactory factory{resources};
    std::unique_ptr<ReportSession> session;
    std::string dir;
};

}  // namespace qdx::testing
