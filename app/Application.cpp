#include "app/Application.h"

#include "platform/Errors.h"

#include <cstdio>

namespace qdx {

void ShowEscapedException(Dialogs* dialogs, const std::string& title, std::exception_ptr error)
{
    std::string message;
    try {
        // Rethrowing is the way to reach the exception's type, so error must not be null. Handlers
        // are tried in order: EAbort has to stay first to remain silent.
        std::rethrow_exception(error);
    } catch (const EAbort&) {
        return;
    } catch (const std::exception& e) {
        message = e.what();
    } catch (...) {
        message = "Erro inesperado";
    }
    if (dialogs)
        dialogs->MessageBox(message, title, MessageIcon::Error);
    else
        std::fprintf(stderr, "%s\n", message.c_str());
}

TQDXApplication::TQDXApplication(int& argc, char** argv) : QApplication(argc, argv)
{
    // Neither the small main window (a tool window) nor the preview counts as a window that keeps
    // Qt's loop going, so the close of a message box would end it: the viewer ends itself, when
    // its preview or main window is closed.
    setQuitOnLastWindowClosed(false);
}

bool TQDXApplication::notify(QObject* receiver, QEvent* event)
{
    std::exception_ptr error;
    try {
        return QApplication::notify(receiver, event);
    } catch (...) {
        // The pointer keeps the exception alive beyond this block.
        error = std::current_exception();
    }
    // Shown after the handler has finished, so that the box's own event loop runs normally.
    ShowEscapedException(dialogs_, title_, error);
    return false;
}

}  // namespace qdx
