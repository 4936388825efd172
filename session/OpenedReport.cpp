#include "session/OpenedReport.h"

#include "archive/ArchiveProbe.h"
#include "archive/PasswordEntry.h"
#include "archive/Stream.h"
#include "archive/ZLIBArchive.h"
#include "engine/DocumentFile.h"
#include "engine/TQDXPrintPlug.h"
#include "platform/Errors.h"
#include "platform/ReadOnlyFile.h"
#include "session/PasswordRule.h"

#include <unistd.h>
#include <filesystem>

namespace qdx {

namespace {

constexpr std::size_t kMaxHeaderLine = 1 << 20;
constexpr std::size_t kHeaderBlock = 4096;

// The first line of a text file (up to CR or LF), at most kMaxHeaderLine characters.
std::string ReadFirstLine(TFileStream& file)
{
    std::string line;
    try {
        file.Seek(0);
        char block[kHeaderBlock];
        while (line.size() < kMaxHeaderLine) {
            const std::size_t got = file.Read(block, std::min(sizeof block, kMaxHeaderLine - line.size()));
            for (std::size_t i = 0; i < got; ++i)
                if (block[i] == '\r' || block[i] == '\n') return line.append(block, i);
            line.append(block, got);
            if (got == 0) break;
        }
    } catch (const EInOutError&) {
        throw EInOutError("Cannot read file " + file.FileName());
    }
    return line;
}

}  // namespace

OpenedReport::OpenedReport(const std::string& fileName) : fileName_(fileName)
{
    // A FIFO or a device is no report, and opening one could wait for ever.
    std::error_code ec;
    if (!std::filesystem::is_regular_file(fileName, ec))
        throw OpenError(OpenFailure::NotFound, "Arquivo não encontrado");
    file_ = std::make_unique<TFileStream>(fileName, TFileStream::Mode::OpenRead);
    // A plain document's last bytes make no trailer: it is not read twice.
    if (MayBeArchive(*file_)) {
        auto archive = std::make_unique<TZLBArchive>();
        try {
            if (archive->OpenArchiveStream(fileName, *file_)) {
                archive_ = std::move(archive);
                return;
            }
        } catch (const ELimitExceeded& e) {
            // An archive whole and proved, beyond a bound: that is what the person is told.
            throw OpenError(OpenFailure::NotAReport, e.what());
        } catch (const std::exception&) {
            // Not an archive (or a damaged one): try it as a document.
        }
    }
    switch (CheckDocumentHeader(ReadFirstLine(*file_))) {
    case DocumentHeaderCheck::WrongFormat:
        throw OpenError(OpenFailure::NotAReport, "Erro ao tentar abrir o relatório. Formato de arquivo inválido");
    case DocumentHeaderCheck::UnknownVersion:
        throw OpenError(OpenFailure::NotAReport, "Erro ao tentar abrir o relatório. Versão de arquivo não conhecida");
    case DocumentHeaderCheck::Valid: break;
    }
}

OpenedReport::~OpenedReport()
{
    if (passwordEntry_) WipeSecret(*passwordEntry_);
}

bool OpenedReport::NeedsPassword()
{
    if (!archive_) return false;
    if (!entryRead_) {
        std::string content;
        try {
            if (ReadPasswordEntry(*archive_, content)) passwordEntry_ = std::move(content);
        } catch (...) {
            WipeSecret(content);
            throw;
        }
        entryRead_ = true;
    }
    return passwordEntry_.has_value();
}

bool OpenedReport::Authenticate(const std::string& typed)
{
    return !NeedsPassword() || TypedPasswordMatches(*passwordEntry_, typed);
}

void OpenedReport::LoadInto(TQDXPrintPlug& plug)
{
    try {
        if (archive_)
            plug.OpenArchive(*archive_);
        else
            plug.OpenDocumentFrom([this] { return std::make_unique<ReadOnlyFile>(fileName_, ::dup(file_->Handle())); });
    } catch (const EDocumentRefused& e) {
        throw OpenError(OpenFailure::BadDocument, e.what());
    }
}

}  // namespace qdx
