/*
 * Gives the archive tests scratch directories, whole-file reads and writes, and ways to alter an
 * archive held in memory as a string. An edit usually reads the bytes, decodes the trailer from
 * their end, changes a field or a raw record and writes the result back. The CRC covers everything
 * before the trailer, so it has to be refreshed after a change there; EditRawRecord does that
 * itself. File helpers throw std::runtime_error when a file cannot be read or written.
 */
#include "tests/archive/ArchiveTestSupport.h"

#include "platform/TempDir.h"

#include <sys/stat.h>
#include <zlib.h>
#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>

namespace qdx::testing {

std::string Fixture(const std::string& name) { return std::string(QDX_ARCHIVE_FIXTURES) + "/" + name; }

ScratchDir::ScratchDir() : path_(MakeTempSubdir(PrivateTempDir(), "archive-test-")) {}

ScratchDir::~ScratchDir()
{
    // The error_code overload keeps a failed removal from throwing out of a destructor, which
    // would end the process.
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
}

std::string ReadBytes(const std::string& fileName)
{
    std::ifstream in(fileName, std::ios::binary);
    if (!in) throw std::runtime_error("cannot read " + fileName);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void WriteBytes(const std::string& fileName, const std::string& bytes)
{
    std::ofstream out(fileName, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (!out) throw std::runtime_error("cannot write " + fileName);
}

bool Exists(const std::string& path)
{
    // lstat does not follow links, so a dangling symbolic link counts as existing.
    struct stat st {};
    return ::lstat(path.c_str(), &st) == 0;
}

std::vector<std::string> DirNames(const std::string& dir)
{
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(dir)) names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

std::uint32_t Crc32(const std::string& bytes)
{
    return static_cast<std::uint32_t>(
        crc32_z(crc32(0L, Z_NULL, 0), reinterpret_cast<const Bytef*>(bytes.data()), bytes.size()));
}

std::string SampleText(std::size_t size, unsigned seed)
{
    static const char* const words[] = {"Vendas", "Total", "Cliente", "R$", "Pagina", "Relatorio", "Produto"};
    std::string out;
    unsigned x = seed;
    while (out.size() < size) {
        // Unsigned arithmetic wraps by definition, so a seed gives the same text on every run.
        x = x * 1103515245u + 12345u;
        out += words[(x >> 16) % 7];
        out += ((x >> 8) % 9 == 0) ? "\r\n" : " ";
        out += std::to_string((x >> 4) % 1000);
    }
    // The loop can overshoot by part of a piece; this cuts to the exact length.
    out.resize(size);
    return out;
}

void RecordProgress(TZLBArchive& archive, ProgressLog& log)
{
    // The handler keeps a reference, so log has to outlive the archive's use of it.
    archive.OnProgress = [&log](const std::string& msg, int percentage) { log.emplace_back(msg, percentage); };
}

TZLBTrailer ReadTrailer(const std::string& archiveBytes)
{
    // The string needs at least kZLBTrailerSize bytes, or the pointer falls before its start.
    return DecodeTrailer(
        reinterpret_cast<const std::uint8_t*>(archiveBytes.data() + archiveBytes.size() - kZLBTrailerSize));
}

void WriteTrailer(std::string& archiveBytes, const TZLBTrailer& trailer)
{
    EncodeTrailer(trailer,
                  reinterpret_cast<std::uint8_t*>(archiveBytes.data() + archiveBytes.size() - kZLBTrailerSize));
}

void RefreshArchiveCrc(std::string& archiveBytes)
{
    TZLBTrailer trailer = ReadTrailer(archiveBytes);
    trailer.ArchiveCrc = Crc32(archiveBytes.substr(0, archiveBytes.size() - kZLBTrailerSize));
    WriteTrailer(archiveBytes, trailer);
}

void EditRawRecord(std::string& archiveBytes, int index, const std::function<void(TZLBFileEntry&)>& edit)
{
    const TZLBTrailer trailer = ReadTrailer(archiveBytes);
    // Records can be edited in place only when they lie unpacked in the archive.
    if (trailer.RegistryPacked != 0) throw std::runtime_error("the registry is packed");
    auto* record = reinterpret_cast<std::uint8_t*>(archiveBytes.data() + trailer.RegistryOffset +
                                                   static_cast<std::size_t>(index) * kZLBFileEntrySize);
    TZLBFileEntry entry = DecodeFileEntry(record);
    edit(entry);
    EncodeFileEntry(entry, record);
    RefreshArchiveCrc(archiveBytes);
}

int OpenDescriptorCount()
{
    int n = 0;
    // The iterator's own descriptor is counted too, so compare two counts rather than rely on one.
    for ([[maybe_unused]] const auto& e : std::filesystem::directory_iterator("/proc/self/fd")) ++n;
    return n;
}

}  // namespace qdx::testing
