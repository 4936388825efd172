// The print button's menu, sending the dot-matrix printout to a CUPS queue: one submenu per
// printer language listing the queues, asked for when it opens (no scheduler is asked before).
// The printout goes as it is written to a file, page 1, unfiltered (a raw job).
#include "platform/Dialogs.h"
#include "platform/qt/CupsQueues.h"
#include "preview/QtPreviewWindow.h"
#include "session/qt/RawPrintoutJob.h"

#include <QAction>
#include <QMenu>

#include <array>

namespace qdx {

void QtPreviewWindow::AddQueueMenus(QMenu* menu)
{
    // A submenu per printer language, tagged as the dot-matrix entries are.
    struct Printout {
        const char* caption;
        const char* name;
        int tag;
    };
    const std::array<Printout, 2> printouts{{
        {"Enviar Matricial Epson para", "miEnviarEpson", 1},
        {"Enviar Matricial IBM para", "miEnviarIBM", 2},
    }};
    for (const Printout& printout : printouts) {
        QMenu* queues = menu->addMenu(QString::fromUtf8(printout.caption));
        queues->setObjectName(QString::fromLatin1(printout.name));
        queues->menuAction()->setObjectName(QString::fromLatin1(printout.name));
        const int tag = printout.tag;
        connect(queues, &QMenu::aboutToShow, this, [this, queues, tag] {
            queues->clear();
            const std::vector<std::string> names = CupsQueueNames();
            if (names.empty()) queues->addAction(QString::fromUtf8("(nenhuma fila de impressão)"))->setEnabled(false);
            for (const std::string& name : names) {
                QAction* action = queues->addAction(QString::fromStdString(name));
                action->setData(QString::fromStdString(name));
                connect(action, &QAction::triggered, this,
                        [this, tag, name] { GuardedCall([this, tag, name] { SendMatrixToQueue(tag, name); }); });
            }
        });
    }
}

void QtPreviewWindow::SendMatrixToQueue(int tag, const std::string& queue)
{
    SendRawPrintout(session_, tag == 2 ? qdxIBM : qdxEPSON, queue, 1, 1);
    // The printout replayed page 1 through the page edit; the box shows the current page again.
    RepaintPage();
    session_.Beep();
    dialogs_->Notify("Enviado para " + queue);
}

}  // namespace qdx
