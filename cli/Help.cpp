/*
 * Builds the command table and prints the tool's help from it. Lookup by name, the general usage
 * and the help of one command read the same rows, so a command added to the table appears in all
 * three. The rows hold English source texts, which are translated through Qdx::Tr at the moment
 * they are printed; ChooseLanguage therefore has to run first, or the help comes out in English.
 * The functions that print write to the stream their caller hands them.
 */
#include "cli/Help.h"

#include "cli/Language.h"

#ifndef QDX_VERSION
#error "QDX_VERSION is set by the build from the project's version"
#endif

namespace qdx::cli {

namespace {

// The macro yields the plain literal and only marks it for the catalogue. Translated looks a text
// up by exact comparison, so changing a single blank here without changing the catalogue makes
// this text fall back to English.
const char* const kCommonOptions = QT_TRANSLATE_NOOP("Qdx",
                                                     "  --quiet, -q          no progress on standard error\n"
                                                     "  --help, -h           this help\n");

// Kept apart from the details of the commands so that one wording serves both the general usage
// and each command whose readsPasswords is set.
const char* const kPasswordNote =
    QT_TRANSLATE_NOOP("Qdx",
                      "  --password-stdin     read the password of a protected archive as one line from standard\n"
                      "                       input (otherwise it is asked for on the terminal, not echoed)\n");

// Uses fputs rather than fprintf, so a percent sign in a help text or a translation is written as
// it stands and never taken as a format.
void Put(const std::string& text, std::FILE* out) { std::fputs(text.c_str(), out); }

}  // namespace

// The table is built on the first call and lives until the program ends, so references and
// pointers to its rows stay valid for callers to keep.
const std::vector<Command>& CommandTable()
{
    // The fields follow the order of Command: name, handler, synopsis, summary, details,
    // readsPasswords. A row that leaves out the last one, as list, thumbnail and pack do, gets
    // false from the member's default, and its help then omits the --password-stdin note. No text
    // is translated here, because the table is built once and would freeze the language of that
    // moment.
    static const std::vector<Command> table = {
        {"info", CmdInfo, QT_TRANSLATE_NOOP("Qdx", "FILE"),
         QT_TRANSLATE_NOOP("Qdx", "title, pages, styles and items of a report"),
         QT_TRANSLATE_NOOP(
             "Qdx",
             "Prints \"title: T\", \"pages: N\", \"styles: M\" and \"items: K\" of a report archive (.KLV) or\n"
             "document (.qdx).\n"),
         true},
        {"dump", CmdDump, QT_TRANSLATE_NOOP("Qdx", "FILE [--page N]"),
         QT_TRANSLATE_NOOP("Qdx", "the loaded items, one per line"),
         QT_TRANSLATE_NOOP(
             "Qdx",
             "Prints one line per loaded item, X<TAB>Y<TAB>ALIGN<TAB>STYLE<TAB>BAND<TAB>TEXT, the text as\n"
             "stored. Without --page, every page, each after a line \"page P\".\n"
             "  --page N             page N only\n"),
         true},
        {"list", CmdList, QT_TRANSLATE_NOOP("Qdx", "ARCHIVE"),
         QT_TRANSLATE_NOOP("Qdx", "the entries of a report archive"),
         QT_TRANSLATE_NOOP("Qdx",
                           "Prints one line per registry entry of a report archive:\n"
                           "INDEX<TAB>NAME<TAB>DATASIZE<TAB>stored|deflated<TAB>FILECRC. Asks for no password.\n")},
        {"extract", CmdExtract, QT_TRANSLATE_NOOP("Qdx", "ARCHIVE DESTDIR"),
         QT_TRANSLATE_NOOP("Qdx", "every entry of an archive into DESTDIR"),
         QT_TRANSLATE_NOOP("Qdx", "Writes every entry of a report archive into DESTDIR, checking each entry's CRC.\n"),
         true},
        {"export", CmdExport,
         QT_TRANSLATE_NOOP("Qdx",
                           "FILE --format rtf|epson|ibm|pdf|png|txt -o OUT [--pages A-B] [--printer NAME] [--dpi N]"),
         QT_TRANSLATE_NOOP("Qdx", "the report as RTF, dot-matrix printout, PDF, PNG pages or text"),
         QT_TRANSLATE_NOOP(
             "Qdx",
             "Writes what the viewer writes: rtf, the RTF of the pages; epson and ibm, the raw dot-matrix\n"
             "printout of page 1 (with --pages, of each page chosen, each ended by a form feed); pdf, the\n"
             "pages printed on the built-in PDF printer; png, one file per page, OUT with the page number\n"
             "added to its name (Vendas.png gives Vendas-1.png, ...); txt, the pages' text as UTF-8 in\n"
             "reading order, columns kept with blanks, room between lines kept as blank lines, a form feed\n"
             "between two pages.\n"
             "  --format F           rtf, epson, ibm, pdf, png or txt\n"
             "  -o OUT               the file to write; - writes a file to standard output\n"
             "  --pages A-B          pages A to B (or one page A) instead of all\n"
             "  --printer NAME       lay the pages out on printer NAME\n"
             "  --dpi N              resolution of the PNG pages (default 150)\n"),
         true},
        {"print", CmdPrint,
         QT_TRANSLATE_NOOP("Qdx",
                           "FILE [--printer NAME] [--pages A-B] [--copies N] [--origin paper|printable] [--format "
                           "epson|ibm]"),
         QT_TRANSLATE_NOOP("Qdx", "print a report through the spooler"),
         QT_TRANSLATE_NOOP("Qdx",
                           "Prints the report on a CUPS printer or on the built-in PDF printer (which says where it\n"
                           "wrote the file). A raw queue (no driver) takes only a dot-matrix printout. Positions are\n"
                           "measured from the corner of the printer's printable area, as reports made for pre-printed\n"
                           "forms expect, or, with --origin paper, from the paper's edge, as the preview and the PDF\n"
                           "show them. Items that fall outside the printable area, wholly or in part, are counted on\n"
                           "standard error.\n"
                           "  --printer NAME       the printer (default: the report's or the default printer)\n"
                           "  --pages A-B          pages A to B (or one page A) instead of all\n"
                           "  --copies N           N copies (default 1)\n"
                           "  --origin O           paper or printable (default): where positions are measured from\n"
                           "  --format F           epson or ibm: the dot-matrix printout, as export writes it (page 1\n"
                           "                       unless --pages chooses), sent to the CUPS queue unfiltered\n"),
         true},
        {"text", CmdText, QT_TRANSLATE_NOOP("Qdx", "FILE [--page N]"),
         QT_TRANSLATE_NOOP("Qdx", "the report's text in reading order"),
         QT_TRANSLATE_NOOP("Qdx",
                           "Prints the pages' text as UTF-8 in reading order, as export --format txt writes it: the\n"
                           "items on one baseline form a line, columns are kept with blanks, room between two lines\n"
                           "is kept as blank lines (at most four), a form feed stands between two pages.\n"
                           "  --page N             page N only\n"),
         true},
        {"thumbnail", CmdThumbnail, QT_TRANSLATE_NOOP("Qdx", "FILE OUT.png SIZE"),
         QT_TRANSLATE_NOOP("Qdx", "page 1 as a picture for file managers"),
         QT_TRANSLATE_NOOP("Qdx",
                           "Writes page 1 as a PNG picture whose longer side is SIZE pixels: the freedesktop\n"
                           "thumbnailer's command. A report protected by a password gets no thumbnail; no password\n"
                           "is ever asked for. OUT.png - writes the picture to standard output.\n")},
        {"pack", CmdPack, QT_TRANSLATE_NOOP("Qdx", "OUT.KLV FILE... [--stored] [--raw-registry] [--password P...]"),
         QT_TRANSLATE_NOOP("Qdx", "write a report archive of the files"),
         QT_TRANSLATE_NOOP("Qdx",
                           "Writes a report archive that the viewer opens, holding each FILE under its name.\n"
                           "  --stored             store the entries without compression\n"
                           "  --raw-registry       leave the registry uncompressed\n"
                           "  --password P...      protect the archive; every P that follows opens it\n")},
    };
    return table;
}

// Gives null for an unknown name, which the caller must test before use. The result points into
// the table and is not the caller's to free.
const Command* FindCommand(std::string_view name)
{
    // string_view compares the characters, not the addresses, and wants the whole name in the same
    // case: "info" finds its row, "inf" and "Info" do not.
    for (const Command& command : CommandTable())
        if (name == command.name) return &command;
    return nullptr;
}

// Each piece goes through Qdx::Tr as a catalogue text of its own, so the pieces passed here must
// match the catalogue exactly, line ends included.
void PrintUsage(std::FILE* out)
{
    Put(Qdx::Tr("usage: qdx COMMAND [ARGUMENTS...] [--quiet]\n"
                "       qdx help [COMMAND]\n"
                "       qdx --version\n"
                "\n"
                "Commands:\n"),
        out);
    // The width 9 is the length of "thumbnail", the longest name, so the summaries line up: "info"
    // is followed by five blanks of padding and the separating one. A longer name would push its
    // own summary out of the column.
    for (const Command& command : CommandTable())
        std::fprintf(out, "  %-9s %s\n", command.name, Qdx::Tr(command.summary).c_str());
    // The blank line before the heading is added outside Qdx::Tr, as it is not part of the
    // catalogue text.
    Put("\n" + Qdx::Tr("Options of every command:\n"), out);
    Put(Qdx::Tr(kCommonOptions), out);
    Put("\n" + Qdx::Tr("Options of the commands that open a report:\n"), out);
    Put(Qdx::Tr(kPasswordNote), out);
    Put("\n" + Qdx::Tr("'qdx help COMMAND' or 'qdx COMMAND --help' shows a command's arguments and options.\n"), out);
    // Fail returns the 1 of this list, so the text and the codes have to change together.
    Put(Qdx::Tr("Exit status: 0 on success, 1 on a failure, 2 for a mistake in the command line.\n"), out);
}

// The result has no line end, so a caller can put its own text after it.
std::string CommandUsage(const Command& command)
{
    // The synopsis is translated first and then put in for %2, the name for %1: the list command
    // gives "usage: qdx list ARCHIVE". Qdx::Tr scans only the pattern, so a percent sign inside an
    // inserted text is not replaced in turn.
    return Qdx::Tr("usage: qdx %1 %2", {command.name, Qdx::Tr(command.synopsis)});
}

void PrintCommandHelp(const Command& command, std::FILE* out)
{
    // The first line end closes the usage line and the second leaves a blank one. The details end
    // in a line end themselves, so the option notes below continue directly as further lines of
    // the same list.
    Put(CommandUsage(command) + "\n\n" + Qdx::Tr(command.details), out);
    if (command.readsPasswords) Put(Qdx::Tr(kPasswordNote), out);
    Put(Qdx::Tr(kCommonOptions), out);
}

// The version is joined to the text by the compiler, so QDX_VERSION has to be a string literal.
// The line is not translated and reads the same in either language.
void PrintVersion(std::FILE* out) { std::fputs("qdx (QDXRel) " QDX_VERSION "\n", out); }

}  // namespace qdx::cli
