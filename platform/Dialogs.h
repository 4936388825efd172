// The dialogs the system shows: message boxes, the password input box, open, save and print
// dialogs, and the short dot-matrix notice. Texts are UTF-8; outside texts are shown as plain
// text, never as markup.
#pragma once

#include <string>
#include <vector>

namespace qdx {

enum class MessageIcon { None, Error, Warning, Information };

struct OpenDialogOptions {
    std::string Filter;  // "Description|*.EXT" pairs separated by '|'
    std::string DefaultExt;
    std::string InitialDir;
};

struct SaveDialogOptions {
    std::string Filter;
    std::string DefaultExt;
    std::string FileName;  // suggested name
    bool PathMustExist = false;
};

enum class PrintRange { AllPages, Selection, PageNums };

struct PrintDialogOptions {
    int Copies = 0;
    int MinPage = 1;
    int MaxPage = 1;
    int FromPage = 1;
    int ToPage = 1;
    bool EnablePageNums = true;
    bool EnableSelection = true;
    bool Collate = true;
    PrintRange Range = PrintRange::AllPages;
    // Positions measured from the paper's edge instead of the printable area's corner.
    bool PaperOrigin = false;
    // Out: the chosen printer's list entry (empty: unchanged).
    std::string Printer;
};

class Dialogs {
public:
    virtual ~Dialogs() = default;
    // Modal message box with one OK button.
    virtual void MessageBox(const std::string& text, const std::string& caption, MessageIcon icon) = 0;
    // The simple information box (no caption of its own: the application title).
    virtual void ShowMessage(const std::string& text) = 0;
    // Input box; returns false when cancelled. value holds the default text on entry.
    virtual bool InputBox(const std::string& caption, const std::string& prompt, std::string& value, bool masked) = 0;
    virtual bool OpenDialog(const OpenDialogOptions& options, std::string& fileName) = 0;
    virtual bool SaveDialog(const SaveDialogOptions& options, std::string& fileName) = 0;
    // Fills options on OK; false when cancelled.
    virtual bool PrintDialog(PrintDialogOptions& options) = 0;
    // A window without buttons' effect, shown for milliseconds while the caller waits.
    virtual void TimedNotice(const std::string& caption, const std::string& buttonText, int milliseconds) = 0;
    // A short, unobtrusive note to the user (a status message), e.g. where a file went.
    virtual void Notify(const std::string& text) = 0;
};

}  // namespace qdx
