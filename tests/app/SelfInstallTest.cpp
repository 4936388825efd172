// Self-install on a freedesktop desktop, in a private home folder: the program's copy, the
// desktop entry, the MIME package, the icons, the default application and the message.
#include "app/DesktopFiles.h"
#include "app/UserInstallation.h"
#include "app/uMain.h"
#include "tests/app/AppTestSupport.h"

#include <QImage>
#include <QProcess>
#include <QStandardPaths>

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <filesystem>
#include <map>

namespace qdx::testing {
namespace {

namespace fs = std::filesystem;

// InstallMessages compares against this text exactly, so a change in the program's wording makes
// its count 0 and fails the tests that expect 1.
const std::string kInstalled = "Visualizador de Relatório QDX instalado em seu computador com sucesso.";

// Shared ground of the installation tests: the constructor puts a readable program file and two
// known commands into the harness, a test then changes files or settings in h, and Install runs
// the real installation against them. Google Test builds a new fixture for each test, so what one
// test changes in h does not reach the next.
class SelfInstall : public ::testing::Test {
protected:
    SelfInstall()
    {
        // The folder has to be there before the program file can be written into it.
        fs::create_directories(fs::path(h.system.programFile).parent_path());
        // The literal is split after \x7F because a hex escape takes in every hex digit that
        // follows: joined up, the E of ELF would become part of the escape.
        WriteBytes(h.system.programFile,
                   "\x7F"
                   "ELF new build");
        // The commands the installation will find. A test that clears this list sends it down the
        // path without external tools.
        h.commands.installed = {"update-mime-database", "xdg-mime"};
    }

    // Makes a new form on each call, so a second installation in one test starts without the first
    // form's state. What h gathers is kept between calls: files, messages and recorded commands
    // add up unless the test clears them.
    void Install()
    {
        auto form = h.MakeForm({});
        form->InstallViewer();
    }

    // binDir ends in a slash, so the file name is simply appended.
    std::string Exe() const { return h.install.binDir + "qdxrel"; }
    // Reads the entry from disk on each call and hands out a string of its own, which CopyRule
    // edits and writes back.
    std::string Desktop() const { return ReadBytes(DesktopFilePath(h.install.dataHome)); }

    // Counts the success messages and, on the way, checks the kind of each message shown and the
    // caption and icon of each match. These checks don't stop the count. Messages with another
    // text are passed over, so a test that allows no others must also look at the size of
    // h.dialogs.shown.
    int InstallMessages() const
    {
        int n = 0;
        for (const auto& m : h.dialogs.shown) {
            EXPECT_EQ(m.kind, "MessageBox");
            if (m.text == kInstalled) {
                EXPECT_EQ(m.caption, "Aviso");
                EXPECT_EQ(m.icon, MessageIcon::Information);
                ++n;
            }
        }
        return n;
    }

    // Holds the private folders, the recorded dialogs and the recorded commands. Settings that
    // steer an installation must be changed here before Install is called.
    ViewerHarness h;
};

TEST_F(SelfInstall, FreshInstallWritesEverythingAndTellsOnce)
{
    Install();

    EXPECT_EQ(InstallMessages(), 1);
    // InstallMessages skips other texts; the size shows that nothing else was told.
    ASSERT_EQ(h.dialogs.shown.size(), 1u);

    EXPECT_EQ(ReadBytes(Exe()),
              "\x7F"
              "ELF new build");
    struct stat st {};
    ASSERT_EQ(::stat(Exe().c_str(), &st), 0);
    // st_mode also carries the file type, so the mask keeps just the permission bits. The match is
    // exact: a copy left at 0644, which could not be started, fails.
    EXPECT_EQ(st.st_mode & 0777, 0755u);

    const std::string desktop = Desktop();
    EXPECT_NE(desktop.find("[Desktop Entry]\n"), std::string::npos);
    // The line breaks on both sides pin the whole line: the key starts it and nothing follows %f.
    // The path is expected bare, which holds as long as the harness folder has no character that
    // DesktopExecArgument would quote.
    EXPECT_NE(desktop.find("\nExec=" + Exe() + " %f\n"), std::string::npos) << desktop;
    EXPECT_NE(desktop.find("\nMimeType=application/x-qdxrel-klv;application/x-qdxrel-qdx;\n"), std::string::npos);
    EXPECT_NE(desktop.find("\nIcon=qdxrel\n"), std::string::npos);

    const std::string package = ReadBytes(MimePackagePath(h.install.dataHome));
    EXPECT_TRUE(MimePackageDefinesType(package, kArchiveMimeType));
    EXPECT_TRUE(MimePackageDefinesType(package, kDocumentMimeType));
    EXPECT_NE(package.find("<glob pattern=\"*.klv\" case-sensitive=\"false\"/>"), std::string::npos);
    EXPECT_NE(package.find("<glob pattern=\"*.qdx\" case-sensitive=\"false\"/>"), std::string::npos);
    EXPECT_NE(package.find("<comment>Relatório Padrão QDX</comment>"), std::string::npos);

    // Three pictures are expected at each size: the program's own and one for each file type. Only
    // the first pair spells out its type; the other two are converted to it.
    for (int size : IconSizes()) {
        for (const auto& [context, name] : {std::pair<std::string, std::string>{"apps", "qdxrel"},
                                            {"mimetypes", "application-x-qdxrel-klv"},
                                            {"mimetypes", "application-x-qdxrel-qdx"}}) {
            QImage icon(QString::fromStdString(IconPath(h.install.dataHome, size, context, name)));
            // A missing or unreadable file gives a null image, which has no pixel to look at, so
            // the test stops here in that case.
            ASSERT_FALSE(icon.isNull()) << context << "/" << name << " " << size;
            EXPECT_EQ(icon.size(), QSize(size, size));
            // MAINICON is the program's picture (blue in the harness), MDOC the documents'.
            EXPECT_EQ(icon.pixelColor(size / 2, size / 2), context == "apps" ? QColor(Qt::blue) : QColor(Qt::white));
        }
    }

    const std::string mime = h.install.dataHome + "mime";
    // The comparison covers order and number as well as content. The document type is set twice,
    // so leaving out the repeated call as superfluous would fail here.
    const std::vector<std::vector<std::string>> expected{
        {"/usr/bin/update-mime-database", mime},
        {"/usr/bin/xdg-mime", "default", "qdxrel.desktop", "application/x-qdxrel-klv"},
        {"/usr/bin/xdg-mime", "default", "qdxrel.desktop", "application/x-qdxrel-qdx"},
        {"/usr/bin/xdg-mime", "default", "qdxrel.desktop", "application/x-qdxrel-qdx"},
    };
    EXPECT_EQ(h.commands.runs, expected);
}

TEST_F(SelfInstall, WithoutXdgMimeTheDefaultApplicationListIsEdited)
{
    // This takes away update-mime-database too, which is why no command at all may be recorded
    // below.
    h.commands.installed.clear();
    const std::string list = h.install.configHome + "mimeapps.list";
    fs::create_directories(h.install.configHome);
    // The list holds one type of ours with an old application and lacks the other. The first must
    // be changed where it stands, the second added at the end of the group, and the lines of other
    // types and groups kept as they are.
    WriteBytes(list,
               "[Added Associations]\ntext/plain=gedit.desktop;\n\n[Default Applications]\n"
               "application/x-qdxrel-klv=old.desktop;\nimage/png=eog.desktop;\n");
    Install();

    EXPECT_EQ(ReadBytes(list),
              "[Added Associations]\ntext/plain=gedit.desktop;\n\n[Default Applications]\n"
              "application/x-qdxrel-klv=qdxrel.desktop;\nimage/png=eog.desktop;\n"
              "application/x-qdxrel-qdx=qdxrel.desktop;\n");
    EXPECT_TRUE(h.commands.runs.empty());
    EXPECT_EQ(InstallMessages(), 1);
}

// A list kept elsewhere (a dotfiles folder) and linked in stays linked: the file it names is
// edited.
TEST_F(SelfInstall, ASymlinkedDefaultApplicationListStaysALink)
{
    h.commands.installed.clear();
    const std::string list = h.install.configHome + "mimeapps.list";
    const std::string kept = h.install.configHome + "dotfiles/mimeapps.list";
    fs::create_directories(h.install.configHome + "dotfiles");
    WriteBytes(kept, "[Default Applications]\nimage/png=eog.desktop;\n");
    // A relative link target is resolved from the folder that holds the link, here configHome, and
    // not from the working folder.
    fs::create_symlink("dotfiles/mimeapps.list", list);
    Install();

    // Writing a new file and renaming it over the list's path would put a plain file in the link's
    // place. This check catches that, and the next one shows that the edit reached the linked
    // file.
    EXPECT_TRUE(fs::is_symlink(list));
    EXPECT_EQ(ReadBytes(kept),
              "[Default Applications]\nimage/png=eog.desktop;\n"
              "application/x-qdxrel-klv=qdxrel.desktop;\napplication/x-qdxrel-qdx=qdxrel.desktop;\n");
}

// Leaves an older entry, MIME package and icons in place and expects them to be replaced, not
// merged: the old action group, the old path and the old pattern must all be gone afterwards.
TEST_F(SelfInstall, RewriteReplacesWhatAnEarlierInstallationLeft)
{
    const std::string desktopFile = DesktopFilePath(h.install.dataHome);
    fs::create_directories(fs::path(desktopFile).parent_path());
    WriteBytes(desktopFile,
               "[Desktop Entry]\nType=Application\nName=Old\nExec=/old/qdxrel %f\n"
               "Actions=print;\nMimeType=application/x-qdxrel-klv;\n\n"
               "[Desktop Action print]\nName=Imprimir\nExec=/old/qdxrel --print %f\n");
    const std::string packageFile = MimePackagePath(h.install.dataHome);
    fs::create_directories(fs::path(packageFile).parent_path());
    WriteBytes(packageFile,
               "<mime-info><mime-type type=\"application/x-qdxrel-klv\"><glob pattern=\"*.zzz\"/>"
               "</mime-type></mime-info>");
    const std::string icons = h.install.dataHome + "icons/hicolor/";
    // Pictures under our names that the new installation does not write over. The 512x512 folder
    // must stay outside IconSizes(): for a size in that list the installation would write the
    // picture again and the check for its absence would fail.
    const std::vector<std::string> stale{icons + "512x512/apps/qdxrel.png",
                                         icons + "scalable/mimetypes/application-x-qdxrel-klv.svg"};
    // Lies in the same folder as a stale picture, so removal has to go by file name and not empty
    // the folder.
    const std::string unrelated = icons + "512x512/apps/other.png";
    for (const std::string& f : {stale[0], stale[1], unrelated}) {
        fs::create_directories(fs::path(f).parent_path());
        WriteBytes(f, "old picture");
    }
    Install();

    for (const std::string& f : stale) EXPECT_FALSE(fs::exists(f)) << f;
    EXPECT_TRUE(fs::exists(unrelated));
    const std::string desktop = Desktop();
    EXPECT_EQ(desktop.find("Desktop Action"), std::string::npos);
    EXPECT_EQ(desktop.find("Actions="), std::string::npos);
    EXPECT_EQ(desktop.find("/old/"), std::string::npos);
    EXPECT_EQ(ReadBytes(packageFile).find("*.zzz"), std::string::npos);
    EXPECT_EQ(InstallMessages(), 1);
}

// One case of the copy rule: the first three flags set the scene for a second installation, the
// last is the expected outcome.
struct CopyRow {
    const char* name;
    // Whether the desktop entry still lists the type when the second installation starts; the same
    // goes for the next field.
    bool klvRegistered;
    bool qdxRegistered;
    // Whether the running program lies in binDir, though under another file name than the
    // installed one.
    bool runsFromBinDir;
    bool copied;
};

// Google Test finds this through the argument's namespace, so it must stay in the same one as
// CopyRow. Without it a failing row is printed as raw bytes.
void PrintTo(const CopyRow& row, std::ostream* os) { *os << row.name; }

// Adds just the parameter interface: SelfInstall already derives from ::testing::Test, and
// TestWithParam would bring in that base a second time.
class CopyRule : public SelfInstall, public ::testing::WithParamInterface<CopyRow> {};

TEST_P(CopyRule, CopiesUnlessRunningFromThereWithBothTypesRegistered)
{
    const CopyRow& row = GetParam();
    // An earlier installation, then only the registrations the row asks for.
    Install();
    // The entry left by the first installation is edited and not built by hand, so the second one
    // reads a file in the form the program itself writes.
    const std::string desktopFile = DesktopFilePath(h.install.dataHome);
    std::string desktop = Desktop();
    // Takes one type with its semicolon out of the entry: dropping the archive type leaves
    // MimeType=application/x-qdxrel-qdx;. The type must be listed, since erase throws when find
    // returns npos.
    auto drop = [&](const std::string& type) {
        const std::string listed = type + ";";
        desktop.erase(desktop.find(listed), listed.size());
    };
    if (!row.klvRegistered) drop(std::string(kArchiveMimeType));
    if (!row.qdxRegistered) drop(std::string(kDocumentMimeType));
    WriteBytes(desktopFile, desktop);
    // The installed and the running program get different contents, so that reading the installed
    // file afterwards tells whether it was copied over.
    WriteBytes(Exe(), "installed copy");
    if (row.runsFromBinDir) {
        // A name other than qdxrel keeps source and target two separate files, so a copy is
        // possible and the folder alone makes the difference.
        h.system.programFile = h.install.binDir + "qdxrel-dev";
        WriteBytes(h.system.programFile, "running build");
    } else {
        WriteBytes(h.system.programFile, "running build");
    }
    // The first installation has already shown its message; without this the count below would be
    // 2.
    h.dialogs.shown.clear();

    Install();
    // For BothRegisteredFromBinDir the file must still read "installed copy"; with neither type
    // registered it must read "running build", although the program runs from the same folder.
    EXPECT_EQ(ReadBytes(Exe()), row.copied ? "running build" : "installed copy");
    EXPECT_EQ(InstallMessages(), 1);
}

// The lambda names each test after its row. Google Test takes only letters, digits and underscores
// in such names and wants them unique.
INSTANTIATE_TEST_SUITE_P(Rows, CopyRule,
                         ::testing::Values(CopyRow{"BothRegisteredFromBinDir", true, true, true, false},
                                           CopyRow{"BothRegisteredFromElsewhere", true, true, false, true},
                                           CopyRow{"NoneRegisteredFromBinDir", false, false, true, true},
                                           CopyRow{"OnlyDocumentTypeFromBinDir", false, true, true, true},
                                           // The archive type's registration also registers the document type.
                                           CopyRow{"OnlyArchiveTypeFromBinDir", true, false, true, false}),
                         [](const auto& info) { return std::string(info.param.name); });

// No desktop entry exists yet, so neither type is registered and the rule in CopyRule would call
// for a copy. Here source and target are the same file, and opening it for writing could empty it
// before it is read.
TEST_F(SelfInstall, TheRunningProgramIsNeverCopiedOntoItself)
{
    fs::create_directories(h.install.binDir);
    h.system.programFile = Exe();
    WriteBytes(Exe(), "the running copy");
    Install();
    EXPECT_EQ(ReadBytes(Exe()), "the running copy");
    // Leaving out the copy must not end the installation: the desktop entry is still written.
    EXPECT_TRUE(fs::exists(DesktopFilePath(h.install.dataHome)));
}

TEST_F(SelfInstall, QdxGoesBesideTheViewerWithTheThumbnailerEntry)
{
    // The tool is looked for beside the running program, so it is placed in that folder.
    WriteBytes((fs::path(h.system.programFile).parent_path() / "qdx").string(),
               "\x7F"
               "ELF qdx build");
    Install();

    const std::string tool = h.install.binDir + "qdx";
    EXPECT_EQ(ReadBytes(tool),
              "\x7F"
              "ELF qdx build");
    struct stat st {};
    ASSERT_EQ(::stat(tool.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0755u);
    const std::string entry = ReadBytes(ThumbnailerPath(h.install.dataHome));
    // rfind from position 0 can match at the very start only, so this tests how the text begins.
    EXPECT_EQ(entry.rfind("[Thumbnailer Entry]\n", 0), 0u) << entry;
    EXPECT_NE(entry.find("\nTryExec=qdx\n"), std::string::npos);
    // The desktop fills in the input file for %i, the picture to write for %o and the size for %s.
    EXPECT_NE(entry.find("\nExec=qdx thumbnail %i %o %s\n"), std::string::npos);
    EXPECT_NE(entry.find("\nMimeType=application/x-qdxrel-klv;application/x-qdxrel-qdx;\n"), std::string::npos);
    EXPECT_EQ(InstallMessages(), 1);
}

TEST_F(SelfInstall, WithoutAQdxToCopyNoThumbnailerEntryIsLeft)
{
    // An entry an earlier installation left, whose qdx is gone.
    ASSERT_TRUE(ReplaceFile(ThumbnailerPath(h.install.dataHome), "[Thumbnailer Entry]\nExec=qdx thumbnail %i %o %s\n"));
    Install();
    // Without the tool the entry would name a program that is not there, so the old entry must go,
    // while the rest of the installation is carried out as usual.
    EXPECT_FALSE(fs::exists(ThumbnailerPath(h.install.dataHome)));
    EXPECT_FALSE(fs::exists(h.install.binDir + "qdx"));
    EXPECT_TRUE(fs::exists(DesktopFilePath(h.install.dataHome)));
    EXPECT_EQ(InstallMessages(), 1);
}

TEST_F(SelfInstall, MessageAppearsOnceWhenThereIsNoHome)
{
    // Empty paths, as FromEnvironment gives them when neither HOME nor the XDG variables are set.
    // Both commands are still known, so the empty list of runs below shows that they were left
    // alone.
    h.install = InstallPaths{};
    Install();
    EXPECT_EQ(InstallMessages(), 1);
    EXPECT_EQ(h.dialogs.shown.size(), 1u);
    EXPECT_TRUE(h.commands.runs.empty());
}

// Goes through two causes of failure, a folder that cannot be made and a program that cannot be
// read, the second with and without an older copy in place. In each row a single error message is
// expected, no command is run and no MIME package is written.
TEST_F(SelfInstall, AFailedCopyIsReportedAndNothingNamesAMissingProgram)
{
    const std::string failed = "Não foi possível instalar o visualizador em ";
    struct Row {
        const char* name;
        bool homeIsAFile;  // no folder can be made under it
        bool olderCopy;    // an earlier install left its program and its desktop entry
    };
    const Row rows[] = {
        {"HomeIsAFile", true, false},
        {"ProgramUnreadable", false, false},
        {"ProgramUnreadableOverAnOlderCopy", false, true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // Each row has a harness of its own, so files and messages of one row cannot satisfy the
        // checks of the next. The fixture's h plays no part here.
        ViewerHarness t;
        t.commands.installed = {"update-mime-database", "xdg-mime"};
        const std::string exe = t.install.ProgramFile();
        const std::string desktop = DesktopFilePath(t.install.dataHome);
        // The message names the folder without its closing slash: ".../.local/bin/" becomes
        // ".../.local/bin". The text ends at the colon because the system's own words follow there
        // and are not compared.
        std::string reason = "cannot create " + t.install.binDir.substr(0, t.install.binDir.size() - 1) + ": ";
        if (row.homeIsAFile) {
            // A plain file takes the place of the home folder, so making binDir below it fails
            // although the program itself can be read.
            WriteBytes(t.dir.File("home"), "not a folder");
            fs::create_directories(fs::path(t.system.programFile).parent_path());
            WriteBytes(t.system.programFile,
                       "\x7F"
                       "ELF new build");
        } else {
            // In these rows the program file is never written, and reading it fails for that
            // reason.
            reason = "cannot read " + t.system.programFile + ": No such file or directory";
            fs::create_directories(fs::path(desktop).parent_path());
            // The path stands in quotes, so finding out which program the entry starts has to cope
            // with the quoted form too.
            WriteBytes(desktop, "[Desktop Entry]\nExec=\"" + exe + "\" %f\n");
            if (row.olderCopy) {
                fs::create_directories(t.install.binDir);
                WriteBytes(exe, "older build");
            }
        }
        t.MakeForm({})->InstallViewer();

        ASSERT_EQ(t.dialogs.shown.size(), 1u);
        const auto& m = t.dialogs.shown[0];
        EXPECT_EQ(m.caption, "Erro");
        EXPECT_EQ(m.icon, MessageIcon::Error);
        // Compares the beginning only, so further words after the reason are accepted.
        EXPECT_EQ(m.text.rfind(failed + exe + ": " + reason, 0), 0u) << m.text;
        EXPECT_TRUE(t.commands.runs.empty());
        EXPECT_FALSE(fs::exists(MimePackagePath(t.install.dataHome)));
        // A desktop entry is left only while the program it starts is there.
        EXPECT_EQ(fs::exists(desktop), row.olderCopy);
        // The failed attempt must neither leave a partial program nor take away the older one.
        EXPECT_EQ(fs::exists(exe), row.olderCopy);
        if (row.olderCopy) {
            EXPECT_EQ(ReadBytes(exe), "older build");
        }
    }
}

// Every file below folder with its content.
std::map<std::string, std::string> Tree(const std::string& folder)
{
    // The map sorts by path, so two trees compare equal whatever order the folders are read in.
    std::map<std::string, std::string> files;
    // The folder must exist, or the iterator throws. Folders themselves are not recorded, so empty
    // ones left behind by an uninstall do not count as a difference.
    for (const auto& e : fs::recursive_directory_iterator(folder))
        if (e.is_regular_file()) files[e.path().string()] = ReadBytes(e.path().string());
    return files;
}

// What the user had before stays byte for byte; what the installation wrote goes, and the
// databases are refreshed over what is left.
TEST_F(SelfInstall, UninstallTakesBackExactlyWhatTheInstallWrote)
{
    // With xdg-mime absent the installation edits mimeapps.list itself, which gives the uninstall
    // lines to take back out of a list of the user's.
    h.commands.installed = {"update-mime-database", "update-desktop-database"};
    WriteBytes((fs::path(h.system.programFile).parent_path() / "qdx").string(),
               "\x7F"
               "ELF qdx build");
    const std::string home = h.dir.File("home");
    const auto own = [&](const std::string& file, const std::string& content) {
        fs::create_directories(fs::path(home + "/" + file).parent_path());
        WriteBytes(home + "/" + file, content);
    };
    own(".local/bin/outro", "another program");
    own(".local/share/applications/outro.desktop", "[Desktop Entry]\nName=Outro\n");
    own(".local/share/mime/packages/outro.xml", "<mime-info/>");
    own(".local/share/icons/hicolor/48x48/apps/outro.png", "png");
    own(".local/share/icons/hicolor/48x48/mimetypes/application-x-outro.png", "png");
    own(".config/mimeapps.list", "[Default Applications]\nimage/png=eog.desktop;\n");
    // Taken after the user's files are in place and before the installation, as this is the state
    // the uninstall must bring back.
    const auto before = Tree(home);

    Install();
    ASSERT_TRUE(fs::exists(h.install.binDir + "qdx"));
    ASSERT_TRUE(fs::exists(ThumbnailerPath(h.install.dataHome)));
    // Shows that the installation did write below this folder; otherwise the comparison after the
    // uninstall would prove nothing.
    ASSERT_NE(Tree(home), before);
    h.commands.runs.clear();

    const Uninstalled done = UninstallForUser(h.install, &h.commands);
    EXPECT_TRUE(done.failed.empty());
    // Two programs, then the desktop entry, the MIME package and the thumbnailer entry, then three
    // pictures for each size, and last the default application list. With four sizes that would be
    // 2 + 3 + 12 + 1 = 18. The list counts although it is edited and not deleted.
    EXPECT_EQ(done.removed.size(), 2 + 3 + 3 * IconSizes().size() + 1);
    EXPECT_EQ(Tree(home), before);
    const std::vector<std::vector<std::string>> refreshed{
        {"/usr/bin/update-mime-database", h.install.dataHome + "mime"},
        {"/usr/bin/update-desktop-database", h.install.dataHome + "applications"},
    };
    EXPECT_EQ(h.commands.runs, refreshed);

    // Once taken back, nothing is left to do.
    h.commands.runs.clear();
    // A second uninstall finds nothing of ours, so it must report no removal and leave the
    // databases alone.
    EXPECT_TRUE(UninstallForUser(h.install, &h.commands).removed.empty());
    EXPECT_TRUE(h.commands.runs.empty());
}

// The list the installation made goes whole; a list of the user's keeps every line but ours, and
// an application the user chose since stays the default.
TEST(DefaultApplications, RemovesOnlyOurLines)
{
    const std::vector<std::string> types{"application/x-qdxrel-klv", "application/x-qdxrel-qdx"};
    struct Row {
        std::string before, after;
    };
    // An empty result stands for a list in which nothing but our lines stood. The first row also
    // has a line without its closing semicolon, which must be recognised all the same. In the
    // third row one application is cut out of a.desktop;qdxrel.desktop;b.desktop; and its
    // neighbours keep their order.
    const Row rows[] = {
        {"[Default Applications]\napplication/x-qdxrel-klv=qdxrel.desktop;\napplication/x-qdxrel-qdx=qdxrel.desktop\n",
         ""},
        {"[Default Applications]\napplication/x-qdxrel-klv=outro.desktop;\napplication/x-qdxrel-qdx=qdxrel.desktop;\n",
         "[Default Applications]\napplication/x-qdxrel-klv=outro.desktop;\n"},
        {"[Added Associations]\napplication/x-qdxrel-klv=a.desktop;qdxrel.desktop;b.desktop;\n\n"
         "[Default Applications]\nimage/png=eog.desktop;\napplication/x-qdxrel-qdx=qdxrel.desktop;\n",
         "[Added Associations]\napplication/x-qdxrel-klv=a.desktop;b.desktop;\n\n"
         "[Default Applications]\nimage/png=eog.desktop;\n"},
        // Another group, and another type, are not ours to change.
        {"[Removed Associations]\napplication/x-qdxrel-klv=qdxrel.desktop;\n[Default Applications]\n"
         "text/plain=qdxrel.desktop;\n",
         "[Removed Associations]\napplication/x-qdxrel-klv=qdxrel.desktop;\n[Default Applications]\n"
         "text/plain=qdxrel.desktop;\n"},
    };
    for (const Row& row : rows)
        EXPECT_EQ(RemoveDefaultApplications(row.before, "qdxrel.desktop", types), row.after) << row.before;
}

TEST(InstallPathsTest, FollowHomeAndTheXdgVariables)
{
    struct Row {
        // nullopt stands for a variable that is not set, an empty string for one that is set to
        // nothing.
        std::optional<std::string> home, dataHome, configHome;
        std::string bin, data, config;
    };
    // A data or configuration folder gets a closing slash if it lacks one. A relative or empty
    // value is ignored in favour of the folder below HOME. Without HOME a path stays empty unless
    // its own variable gives it, as /srv/data does in the last row.
    const Row rows[] = {
        {"/home/ana", std::nullopt, std::nullopt, "/home/ana/.local/bin/", "/home/ana/.local/share/",
         "/home/ana/.config/"},
        {"/home/ana/", "/srv/data", "/srv/conf/", "/home/ana/.local/bin/", "/srv/data/", "/srv/conf/"},
        {"/home/ana", "relative/data", "", "/home/ana/.local/bin/", "/home/ana/.local/share/", "/home/ana/.config/"},
        {std::nullopt, std::nullopt, std::nullopt, "", "", ""},
        {std::nullopt, "/srv/data", std::nullopt, "", "/srv/data/", ""},
    };
    for (const Row& row : rows) {
        // Named objects, so that the settings last until the end of the pass; temporaries would be
        // gone before FromEnvironment reads the variables.
        ScopedEnv home("HOME", row.home), data("XDG_DATA_HOME", row.dataHome),
            config("XDG_CONFIG_HOME", row.configHome);
        const InstallPaths p = InstallPaths::FromEnvironment();
        EXPECT_EQ(p.binDir, row.bin);
        EXPECT_EQ(p.dataHome, row.data);
        EXPECT_EQ(p.configHome, row.config);
        // Without a bin folder the result must be empty: a bare "qdxrel" would be a path in the
        // working folder.
        EXPECT_EQ(p.ProgramFile(), row.bin.empty() ? "" : row.bin + "qdxrel");
    }
}

TEST(DesktopExecArgumentTest, QuotesEveryPathIntoOneArgument)
{
    struct Row {
        // path is the name as it is on disk, value the text as it stands in the entry after Exec=.
        std::string path, value;
    };
    // Two layers of escaping apply in turn. Quoting puts a backslash before a quote, dollar,
    // backtick or backslash, then the rules for entry strings double every backslash: a single one
    // in the path becomes two and then four. A percent sign is doubled with or without quotes,
    // because %f would otherwise be replaced by the opened file.
    const Row rows[] = {
        // Bare where nothing needs quoting: simple readers of the key take the quotes literally.
        {"/usr/bin/qdxrel", "/usr/bin/qdxrel"},
        {"/home/ana-maria_2/.local/bin/qdx.rel+1", "/home/ana-maria_2/.local/bin/qdx.rel+1"},
        {"/opt/relat\xC3\xB3rios/qdxrel", "/opt/relat\xC3\xB3rios/qdxrel"},
        {"/100%f", "/100%%f"},
        {"/home/ana maria/.local/bin/qdxrel", "\"/home/ana maria/.local/bin/qdxrel\""},
        {"/a'b", "\"/a'b\""},
        {"/~u/a;b", "\"/~u/a;b\""},
        {"/a\"b", "\"/a\\\\\"b\""},
        {"/a$HOME`x`", "\"/a\\\\$HOME\\\\`x\\\\`\""},
        {"/a\\b", "\"/a\\\\\\\\b\""},
        {"/50%f x", "\"/50%%f x\""},
        {"/a\nb", "\"/a\\nb\""},
    };
    for (const Row& row : rows) EXPECT_EQ(DesktopExecArgument(row.path), row.value) << row.path;
}

TEST(DefaultApplications, SetsOurTypesAndKeepsEverythingElse)
{
    const std::vector<std::string> types{"application/x-qdxrel-klv", "application/x-qdxrel-qdx"};
    struct Row {
        std::string before, after;
    };
    // An empty list gets the group made for it, and a list without the group gets it at the end
    // after a blank line. In the third row the line with spaces around its equals sign is
    // recognised and rewritten in place, while the type not yet listed goes in before the next
    // group begins.
    const Row rows[] = {
        {"",
         "[Default Applications]\napplication/x-qdxrel-klv=qdxrel.desktop;\n"
         "application/x-qdxrel-qdx=qdxrel.desktop;\n"},
        {"[Added Associations]\na/b=x.desktop;\n",
         "[Added Associations]\na/b=x.desktop;\n\n[Default Applications]\n"
         "application/x-qdxrel-klv=qdxrel.desktop;\napplication/x-qdxrel-qdx=qdxrel.desktop;\n"},
        {"[Default Applications]\napplication/x-qdxrel-qdx = other.desktop\n[Removed Associations]\nc/d=y;\n",
         "[Default Applications]\napplication/x-qdxrel-qdx=qdxrel.desktop;\n"
         "application/x-qdxrel-klv=qdxrel.desktop;\n[Removed Associations]\nc/d=y;\n"},
        // Another group's line of the same type is not ours to change.
        {"[Added Associations]\napplication/x-qdxrel-klv=x.desktop;\n[Default Applications]\n",
         "[Added Associations]\napplication/x-qdxrel-klv=x.desktop;\n[Default Applications]\n"
         "application/x-qdxrel-klv=qdxrel.desktop;\napplication/x-qdxrel-qdx=qdxrel.desktop;\n"},
    };
    for (const Row& row : rows) EXPECT_EQ(SetDefaultApplications(row.before, "qdxrel.desktop", types), row.after);
}

TEST(DesktopFilesCheck, TheDesktopToolsAcceptWhatIsWritten)
{
    EnsureApplication();
    TestDir dir;
    const std::string data = dir.File("share/");
    // The space in the program's path makes the validator below judge a quoted Exec line as well.
    ASSERT_TRUE(WriteDesktopFiles(data, "/opt/QDX Rel/bin/qdxrel", CompiledInIcon));

    const QString validate = QStandardPaths::findExecutable("desktop-file-validate");
    const QString updateMime = QStandardPaths::findExecutable("update-mime-database");
    // The tools belong to the desktop and may be absent; the files have been written by then, so a
    // failure to write is reported even where the rest is skipped.
    if (validate.isEmpty() || updateMime.isEmpty()) GTEST_SKIP() << "desktop-file-utils or shared-mime-info missing";

    QProcess check;
    check.start(validate, {QString::fromStdString(DesktopFilePath(data))});
    // False if the tool did not start or took longer than 30 seconds; the exit code means nothing
    // until it has finished.
    ASSERT_TRUE(check.waitForFinished(30000));
    EXPECT_EQ(check.exitCode(), 0) << check.readAllStandardOutput().toStdString();

    QProcess update;
    update.start(updateMime, {QString::fromStdString(data + "mime")});
    ASSERT_TRUE(update.waitForFinished(60000));
    EXPECT_EQ(update.exitCode(), 0) << update.readAllStandardError().toStdString();
    const std::string globs = ReadBytes(data + "mime/globs2");
    // Lines in globs2 read weight:type:pattern. The search begins at the first colon, so it does
    // not depend on the weight.
    EXPECT_NE(globs.find(":application/x-qdxrel-klv:*.klv"), std::string::npos) << globs;
    EXPECT_NE(globs.find(":application/x-qdxrel-qdx:*.qdx"), std::string::npos) << globs;
    // The database tool writes one file for each type it has accepted.
    EXPECT_TRUE(fs::exists(data + "mime/application/x-qdxrel-klv.xml"));
}

// The harness draws plain coloured pictures, so a picture lacking in the program itself would go
// unnoticed in the tests above. This one asks CompiledInIcon directly.
TEST(DesktopFilesCheck, CompiledInPicturesExistAtEverySize)
{
    EnsureApplication();
    for (const char* name : {"MAINICON", "MDOC"})
        for (int size : IconSizes()) {
            const std::string png = IconPng(CompiledInIcon(name, size), size);
            ASSERT_FALSE(png.empty()) << name << " " << size;
            QImage image;
            // PNG data contains zero bytes, so the length is passed along with the pointer.
            ASSERT_TRUE(image.loadFromData(reinterpret_cast<const uchar*>(png.data()), static_cast<int>(png.size())));
            // The decoded picture must have the size asked for, since icons are filed in folders
            // named by size.
            EXPECT_EQ(image.size(), QSize(size, size));
        }
}

}  // namespace
}  // namespace qdx::testing
