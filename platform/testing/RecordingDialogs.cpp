/*
 * Answers dialogs from queues instead of showing them. Each call first appends an entry to shown,
 * then the asking ones take the front answer of their queue and copy it to the caller's variable.
 * With no answer, or an empty optional, they return false and leave that variable alone.
 */
#include "platform/testing/RecordingDialogs.h"

namespace qdx::testing {

void RecordingDialogs::MessageBox(const std::string& text, const std::string& caption, MessageIcon icon)
{
    shown.push_back({"MessageBox", text, caption, icon, false});
}

void RecordingDialogs::ShowMessage(const std::string& text)
{
    shown.push_back({"ShowMessage", text, "", MessageIcon::None, false});
}

bool RecordingDialogs::InputBox(const std::string& caption, const std::string& prompt, std::string& value, bool masked)
{
    shown.push_back({"InputBox", prompt, caption, MessageIcon::None, masked});
    if (inputAnswers.empty()) return false;
    auto answer = inputAnswers.front();
    // Taken off before it is examined, so a scripted Cancel is used up too.
    inputAnswers.pop_front();
    if (!answer) return false;
    value = *answer;
    return true;
}

// Draws on the same queue as SaveDialog, so answers must be queued in the order the two dialogs
// appear.
bool RecordingDialogs::OpenDialog(const OpenDialogOptions& options, std::string& fileName)
{
    lastOpen = options;
    shown.push_back({"OpenDialog", options.Filter, "", MessageIcon::None, false});
    if (fileAnswers.empty()) return false;
    auto answer = fileAnswers.front();
    fileAnswers.pop_front();
    if (!answer) return false;
    fileName = *answer;
    return true;
}

bool RecordingDialogs::SaveDialog(const SaveDialogOptions& options, std::string& fileName)
{
    lastSave = options;
    // The caption field carries the proposed file name here, and the text field the filter.
    shown.push_back({"SaveDialog", options.Filter, options.FileName, MessageIcon::None, false});
    if (fileAnswers.empty()) return false;
    auto answer = fileAnswers.front();
    fileAnswers.pop_front();
    if (!answer) return false;
    fileName = *answer;
    return true;
}

bool RecordingDialogs::PrintDialog(PrintDialogOptions& options)
{
    // Copied first, since an answer overwrites options below.
    lastPrint = options;
    shown.push_back({"PrintDialog", "", "", MessageIcon::None, false});
    if (printAnswers.empty()) return false;
    auto answer = printAnswers.front();
    printAnswers.pop_front();
    if (!answer) return false;
    options = *answer;
    return true;
}

// Returns at once; the duration is not recorded.
void RecordingDialogs::TimedNotice(const std::string& caption, const std::string& buttonText, int)
{
    shown.push_back({"Notice", buttonText, caption, MessageIcon::None, false});
}

void RecordingDialogs::Notify(const std::string& text)
{
    shown.push_back({"Notify", text, "", MessageIcon::None, false});
}

}  // namespace qdx::testing
