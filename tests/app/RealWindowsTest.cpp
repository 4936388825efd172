// The viewer with its real windows and dialogs, in the application's own event loop as the
// program runs it: reports that cannot be opened in place are told of once, the shown report
// stays as it was, and the program runs on until its preview is closed.
#include "app/Application.h"
#include "app/uMain.h"
#include "platform/qtwidgets/QtDialogs.h"
#include "preview/QtPreviewFactory.h"
#include "preview/QtPreviewWindow.h"
#include "session/Criptografia.h"
#include "tests/app/AppTestSupport.h"
#include "tests/app/ArchiveFixture.h"

#include <QApplication>
#include <QFileDialog>
#include <QInputDialog>
#include <QMessageBox>
#include <QThread>
#include <QTimer>

#include <gtest/gtest.h>

#include <deque>
#include <functional>

namespace qdx::testing {
namespace {

// Plays the user: answers each modal dialog as it comes up (message boxes with OK, their texts
// kept; the password prompt and the open dialog with the next answer queued) and, while none is
// up, runs the next step.
class User : public QObject {
public:
    std::vector<std::string> boxes;
    std::deque<QString> answers;
    // Each step returns false while it must wait and be tried again.
    std::deque<std::function<bool()>> steps;

    User()
    {
        timer_.setInterval(5);
        connect(&timer_, &QTimer::timeout, this, [this] { Act(); });
        timer_.start();
    }

private:
    void Act()
    {
        QWidget* modal = QApplication::activeModalWidget();
        if (auto* box = qobject_cast<QMessageBox*>(modal)) {
            boxes.push_back(box->text().toStdString());
            box->accept();
        } else if (auto* input = qobject_cast<QInputDialog*>(modal)) {
            input->setTextValue(Next());
            input->accept();
        } else if (auto* files = qobject_cast<QFileDialog*>(modal)) {
            files->selectFile(Next());
            QMetaObject::invokeMethod(files, "accept");
        } else if (!modal && !busy_ && !steps.empty() && QThread::currentThread()->loopLevel() == 1) {
            // Steps run from the program's own loop only, never inside a dialog's or a step's.
            busy_ = true;
            if (steps.front()()) steps.pop_front();
            busy_ = false;
        }
    }
    QString Next()
    {
        if (answers.empty()) return {};
        QString answer = answers.front();
        answers.pop_front();
        return answer;
    }

    QTimer timer_;
    bool busy_ = false;
};

TEST(RealWindows, AReportThatCannotBeOpenedInPlaceLeavesTheShownOneAndTheProgramRunning)
{
    EnsureApplication();
    TestDir dir;
    const std::string first = dir.File("Primeiro.qdx");
    WriteBytes(first, PagedDocument("Primeiro", 3));
    const std::string damaged = dir.File("Danificado.KLV");
    WriteBytes(damaged, "PK\x03\x04 not an archive");
    const std::string cutShort = dir.File("Cortado.qdx");
    const std::string whole = PagedDocument("Cortado", 3);
    WriteBytes(cutShort, whole.substr(0, whole.find("Paginas\r\n2\r\n0") + 12));
    const std::string locked = dir.File("Senha.KLV");
    WriteArchive(locked,
                 {{"Senha.qdx", PagedDocument("Senha", 1)}, {"Senha.KLV.passwd", MakePasswordFileContent({"certa"})}});

    FakePrintSpooler spooler;
    FakeSystemServices system;
    QtDialogs dialogs;
    QtPreviewFactory previews;
    ViewerServices services;
    services.dialogs = &dialogs;
    services.spooler = &spooler;
    services.system = &system;
    services.previews = &previews;
    services.stateFolder = dir.File("state");
    // No terminate: the program's own end, QCoreApplication::exit with the exit status.
    TfrmMain form(services, {first});
    previews.SetHost(&form);

    User user;
    auto window = [&form] { return dynamic_cast<QtPreviewWindow*>(form.PrintPlug()->Preview()); };
    auto expectShown = [&](const char* after) {
        ASSERT_NE(window(), nullptr) << after;
        EXPECT_EQ(window()->Caption(), "Primeiro") << after;
        EXPECT_TRUE(window()->Form()->isVisible()) << after;
        EXPECT_EQ(form.PrintPlug()->CurrentPage(), 2) << after;
        EXPECT_EQ(form.FileName(), first) << after;
        EXPECT_EQ(form.PanelCaption().toStdString(), "Arquivo Carregado " + first) << after;
    };
    bool ended = false;
    user.steps = {
        [&] {
            if (!window()) return false;
            window()->NextPage();
            // Dropped on the window: neither archive nor document.
            form.OpenReportFile(damaged);
            return true;
        },
        [&] {
            if (user.boxes.size() < 1) return false;
            expectShown("a damaged file");
            // Ctrl+O: a document that ends before its items do.
            user.answers.push_back(QString::fromStdString(cutShort));
            form.OpenAnotherReport();
            return true;
        },
        [&] {
            if (user.boxes.size() < 2) return false;
            expectShown("a document cut short");
            // A recent report, now with the wrong password.
            user.answers.push_back(QStringLiteral("errada"));
            form.OpenReportFile(locked);
            return true;
        },
        [&] {
            if (user.boxes.size() < 3) return false;
            expectShown("a wrong password");
            ended = true;
            form.PrintPlug()->ClosePreview();
            return true;
        },
    };
    form.show();
    // Ends the loop with another status should the program not end by itself.
    QTimer::singleShot(20000, [] { QCoreApplication::exit(99); });
    const int status = QApplication::exec();

    EXPECT_TRUE(ended) << "the program ended before its preview was closed";
    EXPECT_EQ(status, 0);
    ASSERT_EQ(user.boxes.size(), 3u);
    EXPECT_EQ(user.boxes[0], "Erro ao tentar abrir o relatório. Formato de arquivo inválido");
    EXPECT_EQ(user.boxes[1].rfind("Erro ao tentar abrir o relatório. O arquivo está danificado ou incompleto.", 0), 0u)
        << user.boxes[1];
    EXPECT_EQ(user.boxes[2], "Senha incorreta");
    previews.SetHost(nullptr);
}

}  // namespace
}  // namespace qdx::testing
