/*
 * Removes one user's installation and has the desktop's databases rebuilt afterwards. The
 * locations come from InstallPaths and the path functions of DesktopFiles, the outcome is gathered
 * in an Uninstalled, and a file that cannot be removed does not stop the later steps. The refresh
 * comes last, so that the tools see the folders as the removal left them.
 */
#include "app/UserInstallation.h"

#include <filesystem>

namespace qdx {

namespace fs = std::filesystem;

// dataHome must end with '/', because the folder names are appended to it directly. The exit
// statuses are not looked at, so a failed refresh goes unreported.
void RefreshDesktopDatabases(const std::string& dataHome, CommandRunner& commands)
{
    if (const std::string tool = commands.Find("update-mime-database"); !tool.empty())
        commands.Run(tool, {dataHome + "mime"});
    if (const std::string tool = commands.Find("update-desktop-database"); !tool.empty())
        commands.Run(tool, {dataHome + "applications"});
}

Uninstalled UninstallForUser(const InstallPaths& paths, CommandRunner* commands)
{
    Uninstalled done;
    auto remove = [&done](const std::string& file) {
        std::error_code ec;
        // A missing file is skipped without a record. symlink_status does not follow links, so a
        // symbolic link under one of these names is left in place too.
        if (file.empty() || !fs::is_regular_file(fs::symlink_status(file, ec))) return;
        if (fs::remove(file, ec))
            done.removed.push_back(file);
        else
            done.failed.push_back(file + ": " + ec.message());
    };
    if (!paths.binDir.empty()) {
        remove(paths.ProgramFile());
        remove(paths.binDir + std::string(kToolName));
    }
    const std::string& data = paths.dataHome;
    if (!data.empty()) {
        remove(DesktopFilePath(data));
        remove(MimePackagePath(data));
        remove(ThumbnailerPath(data));
        for (const std::string& file : IconFiles(data, "apps", kProgramIconName)) remove(file);
        for (std::string_view type : {kArchiveMimeType, kDocumentMimeType})
            for (const std::string& file : IconFiles(data, "mimetypes", MimeIconName(type))) remove(file);
    }
    if (const std::string list = paths.MimeAppsListFile(); !list.empty()) {
        std::string content;
        std::error_code ec;
        if (fs::exists(list, ec) && ReadWholeFile(list, content)) {
            const std::string rest = RemoveDefaultApplications(
                content, kDesktopFileName, {std::string(kArchiveMimeType), std::string(kDocumentMimeType)});
            // A list the installation made, holding nothing else, goes whole.
            const bool changed = rest != content;
            // An empty rest deletes the list and any other rest is written back; when either step
            // fails, the last branch records the failure.
            if (changed && rest.empty() && fs::remove(list, ec))
                done.removed.push_back(list);
            else if (changed && !rest.empty() && ReplaceFile(list, rest))
                done.removed.push_back(list);
            else if (changed)
                done.failed.push_back(list + ": cannot be rewritten");
        }
    }
    if (commands && !data.empty() && !done.removed.empty()) RefreshDesktopDatabases(data, *commands);
    return done;
}

}  // namespace qdx
