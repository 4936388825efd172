// Errors of the preview's commands are shown as the application shows any error: a message
// box with the error's message. A silent abort shows nothing.
#pragma once

#include <exception>
#include <string>

namespace qdx {

class Dialogs;

inline constexpr const char* kUnexpectedPreviewError = "Erro inesperado";

void ShowPreviewError(Dialogs* dialogs, const std::exception& error);
void ShowPreviewError(Dialogs* dialogs, const std::string& message);
// An error that carries no message.
void ShowPreviewError(Dialogs* dialogs);

}  // namespace qdx
