// The viewer's files on a freedesktop desktop: where they go for one user, the desktop entry,
// the shared-mime-info package, the icon set, and the default-application list. Texts are UTF-8;
// paths are file-system names.
#pragma once

#include <QImage>

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace qdx {

inline constexpr std::string_view kArchiveMimeType = "application/x-qdxrel-klv";
inline constexpr std::string_view kDocumentMimeType = "application/x-qdxrel-qdx";
inline constexpr std::string_view kDesktopFileName = "qdxrel.desktop";
inline constexpr std::string_view kProgramName = "qdxrel";
inline constexpr std::string_view kProgramIconName = "qdxrel";
// The command-line tool, installed beside the viewer: the thumbnailer entry runs it.
inline constexpr std::string_view kToolName = "qdx";

// Icon sizes written into the hicolor theme.
const std::vector<int>& IconSizes();

// The icon name of a MIME type: "application/x-y" gives "application-x-y".
std::string MimeIconName(std::string_view mimeType);

// Where one user's installation lives. Directories end with '/'; empty when unknown.
struct InstallPaths {
    std::string binDir;      // $HOME/.local/bin/
    std::string dataHome;    // $XDG_DATA_HOME/ or $HOME/.local/share/
    std::string configHome;  // $XDG_CONFIG_HOME/ or $HOME/.config/

    // From HOME, XDG_DATA_HOME and XDG_CONFIG_HOME; relative XDG values are ignored.
    static InstallPaths FromEnvironment();

    std::string ProgramFile() const;       // binDir + "qdxrel"; empty without binDir
    std::string MimeAppsListFile() const;  // configHome + "mimeapps.list"
};

// Files below a data directory (dataHome, or share/ of a system-wide installation).
std::string DesktopFilePath(const std::string& dataDir);  // applications/qdxrel.desktop
std::string MimePackagePath(const std::string& dataDir);  // mime/packages/qdxrel.xml
std::string ThumbnailerPath(const std::string& dataDir);  // thumbnailers/qdxrel.thumbnailer
// icons/hicolor/<size>x<size>/<context>/<name>.png
std::string IconPath(const std::string& dataDir, int size, std::string_view context, std::string_view name);

// One argument of a desktop entry's Exec key, escaped so that any path (blanks, quotes, '$',
// '%', backslashes, line breaks) comes back unchanged as one argument; quoted only when it holds a
// character the freedesktop Desktop Entry format reserves.
std::string DesktopExecArgument(std::string_view path);

// The templates compiled into the program: the desktop entry with "@QDXREL_EXEC@" in place of
// the quoted program, and the MIME package.
std::string DesktopEntryTemplate();
std::string MimePackageTemplate();
// The freedesktop thumbnailer entry of both report types, which runs "qdx thumbnail".
std::string ThumbnailerTemplate();

// The desktop entry for the program at exe.
std::string DesktopEntryText(std::string_view exe);

// True when the desktop entry text lists mimeType in its MimeType key.
bool DesktopEntryListsType(std::string_view desktopEntry, std::string_view mimeType);
// True when the MIME package text defines mimeType.
bool MimePackageDefinesType(std::string_view package, std::string_view mimeType);

// mimeapps.list with desktopFile as the default application of each of types; every other
// line is kept.
std::string SetDefaultApplications(std::string_view mimeAppsList, std::string_view desktopFile,
                                   const std::vector<std::string>& types);

// mimeapps.list with desktopFile taken out of the default and added applications of each of
// types (a line left naming none goes); every other line is kept. Empty when nothing but group
// headers and blank lines would remain.
std::string RemoveDefaultApplications(std::string_view mimeAppsList, std::string_view desktopFile,
                                      const std::vector<std::string>& types);

// The picture "MAINICON" or "MDOC" for an icon of size × size pixels (any size; it is scaled
// to fit), or a null image when absent.
using IconSource = std::function<QImage(const std::string& name, int size)>;
// The pictures compiled into the program: the one of that size, else the largest.
QImage CompiledInIcon(const std::string& name, int size);
// PNG bytes of picture scaled to fit size × size, centred; empty for a null picture.
std::string IconPng(const QImage& picture, int size);

// File helpers that never raise: false when the file could not be read or written.
bool ReadWholeFile(const std::string& fileName, std::string& content);
// Creates missing directories, then writes content under a temporary name and renames it over
// fileName, so that a failed write leaves the earlier file as it was.
bool ReplaceFile(const std::string& fileName, std::string_view content);

// Writers below a data directory; false when a file could not be written (the others are
// still tried).
bool WriteDesktopEntry(const std::string& dataDir, std::string_view exe);
bool WriteMimePackage(const std::string& dataDir);
bool WriteThumbnailer(const std::string& dataDir);
// The icon files of that name in the context at every size and in every format.
std::vector<std::string> IconFiles(const std::string& dataDir, std::string_view context, std::string_view name);
// Removes the icon files of that name in the context at every size and in every format.
void RemoveIcons(const std::string& dataDir, std::string_view context, std::string_view name);
// The picture at every size of IconSizes() under the context ("apps", "mimetypes"), after
// RemoveIcons.
bool WriteIcons(const std::string& dataDir, std::string_view context, std::string_view name, const std::string& picture,
                const IconSource& icons);
// The program's icon ("MAINICON") and the icon of both report types ("MDOC").
bool WriteProgramIcons(const std::string& dataDir, const IconSource& icons);
bool WriteTypeIcons(const std::string& dataDir, std::string_view mimeType, const IconSource& icons);

// The whole set that does not depend on the user: desktop entry for exe, MIME package, icons and
// the thumbnailer entry.
bool WriteDesktopFiles(const std::string& dataDir, std::string_view exe, const IconSource& icons);
// The same without the desktop entry, which alone names where the program is.
bool WriteTypeFiles(const std::string& dataDir, const IconSource& icons);

}  // namespace qdx
