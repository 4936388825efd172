// Dialogs for tests: every dialog shown is logged, answers are scripted.
#pragma once

#include "platform/Dialogs.h"
#include "platform/System.h"

#include <deque>
#include <optional>
#include <string>
#include <vector>

namespace qdx::testing {

struct ShownMessage {
    std::string
        kind;  // "MessageBox", "ShowMessage", "InputBox", "OpenDialog", "SaveDialog", "PrintDialog", "Notice", "Notify"
    std::string text;
    std::string caption;
    MessageIcon icon = MessageIcon::None;
    bool masked = false;
};

class RecordingDialogs : public Dialogs {
public:
    std::vector<ShownMessage> shown;
    // Scripted answers, taken front first; an empty queue answers "cancel".
    std::deque<std::optional<std::string>> inputAnswers;  // nullopt = Cancel
    std::deque<std::optional<std::string>> fileAnswers;   // open and save dialogs
    std::deque<std::optional<PrintDialogOptions>> printAnswers;
    // The options the last dialogs were shown with
    OpenDialogOptions lastOpen;
    SaveDialogOptions lastSave;
    PrintDialogOptions lastPrint;

    void MessageBox(const std::string& text, const std::string& caption, MessageIcon icon) override;
    void ShowMessage(const std::string& text) override;
    bool InputBox(const std::string& caption, const std::string& prompt, std::string& value, bool masked) override;
    bool OpenDialog(const OpenDialogOptions& options, std::string& fileName) override;
    bool SaveDialog(const SaveDialogOptions& options, std::string& fileName) override;
    bool PrintDialog(PrintDialogOptions& options) override;
    void TimedNotice(const std::string& caption, const std::string& buttonText, int milliseconds) override;
    void Notify(const std::string& text) override;
};

// System services with a scriptable Shift key and counted beeps; Sleep does not wait.
class FakeSystemServices : public SystemServices {
public:
    bool shift = false;
    int beeps = 0;
    int sleptMs = 0;
    std::string programFile = "/opt/qdxrel/bin/qdxrel";
    bool ShiftHeld() override { return shift; }
    void Beep() override { ++beeps; }
    void Sleep(int ms) override { sleptMs += ms; }
    std::string ProgramFile() override { return programFile; }
};

}  // namespace qdx::testing
