// The print spooler of a program with windows: the Qt GUI spooler plus the QPrinter that the
// print dialog shows for a printer's settings and the page setup dialog that DocumentProperties
// shows for DM_IN_PROMPT. Printing itself goes the Qt GUI spooler's way.
#pragma once

#include "platform/qt/QtPrintSpooler.h"

#include <memory>
#include <string>

class QPrinter;

namespace qdx {

class DialogPrintSpooler : public QtPrintSpooler {
public:
    // A QPrinter for the named printer with the fields of devMode that its Fields mask names
    // applied, for a dialog to show; null when there is no such printer.
    std::unique_ptr<QPrinter> MakePrinter(const std::string& name, const DevMode& devMode);
    // Reads a QPrinter's settings back into a device mode (paper, orientation, copies,
    // collate, resolution) for the named printer.
    DevMode DevModeOf(const std::string& name, const QPrinter& printer);

protected:
    // parentWindow, when not null, is the QWidget* the dialog belongs to. Without a widget
    // application there is no dialog to show, and the settings stand.
    bool PromptPageSetup(void* parentWindow, const std::string& name, DevMode& devMode) override;
};

}  // namespace qdx
