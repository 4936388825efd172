#include "session/ReportOpening.h"

#include "archive/ArchiveProbe.h"
#include "archive/ZLIBArchive.h"
#include "engine/DocumentFile.h"
#include "platform/Errors.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace qdx {

namespace {

constexpr std::size_t kMaxHeaderLine = 1 << 20;

// The first line of a text file (up to CR or LF), at most kMaxHeaderLine characters.
std::string ReadFirstLine(const std::string& fileName)
{
    std::FILE* file = std::fopen(fileName.c_str(), "rb");
    if (!file) throw EInOutError("Cannot open file " + fileName + ": " + std::strerror(errno));
    std::string line;
    int c;
    while (line.size() < kMaxHeaderLine && (c = std::fgetc(file)) != EOF && c != '\r' && c != '\n')
        line.push_back(static_cast<char>(c));
    const bool failed = std::ferror(file);
    std::fclose(file);
    if (failed) throw EInOutError("Cannot read file " + fileName);
    return line;
}

}  // namespace

ReportFileCheck CheckReportFile(const std::string& fileName)
{
    ReportFileCheck check;
    // A plain document's last bytes make no trailer: it is not read twice.
    if (MayBeArchive(fileName)) {
        TZLBArchive archive;
        try {
            if (archive.OpenArchive(fileName)) {
                archive.CloseArchive();
                check.ok = true;
                return check;
            }
        } catch (const ELimitExceeded& e) {
            // An archive whole and proved, beyond a bound: that is what the person is told.
            check.error = e.what();
            return check;
        } catch (const std::exception&) {
            // Not an archive (or a damaged one): try it as a document.
        }
    }
    switch (CheckDocumentHeader(ReadFirstLine(fileName))) {
    case DocumentHeaderCheck::WrongFormat:
        check.error = "Erro ao tentar abrir o relatório. Formato de arquivo inválido";
        break;
    case DocumentHeaderCheck::UnknownVersion:
        check.error = "Erro ao tentar abrir o relatório. Versão de arquivo não conhecida";
        break;
    case DocumentHeaderCheck::Valid:
        check.ok = true;
        check.isPlainDocument = true;
        break;
    }
    return check;
}

}  // namespace qdx
