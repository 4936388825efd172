// qdx pack, list and extract, and opening protected archives with --password-stdin.
#include "tests/cli/CliFixture.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <cstdio>
#include <set>

namespace qdx::testing {
namespace {

namespace fs = std::filesystem;

std::string Hex8(std::uint32_t crc)
{
    char text[9];
    std::snprintf(text, sizeof text, "%08x", crc);
    return text;
}

// Bytes that compress well and hold every byte value, line ends and character 160 included.
std::string Attachment()
{
    std::string bytes;
    for (int round = 0; round < 16; ++round)
        for (int b = 0; b < 256; ++b) bytes += static_cast<char>(b);
    return bytes;
}

class ArchiveTest : public CliTest {
protected:
    void SetUp() override
    {
        Document d;
        d.header = Fields({"QDXPrint", "x", "1", "y", "Relat\xF3rio anexo"});
        d.items = {Fields({"10", "20", "Ol\xE1", "0", "0", "0"}), Fields({"30", "40", "Tchau", "2", "0", "0"})};
        d.pageIndex = {"1"};
        fs::create_directory(Dir() / "in");
        report = (Dir() / "in" / "Relatório.qdx").string();
        attachment = (Dir() / "in" / "anexo.bin").string();
        WriteFile(report, d.Text());
        WriteFile(attachment, Attachment());
    }

    // The listing qdx list must print for the two input files.
    std::string ExpectedListing(const std::string& method) const
    {
        std::string listing;
        int index = 0;
        for (const auto& [name, path] : {std::pair{"Relatório.qdx", report}, std::pair{"anexo.bin", attachment}}) {
            const std::string bytes = ReadFile(path);
            listing += std::to_string(index++) + "\t" + name + "\t" + std::to_string(bytes.size()) + "\t" + method +
                       "\t" + Hex8(Crc32(bytes)) + "\n";
        }
        return listing;
    }

    std::string report, attachment;
};

struct PackCase {
    std::vector<std::string> flags;
    std::string method;
    bool rawRegistry;
};

TEST_F(ArchiveTest, PackedArchiveListsExtractsAndOpens)
{
    const std::vector<PackCase> cases = {
        {{}, "deflated", false},
        {{"--stored"}, "stored", false},
        {{"--raw-registry"}, "deflated", true},
        {{"--stored", "--raw-registry"}, "stored", true},
    };
    const ChildResult plainInfo = Qdx({"info", report});
    ASSERT_TRUE(Succeeds(plainInfo));
    ASSERT_EQ("title: Relatório anexo\npages: 1\nstyles: 1\nitems: 2\n", plainInfo.out);

    int n = 0;
    for (const PackCase& c : cases) {
        const std::string tag = std::to_string(n++);
        SCOPED_TRACE("pack " + ::testing::PrintToString(c.flags));
        const std::string archive = (Dir() / ("pacote" + tag + ".KLV")).string();
        std::vector<std::string> pack = {"pack", archive, report, attachment};
        pack.insert(pack.end(), c.flags.begin(), c.flags.end());
        ASSERT_TRUE(Succeeds(Qdx(pack)));

        const ChildResult list = Qdx({"list", archive});
        ASSERT_TRUE(Succeeds(list));
        EXPECT_EQ(ExpectedListing(c.method), list.out);

        // What the flags do is visible in the file: stored data and a raw registry stand in
        // it as they are (a registry record begins with the name's length byte).
        const std::string bytes = ReadFile(archive);
        EXPECT_EQ(c.method == "stored", bytes.find(ReadFile(attachment)) != std::string::npos);
        EXPECT_EQ(c.rawRegistry, bytes.find(std::string("\x09"
                                                        "anexo.bin")) != std::string::npos);

        const fs::path out = Dir() / ("saida" + tag);
        fs::create_directory(out);
        ASSERT_TRUE(Succeeds(Qdx({"extract", archive, out.string()})));
        std::set<std::string> names;
        for (const auto& entry : fs::directory_iterator(out)) names.insert(entry.path().filename().string());
        EXPECT_EQ((std::set<std::string>{"Relatório.qdx", "anexo.bin"}), names);
        EXPECT_EQ(ReadFile(report), ReadFile(out / "Relatório.qdx"));
        EXPECT_EQ(ReadFile(attachment), ReadFile(out / "anexo.bin"));

        const ChildResult info = Qdx({"info", archive});
        ASSERT_TRUE(Succeeds(info));
        EXPECT_EQ(plainInfo.out, info.out);
    }
}

// The destination is made with its missing parents; a file already there is replaced.
TEST_F(ArchiveTest, ExtractMakesTheFolderAndReplacesFiles)
{
    const fs::path fresh = Dir() / "nova" / "pasta";
    ASSERT_TRUE(Succeeds(Qdx({"extract", SamplePath("Vendas.KLV"), fresh.string()})));
    EXPECT_EQ(ReadFile(SamplePath("Vendas.qdx")), ReadFile(fresh / "Vendas.qdx"));

    const fs::path used = Dir() / "usada";
    fs::create_directory(used);
    WriteFile(used / "Vendas.qdx", "antigo");
    ASSERT_TRUE(Succeeds(Qdx({"extract", SamplePath("Vendas.KLV"), used.string() + "/"})));
    EXPECT_EQ(ReadFile(SamplePath("Vendas.qdx")), ReadFile(used / "Vendas.qdx"));
}

// Nothing but a file of its own is replaced in the destination: a link there could steer an
// entry outside it, so links, FIFOs and devices are refused and left as they are.
TEST_F(ArchiveTest, ExtractRefusesWhatIsNotAFileOfItsOwn)
{
    const fs::path dest = Dir() / "destino";
    const fs::path outside = Dir() / "fora.qdx";
    const fs::path target = dest / "Vendas.qdx";
    // Only root may make a device. Anyone else plants a plain file, and qdx runs in a mount
    // namespace of its own in which /dev/null is mounted over it.
    const bool root = ::geteuid() == 0;
    const struct {
        const char* what;
        int (*plant)(const char* outside, const char* target);
        std::string reason;
        bool device = false;
    } cases[] = {
        {"symbolic link", [](const char* o, const char* t) { return ::symlink(o, t); },
         "Too many levels of symbolic links"},
        {"hard link", [](const char* o, const char* t) { return ::link(o, t); }, "the file has other hard links"},
        {"FIFO", [](const char*, const char* t) { return ::mkfifo(t, 0600); }, "not a regular file"},
        {"device",
         [](const char*, const char* t) {
             if (::geteuid() == 0) return ::mknod(t, S_IFCHR | 0600, makedev(1, 3));
             WriteFile(t, "");
             return 0;
         },
         "not a regular file", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove_all(dest);
        fs::create_directory(dest);
        WriteFile(outside, "alheio");
        ASSERT_EQ(0, c.plant(outside.c_str(), target.c_str()));
        const struct stat before = [&] {
            struct stat st {};
            ::lstat(target.c_str(), &st);
            return st;
        }();
        const std::vector<std::string> extract = {"extract", SamplePath("Vendas.KLV"), dest.string()};
        ChildResult r;
        if (c.device && !root) {
            std::vector<std::string> args = {"--user",   "--map-root-user",
                                             "--mount",  "sh",
                                             "-c",       "mount --bind /dev/null \"$1\" && shift && exec \"$@\"",
                                             "sh",       target.string(),
                                             QDX_PROGRAM};
            args.insert(args.end(), extract.begin(), extract.end());
            r = RunChild(FindProgram("unshare"), args, env);
        } else {
            r = Qdx(extract);
        }
        EXPECT_TRUE(FailsAbout(r, target.string(), c.reason));
        struct stat after {};
        ASSERT_EQ(0, ::lstat(target.c_str(), &after));
        EXPECT_EQ(before.st_ino, after.st_ino);
        EXPECT_EQ(before.st_mode, after.st_mode);
        EXPECT_EQ("alheio", ReadFile(outside));
        EXPECT_EQ(1u, static_cast<std::size_t>(std::distance(fs::directory_iterator(dest), fs::directory_iterator())));
    }
}

// A new file gets 0666 less the umask; a replaced one keeps its mode.
TEST_F(ArchiveTest, ExtractedFilesFollowTheUmaskAndKeepTheirMode)
{
    const fs::path dest = Dir() / "modos";
    const ChildResult fresh = RunChild(
        "/bin/sh",
        {"-c", "umask 077 && exec \"$@\"", "sh", QDX_PROGRAM, "extract", SamplePath("Vendas.KLV"), dest.string()}, env);
    ASSERT_TRUE(Succeeds(fresh));
    struct stat st {};
    ASSERT_EQ(0, ::stat((dest / "Vendas.qdx").c_str(), &st));
    EXPECT_EQ(0600u, st.st_mode & 07777);

    WriteFile(dest / "Vendas.qdx", "antigo");
    ASSERT_EQ(0, ::chmod((dest / "Vendas.qdx").c_str(), 0640));
    ASSERT_TRUE(Succeeds(Qdx({"extract", SamplePath("Vendas.KLV"), dest.string()})));
    ASSERT_EQ(0, ::stat((dest / "Vendas.qdx").c_str(), &st));
    EXPECT_EQ(0640u, st.st_mode & 07777);
    EXPECT_EQ(ReadFile(SamplePath("Vendas.qdx")), ReadFile(dest / "Vendas.qdx"));
}

// The password entry is for its owner's eyes only (it is deciphered with a published key),
// whatever the umask, and even where a file of that name was readable before.
TEST_F(ArchiveTest, ThePasswordEntryIsExtractedForItsOwnerOnly)
{
    const fs::path dest = Dir() / "senha";
    const auto modeOf = [&](const char* name) {
        struct stat st {};
        EXPECT_EQ(0, ::stat((dest / name).c_str(), &st)) << name;
        return st.st_mode & 07777;
    };
    for (const char* umask : {"000", "022", "0277"}) {
        SCOPED_TRACE(umask);
        fs::remove_all(dest);
        fs::create_directory(dest);
        const ChildResult r = RunChild("/bin/sh",
                                       {"-c", std::string("umask ") + umask + " && exec \"$@\"", "sh", QDX_PROGRAM,
                                        "extract", SamplePath("VendasSenha.KLV"), dest.string(), "--password-stdin"},
                                       env, "segredo\n");
        ASSERT_TRUE(Succeeds(r));
        EXPECT_EQ(0600u, modeOf("VendasSenha.KLV.passwd"));
    }
    EXPECT_EQ(0400u, modeOf("Vendas.qdx"));  // the others follow the umask
    ASSERT_EQ(0, ::chmod((dest / "VendasSenha.KLV.passwd").c_str(), 0644));
    ASSERT_TRUE(
        Succeeds(Qdx({"extract", SamplePath("VendasSenha.KLV"), dest.string(), "--password-stdin"}, "segredo\n")));
    EXPECT_EQ(0600u, modeOf("VendasSenha.KLV.passwd"));
}

// The partial files killed extractions left of the entries' targets are removed (the folder
// read once for all of them); those of a live writer, and of other files, stay.
TEST_F(ArchiveTest, ExtractRemovesTheLeftoversOfItsTargetsOnly)
{
    const fs::path dest = Dir() / "sobras";
    fs::create_directory(dest);
    for (const char* name : {".Vendas.qdx.part-dead01", ".Vendas.qdx.part-live01", ".outro.qdx.part-dead02"})
        WriteFile(dest / name, "partial");
    const int live = ::open((dest / ".Vendas.qdx.part-live01").c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_LE(0, live);
    ASSERT_EQ(0, ::flock(live, LOCK_EX));
    ASSERT_TRUE(Succeeds(Qdx({"extract", SamplePath("Vendas.KLV"), dest.string()})));
    ::close(live);
    EXPECT_EQ(".Vendas.qdx.part-live01 .outro.qdx.part-dead02 Vendas.qdx", TreeBelow(dest));
}

// An entry whose data does not match its checksum is refused, and the file it would replace
// stays as it was, with nothing beside it.
TEST_F(ArchiveTest, ADamagedEntryKeepsThePreviousFile)
{
    const std::string archive = (Dir() / "danificado.KLV").string();
    ASSERT_TRUE(Succeeds(Qdx({"pack", archive, report, "--stored", "--raw-registry"})));
    std::string bytes = ReadFile(archive);
    // The entry's FileCrc (little-endian in its record) changed, the archive's own CRC made right.
    const auto le = [](std::uint32_t v) {
        std::string b(4, '\0');
        for (int i = 0; i < 4; ++i) b[i] = static_cast<char>(v >> (8 * i));
        return b;
    };
    const std::size_t at = bytes.rfind(le(Crc32(ReadFile(report))), bytes.size() - 36);
    ASSERT_NE(std::string::npos, at);
    bytes[at] ^= 0x01;
    bytes.replace(bytes.size() - 36, 4, le(Crc32(bytes.substr(0, bytes.size() - 36))));
    WriteFile(archive, bytes);

    const fs::path dest = Dir() / "destino";
    fs::create_directory(dest);
    WriteFile(dest / "Relatório.qdx", "anterior");
    EXPECT_TRUE(FailsAbout(Qdx({"extract", archive, dest.string()}), archive, "File (0) is corrupt"));
    EXPECT_EQ("anterior", ReadFile(dest / "Relatório.qdx"));
    EXPECT_EQ(1, std::distance(fs::directory_iterator(dest), fs::directory_iterator()));
}

TEST_F(ArchiveTest, SampleArchivesList)
{
    const std::string document = ReadFile(SamplePath("Vendas.qdx"));
    const std::string entry =
        "0\tVendas.qdx\t" + std::to_string(document.size()) + "\tdeflated\t" + Hex8(Crc32(document)) + "\n";
    const ChildResult plain = Qdx({"list", SamplePath("Vendas.KLV")});
    ASSERT_TRUE(Succeeds(plain));
    EXPECT_EQ(entry, plain.out);

    // Listing shows no content and asks for no password.
    const ChildResult protectedOne = Qdx({"list", SamplePath("VendasSenha.KLV")});
    ASSERT_TRUE(Succeeds(protectedOne));
    const std::vector<std::string> lines = Lines(protectedOne.out);
    ASSERT_EQ(2u, lines.size()) << protectedOne.out;
    EXPECT_EQ(entry, lines[0] + "\n");
    EXPECT_EQ(0u, lines[1].rfind("1\tVendasSenha.KLV.passwd\t", 0)) << lines[1];
}

struct PasswordCase {
    std::string what;
    std::string input;
    bool opens;
    std::string message;  // when it does not open
};

const std::vector<PasswordCase> kPasswordCases = {
    {"right password", "segredo\n", true, ""},
    {"right password, CR LF", "segredo\r\n", true, ""},
    {"right password without line end", "segredo", true, ""},
    {"only the first line counts", "segredo\nerrado\n", true, ""},
    {"wrong password", "errado\n", false, "Senha incorreta"},
    {"right password in the second line", "\nsegredo\n", false, "Senha incorreta"},
    {"password with a blank after it", "segredo \n", false, "Senha incorreta"},
    {"letter case matters", "Segredo\n", false, "Senha incorreta"},
    {"empty standard input", "", false, "No password on standard input"},
};

TEST_F(ArchiveTest, ProtectedSampleOpensOnlyWithItsPassword)
{
    const ChildResult open = Qdx({"info", SamplePath("Vendas.KLV")});
    ASSERT_TRUE(Succeeds(open));
    for (const PasswordCase& c : kPasswordCases) {
        SCOPED_TRACE(c.what);
        const ChildResult r = Qdx({"info", SamplePath("VendasSenha.KLV"), "--password-stdin"}, c.input);
        if (c.opens) {
            EXPECT_TRUE(Succeeds(r));
            EXPECT_EQ(open.out, r.out);
        } else {
            EXPECT_TRUE(FailsAbout(r, SamplePath("VendasSenha.KLV"), c.message));
        }
    }
}

// A protected archive renamed after it was packed still asks for its password.
TEST_F(ArchiveTest, RenamedProtectedArchiveStillAsks)
{
    const fs::path renamed = Dir() / "Renomeado.KLV";
    fs::copy_file(SamplePath("VendasSenha.KLV"), renamed);
    EXPECT_TRUE(FailsAbout(Qdx({"info", renamed.string(), "--password-stdin"}, "errado\n"), renamed.string(),
                           "Senha incorreta"));
    EXPECT_TRUE(FailsAbout(Qdx({"info", renamed.string(), "--password-stdin"}, ""), renamed.string(),
                           "No password on standard input"));
    EXPECT_TRUE(Succeeds(Qdx({"info", renamed.string(), "--password-stdin"}, "segredo\n")));
}

// Without --password-stdin the password is asked for on the terminal; a run without one
// (qdx runs in a session of its own here) fails instead of waiting.
TEST_F(ArchiveTest, ProtectedArchiveWithoutTerminal)
{
    EXPECT_TRUE(FailsAbout(Qdx({"info", SamplePath("VendasSenha.KLV")}, "segredo\n"), SamplePath("VendasSenha.KLV"),
                           "No terminal to ask for the password on; use --password-stdin"));
}

// Every command that shows content asks; the wrong password extracts nothing.
TEST_F(ArchiveTest, PackedPasswordsGuardEveryCommand)
{
    const std::string archive = (Dir() / "Protegido.KLV").string();
    ASSERT_TRUE(Succeeds(Qdx({"pack", archive, report, "--password", "primeira", "-segunda"})));

    const ChildResult list = Qdx({"list", archive});
    ASSERT_TRUE(Succeeds(list));
    const std::vector<std::string> lines = Lines(list.out);
    ASSERT_EQ(2u, lines.size()) << list.out;
    EXPECT_EQ(0u, lines[1].rfind("1\tProtegido.KLV.passwd\t", 0)) << lines[1];

    const fs::path out = Dir() / "saida";
    fs::create_directory(out);
    const std::string pdf = (Dir() / "protegido.pdf").string();
    const std::vector<std::vector<std::string>> commands = {
        {"info", archive, "--password-stdin"},
        {"dump", archive, "--password-stdin"},
        {"extract", archive, out.string(), "--password-stdin"},
        {"export", archive, "--format", "pdf", "-o", pdf, "--password-stdin"},
    };
    for (const auto& command : commands) {
        SCOPED_TRACE(command[0]);
        EXPECT_TRUE(FailsAbout(Qdx(command, "segunda\n"), archive, "Senha incorreta"));
        EXPECT_TRUE(FailsAbout(Qdx(command, ""), archive, "No password on standard input"));
    }
    EXPECT_TRUE(fs::is_empty(out));
    EXPECT_FALSE(fs::exists(pdf));

    for (const std::string password : {"primeira\n", "-segunda\n"}) {
        SCOPED_TRACE(password);
        const ChildResult info = Qdx({"info", archive, "--password-stdin"}, password);
        ASSERT_TRUE(Succeeds(info));
        EXPECT_EQ("title: Relatório anexo\npages: 1\nstyles: 1\nitems: 2\n", info.out);
        const ChildResult dump = Qdx({"dump", archive, "--password-stdin"}, password);
        ASSERT_TRUE(Succeeds(dump));
        EXPECT_EQ("page 1\n10\t20\t0\t0\t0\tOlá\n30\t40\t2\t0\t0\tTchau\n", dump.out);
    }
    ASSERT_TRUE(Succeeds(Qdx({"extract", archive, out.string(), "--password-stdin"}, "primeira\n")));
    EXPECT_EQ(ReadFile(report), ReadFile(out / "Relatório.qdx"));
}

// The viewer's password rule: a typed character that code page 1252 lacks is not read as "?",
// so it opens no archive whose password holds "?" in its place.
TEST_F(ArchiveTest, ACharacterOutsideTheCodePageMatchesNoPassword)
{
    const std::string archive = (Dir() / "Interrogado.KLV").string();
    ASSERT_TRUE(Succeeds(Qdx({"pack", archive, report, "--password", "seg?"})));
    const fs::path out = Dir() / "saida";
    fs::create_directory(out);
    const std::vector<std::vector<std::string>> commands = {
        {"info", archive, "--password-stdin"},
        {"extract", archive, out.string(), "--password-stdin"},
    };
    for (const auto& command : commands) {
        SCOPED_TRACE(command[0]);
        EXPECT_TRUE(FailsAbout(Qdx(command, "seg\xE2\x9C\x93\n"), archive, "Senha incorreta"));
    }
    EXPECT_TRUE(fs::is_empty(out));
    EXPECT_TRUE(Succeeds(Qdx({"info", archive, "--password-stdin"}, "seg?\n")));
}

}  // namespace
}  // namespace qdx::testing
