// The password check of report archives.
#include "app/uMain.h"

#include "platform/Cp1252.h"
#include "platform/Errors.h"
#include "session/PasswordRule.h"
#include "session/ReportArchive.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace qdx {

namespace fs = std::filesystem;

bool TfrmMain::ExtractPasswordEntry()
{
    DiscardPasswordEntry();
    return ExtractPasswordEntryFile(FFileName, FPasswordDir, FPasswordFile);
}

void TfrmMain::DiscardPasswordEntry()
{
    if (FPasswordDir.empty()) return;
    std::error_code ec;
    fs::remove_all(FPasswordDir, ec);
    FPasswordDir.clear();
    FPasswordFile.clear();
}

bool TfrmMain::CheckPassword()
{
    if (!ExtractPasswordEntry()) return true;
    struct Discard {
        TfrmMain& form;
        ~Discard() { form.DiscardPasswordEntry(); }
    } discard{*this};

    // The list is read before the user is asked, so an unreadable entry fails first.
    std::string list;
    {
        std::ifstream in(FPasswordFile, std::ios::binary);
        if (FPasswordFile.empty() || !in)
            throw EInOutError("Cannot open file " + FPasswordFile + ": " + std::strerror(errno));
        std::ostringstream content;
        content << in.rdbuf();
        if (in.bad()) throw EInOutError("Cannot read file " + FPasswordFile);
        list = content.str();
    }

    std::string typed;  // nothing typed for the user: a masked default looks like a password
    const bool confirmed = S.dialogs->InputBox("Digite a senha fornecida", "Senha:", typed, true);
    const bool matched = confirmed && TypedPasswordMatches(list, typed);
    WipeSecret(typed);
    WipeSecret(list);

    if (!matched) S.dialogs->MessageBox("Senha incorreta", "Aviso", MessageIcon::Error);
    return matched;
}

}  // namespace qdx
