/*
 * Decides whether a file can be opened as a report, trying it as an archive first and then by its
 * header line as a plain document. An unsuitable format or version comes back as a message in the
 * result, while a file that cannot be opened raises.
 */
#include "engine/ReportOpening.h"

#include "archive/ZLIBArchive.h"
#include "engine/DocumentFile.h"
#include "platform/Errors.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace qdx {

ReportFileCheck CheckReportFile(const std::string& fileName)
{
    ReportFileCheck check;
    {
        TZLBArchive archive;
        try {
            archive.OpenArchive(fileName);
            archive.CloseArchive();
            check.ok = true;
            return check;
        } catch (const std::exception&) {
            // Not an archive (or a damaged one): try it as a document.
        }
    }
    std::FILE* file = std::fopen(fileName.c_str(), "rb");
    if (!file) throw EInOutError("Cannot open file " + fileName + ": " + std::strerror(errno));
    std::string header;
    // An int keeps EOF distinct from a 0xFF byte. Reading stops at the first line end or after
    // 4096 bytes, so a huge file without line breaks is not read whole.
    int c;
    while ((c = std::fgetc(file)) != EOF && c != '\r' && c != '\n' && header.size() < 4096) header.push_back(char(c));
    std::fclose(file);
    switch (CheckDocumentHeader(header)) {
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
