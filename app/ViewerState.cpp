/*
 * Keeps the viewer's state in one INI file under folder_, the only member the methods share.
 * Readers and writers each build a short-lived QSettings on that file, and a writer's changes are
 * saved at the latest when that object is destroyed at the end of the call. Views are stored in
 * one group per report, while the recent list and the print choice have keys of their own. With an
 * empty folder_ the readers report nothing known and the writers do nothing.
 */
#include "app/ViewerState.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>

#include <unistd.h>

#include <algorithm>

namespace qdx {

namespace {

// The slash separates group from key, so these two entries stay apart from the "report-" groups
// and hold for the viewer as a whole.
constexpr const char* kRecentKey = "recent/files";
constexpr const char* kPaperOriginKey = "print/paper-origin";

QString Decode(const std::string& fileName) { return QFile::decodeName(fileName.c_str()); }
std::string Encode(const QString& fileName) { return QFile::encodeName(fileName).toStdString(); }

// The report's absolute name, the same however it was given.
QString Canonical(const std::string& fileName)
{
    const QFileInfo info(Decode(fileName));
    // Resolves links and ".." so that a report opened through a link shares its target's entry.
    // The result is empty when the file does not exist, hence the fallback to the absolute path.
    const QString canonical = info.canonicalFilePath();
    return canonical.isEmpty() ? info.absoluteFilePath() : canonical;
}

// A settings group per report, named by a digest: file names may hold any character.
QString GroupOf(const QString& canonical)
{
    return QStringLiteral("report-") +
           QString::fromLatin1(QCryptographicHash::hash(canonical.toUtf8(), QCryptographicHash::Sha1).toHex());
}

}  // namespace

ViewerState::ViewerState(std::string folder) : folder_(std::move(folder)) { RemoveAbandonedCopies(); }

void ViewerState::RemoveAbandonedCopies() const
{
    // An empty name would make QDir stand for the working directory, and the scan below would
    // delete there.
    if (folder_.empty()) return;
    // The state file is written as a copy "state.ini.XXXXXX" renamed over it: one that stayed
    // was left by a viewer killed meanwhile. A running viewer's copy lives for milliseconds.
    const QDateTime before = QDateTime::currentDateTimeUtc().addSecs(-kAbandonedCopySeconds);
    const QString prefix = QFileInfo(Decode(StateFile())).fileName() + QLatin1Char('.');
    const QDir dir(Decode(folder_));
    for (const QFileInfo& copy : dir.entryInfoList({prefix + QStringLiteral("??????")}, QDir::Files | QDir::Hidden)) {
        const QString unique = copy.fileName().mid(prefix.size());
        // The pattern lets any six characters through; this keeps ASCII letters and digits only.
        // "state.ini.a1B2c3" passes, "state.ini.old-01" does not.
        const bool madeUnique = std::all_of(unique.begin(), unique.end(),
                                            [](QChar c) { return c.unicode() < 128 && c.isLetterOrNumber(); });
        if (madeUnique && !copy.isSymLink() && copy.ownerId() == ::geteuid() && copy.lastModified() < before)
            QFile::remove(copy.absoluteFilePath());
    }
}

std::string ViewerState::DefaultFolder()
{
    QString base = qEnvironmentVariable("XDG_STATE_HOME");
    // The base directory rules: a relative value is ignored.
    if (base.isEmpty() || QDir::isRelativePath(base)) {
        const QString home = qEnvironmentVariable("HOME");
        if (home.isEmpty()) return {};
        base = home + QStringLiteral("/.local/state");
    }
    return Encode(base + QStringLiteral("/qdxrel"));
}

std::string ViewerState::StateFile() const { return folder_.empty() ? std::string() : folder_ + "/state.ini"; }

bool ViewerState::ViewOf(const std::string& fileName, ReportView& view) const
{
    if (folder_.empty()) return false;
    QSettings settings(Decode(StateFile()), QSettings::IniFormat);
    settings.beginGroup(GroupOf(Canonical(fileName)));
    // RememberView always writes a page, so a group without one means no view was stored.
    if (!settings.contains(QStringLiteral("page"))) return false;
    bool pageOk = false, zoomOk = false;
    const int page = settings.value(QStringLiteral("page")).toInt(&pageOk);
    const double zoom = settings.value(QStringLiteral("zoom")).toDouble(&zoomOk);
    // Both numbers are checked before view is touched: with page 3 and an unreadable zoom the
    // caller's view stays as it was. A missing window is no failure and gives an empty array.
    if (!pageOk || !zoomOk) return false;
    view.page = page;
    view.zoom = zoom;
    view.window = settings.value(QStringLiteral("window")).toByteArray();
    return true;
}

void ViewerState::RememberView(const std::string& fileName, const ReportView& view)
{
    if (folder_.empty()) return;
    // Private to the user: the names of the reports are nobody else's business.
    QDir().mkpath(Decode(folder_));
    // mkpath accepts an existing folder without changing its mode, so the mode is set on each
    // write.
    QFile::setPermissions(Decode(folder_), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    QSettings settings(Decode(StateFile()), QSettings::IniFormat);
    const QString canonical = Canonical(fileName);
    settings.beginGroup(GroupOf(canonical));
    settings.setValue(QStringLiteral("file"), canonical);
    settings.setValue(QStringLiteral("page"), view.page);
    // QVariant has no long double; the zoom is narrowed to the double that ViewOf reads back.
    settings.setValue(QStringLiteral("zoom"), static_cast<double>(view.zoom));
    settings.setValue(QStringLiteral("window"), view.window);
    settings.endGroup();
}

bool ViewerState::PaperOrigin() const
{
    if (folder_.empty()) return false;
    QSettings settings(Decode(StateFile()), QSettings::IniFormat);
    return settings.value(QLatin1String(kPaperOriginKey), false).toBool();
}

void ViewerState::SetPaperOrigin(bool paper)
{
    if (folder_.empty()) return;
    QDir().mkpath(Decode(folder_));
    QFile::setPermissions(Decode(folder_), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    QSettings settings(Decode(StateFile()), QSettings::IniFormat);
    settings.setValue(QLatin1String(kPaperOriginKey), paper);
}

void ViewerState::Opened(const std::string& fileName)
{
    if (folder_.empty()) return;
    QDir().mkpath(Decode(folder_));
    QFile::setPermissions(Decode(folder_), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    QSettings settings(Decode(StateFile()), QSettings::IniFormat);
    const QString canonical = Canonical(fileName);
    QStringList recent = settings.value(QLatin1String(kRecentKey)).toStringList();
    // Removing first keeps a report from being listed twice: opening C with A, B, C stored gives
    // C, A, B.
    recent.removeAll(canonical);
    recent.prepend(canonical);
    while (recent.size() > kMaxRecent) recent.removeLast();
    settings.setValue(QLatin1String(kRecentKey), recent);
}

std::vector<std::string> ViewerState::RecentReports() const
{
    std::vector<std::string> files;
    if (folder_.empty()) return files;
    QSettings settings(Decode(StateFile()), QSettings::IniFormat);
    // Missing files are left out of the result only. They stay in the stored list, count towards
    // kMaxRecent, and show up again once the file is back.
    for (const QString& file : settings.value(QLatin1String(kRecentKey)).toStringList())
        if (QFileInfo(file).isFile()) files.push_back(Encode(file));
    return files;
}

}  // namespace qdx
