/*
 * Checks how a printer is opened, configured, used for a job and released, by running InitPrinter
 * and its companions against a fake spooler that logs its calls. Tests set properties on the state
 * or faults on the fake printer, open it, then compare the logged call sequence, the resulting
 * device mode and what is still open. An open printer refuses a second InitPrinter, so loops that
 * open one per case call ReleasePrinter before the next round. The failure tests also watch the
 * job counter, which shows whether the recorded report was ended along with the printer.
 */
#include "RenderFixture.h"

#include "platform/Errors.h"

#include <algorithm>

namespace qdx::testing {
namespace {

using PrinterSetup = RenderTest;

// Takes tenths of a millimetre, as the report properties do, and multiplies by 100 because
// FormInfo holds thousandths: 2100 becomes 210000.
FormInfo Form(const std::string& name, int widthTenths, int lengthTenths)
{
    return FormInfo{name, widthTenths * 100, lengthTenths * 100, {}};
}

// Keeps the device context attempts in call order, so a test can compare a whole fallback chain
// and ignore the other spooler calls.
std::vector<std::string> CreateDCLog(const FakePrintSpooler& spooler)
{
    std::vector<std::string> out;
    for (const auto& line : spooler.log)
        if (line.rfind("CreateDC", 0) == 0) out.push_back(line);
    return out;
}

// The 19 characters cut off are "DocumentProperties" and the space after it, which leaves entries
// such as "mode=10". In the Windows API these modes are sums of flags: 2 returns settings, 4 shows
// the driver's dialog, 8 passes settings in, and 0 asks for the size needed.
std::vector<std::string> PropertiesLog(const FakePrintSpooler& spooler)
{
    std::vector<std::string> out;
    for (const auto& line : spooler.log)
        if (line.rfind("DocumentProperties", 0) == 0) out.push_back(line.substr(19));
    return out;
}

// The separator is the word with a space on both sides, and its first occurrence counts, so "A on
// B on C" gives "A". An entry without it is returned whole.
TEST(PrinterNameFromList, TakesTheTextBeforeTheFirstOn)
{
    struct Case {
        std::string entry, name;
    } cases[] = {
        {"HP LaserJet on LPT1:", "HP LaserJet"},
        {"Office", "Office"},
        {"A on B on C", "A"},
        {"Monitor", "Monitor"},  // "on" inside a word is not the separator
        {"", ""},
    };
    for (const auto& c : cases) EXPECT_EQ(PrinterNameFromList(c.entry), c.name) << c.entry;
}

// Spaces around the name and its case do not matter, but the rest has to match in full: "A4 Extra"
// is not A4. Names without a match, the empty one included, give 256.
TEST(PaperNumberByName, UsesTheFixedTableTrimmedAndUpperCased)
{
    struct Case {
        std::string name;
        int number;
    } cases[] = {
        {"LETTER", 1}, {"A4", 9}, {"a4 ", 9},   {"legal", 5},      {"  Envelope DL ", 27}, {"FANFOLD LEGAL GERMAN", 41},
        {"11x17", 17}, {"", 256}, {"   ", 256}, {"A4 Extra", 256},
    };
    for (const auto& c : cases) EXPECT_EQ(PaperNumberByName(c.name), c.number) << "'" << c.name << "'";
}

// The number is the form's position in the printer's own list, counted from 1, and the fixed table
// is asked when the list has no match. The accented names are split into two literals because the
// c that follows is a hexadecimal digit and would otherwise be read as part of the escape.
TEST_F(PrinterSetup, FormNumberFollowsThePrintersOrderThenTheTable)
{
    // A4 third among the printer's forms, so the table's 9 shows when the table was used.
    printer().forms = {Form("Letter", 2159, 2794), Form("Executive", 1842, 2667), Form("A4", 2100, 2970),
                       Form("Of\xED"
                            "cio II",
                            2160, 3300)};
    Open();
    struct Case {
        std::string name;
        int number;
    } cases[] = {
        {"A4", 3},
        {"a4", 3},     // compared upper-cased
        {"a4 ", 9},    // not trimmed for the printer's forms, trimmed for the table
        {"LEGAL", 5},  // not a printer form, in the table
        {"OF\xCD"
         "CIO II",
         4},  // code page 1252 accented letters compare upper-cased too
        {"Unknown", 256},
    };
    for (const auto& c : cases) EXPECT_EQ(FormNumberByName(s, c.name), c.number) << c.name;

    // When the forms cannot be listed, the table answers alone, so A4 changes from position 3 to
    // the table's 9.
    printer().formsEnumerable = false;
    EXPECT_EQ(FormNumberByName(s, "A4"), 9);
}

// Eight forms come before A4, so its position counted from 1 is 9, the same number the fixed table
// holds for that name.
TEST_F(PrinterSetup, FormNumberOfTheNinthForm)
{
    std::vector<FormInfo> forms;
    for (const char* name : {"Letter", "Letter Small", "Tabloid", "Ledger", "Legal", "Statement", "Executive", "A3"})
        forms.push_back(Form(name, 2000, 3000));
    forms.push_back(Form("A4", 2100, 2970));
    printer().forms = forms;
    Open();
    EXPECT_EQ(FormNumberByName(s, "A4"), 9);
}

TEST_F(PrinterSetup, InitPrinterWritesTheReportsPaperSettings)
{
    s.props.Formulario = "personalizado";
    s.props.LarguraPagina = 2159;
    s.props.ComprimentoPagina = 3556;
    s.props.Orientacao = 2;
    s.props.Qualidade = qdxHIGHRES;
    Open();

    const DevMode& dm = *s.printer.FDevMode;
    // The mask has one bit for each of the eight members checked below; a driver uses a member of
    // the structure when its bit is set. 0x000F covers orientation, paper size, length and width,
    // 0x0700 copies, source and quality, and 0x8000 collation.
    EXPECT_EQ(dm.Fields, 0x870Fu);
    EXPECT_EQ(dm.PaperSize, 256);
    EXPECT_EQ(dm.PaperWidth, 2159);  // unswapped in landscape
    EXPECT_EQ(dm.PaperLength, 3556);
    EXPECT_EQ(dm.Orientation, 2);
    EXPECT_EQ(dm.PrintQuality, -4);
    EXPECT_EQ(dm.Copies, 1);
    EXPECT_EQ(dm.Collate, 1);
    EXPECT_EQ(dm.DefaultSource, 0);
    EXPECT_EQ(spooler.lastDevMode, dm);  // the device context was made with these settings

    EXPECT_EQ(spooler.log.front(), "OpenPrinter Fake Printer");
    // The order matters: the size is asked first so that the buffer can be made, then the driver's
    // current settings are read into it, and mode 10 (8 + 2) passes the changed settings in and
    // takes the driver's answer back.
    EXPECT_EQ(PropertiesLog(spooler), (std::vector<std::string>{"mode=0", "mode=2", "mode=10"}));
    EXPECT_EQ(CreateDCLog(spooler), (std::vector<std::string>{"CreateDC WINSPOOL|Fake Printer paper=256"}));
    EXPECT_NE(s.printer.FPrinterHandle, 0u);
    EXPECT_GT(s.geometry.FScaleX, 23.6L);  // scale computed from the new device context
    EXPECT_LT(s.geometry.FScaleX, 23.7L);
}

TEST_F(PrinterSetup, QualityAndFormReachTheDeviceMode)
{
    struct Case {
        TQDXPrintQuality quality;
        int value;
    } cases[] = {{qdxDRAFTRES, -1}, {qdxLOWRES, -2}, {qdxMEDIUMRES, -3}, {qdxHIGHRES, -4}};
    s.props.Formulario = "Legal";
    for (const auto& c : cases) {
        s.props.Qualidade = c.quality;
        Open();
        EXPECT_EQ(s.printer.FDevMode->PrintQuality, c.value);
        EXPECT_EQ(s.printer.FDevMode->PaperSize, 5);
        // Needed before the next round, since InitPrinter throws while a printer is open.
        ReleasePrinter(s, true);
    }
}

// Open passes true to InitPrinter for omReprint, and the dialog's 3 copies without collation then
// reach the device mode. The parent window follows the same choice: the preview when printing from
// it, the service's owner window when a capture begins.
TEST_F(PrinterSetup, PrintingFromThePreviewTakesCopiesAndCollateFromTheDialog)
{
    int owner = 0;
    s.services.ownerWindow = &owner;
    output = omReprint;
    s.printer.dialogCopies = 3;
    s.printer.dialogCollate = false;
    Open();
    EXPECT_EQ(s.printer.FDevMode->Copies, 3);
    EXPECT_EQ(s.printer.FDevMode->Collate, 0);
    EXPECT_EQ(spooler.lastParentWindow, preview.Handle());  // the driver's dialog over the preview

    ReleasePrinter(s, true);
    output = omCapture;
    Open();
    EXPECT_EQ(spooler.lastParentWindow, &owner);
}

// The dialog adds 4 to the mode, turning 10 into 14. That takes Interativo together with either a
// job that has no preview or a print started from the preview.
TEST_F(PrinterSetup, TheDriverDialogIsShownOnlyWhenPrinting)
{
    struct Case {
        bool interactive, preview;
        TOutputMode mode;
        const char* lastCall;
    } cases[] = {
        {true, true, omCapture, "mode=10"},   // a preview job begins: no dialog
        {true, false, omCapture, "mode=14"},  // a direct print begins
        {true, true, omReprint, "mode=14"},   // printing from the preview
        {false, false, omReprint, "mode=10"},
    };
    for (const auto& c : cases) {
        spooler.log.clear();
        s.props.Interativo = c.interactive;
        s.props.PreVisualizar = c.preview;
        output = c.mode;
        Open();
        EXPECT_EQ(PropertiesLog(spooler).back(), c.lastCall) << c.interactive << c.preview << c.mode;
        ReleasePrinter(s, true);
    }
}

// Cancelling is reported by a false return, not an exception, which is why InitPrinter is called
// directly here: Open asserts success. Handle, device context and preview are closed, but the job
// data stays.
TEST_F(PrinterSetup, CancellingTheDriverDialogClosesThePreviewAndLeavesNothingOpen)
{
    s.props.Interativo = true;
    output = omReprint;
    printer().promptCancels = true;
    EXPECT_FALSE(InitPrinter(s, true));
    EXPECT_EQ(preview.closed, 1);
    EXPECT_EQ(s.printer.FPrinterHandle, 0u);
    EXPECT_EQ(spooler.openHandles, 0);
    EXPECT_FALSE(s.printer.FPrinterDC);
    EXPECT_EQ(job.ended, 0);  // the recorded report stays

    // The next set-up is not refused as "already initialised".
    printer().promptCancels = false;
    EXPECT_TRUE(InitPrinter(s, true));
}

// After the first mode 10 is refused, the settings are passed in alone with mode 8, and then mode
// 10 is tried again. A second refusal ends in an exception, as the failure cases show.
TEST_F(PrinterSetup, ARefusedSettingsCallIsRetriedWithInputOnly)
{
    printer().inOutFailures = 1;
    Open();
    EXPECT_EQ(PropertiesLog(spooler), (std::vector<std::string>{"mode=0", "mode=2", "mode=10", "mode=8", "mode=10"}));
}

// Each failure moves one step down the chain: with the WINSPOOL driver name, without it, with
// paper 270, then with the driver's own settings. The note is left empty for the first two steps
// and tells the last two apart.
TEST_F(PrinterSetup, DeviceContextFallbacksAndTheirNotes)
{
    struct Case {
        int failures;
        std::vector<std::string> calls;
        std::string note;
    } cases[] = {
        {0, {"CreateDC WINSPOOL|Fake Printer paper=256"}, ""},
        {1, {"CreateDC WINSPOOL|Fake Printer paper=256", "CreateDC |Fake Printer paper=256"}, ""},
        {2,
         {"CreateDC WINSPOOL|Fake Printer paper=256", "CreateDC |Fake Printer paper=256",
          "CreateDC |Fake Printer paper=270"},
         "HP ANTIGO"},
        // The last attempt uses the driver's own settings (the fake's are A4, paper 9).
        {3,
         {"CreateDC WINSPOOL|Fake Printer paper=256", "CreateDC |Fake Printer paper=256",
          "CreateDC |Fake Printer paper=270", "CreateDC |Fake Printer paper=9"},
         "HP 800"},
    };
    for (const auto& c : cases) {
        spooler.log.clear();
        printer().createDCFailures = c.failures;
        Open();
        EXPECT_EQ(CreateDCLog(spooler), c.calls) << c.failures;
        EXPECT_EQ(s.printer.FDriverNote, c.note) << c.failures;
        ReleasePrinter(s, true);
        // Cleared by hand so that a note from one round cannot be taken for the result of the
        // next.
        s.printer.FDriverNote.clear();
    }
}

// The first three cases fail before a handle is open, so the job is left alone and its count stays
// 0. The later ones fail with the printer already open, and the clean-up ends the job as well.
// Four device context failures use up the whole fallback chain.
TEST_F(PrinterSetup, FailuresRaiseTheSystemsMessagesAndReleaseThePrinter)
{
    const std::string noDriver =
        "Não foi possível inicializar o driver da impressora,\rcertifique-se que o mesmo seja desenvolvido para a "
        "plataforma Win32";
    struct Case {
        const char* what;
        void (*arrange)(RenderState&, FakePrinter&);
        std::string message;
        int jobEnded;  // job data ended by the failure
    } cases[] = {
        {"empty name", [](RenderState& s, FakePrinter&) { s.props.Impressora = ""; },
         "Impossível inicializar impressora", 0},
        {"unknown printer", [](RenderState& s, FakePrinter&) { s.props.Impressora = "Nowhere"; },
         "Impossível inicializar impressora", 0},
        {"refuses to open", [](RenderState&, FakePrinter& p) { p.canOpen = false; },
         "Impossível inicializar impressora", 0},
        {"no settings size", [](RenderState&, FakePrinter& p) { p.devModeSize = -1; },
         "Erro calculando estrutura da impressora", 1},
        {"settings refused twice", [](RenderState&, FakePrinter& p) { p.inOutResult = -1; },
         "Falha ao configurar informações da impressora", 1},
        {"no device context", [](RenderState&, FakePrinter& p) { p.createDCFailures = 4; }, noDriver, 1},
    };
    for (const auto& c : cases) {
        // Spooler, state and job are new for each case, so a fault set by one arrange function
        // cannot reach the next.
        FakePrintSpooler fresh;
        RenderState state;
        FakeJob freshJob;
        state.services.spooler = &fresh;
        state.jobReleased = freshJob.Hook();
        state.props.Impressora = "Fake Printer";
        c.arrange(state, fresh.printers.front());
        try {
            InitPrinter(state);
            ADD_FAILURE() << c.what << ": no exception";
        } catch (const Exception& e) {
            EXPECT_EQ(std::string(e.what()), c.message) << c.what;
        }
        EXPECT_EQ(state.printer.FPrinterHandle, 0u) << c.what;
        EXPECT_EQ(fresh.openHandles, 0) << c.what;
        EXPECT_FALSE(state.printer.FDevMode) << c.what;
        EXPECT_FALSE(state.printer.FPrinterDC) << c.what;
        EXPECT_EQ(freshJob.ended, c.jobEnded) << c.what;
    }
}

TEST_F(PrinterSetup, NoSpoolerMeansNoPrinter)
{
    s.services.spooler = nullptr;
    EXPECT_THROW(InitPrinter(s), Exception);
}

// The refusal must not run the clean-up of a failed set-up: the handle from the first call stays
// valid and is still counted as open.
TEST_F(PrinterSetup, AnOpenPrinterIsNotOpenedAgain)
{
    Open();
    try {
        InitPrinter(s);
        FAIL() << "no exception";
    } catch (const Exception& e) {
        EXPECT_STREQ(e.what(), "Impressora já está inicializada");
    }
    EXPECT_NE(s.printer.FPrinterHandle, 0u);  // the open printer stays usable
    EXPECT_EQ(spooler.openHandles, 1);
}

// The name is cut at " on " before use, so both the open call and the device context get "Fake
// Printer".
TEST_F(PrinterSetup, AListEntryInImpressoraOpensTheNamedPrinterThroughout)
{
    s.props.Impressora = "Fake Printer on fake:/";
    Open();
    EXPECT_EQ(spooler.log.front(), "OpenPrinter Fake Printer");
    EXPECT_EQ(CreateDCLog(spooler).front(), "CreateDC WINSPOOL|Fake Printer paper=256");
}

// Printing points FOutputDC at the printer's context, which ReleasePrinter deletes, so the pointer
// has to be cleared with it. The pending page break and the item font are reset in both rounds;
// keep decides just whether the job data ends.
TEST_F(PrinterSetup, ReleaseKeepsOrEndsTheJob)
{
    for (bool keep : {true, false}) {
        Open();
        Printing();
        s.geometry.FPageBreakPending = true;
        s.text.FItemFont = LogFont{};
        job.ended = 0;
        ReleasePrinter(s, keep);
        EXPECT_EQ(job.ended, keep ? 0 : 1);
        EXPECT_EQ(s.printer.FPrinterHandle, 0u);
        EXPECT_EQ(spooler.openHandles, 0);
        EXPECT_FALSE(s.printer.FDevMode);
        EXPECT_FALSE(s.printer.FPrinterDC);
        EXPECT_EQ(s.FOutputDC, nullptr);  // not left pointing at the deleted printer context
        EXPECT_FALSE(s.geometry.FPageBreakPending);
        EXPECT_FALSE(s.text.FItemFont);
    }
    ReleasePrinter(s, true);  // nothing open: harmless
}

// A title of 300 characters is cut to 255, and the document is started before its first page.
TEST_F(PrinterSetup, StartPrintJobNamesTheDocumentAfterTitulo)
{
    Open();
    s.props.Titulo = std::string(300, 'T');
    StartPrintJob(s);
    EXPECT_EQ(s.printer.FDocName, std::string(255, 'T'));
    EXPECT_EQ(printerDC().Drawing(), (std::vector<std::string>{"StartDoc " + std::string(255, 'T'), "StartPage"}));
}

TEST_F(PrinterSetup, StartPrintJobWithTheCharacterGridStartsNoSpoolerDocument)
{
    Open();
    s.props.ModoMatricial = true;
    StartPrintJob(s);
    EXPECT_TRUE(printerDC().Drawing().empty());
}

// Copies and Collate start with other values to show that they are overwritten, 5 by 0 and false
// by true. Paper width and length stay unswapped at 2100 by 2970 although the orientation is
// landscape, and the page range runs from 1 to the 7 pages passed.
TEST_F(PrinterSetup, PreparePrintDialogHandsOverPaperAndPageRange)
{
    s.props.Formulario = "A4";
    s.props.Orientacao = 2;
    s.props.Qualidade = qdxMEDIUMRES;
    Open();
    PrintDialogOptions options;
    options.Copies = 5;
    options.Collate = false;
    PreparePrintDialog(s, 7, options);

    EXPECT_EQ(spooler.platformDevMode.PaperSize, 9);
    EXPECT_EQ(spooler.platformDevMode.Orientation, 2);
    EXPECT_EQ(spooler.platformDevMode.PrintQuality, -3);
    EXPECT_EQ(spooler.platformDevMode.PaperWidth, 2100);
    EXPECT_EQ(spooler.platformDevMode.PaperLength, 2970);
    EXPECT_EQ(options.Copies, 0);
    EXPECT_EQ(options.MinPage, 1);
    EXPECT_EQ(options.MaxPage, 7);
    EXPECT_EQ(options.FromPage, 1);
    EXPECT_EQ(options.ToPage, 7);
    EXPECT_TRUE(options.EnablePageNums);
    EXPECT_TRUE(options.EnableSelection);
    EXPECT_TRUE(options.Collate);
}

// Without an open printer, or for a form it does not have, the size comes from the properties.
// 148099 / 100 is an integer division, so it gives 1480 and not 1481.
TEST_F(PrinterSetup, FormSizeFromThePrinterOrTheProperties)
{
    s.props.LarguraPagina = 1000;
    s.props.ComprimentoPagina = 2000;
    int w = 0, l = 0;
    GetFormSize(s, "A5", w, l);  // no printer open
    EXPECT_EQ(w, 1000);
    EXPECT_EQ(l, 2000);

    printer().forms = {FormInfo{"A5", 148099, 210000, {}}};
    Open();
    GetFormSize(s, "A5", w, l);
    EXPECT_EQ(w, 1480);  // thousandths of mm / 100, dropping the rest
    EXPECT_EQ(l, 2100);
    GetFormSize(s, "B5", w, l);
    EXPECT_EQ(w, 1000);
    EXPECT_EQ(l, 2000);
}

}  // namespace
}  // namespace qdx::testing
