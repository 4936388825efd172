/*
 * Builds and writes the files through which a freedesktop desktop knows the viewer, and edits the
 * user's default-application list as text. Environment variables give the base directories, the
 * path functions add the fixed places below them, and the writers fill those places from templates
 * held in Qt resources or from the pictures of an IconSource. Their output goes through
 * ReplaceFile, and WriteTypeFiles and WriteDesktopFiles chain the writers so that one failure does
 * not stop the rest. The functions that edit the list take and return its whole text and touch no
 * file, so reading and saving it is up to the caller.
 */
#include "app/DesktopFiles.h"

#include "platform/TempDir.h"
#include "resources/QdxResources.h"

#include <QBuffer>
#include <QFile>
#include <QPainter>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace qdx {

namespace fs = std::filesystem;

namespace {

// An empty directory stays empty: turned into "/", an unknown location would look like the root of
// the file system.
std::string WithSlash(std::string dir)
{
    if (!dir.empty() && dir.back() != '/') dir += '/';
    return dir;
}

// An environment value that names an absolute directory, or empty.
std::string AbsoluteDirFromEnv(const char* name)
{
    const char* value = std::getenv(name);
    // An empty value is refused here too, since its first character is the terminating zero.
    if (!value || value[0] != '/') return {};
    return WithSlash(value);
}

// A resource that cannot be opened gives empty text, which the Write functions below treat as a
// failure.
std::string ResourceText(const char* path)
{
    QFile file(QString::fromLatin1(path));
    if (!file.open(QIODevice::ReadOnly)) return {};
    return file.readAll().toStdString();
}

std::string_view Trimmed(std::string_view s)
{
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t' || s.front() == '\r')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r')) s.remove_suffix(1);
    return s;
}

// The views point into text, which must outlive them. A final newline starts no further line:
// "a\n\nb\n" gives "a", "" and "b". A "\r" before the newline stays in its line, which is why
// callers trim.
std::vector<std::string_view> SplitLines(std::string_view text)
{
    std::vector<std::string_view> lines;
    while (!text.empty()) {
        std::size_t nl = text.find('\n');
        if (nl == std::string_view::npos) {
            lines.push_back(text);
            break;
        }
        lines.push_back(text.substr(0, nl));
        text.remove_prefix(nl + 1);
    }
    return lines;
}

bool IsGroupHeader(std::string_view line)
{
    line = Trimmed(line);
    return !line.empty() && line.front() == '[';
}

// The key of a "key=value" line, trimmed; empty for other lines.
std::string_view KeyOf(std::string_view line)
{
    std::size_t eq = line.find('=');
    if (eq == std::string_view::npos) return {};
    return Trimmed(line.substr(0, eq));
}

}  // namespace

const std::vector<int>& IconSizes()
{
    static const std::vector<int> sizes{16, 24, 32, 48, 64, 128, 256};
    return sizes;
}

// The result serves as a file name in IconPath, where a slash left in it would lead into a
// subdirectory.
std::string MimeIconName(std::string_view mimeType)
{
    std::string name(mimeType);
    for (char& c : name)
        if (c == '/') c = '-';
    return name;
}

// binDir depends on HOME alone; the other two fall back on HOME only when their own variable gives
// nothing usable. With HOME=/home/u, XDG_DATA_HOME=/data and XDG_CONFIG_HOME=cfg the result is
// /home/u/.local/bin/, /data/ and /home/u/.config/.
InstallPaths InstallPaths::FromEnvironment()
{
    InstallPaths paths;
    const std::string home = AbsoluteDirFromEnv("HOME");
    if (!home.empty()) paths.binDir = home + ".local/bin/";
    paths.dataHome = AbsoluteDirFromEnv("XDG_DATA_HOME");
    if (paths.dataHome.empty() && !home.empty()) paths.dataHome = home + ".local/share/";
    paths.configHome = AbsoluteDirFromEnv("XDG_CONFIG_HOME");
    if (paths.configHome.empty() && !home.empty()) paths.configHome = home + ".config/";
    return paths;
}

std::string InstallPaths::ProgramFile() const
{
    // Without this test an unknown binDir would give the bare name "qdxrel", a path relative to
    // the current directory.
    return binDir.empty() ? std::string() : binDir + std::string(kProgramName);
}

std::string InstallPaths::MimeAppsListFile() const
{
    return configHome.empty() ? std::string() : configHome + "mimeapps.list";
}

std::string DesktopFilePath(const std::string& dataDir)
{
    return WithSlash(dataDir) + "applications/" + std::string(kDesktopFileName);
}

std::string MimePackagePath(const std::string& dataDir)
{
    return WithSlash(dataDir) + "mime/packages/" + std::string(kProgramName) + ".xml";
}

std::string ThumbnailerPath(const std::string& dataDir)
{
    return WithSlash(dataDir) + "thumbnailers/" + std::string(kProgramName) + ".thumbnailer";
}

std::string IconPath(const std::string& dataDir, int size, std::string_view context, std::string_view name)
{
    const std::string s = std::to_string(size);
    return WithSlash(dataDir) + "icons/hicolor/" + s + "x" + s + "/" + std::string(context) + "/" + std::string(name) +
           ".png";
}

std::string DesktopExecArgument(std::string_view path)
{
    // Quoting rule of the Exec key: an argument with a reserved character goes whole in double
    // quotes, with '"', '`', '$' and '\' escaped by a backslash; any other stays bare, as simple
    // readers of the key (xdg-open's generic mode among them) expect. '%' is doubled either way
    // so that it is no field code.
    static constexpr std::string_view kReserved = " \t\n\"'\\><~|&;$*?#()`";
    const bool needsQuotes = path.find_first_of(kReserved) != std::string_view::npos;
    // For example /opt/a$b holds a reserved character, so this pass gives "/opt/a\$b" with the
    // double quotes, and the value pass below doubles the backslash to give "/opt/a\\$b". A
    // backslash in the path goes through both passes and ends up as four.
    std::string quoted = needsQuotes ? "\"" : "";
    for (char c : path) {
        if (needsQuotes && (c == '"' || c == '`' || c == '$' || c == '\\')) quoted += '\\';
        if (c == '%') quoted += '%';
        quoted += c;
    }
    if (needsQuotes) quoted += '"';
    // Escapes of string values, applied before the quoting rule when the file is read.
    std::string value;
    for (char c : quoted) {
        switch (c) {
        case '\\': value += "\\\\"; break;
        case '\n': value += "\\n"; break;
        case '\t': value += "\\t"; break;
        case '\r': value += "\\r"; break;
        default: value += c;
        }
    }
    return value;
}

std::string DesktopEntryTemplate() { return ResourceText(":/qdxrel/packaging/qdxrel.desktop.in"); }

std::string MimePackageTemplate() { return ResourceText(":/qdxrel/packaging/qdxrel.xml"); }

std::string ThumbnailerTemplate() { return ResourceText(":/qdxrel/packaging/qdxrel.thumbnailer"); }

std::string DesktopEntryText(std::string_view exe)
{
    static const std::string placeholder = "@QDXREL_EXEC@";
    std::string text = DesktopEntryTemplate();
    const std::size_t at = text.find(placeholder);
    // Only the first placeholder is replaced. An empty template has none and stays empty, which
    // WriteDesktopEntry reports as a failure.
    if (at != std::string::npos) text.replace(at, placeholder.size(), DesktopExecArgument(exe));
    return text;
}

bool DesktopEntryListsType(std::string_view desktopEntry, std::string_view mimeType)
{
    bool inMainGroup = false;
    for (std::string_view line : SplitLines(desktopEntry)) {
        if (IsGroupHeader(line)) {
            inMainGroup = Trimmed(line) == "[Desktop Entry]";
            continue;
        }
        if (!inMainGroup || KeyOf(line) != "MimeType") continue;
        // KeyOf returned a non-empty key, so the line is known to hold an '=' here.
        std::string_view value = Trimmed(line.substr(line.find('=') + 1));
        while (!value.empty()) {
            std::size_t semi = value.find(';');
            // Entries are compared whole, so a type that merely begins like mimeType does not
            // match. The last entry needs no semicolon, because substr with npos takes all that is
            // left.
            if (Trimmed(value.substr(0, semi)) == mimeType) return true;
            if (semi == std::string_view::npos) break;
            value.remove_prefix(semi + 1);
        }
    }
    return false;
}

// This is a plain text search, not XML parsing: it finds the element only with type as its first
// attribute, one blank before it and double quotes. The closing quote in the pattern keeps a type
// from matching a longer one that starts the same way.
bool MimePackageDefinesType(std::string_view package, std::string_view mimeType)
{
    const std::string element = "<mime-type type=\"" + std::string(mimeType) + "\"";
    return package.find(element) != std::string_view::npos;
}

// Copies the list line by line and edits only the first [Default Applications] group. There the
// first line of a type is replaced, further lines of that type are dropped, and types without a
// line are added at the group's end. With types a/b and c/d, the lines "a/b=x.desktop;" and
// "e/f=y.desktop;" become "a/b=qdxrel.desktop;", "e/f=y.desktop;" and "c/d=qdxrel.desktop;" when
// desktopFile is qdxrel.desktop. Applications named before for a replaced type are not carried
// over.
std::string SetDefaultApplications(std::string_view mimeAppsList, std::string_view desktopFile,
                                   const std::vector<std::string>& types)
{
    const std::string group = "[Default Applications]";
    auto entryLine = [&](const std::string& type) { return type + "=" + std::string(desktopFile) + ";"; };

    std::vector<std::string_view> lines = SplitLines(mimeAppsList);
    std::vector<std::string> out;
    // Runs parallel to types: written[i] is set once types[i] has its line in out, so that
    // closeGroup adds just the missing ones.
    std::vector<bool> written(types.size(), false);
    bool inGroup = false;
    bool groupSeen = false;
    auto closeGroup = [&] {
        for (std::size_t i = 0; i < types.size(); ++i)
            if (!written[i]) out.push_back(entryLine(types[i]));
        written.assign(types.size(), true);
    };
    for (std::string_view line : lines) {
        if (IsGroupHeader(line)) {
            // The missing types must go in before this header is copied; after it they would
            // belong to another group.
            if (inGroup) closeGroup();
            // A second group of the same name is not entered, and its lines are copied unchanged.
            inGroup = !groupSeen && Trimmed(line) == group;
            groupSeen = groupSeen || inGroup;
            out.emplace_back(line);
            continue;
        }
        if (inGroup) {
            std::string_view key = KeyOf(line);
            bool replaced = false;
            for (std::size_t i = 0; i < types.size(); ++i) {
                if (key == types[i]) {
                    if (!written[i]) out.push_back(entryLine(types[i]));
                    written[i] = true;
                    replaced = true;
                }
            }
            if (replaced) continue;
        }
        out.emplace_back(line);
    }
    // A group that runs to the end of the text has no following header to close it.
    if (inGroup) closeGroup();
    if (!groupSeen) {
        // A blank line sets the new group apart, unless the list is empty or already ends with
        // one.
        if (!out.empty() && !Trimmed(out.back()).empty()) out.emplace_back();
        out.push_back(group);
        closeGroup();
    }
    std::string text;
    for (const std::string& line : out) text += line + "\n";
    return text;
}

std::string RemoveDefaultApplications(std::string_view mimeAppsList, std::string_view desktopFile,
                                      const std::vector<std::string>& types)
{
    std::string text;
    bool inGroup = false;
    bool kept = false;  // a line other than a group header or a blank one remains
    for (std::string_view line : SplitLines(mimeAppsList)) {
        if (IsGroupHeader(line)) {
            const std::string_view group = Trimmed(line);
            inGroup = group == "[Default Applications]" || group == "[Added Associations]";
            text += std::string(line) + "\n";
            continue;
        }
        // "a/b=qdxrel.desktop;other.desktop;" becomes "a/b=other.desktop;", and with
        // qdxrel.desktop alone the line disappears. A line of one of the types that does not name
        // desktopFile falls through and is copied as it stands.
        if (inGroup && std::find(types.begin(), types.end(), KeyOf(line)) != types.end()) {
            // The other applications of the list stay; a line left naming none goes.
            std::string rest;
            bool ours = false;
            std::string_view value = line.substr(line.find('=') + 1);
            while (!value.empty()) {
                const std::size_t semi = value.find(';');
                const std::string_view item = Trimmed(value.substr(0, semi));
                if (item == desktopFile)
                    ours = true;
                else if (!item.empty())
                    rest += std::string(item) + ";";
                if (semi == std::string_view::npos) break;
                value.remove_prefix(semi + 1);
            }
            if (ours) {
                if (!rest.empty()) {
                    text += std::string(KeyOf(line)) + "=" + rest + "\n";
                    kept = true;
                }
                continue;
            }
        }
        if (!Trimmed(line).empty()) kept = true;
        text += std::string(line) + "\n";
    }
    // UninstallForUser takes the empty text as the sign that the whole file can be deleted.
    return kept ? text : std::string();
}

QImage CompiledInIcon(const std::string& name, int size)
{
    InitResources();
    const QString base = QStringLiteral(":/qdx/icons/") + QString::fromStdString(name) + QStringLiteral("-%1.png");
    // The picture of that size, else the next larger one, else the largest.
    QImage best;
    // This relies on kIconSizes being in ascending order: the first picture that is large enough
    // is then the closest one. Each pass overwrites best, so when none is large enough the last
    // one tried is returned.
    for (int available : kIconSizes) {
        best = QImage(base.arg(available));
        if (available >= size && !best.isNull()) return best;
    }
    return best;
}

std::string IconPng(const QImage& picture, int size)
{
    if (picture.isNull() || size <= 0) return {};
    QImage square(size, size, QImage::Format_ARGB32);
    square.fill(Qt::transparent);
    // The aspect ratio is kept and the rest stays transparent: a 100 × 50 picture at size 64
    // becomes 64 × 32 and is drawn at x = 0, y = 16.
    const QImage scaled = picture.scaled(size, size, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    {
        // The painter has its own block so that it has finished with square before the image is
        // saved.
        QPainter painter(&square);
        painter.drawImage((size - scaled.width()) / 2, (size - scaled.height()) / 2, scaled);
    }
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    if (!square.save(&buffer, "PNG")) return {};
    return bytes.toStdString();
}

// content is assigned only at the end, so it keeps its earlier value when the result is false. An
// existing but empty file counts as read and gives empty content.
bool ReadWholeFile(const std::string& fileName, std::string& content)
{
    std::ifstream in(fileName, std::ios::binary);
    if (!in) return false;
    std::ostringstream text;
    text << in.rdbuf();
    if (in.bad()) return false;
    content = text.str();
    return true;
}

bool ReplaceFile(const std::string& fileName, std::string_view content)
{
    std::error_code ec;
    // The error code is not examined; whether the file can then be written decides the result.
    fs::create_directories(fs::path(fileName).parent_path(), ec);
    try {
        AtomicFile file(fileName);
        file.Write(content.data(), content.size());
        file.Commit();
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

// An empty text means that the template could not be read. It is reported as a failure and never
// written, so an entry already in place is not replaced by an empty file. WriteThumbnailer and
// WriteMimePackage follow the same rule.
bool WriteDesktopEntry(const std::string& dataDir, std::string_view exe)
{
    const std::string text = DesktopEntryText(exe);
    return !text.empty() && ReplaceFile(DesktopFilePath(dataDir), text);
}

bool WriteThumbnailer(const std::string& dataDir)
{
    const std::string text = ThumbnailerTemplate();
    return !text.empty() && ReplaceFile(ThumbnailerPath(dataDir), text);
}

bool WriteMimePackage(const std::string& dataDir)
{
    const std::string text = MimePackageTemplate();
    return !text.empty() && ReplaceFile(MimePackagePath(dataDir), text);
}

std::vector<std::string> IconFiles(const std::string& dataDir, std::string_view context, std::string_view name)
{
    // Any size or format an installation left: <size>/<context>/<name>.<extension>.
    std::vector<std::string> files;
    std::error_code ec;
    // With an error code passed in, a folder that does not exist gives an empty range instead of
    // an exception, so a user without icons gets an empty list.
    for (const auto& size : fs::directory_iterator(WithSlash(dataDir) + "icons/hicolor", ec)) {
        std::error_code inner;
        // The stem is the file name without its last extension: "qdxrel" matches qdxrel.png and
        // qdxrel.svg but not qdxrel-old.png.
        for (const auto& file : fs::directory_iterator(size.path() / std::string(context), inner))
            if (file.path().stem() == name && file.is_regular_file(inner)) files.push_back(file.path().string());
    }
    return files;
}

void RemoveIcons(const std::string& dataDir, std::string_view context, std::string_view name)
{
    std::error_code ec;
    // IconFiles has gathered the complete list before the first removal, so no folder changes
    // while it is being walked. A file that cannot be removed is passed over in silence.
    for (const std::string& file : IconFiles(dataDir, context, name)) fs::remove(file, ec);
}

bool WriteIcons(const std::string& dataDir, std::string_view context, std::string_view name, const std::string& picture,
                const IconSource& icons)
{
    // This comes before RemoveIcons, so that without a source the icons already installed stay.
    if (!icons) return false;
    RemoveIcons(dataDir, context, name);
    bool ok = true;
    for (int size : IconSizes()) {
        const std::string png = IconPng(icons(picture, size), size);
        // ok stands last in the condition: placed first, one failed size would short-circuit the
        // writing of all later ones.
        ok = !png.empty() && ReplaceFile(IconPath(dataDir, size, context, name), png) && ok;
    }
    return ok;
}

bool WriteProgramIcons(const std::string& dataDir, const IconSource& icons)
{
    return WriteIcons(dataDir, "apps", kProgramIconName, "MAINICON", icons);
}

bool WriteTypeIcons(const std::string& dataDir, std::string_view mimeType, const IconSource& icons)
{
    return WriteIcons(dataDir, "mimetypes", MimeIconName(mimeType), "MDOC", icons);
}

bool WriteDesktopFiles(const std::string& dataDir, std::string_view exe, const IconSource& icons)
{
    // The result is held back and combined after the call below, so the other files are written
    // even when the entry fails.
    const bool ok = WriteDesktopEntry(dataDir, exe);
    return WriteTypeFiles(dataDir, icons) && ok;
}

bool WriteTypeFiles(const std::string& dataDir, const IconSource& icons)
{
    bool ok = WriteMimePackage(dataDir);
    ok = WriteProgramIcons(dataDir, icons) && ok;
    ok = WriteTypeIcons(dataDir, kArchiveMimeType, icons) && ok;
    ok = WriteTypeIcons(dataDir, kDocumentMimeType, icons) && ok;
    ok = WriteThumbnailer(dataDir) && ok;
    return ok;
}

}  // namespace qdx
