// One input of fuzz_archive: the bytes as a report archive, opened from memory, extracted whole
// into a destination folder, every entry extracted into that folder again and into a memory stream,
// and the destination listed. Afterwards nothing may exist outside the destination.
#include "fuzz/Inputs.h"
#include "fuzz/Scratch.h"

#include "archive/Stream.h"
#include "archive/ZLIBArchive.h"
#include "platform/Errors.h"

#include <vector>

namespace qdx::fuzz {

namespace {

// A memory stream that refuses to grow past kMaxStreamBytes.
class BoundedMemoryStream : public TMemoryStream {
public:
    void Write(const void* buffer, std::size_t size) override
    {
        if (static_cast<std::size_t>(Position()) + size > kMaxStreamBytes)
            throw EInOutError("The memory stream is full");
        TMemoryStream::Write(buffer, size);
    }
};

}  // namespace

Result RunArchive(std::string_view input)
{
    Result result;
    if (input.size() > kMaxInput) return result;
    std::string bytes(input);
    RefreshArchiveCrc(bytes);
    const std::uint8_t options = ArchiveOptions(bytes);

    Scratch& scratch = Scratch::Get();
    const std::string folder = scratch.FreshFolder("arc");
    const std::string dest = folder + "dest/";

    Outcome& outcome = result.outcome;
    outcome = Outcome::Accepted;
    {
        TZLBArchive archive;
        archive.SetExtractWithPath(options & kOptExtractWithPath);
        archive.SetCheckCRC(options & kOptCheckCrc);
        if (options & kOptKeepExisting)
            archive.OnReplaceFile = [](const std::string&, bool& replace) { replace = false; };
        // With a handler the reader computes and reports its progress.
        archive.OnProgress = [](const std::string&, int) {};
        try {
            archive.OpenArchiveBytes("input.KLV", std::move(bytes));
            try {
                archive.ExtractAll(dest);
            } catch (const Exception&) {
                outcome = Outcome::Rejected;
            }
            const int count = archive.FileCount();
            for (int i = 0; i < count; ++i) {
                try {
                    archive.ExtractFile(dest, i);
                } catch (const Exception&) {
                    outcome = Outcome::Rejected;
                }
                BoundedMemoryStream stream;
                try {
                    archive.ExtractToStream(i, stream);
                    ++result.entriesRead;
                } catch (const Exception&) {
                    outcome = Outcome::Rejected;
                }
            }
            if (options & kOptListPaths) {
                archive.SetSavePaths(true);
                archive.SetRecursePaths(true);
            }
            std::vector<std::string> listed;
            archive.ListFiles(dest, listed);
            archive.CloseArchive();
        } catch (const Exception&) {
            outcome = Outcome::Rejected;
        }
    }
    scratch.CheckConfined("fuzz_archive", {folder}, {dest});
    Scratch::Remove(folder);
    scratch.CheckClean("fuzz_archive");
    return result;
}

}  // namespace qdx::fuzz
