// The password prompt of protected report archives; the session decides whether it matches.
#include "app/uMain.h"

#include "session/PasswordRule.h"

namespace qdx {

std::optional<std::string> TfrmMain::AskPassword()
{
    // Nothing typed for the user: a masked default looks like a password.
    std::optional<std::string> typed(std::in_place);
    if (S.dialogs->InputBox("Digite a senha fornecida", "Senha:", *typed, true)) return typed;
    WipeSecret(*typed);
    return std::nullopt;
}

}  // namespace qdx
