// Self-install for the user on a freedesktop desktop: the program's copy in ~/.local/bin, the
// desktop entry, the MIME package of both report types, their icons, the default application,
// and qdx beside the viewer with the thumbnailer entry that runs it.
#include "app/uMain.h"

#include "app/UserInstallation.h"

#include "platform/TempDir.h"

#include <sys/stat.h>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>

namespace qdx {

namespace fs = std::filesystem;

namespace {

constexpr const char* kInstalledMessage = "Visualizador de Relatório QDX instalado em seu computador com sucesso.";
constexpr const char* kCopyFailedMessage = "Não foi possível instalar o visualizador em ";

bool SameDirectory(const std::string& file, const std::string& dir)
{
    if (file.empty() || dir.empty()) return false;
    std::error_code ec;
    return fs::equivalent(fs::path(file).parent_path(), dir, ec);
}

// Copies the running program to exe; returns why it could not, or "" once exe holds the program.
std::string CopyFailure(const std::string& source, const std::string& exe)
{
    if (source.empty()) return "the running program's file is unknown";
    std::error_code ec;
    if (fs::equivalent(source, exe, ec)) return {};  // already that file
    const fs::path dir = fs::path(exe).parent_path();
    fs::create_directories(dir, ec);
    if (ec) return "cannot create " + dir.string() + ": " + ec.message();
    try {
        std::ifstream in(source, std::ios::binary);
        if (!in) return "cannot read " + source + ": " + std::strerror(errno);
        // Written beside the target and renamed over it: a running copy is never overwritten.
        AtomicFile out(exe);
        char buffer[1 << 16];
        while (in.read(buffer, sizeof buffer) || in.gcount() > 0)
            out.Write(buffer, static_cast<std::size_t>(in.gcount()));
        if (in.bad()) return "cannot read " + source;
        out.Commit();
    } catch (const std::exception& e) {
        return e.what();
    }
    if (::chmod(exe.c_str(), 0755) != 0) return "cannot make " + exe + " executable: " + std::strerror(errno);
    return {};
}

}  // namespace

void TfrmMain::InstallViewer()
{
    const std::string exe = S.install.ProgramFile();
    const bool runsFromBinDir = SameDirectory(S.system->ProgramFile(), S.install.binDir);
    // A failed copy ends the install before anything names the program.
    if ((!TypeRegistered(kArchiveMimeType) || !runsFromBinDir) && !CopyProgram(exe)) return;
    RegisterFileTypes(exe);
    InstallThumbnailer();
    if ((!TypeRegistered(kDocumentMimeType) || !runsFromBinDir) && !CopyProgram(exe)) return;
    RegisterDocumentType(exe);
}

void TfrmMain::RegisterFileTypes(const std::string& exe)
{
    const std::string& data = S.install.dataHome;
    if (data.empty()) return;
    const IconSource icons = S.icons ? S.icons : IconSource(CompiledInIcon);
    WriteDesktopEntry(data, exe);
    WriteProgramIcons(data, icons);
    WriteMimePackage(data);
    WriteTypeIcons(data, kArchiveMimeType, icons);
    WriteTypeIcons(data, kDocumentMimeType, icons);
    UpdateMimeDatabase();
    AssociateType(kArchiveMimeType);
    AssociateType(kDocumentMimeType);
}

void TfrmMain::RegisterDocumentType(const std::string& exe)
{
    auto tell = [this] { S.dialogs->MessageBox(kInstalledMessage, "Aviso", MessageIcon::Information); };
    try {
        const std::string& data = S.install.dataHome;
        if (!data.empty()) {
            WriteTypeIcons(data, kDocumentMimeType, S.icons ? S.icons : IconSource(CompiledInIcon));
            AssociateType(kDocumentMimeType);
        }
    } catch (...) {
        tell();
        throw;
    }
    tell();
}

bool TfrmMain::TypeRegistered(std::string_view mimeType) const
{
    if (S.install.dataHome.empty()) return false;
    std::string entry, package;
    return ReadWholeFile(DesktopFilePath(S.install.dataHome), entry) && DesktopEntryListsType(entry, mimeType) &&
           ReadWholeFile(MimePackagePath(S.install.dataHome), package) && MimePackageDefinesType(package, mimeType);
}

bool TfrmMain::CopyProgram(const std::string& exe)
{
    if (exe.empty()) return true;
    const std::string failure = CopyFailure(S.system->ProgramFile(), exe);
    if (failure.empty()) return true;
    // An entry of an earlier install must not go on starting a program that is not there.
    std::error_code ec;
    if (!fs::exists(exe, ec) && !S.install.dataHome.empty()) fs::remove(DesktopFilePath(S.install.dataHome), ec);
    S.dialogs->MessageBox(kCopyFailedMessage + exe + ": " + failure, "Erro", MessageIcon::Error);
    return false;
}

void TfrmMain::InstallThumbnailer()
{
    const std::string& data = S.install.dataHome;
    if (data.empty() || S.install.binDir.empty()) return;
    const std::string tool = S.install.binDir + std::string(kToolName);
    const std::string source = ToolToInstall();
    std::error_code ec;
    if (source.empty() || !CopyFailure(source, tool).empty()) {
        // File managers must not be pointed at a thumbnailer that is not there.
        if (!fs::exists(tool, ec)) fs::remove(ThumbnailerPath(data), ec);
        return;
    }
    WriteThumbnailer(data);
}

std::string TfrmMain::ToolToInstall() const
{
    // An installation holds qdx beside the viewer; a build tree may have it on the PATH only.
    std::error_code ec;
    if (const std::string program = S.system->ProgramFile(); !program.empty()) {
        const fs::path beside = fs::path(program).parent_path() / std::string(kToolName);
        if (fs::is_regular_file(beside, ec)) return beside.string();
    }
    return S.commands ? S.commands->Find(std::string(kToolName)) : std::string();
}

void TfrmMain::UpdateMimeDatabase()
{
    if (S.commands) RefreshDesktopDatabases(S.install.dataHome, *S.commands);
}

void TfrmMain::AssociateType(std::string_view mimeType)
{
    if (S.commands) {
        if (const std::string tool = S.commands->Find("xdg-mime"); !tool.empty()) {
            S.commands->Run(tool, {"default", std::string(kDesktopFileName), std::string(mimeType)});
            return;
        }
    }
    // Without xdg-mime the user's default-application list is edited directly.
    const std::string list = S.install.MimeAppsListFile();
    if (list.empty()) return;
    std::string content;
    std::error_code ec;
    if (fs::exists(list, ec) && !ReadWholeFile(list, content)) return;  // never lose the user's list
    ReplaceFile(list, SetDefaultApplications(content, kDesktopFileName, {std::string(mimeType)}));
}

}  // namespace qdx
