#include "platform/qt/PdfOutput.h"

#include "platform/AtomicFile.h"
#include "platform/Errors.h"
#include "platform/TempDir.h"
#include "platform/qt/OutputFileDevice.h"
#include "platform/qt/PdfFinishing.h"
#include "platform/qt/QtText.h"

#include <QtCore/QDir>
#include <QtCore/QFileInfo>
#include <QtCore/QStandardPaths>

#include <cstdio>
#include <fstream>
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

// What readers expect of a report's PDF beyond what the writer gives: the report's language, an
// entry per page in the outline, the title shown, an identifier, the fonts' subset tags, appended
// to the finished file. A file that cannot be written fails the document; one whose structure the
// pass does not know (another writer's) goes out as it was written, complete and valid.
void FinishReportPdf(const std::string& file, const std::string& target)
{
    PdfFinish finish;
    finish.language = "pt-BR";
    finish.outlineTitle = [](int page) { return "P\xC3\xA1gina " + std::to_string(page); };
    finish.identifierSeed = target;
    try {
        FinishPdfFile(file, finish);
    } catch (const EInOutError& e) {
        throw EInOutError("Cannot write file " + target + ": " + e.what(), target, e.what());
    } catch (const Exception&) {
    }
}

// Copies file into output in blocks.
void CopyInto(const std::string& file, AtomicFile& output)
{
    std::ifstream in(file, std::ios::binary);
    if (!in) throw EInOutError("Cannot read file " + file, file, "cannot read");
    char block[1 << 16];
    while (in.read(block, sizeof block) || in.gcount() > 0) output.Write(block, static_cast<std::size_t>(in.gcount()));
    if (in.bad()) throw EInOutError("Cannot read file " + file, file, "cannot read");
}

}  // namespace

std::string PdfFileStem(const std::string& documentName)
{
    const QString name = Cp1252ToQString(documentName);
    QString stem;
    stem.reserve(name.size());
    for (QChar c : name) {
        if (Unwanted(c)) {
            // A run of unwanted characters gives one '_': "Q1: A//B." becomes "Q1_ A_B." here, and
            // the trimming below takes the last dot.
            if (!stem.endsWith(QLatin1Char('_'))) stem += QLatin1Char('_');
        } else {
            stem += c;
        }
    }
    qsizetype begin = 0, end = stem.size();
    while (begin < end && Trimmed(stem.at(begin))) ++begin;
    while (end > begin && Trimmed(stem.at(end - 1))) --end;
    // The cut at 100 may leave a blank or a dot at the end, hence the second trim. The limit
    // counts UTF-16 units, so the UTF-8 result can be longer in bytes.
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
        // A trailing slash marks a folder even when none exists there yet.
        if (!info.isDir() && target.back() != '/') return target;
        return UnusedPdfPath(target, PdfFileStem(documentName));
    }
    return UnusedPdfPath(DefaultPdfDirectory(), PdfFileStem(documentName));
}

StagedPdfDocument::Steps PdfFileSteps(std::string target, std::function<void(const std::string& file)> written)
{
    // The target, opened before anything is painted; the PDF goes into its partial file as it
    // is painted.
    struct Output {
        std::unique_ptr<AtomicFile> file;
        std::unique_ptr<OutputFileDevice> device;  // over file
        // A target that takes the bytes as they come (standard output, a FIFO, a device) gets
        // them once the file is finished, which is then a private one.
        std::unique_ptr<AtomicFile> target;
    };
    auto out = std::make_shared<Output>();
    StagedPdfDocument::Steps steps;
    steps.before = [out, target](const std::string& documentName) {
        // A target that cannot be written is told before a page is painted.
        const std::string name = PdfTargetFor(target, documentName);
        if (IsStreamTarget(name)) {
            out->target = std::make_unique<AtomicFile>(name);
            out->file = std::make_unique<AtomicFile>(ProcessTempDir() + "/stream.pdf");
        } else {
            out->file = std::make_unique<AtomicFile>(name);
        }
        out->device = std::make_unique<OutputFileDevice>(*out->file);
    };
    steps.device = [out]() -> QIODevice* { return out->device.get(); };
    steps.deliver = [out, written](const std::string&, const std::string&, bool painted) {
        if (!out->file) return false;
        const Output done = std::move(*out);
        done.device->RaiseFailure();
        AtomicFile& target = done.target ? *done.target : *done.file;
        // The writer does not tell every failure (a full disk may only cut the document
        // short): a document without its end marker is not delivered.
        if (!painted || !done.device->EndsWith("%%EOF"))
            throw EInOutError("Cannot write file " + target.Target() + ": the PDF could not be completed",
                              target.Target(), "the PDF could not be completed");
        FinishReportPdf(done.file->FlushedPartial(), target.Target());
        if (done.target) CopyInto(done.file->FlushedPartial(), *done.target);
        target.Commit();
        if (written) written(target.Target());
        return true;
    };
    // The partial file goes, the target stays as it was.
    steps.abandoned = [out] {
        out->device.reset();
        out->file.reset();
        out->target.reset();
    };
    return steps;
}

}  // namespace qdx
