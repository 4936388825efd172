#include "platform/qt/PdfOutput.h"

#include "platform/AtomicFile.h"
#include "platform/Errors.h"
#include "platform/qt/PdfFinishing.h"
#include "platform/qt/QtText.h"

#include <QtCore/QDir>
#include <QtCore/QFileInfo>
#include <QtCore/QStandardPaths>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <iterator>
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

// Whether a PDF file ends as a complete one does: the printer does not tell when its writes
// fail (a full disk), so a document cut short is recognised by its missing end marker.
bool EndsLikeAPdf(const std::string& bytes)
{
    const auto end = bytes.find_last_not_of(" \r\n");
    return end != std::string::npos && end + 1 >= 5 && bytes.compare(end + 1 - 5, 5, "%%EOF") == 0;
}

std::string ReadStagedFile(const std::string& name)
{
    std::ifstream in(name, std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    return bytes;
}

bool StagedFileEndsLikeAPdf(const std::string& name)
{
    std::ifstream in(name, std::ios::binary | std::ios::ate);
    const std::streamoff size = in ? static_cast<std::streamoff>(in.tellg()) : 0;
    const std::streamoff tail = std::min<std::streamoff>(size, 64);
    std::string end(static_cast<std::size_t>(tail), '\0');
    in.seekg(size - tail);
    in.read(end.data(), tail);
    return in && EndsLikeAPdf(end);
}

// What readers expect of a report's PDF beyond what the writer gives: the report's language, an
// entry per page in the outline, the title shown, an identifier, the fonts' subset tags. A file
// that cannot be written fails the document; one whose structure the pass does not know (another
// writer's) goes out as it was written, complete and valid.
void FinishReportPdf(const std::string& staged, const std::string& target)
{
    PdfFinish finish;
    finish.language = "pt-BR";
    finish.outlineTitle = [](int page) { return "P\xC3\xA1gina " + std::to_string(page); };
    finish.identifierSeed = target;
    try {
        FinishPdfFile(staged, finish);
    } catch (const EInOutError& e) {
        throw EInOutError("Cannot write file " + target + ": " + e.what());
    } catch (const Exception&) {
    }
}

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

StagedPdfDocument::Steps PdfFileSteps(std::string target, std::function<void(const std::string& file)> written)
{
    // The target, opened before anything is painted.
    auto out = std::make_shared<std::unique_ptr<AtomicFile>>();
    StagedPdfDocument::Steps steps;
    steps.before = [out, target](const std::string& documentName) {
        // A target that cannot be written is told before a page is painted.
        *out = std::make_unique<AtomicFile>(PdfTargetFor(target, documentName));
    };
    steps.deliver = [out, written](const std::string& staging, const std::string&, bool painted) {
        if (!*out) return false;
        std::unique_ptr<AtomicFile> file = std::move(*out);
        if (painted && StagedFileEndsLikeAPdf(staging)) FinishReportPdf(staging, file->Target());
        const std::string bytes = ReadStagedFile(staging);
        if (!painted || !EndsLikeAPdf(bytes))
            throw EInOutError("Cannot write file " + file->Target() + ": the PDF could not be completed",
                              file->Target(), "the PDF could not be completed");
        file->Write(bytes);
        file->Commit();
        if (written) written(file->Target());
        return true;
    };
    steps.abandoned = [out] { out->reset(); };  // the partial file goes, the target stays as it was
    return steps;
}

}  // namespace qdx
