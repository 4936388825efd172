// The viewer's application object: its title and the one place where an exception that escaped
// an event handler is shown to the user.
#pragma once

#include "platform/Dialogs.h"

#include <QApplication>

#include <exception>
#include <string>

namespace qdx {

inline constexpr const char* kApplicationTitle = "QDXREL - Visualizador de Relatório QDX";

// Shows the message of an escaped exception in an error box captioned title; a silent abort
// (EAbort) shows nothing. Without dialogs the message goes to standard error.
void ShowEscapedException(Dialogs* dialogs, const std::string& title, std::exception_ptr error);

class TQDXApplication : public QApplication {
    Q_OBJECT

public:
    TQDXApplication(int& argc, char** argv);

    const std::string& Title() const { return title_; }
    void SetTitle(const std::string& title) { title_ = title; }
    // Where escaped exceptions are shown (not owned).
    void SetExceptionDialogs(Dialogs* dialogs) { dialogs_ = dialogs; }

    bool notify(QObject* receiver, QEvent* event) override;

private:
    std::string title_ = kApplicationTitle;
    Dialogs* dialogs_ = nullptr;
};

}  // namespace qdx
