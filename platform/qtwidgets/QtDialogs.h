// Dialogs and system services over Qt Widgets. Every text reaches the user as plain text.
#pragma once

#include "platform/Dialogs.h"
#include "platform/System.h"

#include <QtCore/QPointer>
#include <QtCore/QString>
#include <QtWidgets/QWidget>

namespace qdx {

class DialogPrintSpooler;

// The application's title, the caption of boxes that have none of their own. Not Qt's display
// name: Qt would append that to every window title.
void SetApplicationTitle(const QString& title);
QString ApplicationTitle();

class QtDialogs : public Dialogs {
public:
    // spooler: the printers the print dialog offers and where its choice goes (may be null:
    // then the dialog shows Qt's default printer). parent: the window the dialogs belong to
    // (null: the active window).
    explicit QtDialogs(DialogPrintSpooler* spooler = nullptr, QWidget* parent = nullptr);

    void SetParent(QWidget* parent) { parent_ = parent; }

    void MessageBox(const std::string& text, const std::string& caption, MessageIcon icon) override;
    // Caption: the application's display name.
    void ShowMessage(const std::string& text) override;
    bool InputBox(const std::string& caption, const std::string& prompt, std::string& value, bool masked) override;
    bool OpenDialog(const OpenDialogOptions& options, std::string& fileName) override;
    bool SaveDialog(const SaveDialogOptions& options, std::string& fileName) override;
    // Shows the spooler's current printer with the settings SetPrinterDevMode handed over. On
    // OK the chosen printer becomes the spooler's current one; Qt's "print to file" entry is the
    // virtual PDF printer, and the file chosen there becomes its output file.
    bool PrintDialog(PrintDialogOptions& options) override;
    // A small window with one button, shown for the time given while the caller waits; input
    // is held back meanwhile, but the windows are drawn.
    void TimedNotice(const std::string& caption, const std::string& buttonText, int milliseconds) override;
    // A status-bar message when the window is a main window, else a small note that goes away
    // by itself.
    void Notify(const std::string& text) override;

private:
    QWidget* Parent() const;

    DialogPrintSpooler* spooler_;
    QPointer<QWidget> parent_;
};

class QtSystemServices : public SystemServices {
public:
    bool ShiftHeld() override;
    void Beep() override;
    void Sleep(int milliseconds) override;
    std::string ProgramFile() override;
};

// "Description|*.EXT|Other|*.a;*.b" to Qt's "Description (*.EXT);;Other (*.a *.b)".
QString QtFileFilter(const std::string& filter);
// A message text for a Qt label: carriage returns (alone or before a line feed) become line
// breaks.
QString MessageText(const std::string& utf8);

}  // namespace qdx
