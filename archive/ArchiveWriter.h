// TZLBArchiveWriter: writes report archives that TZLBArchive reads — stored or deflated entries,
// a raw or packed registry, the trailer with its CRC-32, and optionally the password entry.
// Reserved fields are written as zero.
#pragma once

#include "archive/ZLIBArchive.h"

#include <optional>
#include <string>
#include <vector>

namespace qdx {

struct TZLBEntryOptions {
    std::string Path{};            // the record's FilePath (code page 1252); empty for none
    std::optional<bool> Stored{};  // unset: the writer's StoreEntries setting
};

class TZLBArchiveWriter {
public:
    TFileCompressionLevel CompressionLevel() const { return FCompressionLevel; }
    void SetCompressionLevel(TFileCompressionLevel level) { FCompressionLevel = level; }
    // Entries copied as they are instead of deflated.
    bool StoreEntries() const { return FStoreEntries; }
    void SetStoreEntries(bool on) { FStoreEntries = on; }
    // The registry as one zlib stream (the default) or as raw records.
    bool PackRegistry() const { return FPackRegistry; }
    void SetPackRegistry(bool on) { FPackRegistry = on; }

    // Entry names and paths are code page 1252. A name must be a plain file name of at most 255
    // characters (no directory part, not "." or ".."); a path may not lead upwards. Raises
    // Exception otherwise.
    void AddData(const std::string& entryName, std::string data, const TZLBEntryOptions& options = {});
    // The file is read when the archive is written.
    void AddFile(const std::string& entryName, const std::string& sourceFile, const TZLBEntryOptions& options = {});
    // The password entry, named "<archive file name>.passwd" after the file Write is given; it
    // follows the other entries. content: one enciphered password per line, lines ending CR LF.
    void AddPasswordEntry(std::string content, const TZLBEntryOptions& options = {});

    // Writes the archive under a temporary name and renames it into place, so a failure leaves
    // any previous file as it was. Raises EInOutError or Exception.
    void Write(const std::string& archiveFile) const;

private:
    struct Source {
        std::string Name;
        TZLBEntryOptions Options;
        std::string Data;
        std::string SourceFile;  // non-empty: the data comes from this file
        bool PasswordEntry = false;
    };
    void Add(Source source);

    TFileCompressionLevel FCompressionLevel = fcDefault;
    bool FStoreEntries = false;
    bool FPackRegistry = true;
    std::vector<Source> FSources;
};

}  // namespace qdx
