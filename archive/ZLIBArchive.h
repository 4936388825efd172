// TZLBArchive: reader of compressed report archives (".KLV"). It proves that an archive is whole
// (the trailer's CRC-32), loads its registry, lists the entries and extracts them into files or
// streams.
//
// Names: FileName and FilePath of the records are code page 1252 bytes; every name handed to the
// file system or to an event is UTF-8. Directories are separated by '/'.
#pragma once

#include "archive/ArchiveFormat.h"
#include "archive/Stream.h"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace qdx {

enum TFileCompressionLevel { fcNone, fcFastest, fcDefault, fcMaximum };

enum TProgressPhase { ppRegistry, ppExtract, ppIdle };

class TZLBArchive;

using TReplaceFileEvent = std::function<void(const std::string& Filename, bool& Replace)>;
using TFileExtractedEvent = std::function<void(const std::string& filename)>;
using TZLBNotifyEvent = std::function<void(TZLBArchive& Sender)>;
using TErrorLogEvent = std::function<void(const std::string& Msg)>;
using TProgressEvent = std::function<void(const std::string& Msg, int Percentage)>;

class TZLBArchive {
public:
    TZLBArchive();
    virtual ~TZLBArchive();
    TZLBArchive(const TZLBArchive&) = delete;
    TZLBArchive& operator=(const TZLBArchive&) = delete;

    // Published properties.
    TFileCompressionLevel CompressionLevel() const { return FCompressionLevel; }
    void SetCompressionLevel(TFileCompressionLevel level) { FCompressionLevel = level; }
    bool ExtractWithPath() const { return FExtractWithPath; }
    void SetExtractWithPath(bool on) { FExtractWithPath = on; }
    bool CheckCRC() const { return FCheckCRC; }
    void SetCheckCRC(bool on) { FCheckCRC = on; }
    bool SavePaths() const { return FSavePaths; }
    void SetSavePaths(bool on) { FSavePaths = on; }
    bool RecursePaths() const { return FRecursePaths; }
    void SetRecursePaths(bool on) { FRecursePaths = on; }
    // Bytes one ExtractAll may write, every entry counted (kMaxExtractedBytes unless changed);
    // past it, ELimitExceeded, raised before anything is written when the registry's sizes
    // already pass it (unless OnReplaceFile may decline entries), else once the bytes do.
    std::int64_t ExtractLimit() const { return FExtractLimit; }
    void SetExtractLimit(std::int64_t bytes) { FExtractLimit = bytes; }
    // Off by default. On: ExtractAll and ExtractFile write each file under a partial name beside
    // it and rename it over the target once whole and checked, so a failed entry keeps the
    // previous file; a failed write raises its own message (a full disk is not "corrupt"); a
    // link, a FIFO or a device at the target is refused as before.
    bool WholeTargets() const { return FWholeTargets; }
    void SetWholeTargets(bool on) { FWholeTargets = on; }

    // Published events.
    TReplaceFileEvent OnReplaceFile;      // asked before an existing file is overwritten
    TFileExtractedEvent OnFileExtracted;  // after an entry has been written to a file
    TZLBNotifyEvent OnArchiveOpened;      // when OpenArchive has loaded the registry
    // Published so that host programs assigning them still compile; ExtractToStream reports
    // through its result and failures raise exceptions, so nothing raises these two.
    TFileExtractedEvent OnStreamExtracted;
    TErrorLogEvent OnErrorLogged;
    TProgressEvent OnProgress;  // registry reading and extraction

    // True when the archive opened; false, without an exception, only for an empty name.
    bool OpenArchive(const std::string& FileName);
    // As OpenArchive, the archive's bytes given rather than read from a file; Name stands for
    // the file in messages and events. The archive keeps the bytes until it is closed.
    bool OpenArchiveBytes(const std::string& Name, std::string Bytes);
    // As OpenArchive, read from a file the caller has opened and keeps open until the archive is
    // closed: every later read goes to Source, so the file is opened once however often the
    // archive is read. Name stands for the file in messages and events.
    bool OpenArchiveStream(const std::string& Name, TStream& Source);
    void CloseArchive();
    int FileCount() const;
    void GetFileEntry(int Index, TZLBFileEntry& Entry) const;

    void ExtractAll(const std::string& DestDir);
    // As ExtractAll, every entry read and checked in order under the same limit, but into the
    // stream streamFor gives for it (its index and its file name, UTF-8), nothing written to the
    // file system (entry paths unused, nothing to replace). Without a stream the entry is read
    // and dropped, its CRC still checked with CheckCRC.
    void ExtractAllTo(const std::function<TStream*(int Index, const std::string& FileName)>& streamFor);
    void ExtractFile(const std::string& DestDir, int Index);
    // Appends the entry's data at the stream's current position.
    bool ExtractToStream(int Index, TStream& Stream);

    // CRC-32 of the stream's bytes from offset 0 up to its size - SkipTail; the position stays.
    std::uint32_t CalcStreamCrc(TStream& Stream, std::int64_t SkipTail) const;

    // A new empty file "ZLB..." in the private temporary directory.
    virtual void GetTempFile(std::string& Name);
    // Appends the full names of the files below Dir (deeper levels first); with SavePaths also
    // the directories, with RecursePaths their contents.
    virtual void ListFiles(const std::string& Dir, std::vector<std::string>& List);

    // The open archive's file name; empty while none is open.
    const std::string& ArchiveFile() const { return FArchiveFile; }
    const TZLBTrailer& Trailer() const { return FTrailer; }
    TProgressPhase ProgressPhase() const { return FProgressPhase; }

protected:
    void DoProgress();

private:
    // The open archive's bytes: its file, the stream or the bytes it was given.
    std::unique_ptr<TStream> OpenSource() const;
    bool OpenFrom(const std::string& Name);
    void ReadRegistry(TStream& file);
    void ReadRawRegistry(TStream& file, std::int64_t count);
    void ReadPackedRegistry(TStream& file, std::int64_t count);
    std::string PrepareDir(const std::string& DestDir, const TZLBFileEntry& Entry, int Index) const;
    bool ConfirmReplace(const std::string& Target);
    void CopyEntry(TStream& archive, const TZLBFileEntry& Entry, int Index, TStream& Out);
    // Raises ELimitExceeded when the entries' declared sizes alone (each entry counted, shared
    // data too) pass the extraction limit.
    void CheckDeclaredSizes(std::int64_t archiveSize) const;
    // Every entry in order; with sizesFirst the declared sizes are checked before any is.
    template <typename Extract>
    void ForEachEntry(bool sizesFirst, const Extract& extract);
    bool ExtractEntryToStream(TStream& archive, int Index, TStream& Stream);
    // leftoversRemoved: RemovePartialLeftovers went over the target's folder for it already.
    void ExtractWhole(TStream& archive, const TZLBFileEntry& Entry, int Index, const std::string& Target,
                      const char* crcFailure, bool leftoversRemoved = false);
    // Where ExtractAll writes each entry with a safe name and path, by folder.
    std::map<std::string, std::vector<std::string>> TargetsByFolder(const std::string& DestDir) const;

    TFileCompressionLevel FCompressionLevel = fcDefault;
    bool FExtractWithPath = false;
    bool FCheckCRC = false;
    bool FSavePaths = false;
    bool FRecursePaths = false;
    bool FWholeTargets = false;

    std::string FArchiveFile;
    std::optional<std::string> FArchiveBytes;
    TStream* FArchiveSource = nullptr;  // the caller's stream, when opened from one
    TZLBTrailer FTrailer;
    std::vector<TZLBFileEntry> FFileList;
    const std::uint32_t* FCrcTable = nullptr;  // zlib's table of the CRC-32 polynomial

    TProgressPhase FProgressPhase = ppIdle;
    std::string FProgressText;
    std::int64_t FProgressTotal = 0;
    std::int64_t FProgressDone = 0;
    bool FDestroying = false;
    std::int64_t FExtractLimit;
    std::int64_t FExtractBudget = -1;  // bytes ExtractAll may still write; -1 outside it
};

}  // namespace qdx
