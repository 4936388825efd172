#include "platform/qtwidgets/QtDialogs.h"

#include "platform/qt/PdfOutput.h"
#include "platform/qt/QtText.h"
#include "platform/qtwidgets/DialogPrintSpooler.h"

#include <QtCore/QEventLoop>
#include <QtCore/QTimer>
#include <QtGui/QGuiApplication>
#include <QtGui/QScreen>
#include <QtPrintSupport/QPrintDialog>
#include <QtPrintSupport/QPrinter>
#include <QtWidgets/QApplication>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QDialog>
#include <QtWidgets/QFileDialog>
#include <QtWidgets/QGridLayout>
#include <QtWidgets/QInputDialog>
#include <QtWidgets/QLabel>
#include <QtWidgets/QMainWindow>
#include <QtWidgets/QMessageBox>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QStatusBar>
#include <QtWidgets/QVBoxLayout>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <thread>

namespace qdx {

namespace {

// Asks for a QApplication in particular, because Qt aborts the program when a widget is created
// under a plainer application object or none.
bool HaveWidgets() { return qobject_cast<QApplication*>(QCoreApplication::instance()) != nullptr; }

QMessageBox::Icon IconOf(MessageIcon icon)
{
    switch (icon) {
    case MessageIcon::Error: return QMessageBox::Critical;
    case MessageIcon::Warning: return QMessageBox::Warning;
    case MessageIcon::Information: return QMessageBox::Information;
    case MessageIcon::None: break;
    }
    return QMessageBox::NoIcon;
}

// The width a dialog needs for its whole caption in the title bar, with room for its buttons.
int TitleBarWidth(const QString& caption)
{
    return QFontMetrics(QApplication::font("QMdiSubWindowTitleBar")).horizontalAdvance(caption) + 120;
}

void ShowBox(QWidget* parent, const std::string& text, const QString& caption, MessageIcon icon)
{
    if (!HaveWidgets()) {
        std::fprintf(stderr, "%s: %s\n", caption.toUtf8().constData(), text.c_str());
        return;
    }
    QMessageBox box(IconOf(icon), caption, MessageText(text), QMessageBox::Ok, parent);
    box.setTextFormat(Qt::PlainText);
    // A plain dialog: a title and a close button, no minimize or maximize.
    box.setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    // Wide enough for the whole caption in the title bar.
    if (auto* grid = qobject_cast<QGridLayout*>(box.layout())) {
        const int width = TitleBarWidth(caption);
        grid->addItem(new QSpacerItem(width, 0, QSizePolicy::Minimum, QSizePolicy::Fixed), grid->rowCount(), 0, 1,
                      grid->columnCount());
    }
    box.exec();
}

}  // namespace

// Takes the parts in pairs of description and patterns. "Text|*.txt;*.log|All" splits into three
// parts and gives "Text (*.txt *.log);;All (*)", since a last description without patterns matches
// everything.
QString QtFileFilter(const std::string& filter)
{
    const QStringList parts = Utf8ToQString(filter).split(QLatin1Char('|'));
    QStringList out;
    for (qsizetype i = 0; i < parts.size(); i += 2) {
        const QString description = parts[i].trimmed();
        // An empty filter splits into a single empty part and stops here too, so the result is an
        // empty string.
        if (description.isEmpty() && i + 1 >= parts.size()) break;  // a trailing '|'
        QString patterns = i + 1 < parts.size() ? parts[i + 1].trimmed() : QStringLiteral("*");
        patterns.replace(QLatin1Char(';'), QLatin1Char(' '));
        // A description that shows its patterns already keeps them once.
        const QString shown = QStringLiteral("(%1)").arg(patterns.simplified());
        if (description.endsWith(shown))
            out << description;
        else
            out << QStringLiteral("%1 %2").arg(description, shown);
    }
    return out.join(QStringLiteral(";;"));
}

QString MessageText(const std::string& utf8)
{
    QString text = Utf8ToQString(utf8);
    // The pair has to go first: replacing lone carriage returns before it would turn each "\r\n"
    // into two line breaks.
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return text;
}

QtDialogs::QtDialogs(DialogPrintSpooler* spooler, QWidget* parent) : spooler_(spooler), parent_(parent) {}

QWidget* QtDialogs::Parent() const
{
    // parent_ is a QPointer and reads as null once its widget is destroyed, so the active window
    // then takes over instead of a dangling parent.
    if (parent_) return parent_;
    return HaveWidgets() ? QApplication::activeWindow() : nullptr;
}

void QtDialogs::MessageBox(const std::string& text, const std::string& caption, MessageIcon icon)
{
    ShowBox(Parent(), text, Utf8ToQString(caption), icon);
}

namespace {
// A local static is built on first use, so the title can be set or read before this file's other
// statics would exist.
QString& TitleStore()
{
    static QString title;
    return title;
}
}  // namespace

void SetApplicationTitle(const QString& title) { TitleStore() = title; }

// Setting an empty title brings back Qt's application name.
QString ApplicationTitle() { return TitleStore().isEmpty() ? QCoreApplication::applicationName() : TitleStore(); }

void QtDialogs::ShowMessage(const std::string& text) { ShowBox(Parent(), text, ApplicationTitle(), MessageIcon::None); }

bool QtDialogs::InputBox(const std::string& caption, const std::string& prompt, std::string& value, bool masked)
{
    if (!HaveWidgets()) return false;
    QInputDialog dialog(Parent());
    dialog.setInputMode(QInputDialog::TextInput);
    dialog.setWindowTitle(Utf8ToQString(caption));
    dialog.setLabelText(MessageText(prompt));
    for (QLabel* label : dialog.findChildren<QLabel*>()) label->setTextFormat(Qt::PlainText);
    dialog.setTextEchoMode(masked ? QLineEdit::Password : QLineEdit::Normal);
    if (masked) dialog.setInputMethodHints(Qt::ImhSensitiveData | Qt::ImhNoPredictiveText | Qt::ImhHiddenText);
    dialog.setTextValue(Utf8ToQString(value));
    // A short prompt would make a dialog too narrow for its own title; the dialog keeps to the
    // size of its contents, so the prompt is made that wide.
    for (QLabel* label : dialog.findChildren<QLabel*>()) label->setMinimumWidth(TitleBarWidth(dialog.windowTitle()));
    if (dialog.exec() != QDialog::Accepted) return false;
    value = QStringToUtf8(dialog.textValue());
    return true;
}

bool QtDialogs::OpenDialog(const OpenDialogOptions& options, std::string& fileName)
{
    if (!HaveWidgets()) return false;
    QFileDialog dialog(Parent(), QString(), Utf8ToQString(options.InitialDir), QtFileFilter(options.Filter));
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::ExistingFile);
    if (!options.DefaultExt.empty()) dialog.setDefaultSuffix(Utf8ToQString(options.DefaultExt));
    // Even in single-file mode Qt answers with a list, and front() needs it to be non-empty.
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return false;
    fileName = QStringToUtf8(dialog.selectedFiles().front());
    return true;
}

bool QtDialogs::SaveDialog(const SaveDialogOptions& options, std::string& fileName)
{
    if (!HaveWidgets()) return false;
    QFileDialog dialog(Parent(), QString(), QString(), QtFileFilter(options.Filter));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);  // the folder must exist: the dialog offers no other
    // Qt adds the suffix to a name typed without one: "notes" with the default "txt" becomes
    // "notes.txt".
    if (!options.DefaultExt.empty()) dialog.setDefaultSuffix(Utf8ToQString(options.DefaultExt));
    // The dialog was given no starting folder, so an absolute FileName also decides which folder
    // it opens in.
    if (!options.FileName.empty()) dialog.selectFile(Utf8ToQString(options.FileName));
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return false;
    fileName = QStringToUtf8(dialog.selectedFiles().front());
    return true;
}

bool QtDialogs::PrintDialog(PrintDialogOptions& options)
{
    if (!HaveWidgets()) return false;
    const std::string current = spooler_ ? spooler_->CurrentPrinterName() : std::string();
    std::unique_ptr<QPrinter> printer;
    if (spooler_ && !current.empty()) {
        const DevMode* settings = spooler_->DialogDevMode(current);
        printer = spooler_->MakePrinter(current, settings ? *settings : DevMode{});
    }
    if (!printer) printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
    const bool pdfOffered = spooler_ && spooler_->PdfPrinterEnabled();
    if (pdfOffered && spooler_->IsPdfPrinter(current)) {
        QWidget* window = QApplication::activeWindow();
        const std::string title = window ? QStringToCp1252(window->windowTitle()) : std::string();
        printer->setOutputFileName(Utf8ToQString(PdfTargetFor(spooler_->PdfOutputFile(), title)));
    }

    QPrintDialog dialog(printer.get(), Parent());
    QAbstractPrintDialog::PrintDialogOptions flags =
        QAbstractPrintDialog::PrintCollateCopies | QAbstractPrintDialog::PrintShowPageSize;
    if (options.EnablePageNums) flags |= QAbstractPrintDialog::PrintPageRange;
    if (options.EnableSelection) flags |= QAbstractPrintDialog::PrintSelection;
    if (pdfOffered) flags |= QAbstractPrintDialog::PrintToFile;
    dialog.setOptions(flags);
    const int minPage = std::max(1, options.MinPage);
    const int maxPage = std::max(minPage, options.MaxPage);
    dialog.setMinMax(minPage, maxPage);
    printer->setFromTo(std::clamp(options.FromPage, minPage, maxPage), std::clamp(options.ToPage, minPage, maxPage));
    switch (options.Range) {
    case PrintRange::AllPages: dialog.setPrintRange(QAbstractPrintDialog::AllPages); break;
    case PrintRange::Selection: dialog.setPrintRange(QAbstractPrintDialog::Selection); break;
    case PrintRange::PageNums: dialog.setPrintRange(QAbstractPrintDialog::PageRange); break;
    }
    printer->setCopyCount(std::max(1, options.Copies));
    printer->setCollateCopies(options.Collate);

    // Where the printed page's positions are measured from: a tab of the dialog's options.
    auto* placement = new QWidget;
    placement->setWindowTitle(QStringLiteral("Posicionamento"));
    auto* fromPaper =
        new QCheckBox(QStringLiteral("Medir as posições a partir da borda do papel, como na visualização"), placement);
    fromPaper->setObjectName(QStringLiteral("paperOrigin"));
    fromPaper->setToolTip(
        QStringLiteral("Desmarcado, as posições contam a partir do canto da área de impressão da "
                       "impressora, como esperam os formulários pré-impressos."));
    fromPaper->setChecked(options.PaperOrigin);
    auto* placementLayout = new QVBoxLayout(placement);
    placementLayout->addWidget(fromPaper);
    placementLayout->addStretch();
    dialog.setOptionTabs({placement});

    if (dialog.exec() != QDialog::Accepted) return false;

    options.PaperOrigin = fromPaper->isChecked();
    if (spooler_) spooler_->SetPaperOrigin(options.PaperOrigin);

    switch (dialog.printRange()) {
    case QAbstractPrintDialog::Selection:
    case QAbstractPrintDialog::CurrentPage: options.Range = PrintRange::Selection; break;
    case QAbstractPrintDialog::PageRange: options.Range = PrintRange::PageNums; break;
    case QAbstractPrintDialog::AllPages: options.Range = PrintRange::AllPages; break;
    }
    if (options.Range == PrintRange::PageNums) {
        options.FromPage = printer->fromPage();
        options.ToPage = printer->toPage();
    }
    options.Copies = printer->copyCount();
    options.Collate = printer->collateCopies();

    std::string chosen;
    if (printer->outputFormat() == QPrinter::PdfFormat) {
        chosen = kPdfPrinterName;
        if (spooler_ && !printer->outputFileName().isEmpty())
            spooler_->SetPdfOutputFile(QStringToUtf8(printer->outputFileName()));
    } else {
        chosen = QStringToUtf8(printer->printerName());
    }
    if (spooler_ && !spooler_->SetCurrentPrinterName(chosen)) chosen.clear();
    options.Printer = chosen;
    return true;
}

void QtDialogs::TimedNotice(const std::string& caption, const std::string& buttonText, int milliseconds)
{
    if (HaveWidgets()) {
        QDialog notice(nullptr, Qt::Dialog | Qt::WindowTitleHint | Qt::MSWindowsFixedSizeDialogHint);
        notice.setWindowTitle(Utf8ToQString(caption));
        notice.setFixedSize(240, 72);
        auto* button = new QPushButton(Utf8ToQString(buttonText), &notice);
        button->setDefault(true);
        button->adjustSize();
        const int w = button->width(), h = button->height();
        // Puts the button near the right edge and the top, with gaps of a tenth of its own size. A
        // button of 80 by 24 lands at x = 240 - 80 - 8 = 152 and y = 2.4, rounded to 2.
        button->move(static_cast<int>(std::lround(notice.width() - w - w * 0.1)),
                     static_cast<int>(std::lround(h * 0.1)));
        if (QScreen* screen = QGuiApplication::primaryScreen())
            notice.move(screen->availableGeometry().center() - notice.rect().center());
        notice.show();
        // The wait runs the event loop without input: the notice, and any window it lies
        // over, are drawn while it is shown.
        QEventLoop wait;
        QTimer::singleShot(std::max(0, milliseconds), &wait, &QEventLoop::quit);
        // Qt holds clicks and keys back rather than dropping them, so they arrive once normal
        // event processing resumes. The button therefore cannot end the wait early.
        wait.exec(QEventLoop::ExcludeUserInputEvents);
        return;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(std::max(0, milliseconds)));
}

void QtDialogs::Notify(const std::string& text)
{
    if (!HaveWidgets()) return;
    QWidget* parent = Parent();
    QWidget* window = parent ? parent->window() : nullptr;
    if (auto* main = qobject_cast<QMainWindow*>(window)) {
        // QMainWindow::statusBar() would create a bar where there is none, so the bar is searched
        // for instead. Looking at direct children only keeps out bars of windows nested inside
        // this one.
        if (auto* bar = main->findChild<QStatusBar*>(QString(), Qt::FindDirectChildrenOnly)) {
            bar->showMessage(MessageText(text), 6000);
            return;
        }
    }
    auto* note = new QLabel(nullptr, Qt::ToolTip | Qt::FramelessWindowHint);
    note->setTextFormat(Qt::PlainText);
    note->setText(MessageText(text));
    note->setMargin(6);
    // The note has no parent and nobody keeps its pointer; closing it is what frees it.
    note->setAttribute(Qt::WA_DeleteOnClose);
    note->setAttribute(Qt::WA_ShowWithoutActivating);
    note->adjustSize();
    QRect area = window ? window->frameGeometry() : QRect();
    if (area.isEmpty()) {
        if (QScreen* screen = QGuiApplication::primaryScreen()) area = screen->availableGeometry();
    }
    // Centred, 24 pixels above the bottom edge: in an area whose centre is x = 500 and bottom is
    // 700, a note of 200 by 30 goes to 400, 646.
    note->move(area.center().x() - note->width() / 2, area.bottom() - note->height() - 24);
    note->show();
    // The note is the timer's receiver, so if it is closed and deleted earlier, the timer calls
    // nothing.
    QTimer::singleShot(5000, note, &QWidget::close);
}

// ---------------------------------------------------------------------------------------------

bool QtSystemServices::ShiftHeld()
{
    if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance())) return false;
    // Asks the window system for the keys held now. QGuiApplication::keyboardModifiers() would
    // answer from the last event processed, which may be outdated or not have come yet.
    return QGuiApplication::queryKeyboardModifiers().testFlag(Qt::ShiftModifier);
}

void QtSystemServices::Beep()
{
    if (HaveWidgets()) QApplication::beep();
}

void QtSystemServices::Sleep(int milliseconds)
{
    std::this_thread::sleep_for(std::chrono::milliseconds(std::max(0, milliseconds)));
}

std::string QtSystemServices::ProgramFile()
{
    // Qt can tell the path only once an application object exists; before that, or when Qt's
    // answer is empty, PlainSystemServices finds it.
    if (QCoreApplication::instance()) {
        const QString path = QCoreApplication::applicationFilePath();
        if (!path.isEmpty()) return QStringToUtf8(path);
    }
    return PlainSystemServices().ProgramFile();
}

}  // namespace qdx
