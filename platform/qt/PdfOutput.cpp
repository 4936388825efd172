#include "platform/qt/PdfOutput.h"

#include "platform/qt/QtText.h"

#include <QtCore/QDir>
#include <QtCore/QFileInfo>
#include <QtCore/QStandardPaths>
#include <QtPrintSupport/QPrinter>

#include <sys/stat.h>
#include <unistd.h>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <utility>

namespace qdx {

namespace {

bool Unwanted(QChar c)
{
    static const QString bad = QStringLiteral("/\\:*?\"<>|");
    return c.unicode() < 0x20 || c.unicode() == 0x7F || (c.unicode() >= 0x80 && c.unicode() < 0xA0) || bad.contains(c);
}

bool Trimmed(QChar c) { return c.isSpace() || c == QLatin1Char('.') || c == QLatin1Char('_'); }

// Mode of a new file under the process's umask.
mode_t FileMode()
{
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return 0666 & ~mask;
}

struct PdfJob {
    std::string target;
    std::string temp;
};

}  // namespace

std::string PdfFileStem(const std::string& documentName)
{
    const QString name = Cp1252ToQString(documentName);
    QString stem;
    stem.reserve(name.size());
    for (QChar c : name) {
        if (Unwanted(c)) {
            if (!stem.endsWith(QLatin1Char('_'))) stem += QLatin1Char('_');
        } else {
            stem += c;
        }
    }
    qsizetype begin = 0, end = stem.size();
    while (begin < end && Trimmed(stem.at(begin))) ++begin;
    while (end > begin && Trimmed(stem.at(end - 1))) --end;
    stem = stem.mid(begin, std::min<qsizetype>(end - begin, 100));
    while (!stem.isEmpty() && Trimmed(stem.back())) stem.chop(1);
    return stem.isEmpty() ? std::string("report") : QStringToUtf8(stem);
}

std::string UnusedPdfPath(const std::string& dir, const std::string& stem)
{
    const QDir folder(Utf8ToQString(dir));
    const QString base = Utf8ToQString(stem);
    QString path = folder.filePath(base + QStringLiteral(".pdf"));
    for (int n = 2; QFileInfo::exists(path) && n < 10000; ++n)
        path = folder.filePath(base + QStringLiteral(" (%1).pdf").arg(n));
    return QStringToUtf8(path);
}

std::string DefaultPdfDirectory()
{
    const QString docs = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (!docs.isEmpty() && QFileInfo(docs).isDir()) return QStringToUtf8(docs);
    return QStringToUtf8(QDir::homePath());
}

std::string PdfTargetFor(const std::string& target, const std::string& documentName)
{
    if (!target.empty()) {
        const QFileInfo info(Utf8ToQString(target));
        if (!info.isDir() && target.back() != '/') return target;
        return UnusedPdfPath(target, PdfFileStem(documentName));
    }
    return UnusedPdfPath(DefaultPdfDirectory(), PdfFileStem(documentName));
}

QtPrinterDocHooks PdfDocHooks(std::string target, std::function<void(const std::string& file)> written)
{
    auto job = std::make_shared<PdfJob>();
    QtPrinterDocHooks hooks;
    hooks.beforeBegin = [job, target](QPrinter& printer, const std::string& documentName) {
        job->target = PdfTargetFor(target, documentName);
        std::string pattern = job->target + ".XXXXXX";
        const int fd = ::mkstemp(pattern.data());
        if (fd < 0) return false;
        ::close(fd);
        job->temp = pattern;
        printer.setOutputFileName(Utf8ToQString(job->temp));
        return true;
    };
    hooks.afterEnd = [job, written](QPrinter&, bool painted) {
        if (job->temp.empty()) return false;
        const std::string temp = std::exchange(job->temp, std::string());
        if (!painted || ::chmod(temp.c_str(), FileMode()) != 0 || std::rename(temp.c_str(), job->target.c_str()) != 0) {
            std::remove(temp.c_str());
            return false;
        }
        if (written) written(job->target);
        return true;
    };
    hooks.abandoned = [job](QPrinter&) {
        if (!job->temp.empty()) std::remove(std::exchange(job->temp, std::string()).c_str());
    };
    return hooks;
}

}  // namespace qdx
