// qdx list, extract and pack: the report archive commands.
#include "archive/ArchiveWriter.h"
#include "archive/EntryNames.h"
#include "archive/ZLIBArchive.h"
#include "cli/Commands.h"
#include "cli/Language.h"
#include "cli/Options.h"
#include "cli/PasswordPrompt.h"
#include "platform/Cp1252.h"
#include "platform/Errors.h"
#include "platform/PrintableText.h"
#include "session/Criptografia.h"

#include <sys/stat.h>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace qdx::cli {

namespace {

// A lone "-" is not an option and stays a positional argument.
bool IsOption(const std::string& arg) { return arg.size() > 1 && arg[0] == '-'; }
// A bare "--" is too short to count here, so CmdPack takes it as a password after --password, yet
// refuses it as an unknown option elsewhere.
bool IsLongOption(const std::string& arg) { return arg.size() > 2 && arg.compare(0, 2, "--") == 0; }

// Opens archiveFile once, failing as OpenArchive does: what is read afterwards, the password
// entry and the entries, comes from the returned file, whatever the name comes to hold.
std::unique_ptr<TFileStream> OpenArchiveOnce(TZLBArchive& archive, const std::string& archiveFile)
{
    struct stat st {};
    // Names that are empty, cannot be examined or are not regular files go to OpenArchive, so that
    // the failure reported is its own. stat follows symbolic links, so a link to a regular file
    // passes.
    if (archiveFile.empty() || ::stat(archiveFile.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) {
        archive.OpenArchive(archiveFile);
        return nullptr;
    }
    std::unique_ptr<TFileStream> file;
    try {
        file = std::make_unique<TFileStream>(archiveFile, TFileStream::Mode::OpenRead);
    } catch (const EInOutError&) {
        // The stream's own error is replaced by a message that names the archive.
        throw Exception("Unable to open file (" + archiveFile + ")");
    }
    // The archive reads through this stream, so the caller has to keep the returned file for as
    // long as it reads entries.
    archive.OpenArchiveStream(archiveFile, *file);
    return file;
}

}  // namespace

int CmdList(const Args& args)
{
    // Listing shows no content, so it asks for no password; the flag is accepted all the same.
    const Options o = ParseOptions(args, {}, {"--password-stdin"});
    if (o.positional.size() != 1) throw UsageError();
    const std::string& archiveFile = o.positional[0];

    TZLBArchive archive;
    AboutFile(archiveFile, [&] { archive.OpenArchive(archiveFile); });
    const int count = archive.FileCount();
    for (int i = 0; i < count; ++i) {
        TZLBFileEntry entry;
        archive.GetFileEntry(i, entry);
        // One line per entry, separated by tabs: the index from 0, the name, the data size, the
        // storage method and the CRC as eight hexadecimal digits padded with zeros.
        std::printf("%d\t%s\t%d\t%s\t%08x\n", i, PrintableCp1252(entry.FileName.Str()).c_str(),
                    static_cast<int>(entry.DataSize), entry.Stored != 0 ? "stored" : "deflated",
                    static_cast<unsigned>(entry.FileCrc));
    }
    return 0;
}

int CmdExtract(const Args& args)
{
    const Options o = ParseOptions(args, {}, {"--password-stdin"});
    // An empty destination is refused here because dest.back() below needs at least one character,
    // and adding the slash to nothing would name the root folder.
    if (o.positional.size() != 2 || o.positional[1].empty()) throw UsageError();
    const std::string& archiveFile = o.positional[0];

    TZLBArchive archive;
    // Both settings are made before anything is opened, so they hold for the whole extraction.
    archive.SetCheckCRC(true);
    archive.SetWholeTargets(true);
    const std::unique_ptr<TFileStream> file = AboutFile(archiveFile, [&] {
        std::unique_ptr<TFileStream> opened = OpenArchiveOnce(archive, archiveFile);
        // The password is checked on the stream just opened and before ExtractAll runs; a failure
        // thrown here leaves the destination untouched.
        CheckArchivePassword(archive, o.Has("--password-stdin"));
        return opened;
    });
    std::string dest = o.positional[1];
    // ExtractAll gets a folder ending in a slash: "out" becomes "out/", and "out/" stays as it is.
    if (dest.back() != '/') dest += '/';
    // A damaged entry is the archive's failure; a target that cannot be written is its own.
    AboutFile(
        archiveFile, [&] { archive.ExtractAll(dest); }, true);
    return 0;
}

// The arguments are walked by hand because --password takes a varying number of values. In
// "OUT.KLV a.bmp --password x -y --stored" the passwords are x and -y, and --stored ends them.
// File names therefore go before --password or after another long option.
int CmdPack(const Args& args)
{
    std::vector<std::string> positional, passwords;
    bool stored = false, rawRegistry = false, passwordOption = false;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        if (arg == "--stored") {
            stored = true;
        } else if (arg == "--raw-registry") {
            rawRegistry = true;
        } else if (arg == "--password") {
            // Takes the values up to the next "--" option (a password may begin with '-').
            passwordOption = true;
            std::size_t taken = 0;
            while (i + 1 < args.size() && !IsLongOption(args[i + 1])) {
                const std::string& typed = args[++i];
                passwords.push_back(Utf8ToCp1252(typed));
                // Converting back and comparing finds characters that the code page lacks. The
                // message gives the password's position, counted from 1, and not its text.
                if (Cp1252ToUtf8(passwords.back()) != typed)
                    throw UsageError(Qdx::Tr("Password %1 holds characters that a report password cannot hold",
                                             {std::to_string(passwords.size())}));
                ++taken;
            }
            // Reached when --password is the last argument or another long option follows at once.
            // The count is per occurrence, while the passwords of repeated options add up.
            if (taken == 0) throw UsageError(Qdx::Tr("option --password needs a value"));
        } else if (IsOption(arg)) {
            throw UsageError(Qdx::Tr("unknown option %1", {arg}));
        } else {
            positional.push_back(arg);
        }
    }
    // An output archive and at least one file to put in it.
    if (positional.size() < 2) throw UsageError();

    TZLBArchiveWriter writer;
    writer.SetStoreEntries(stored);
    writer.SetPackRegistry(!rawRegistry);
    // Index 0 is the output, so the files start at 1. Each entry is named after the last part of
    // its path: "img/logo.bmp" goes in as "logo.bmp".
    for (std::size_t i = 1; i < positional.size(); ++i)
        writer.AddFile(Utf8ToCp1252(FileNamePart(positional[i])), positional[i]);
    // The password entry is added after the files and before Write, which comes last, once all
    // settings and entries are in place.
    if (passwordOption) writer.AddPasswordEntry(MakePasswordFileContent(passwords));
    writer.Write(positional[0]);
    return 0;
}

}  // namespace qdx::cli
