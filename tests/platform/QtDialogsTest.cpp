// QtDialogs: filters, message texts shown as plain text, the password box, notes; the print
// and page setup dialogs of DialogPrintSpooler.
#include "platform/qtwidgets/DialogPrintSpooler.h"
#include "platform/qtwidgets/QtDialogs.h"
#include "tests/platform/QtTestHelpers.h"

#include <gtest/gtest.h>
#include <QtCore/QDir>
#include <QtCore/QElapsedTimer>
#include <QtCore/QTemporaryDir>
#include <QtCore/QTimer>
#include <QtPrintSupport/QPageSetupDialog>
#include <QtPrintSupport/QPrintDialog>
#include <QtPrintSupport/QPrinter>
#include <QtWidgets/QApplication>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QInputDialog>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QMainWindow>
#include <QtWidgets/QMessageBox>
#include <QtWidgets/QStatusBar>

#include <algorithm>
#include <functional>

namespace qdx {
namespace {

// Runs act on the next modal dialog once it is shown (polling the event loop it runs).
void OnNextModal(std::function<void(QWidget*)> act)
{
    // Has to be called before the call that opens the dialog, because that call blocks. The timer
    // then fires inside the dialog's own event loop. A lambda that captures locals by reference
    // relies on the dialog opening while those locals are still alive.
    auto* timer = new QTimer;
    QObject::connect(timer, &QTimer::timeout, [timer, act] {
        if (QWidget* modal = QApplication::activeModalWidget()) {
            // Stopped before act runs, so that one registration handles one dialog and cannot
            // seize a later one. Deletion is deferred because the timer is still emitting this
            // signal, and its lambda must stay alive until act returns.
            timer->stop();
            timer->deleteLater();
            act(modal);
        }
    });
    timer->start(10);
}

TEST(QtDialogs, FileFiltersInQtForm)
{
    // The input alternates descriptions and pattern lists, divided by bars. Qt wants the patterns
    // in brackets, separated by spaces, and the filters joined by two semicolons. The third case
    // shows that a closing bar adds no empty filter.
    struct Case {
        const char* in;
        const char* out;
    } cases[] = {
        {"Epson|*.prn", "Epson (*.prn)"},
        {"Relatórios|*.KLV;*.qdx|Todos|*.*", "Relatórios (*.KLV *.qdx);;Todos (*.*)"},
        {"Texto|*.txt|", "Texto (*.txt)"},
        // A description that shows its patterns keeps them once.
        {"Relatório Padrão QDX (*.KLV)|*.KLV|Todos os relatórios (*.KLV *.qdx)|*.KLV;*.qdx",
         "Relatório Padrão QDX (*.KLV);;Todos os relatórios (*.KLV *.qdx)"},
        {"", ""},
    };
    for (const Case& c : cases) EXPECT_EQ(QtFileFilter(c.in).toStdString(), c.out) << c.in;
}

TEST(QtDialogs, CarriageReturnsBreakLines)
{
    EXPECT_EQ(MessageText("a,\rcertifique-se").toStdString(), "a,\ncertifique-se");
    // The pair counts as one break. Replacing each character separately would give an empty line
    // between a and b.
    EXPECT_EQ(MessageText("a\r\nb").toStdString(), "a\nb");
}

// Outside text is never interpreted as markup.
TEST(QtDialogs, MessageBoxShowsPlainTextWithCaptionAndIcon)
{
    QtDialogs dialogs;
    // The starting values differ from the expected ones, so the checks after the call also fail if
    // the lambda never ran.
    Qt::TextFormat format = Qt::RichText;
    QString text, caption;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    int buttons = 0;
    Qt::WindowFlags flags;
    OnNextModal([&](QWidget* w) {
        auto* box = qobject_cast<QMessageBox*>(w);
        ASSERT_TRUE(box);
        // The properties are copied while the box is open and compared once MessageBox has
        // returned.
        format = box->textFormat();
        text = box->text();
        caption = box->windowTitle();
        icon = box->icon();
        buttons = static_cast<int>(box->buttons().size());
        flags = box->windowFlags();
        box->accept();
    });
    dialogs.MessageBox("<b>Vendas.KLV</b>\rnão encontrado", "Aviso", MessageIcon::Error);
    // A plain dialog: title and close button only.
    EXPECT_FALSE(flags.testFlag(Qt::WindowMinimizeButtonHint));
    EXPECT_FALSE(flags.testFlag(Qt::WindowMaximizeButtonHint));
    EXPECT_TRUE(flags.testFlag(Qt::WindowCloseButtonHint));
    EXPECT_EQ(format, Qt::PlainText);
    // The tags must still be there as characters, and the carriage return has become a line feed
    // as in MessageText.
    EXPECT_EQ(text.toStdString(), "<b>Vendas.KLV</b>\nnão encontrado");
    EXPECT_EQ(caption.toStdString(), "Aviso");
    EXPECT_EQ(icon, QMessageBox::Critical);
    EXPECT_EQ(buttons, 1);
}

TEST(QtDialogs, PasswordBoxMasksAndAnswers)
{
    QtDialogs dialogs;
    QLineEdit::EchoMode echo = QLineEdit::Normal;
    int width = 0;
    OnNextModal([&](QWidget* w) {
        auto* box = qobject_cast<QInputDialog*>(w);
        ASSERT_TRUE(box);
        echo = box->textEchoMode();
        // Wide enough for the title, however short the prompt.
        width = box->width();
        // The caller's value is offered as the initial text, so value serves as both input and
        // output.
        EXPECT_EQ(box->textValue().toStdString(), "<senha>");
        box->setTextValue(QStringLiteral("segredo"));
        box->accept();
    });
    std::string value = "<senha>";
    EXPECT_TRUE(dialogs.InputBox("Digite a senha fornecida", "Senha:", value, true));
    EXPECT_EQ(echo, QLineEdit::Password);
    EXPECT_EQ(value, "segredo");
    const QFontMetrics title(QApplication::font("QMdiSubWindowTitleBar"));
    // The dialog must fit the title, measured in the font Qt uses for sub-window title bars, with
    // 100 pixels to spare.
    EXPECT_GE(width, title.horizontalAdvance(QStringLiteral("Digite a senha fornecida")) + 100);

    OnNextModal([](QWidget* w) { static_cast<QDialog*>(w)->reject(); });
    // Reset because the accepted dialog changed it. After a cancel the function returns false and
    // must leave this text alone.
    value = "<senha>";
    EXPECT_FALSE(dialogs.InputBox("Digite a senha fornecida", "Senha:", value, true));
    EXPECT_EQ(value, "<senha>");
}

TEST(QtDialogs, TimedNoticeKeepsTheCallerWaiting)
{
    QtDialogs dialogs;
    QElapsedTimer clock;
    clock.start();
    // The windows are drawn while the caller waits: the event loop runs, without input.
    bool shownWhileWaiting = false;
    // A zero timer fires only when an event loop runs. It is queued before the blocking call, so
    // the lambda can see the notice only if TimedNotice processes events with its window already
    // visible.
    QTimer::singleShot(0, [&] {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->isVisible() && w->windowTitle() == QStringLiteral("Impressão Matricial")) shownWhileWaiting = true;
    });
    dialogs.TimedNotice("Impressão Matricial", "Ok", 150);
    // Only a lower bound is checked, since a busy machine may take longer.
    EXPECT_GE(clock.elapsed(), 150);
    EXPECT_TRUE(shownWhileWaiting);
    const QWidgetList windows = QApplication::topLevelWidgets();
    // Visible windows are counted, not existing ones, because a closed window can stay in the list
    // until it is deleted.
    EXPECT_EQ(std::count_if(windows.begin(), windows.end(),
                            [](QWidget* w) {
                                return w->isVisible() && w->windowTitle() == QStringLiteral("Impressão Matricial");
                            }),
              0);
}

TEST(QtDialogs, NotifyUsesTheStatusBarOfAMainWindow)
{
    QMainWindow window;
    // QMainWindow creates its status bar on the first call of statusBar(), so this call makes sure
    // there is one before Notify looks for it.
    window.statusBar();
    QtDialogs dialogs(nullptr, &window);
    dialogs.Notify("RTF gravado em /tmp/qdxrel-0/QDXRTF.RTF");
    EXPECT_EQ(window.statusBar()->currentMessage().toStdString(), "RTF gravado em /tmp/qdxrel-0/QDXRTF.RTF");
}

// The print dialog starts from the given range and copies and hands back the choice; the
// virtual printer is Qt's "print to file", whose file becomes the printer's output.
TEST(QtDialogs, PrintDialogMapsTheOptionsBothWays)
{
    // The directory and its contents are removed when the test ends, and it outlives the spooler
    // declared after it.
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    DialogPrintSpooler spooler;
    const std::string chosenFile = QDir(dir.path()).filePath("chosen.pdf").toStdString();
    // The file is set before the dialog opens and must arrive in the dialog's printer, which the
    // lambda checks.
    spooler.SetPdfOutputFile(chosenFile);
    QtDialogs dialogs(&spooler);

    PrintDialogOptions options;
    options.MinPage = 1;
    options.MaxPage = 5;
    options.FromPage = 2;
    options.ToPage = 4;
    // The page range has to be chosen explicitly here. FromPage and ToPage are then expected to
    // reach the printer as 2 and 4, inside the limits 1 to 5.
    options.Range = PrintRange::PageNums;
    options.Copies = 2;
    options.Collate = true;
    int shownFrom = 0, shownTo = 0, shownMax = 0;
    OnNextModal([&](QWidget* w) {
        auto* dialog = qobject_cast<QPrintDialog*>(w);
        ASSERT_TRUE(dialog);
        shownFrom = dialog->printer()->fromPage();
        shownTo = dialog->printer()->toPage();
        shownMax = dialog->maxPage();
        EXPECT_EQ(dialog->printer()->outputFileName().toStdString(), chosenFile);
        dialog->accept();
    });
    ASSERT_TRUE(dialogs.PrintDialog(options));
    EXPECT_EQ(shownFrom, 2);
    EXPECT_EQ(shownTo, 4);
    EXPECT_EQ(shownMax, 5);
    // The lambda accepts without changing anything, so the options must survive the way into the
    // dialog and back. The printer's name was empty of any choice by the caller and is filled in
    // from the dialog.
    EXPECT_EQ(options.Range, PrintRange::PageNums);
    EXPECT_EQ(options.FromPage, 2);
    EXPECT_EQ(options.ToPage, 4);
    EXPECT_EQ(options.Copies, 2);
    EXPECT_EQ(options.Printer, kPdfPrinterName);
    EXPECT_EQ(spooler.CurrentPrinterName(), kPdfPrinterName);
    EXPECT_EQ(spooler.PdfOutputFile(), chosenFile);

    OnNextModal([](QWidget* w) { static_cast<QDialog*>(w)->reject(); });
    EXPECT_FALSE(dialogs.PrintDialog(options));
}

// The check box of the paper's edge starts as the caller says, and what it shows on OK is handed
// back and becomes the spooler's placement; a cancelled dialog changes nothing.
TEST(QtDialogs, PrintDialogOffersPositionsFromThePapersEdge)
{
    DialogPrintSpooler spooler;
    QtDialogs dialogs(&spooler);
    // Both starting states are tried, so a box that ignores the option and always starts the same
    // way fails in one of the rounds.
    for (const bool before : {false, true}) {
        SCOPED_TRACE(before);
        PrintDialogOptions options;
        options.PaperOrigin = before;
        // Starts as the opposite of what is expected, so the check fails if the lambda never
        // stores a value.
        bool shown = !before;
        OnNextModal([&](QWidget* w) {
            // The box is found by its object name, so the dialog must keep using exactly this
            // name.
            auto* box = w->findChild<QCheckBox*>(QStringLiteral("paperOrigin"));
            ASSERT_TRUE(box);
            shown = box->isChecked();
            box->setChecked(!before);
            static_cast<QDialog*>(w)->accept();
        });
        ASSERT_TRUE(dialogs.PrintDialog(options));
        EXPECT_EQ(before, shown);
        EXPECT_EQ(!before, options.PaperOrigin);
        EXPECT_EQ(!before, spooler.PaperOrigin());

        OnNextModal([&](QWidget* w) {
            // The options now hold !before. The box is moved back to before and the dialog
            // cancelled, so a value that leaked through despite the cancel would be noticed.
            w->findChild<QCheckBox*>(QStringLiteral("paperOrigin"))->setChecked(before);
            static_cast<QDialog*>(w)->reject();
        });
        EXPECT_FALSE(dialogs.PrintDialog(options));
        EXPECT_EQ(!before, options.PaperOrigin);
        EXPECT_EQ(!before, spooler.PaperOrigin());
    }
}

// The driver's settings dialog of a device-mode prompt is preset with the values and its
// Cancel answers IDCANCEL.
TEST(QtDialogs, PageSetupPromptOfDocumentProperties)
{
    DialogPrintSpooler spooler;
    const PrinterHandle h = spooler.OpenPrinter(kPdfPrinterName);
    // Starting from the printer's defaults leaves the other fields valid. Only the paper and
    // orientation are changed, and 2 stands for landscape in the Windows numbering.
    DevMode settings = spooler.DefaultDevMode(kPdfPrinterName);
    settings.PaperSize = 11;  // A5
    settings.Orientation = 2;
    QPageLayout shown;
    OnNextModal([&](QWidget* w) {
        auto* dialog = qobject_cast<QPageSetupDialog*>(w);
        ASSERT_TRUE(dialog);
        // The layout is copied while the dialog and its printer still exist.
        shown = dialog->printer()->pageLayout();
        dialog->accept();
    });
    DevMode out;
    // The flags make the call read settings, write the outcome to out and show the dialog in
    // between. With an accepted, unchanged dialog both values must return in the Windows numbering
    // after passing through Qt's page layout.
    EXPECT_EQ(spooler.DocumentProperties(nullptr, h, kPdfPrinterName, &out, &settings,
                                         DM_IN_BUFFER | DM_OUT_BUFFER | DM_IN_PROMPT),
              IDOK);
    EXPECT_EQ(shown.pageSize().id(), QPageSize::A5);
    EXPECT_EQ(shown.orientation(), QPageLayout::Landscape);
    EXPECT_EQ(out.PaperSize, 11);
    EXPECT_EQ(out.Orientation, 2);

    OnNextModal([](QWidget* w) { static_cast<QDialog*>(w)->reject(); });
    EXPECT_EQ(spooler.DocumentProperties(nullptr, h, kPdfPrinterName, &out, &settings,
                                         DM_IN_BUFFER | DM_OUT_BUFFER | DM_IN_PROMPT),
              IDCANCEL);
}

}  // namespace
}  // namespace qdx
