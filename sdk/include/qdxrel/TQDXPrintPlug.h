/// @file
/// The print component for host programs that write reports.
///
/// A host begins a job, writes items (texts at positions, or command tags), turns pages and ends
/// the job; the component records the report, which SaveDocument writes as a report document
/// (`.qdx`) that the viewer and `qdx` read. The component works without a display: it prints on
/// the built-in PDF printer or a CUPS queue, and its dialogs never wait for a person (questions
/// are declined, messages go to standard error).
///
/// @par Units
/// Positions, margins and character heights are millimetres; page sizes (LarguraPagina,
/// ComprimentoPagina) are tenths of a millimetre. X counts from the left margin. Y counts from
/// the top of the item's band: the body's top lies MargemSuperior + MargemNaoImprimivel +
/// MargemCabecalho below the top of the page; the header's (items written from OnHeader)
/// MargemSuperior + MargemNaoImprimivel; the footer's (items written from OnFooter)
/// MargemInferior + MargemRodape above the bottom of the page. Y = -1 writes on the band's
/// current line, Y = -2 on the current line and then moves to the next one.
///
/// @par Alignments
/// WriteItem's alignment is 0 (the text starts at X), 2 (the text ends at X) or 6 (the text is
/// centred on X).
///
/// @par Styles, fonts and tags
/// Every item is written in one of the two default styles: the normal one (Arial, 3 mm high)
/// or, while Compactado is true, the compressed one (Arial, 4 mm). Arial is served by a
/// metric-compatible font, so texts keep their widths. An item whose text starts with a command
/// tag is executed instead of printed: "@DESLOCAY@" moves the current line down by Y,
/// "@GOTOY@" puts it at Y, "@LINE@", "@RECT@" and "@ZEBR@" draw lines, rectangles and shaded
/// bands, "@BMP@" a picture, and "@SUPERIOR@", "@INFERIOR@", "@ESQUERDA@", "@NAOIMPRIMIVEL@",
/// "@CABECALHO@", "@RODAPE@", "@FORMULARIO@" and "@ORIENTACAO@" followed by a value change that
/// setting from there on. In a text, "@PAGINA@" becomes the page number and "@TOTALPAGINAS@"
/// the report's page count when the page is shown or printed.
///
/// @par Texts
/// Texts (items, Titulo, Formulario, Impressora, MascaraGrupo) are code page 1252 bytes by
/// default, as the component always took them. `SetTextEncoding(TextEncoding::Utf8)` makes them
/// UTF-8 both ways; a character that code page 1252 cannot hold is then refused with an Error
/// instead of being stored wrongly. File names are always UTF-8 paths of the file system.
///
/// @par Errors
/// Every failure is thrown as qdxrel::Error with a message for the user: a file that cannot be
/// read or written, a document that is not a report, an item outside a job, saving before
/// anything was written.
///
/// @par Events
/// Events are raised synchronously, on the caller's thread, from inside BeginJob, WriteItem,
/// NewPage and EndJob, with the component as sender.
#pragma once

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <memory>
#include <stdexcept>
#include <string>
#include <variant>

#if defined(QDXREL_BUILDING_LIBRARY)
#define QDXREL_EXPORT __attribute__((visibility("default")))
#else
#define QDXREL_EXPORT
#endif

namespace qdxrel {

/// A failure of the component, with a message for the user (UTF-8).
class QDXREL_EXPORT Error : public std::runtime_error {
public:
    explicit Error(const std::string& message);
    ~Error() override;
};

/// How the host's texts are encoded.
enum class TextEncoding {
    Cp1252,  ///< code page 1252 bytes (the default)
    Utf8,    ///< UTF-8; characters outside code page 1252 are refused
};

/// Print quality requested from the printer.
enum TQDXPrintQuality { qdxDRAFTRES, qdxLOWRES, qdxMEDIUMRES, qdxHIGHRES };
/// A command of the preview window.
enum TQDXPrintButton { qdxImprimir, qdxSalvar, qdxLer };
/// Dot-matrix printer type of the print command.
enum TQDXPrintMatrix { qdxNAOMATRICIAL, qdxEPSON, qdxIBM };
/// Character size of the dot-matrix page image.
enum TQDXPrintMatrixCharMode { qdxNormalSize, qdxSmallerSize };
/// How the dot-matrix page length is counted.
enum TQDXPrintMatrixSizeMode { qdxLinhas, qdxPolegadas };

/// A set of preview commands.
class TQDXPrintButtonSet {
public:
    constexpr TQDXPrintButtonSet() = default;
    constexpr TQDXPrintButtonSet(std::initializer_list<TQDXPrintButton> buttons)
    {
        for (auto b : buttons) bits_ |= 1u << b;
    }
    constexpr bool Contains(TQDXPrintButton b) const { return bits_ & (1u << b); }
    constexpr void Include(TQDXPrintButton b) { bits_ |= 1u << b; }
    constexpr void Exclude(TQDXPrintButton b) { bits_ &= ~(1u << b); }
    constexpr bool operator==(const TQDXPrintButtonSet&) const = default;

private:
    unsigned bits_ = 0;
};

/// A grouping value: Null, a number, a text or a truth value.
using Variant = std::variant<std::monostate, std::int64_t, double, std::string, bool>;

class TQDXPrintPlug;

/// An event handler; sender is the component that raises it.
using TNotifyEvent = std::function<void(TQDXPrintPlug& sender)>;
/// The preview toolbar's event: owner is the toolbar, (x, y) the place for the host's control.
/// A component without windows (this library) has no toolbar and never raises it.
using TQXCreateObjectEvent = std::function<void(TQDXPrintPlug& sender, void* owner, int x, int y)>;

/// The print component.
class QDXREL_EXPORT TQDXPrintPlug {
public:
    /// A component with its defaults: an A4 portrait page, 8 mm margins, preview mode (the job
    /// is recorded), the platform's current printer.
    TQDXPrintPlug();
    ~TQDXPrintPlug();
    TQDXPrintPlug(const TQDXPrintPlug&) = delete;
    TQDXPrintPlug& operator=(const TQDXPrintPlug&) = delete;

    /// The encoding of the texts handed in and out; code page 1252 unless the host says otherwise.
    TextEncoding GetTextEncoding() const;
    void SetTextEncoding(TextEncoding encoding);

    /// @name Published properties
    /// Margins in millimetres, page sizes in tenths of a millimetre. The margin, orientation and
    /// form setters, called while a job is open, change the report from that item on.
    /// @{
    std::string Formulario() const;  ///< paper form name; "Personalizado": LarguraPagina x ComprimentoPagina
    void SetFormulario(const std::string& value);
    int LarguraPagina() const;  ///< page width (tenths of mm); BeginJob takes it from the printer
    void SetLarguraPagina(int value);
    int ComprimentoPagina() const;  ///< page length (tenths of mm)
    void SetComprimentoPagina(int value);
    int Orientacao() const;  ///< 1 portrait, 2 landscape
    void SetOrientacao(int value);
    int MargemSuperior() const;  ///< top margin (mm)
    void SetMargemSuperior(int value);
    int MargemInferior() const;  ///< bottom margin (mm)
    void SetMargemInferior(int value);
    int MargemEsquerda() const;  ///< left margin (mm)
    void SetMargemEsquerda(int value);
    int MargemNaoImprimivel() const;  ///< non-printable margin (mm)
    void SetMargemNaoImprimivel(int value);
    int MargemCabecalho() const;  ///< height of the header band (mm)
    void SetMargemCabecalho(int value);
    int MargemRodape() const;  ///< height of the footer band (mm)
    void SetMargemRodape(int value);
    bool CorrecaoMargens() const;  ///< raise the margins to the printer's unprintable area
    void SetCorrecaoMargens(bool value);
    bool PreVisualizar() const;  ///< true: record the job; false: print it at once on Impressora
    void SetPreVisualizar(bool value);
    std::string Impressora() const;  ///< the printer to use
    void SetImpressora(const std::string& value);
    bool AutoSelecionarImpressora() const;  ///< BeginJob takes the platform's current printer
    void SetAutoSelecionarImpressora(bool value);
    bool Interativo() const;  ///< printer set-up asks the user (never, without a display)
    void SetInterativo(bool value);
    TQDXPrintQuality Qualidade() const;
    void SetQualidade(TQDXPrintQuality value);
    std::string Titulo() const;  ///< the report's title
    void SetTitulo(const std::string& value);
    TQDXPrintButtonSet Botoes() const;  ///< the preview commands enabled
    void SetBotoes(TQDXPrintButtonSet value);
    int FatorVisualizacao() const;  ///< the preview's zoom level
    void SetFatorVisualizacao(int value);
    bool Compactado() const;  ///< the compressed default style
    void SetCompactado(bool value);
    bool IgnorarEnter() const;  ///< line breaks in a text become blanks instead of new lines
    void SetIgnorarEnter(bool value);
    bool ControlePagina() const;  ///< a page break when the current line passes the bottom margin
    void SetControlePagina(bool value);
    bool AjusteHorizontal() const;  ///< stretch texts character by character on zoomed screens
    void SetAjusteHorizontal(bool value);
    int AlturaLinha() const;  ///< fixed line height in tenths of mm; 0: from the style
    void SetAlturaLinha(int value);
    std::string ArquivoQdt() const;  ///< trace file written during a job (a UTF-8 path); empty: none
    void SetArquivoQdt(const std::string& value);
    std::string MascaraGrupo() const;  ///< number mask for group totals (stored only)
    void SetMascaraGrupo(const std::string& value);
    Variant Agrupamento() const;  ///< grouping value (stored only)
    void SetAgrupamento(const Variant& value);
    TQDXPrintMatrix Matricial() const;  ///< dot-matrix printer type of the print command
    void SetMatricial(TQDXPrintMatrix value);
    bool ModoMatricial() const;  ///< texts go to the dot-matrix page image
    void SetModoMatricial(bool value);
    bool MatricialPuro() const;
    void SetMatricialPuro(bool value);
    TQDXPrintMatrixCharMode ModoCaracterMatricial() const;
    void SetModoCaracterMatricial(TQDXPrintMatrixCharMode value);
    TQDXPrintMatrixSizeMode ModoComprimentoMatricial() const;
    void SetModoComprimentoMatricial(TQDXPrintMatrixSizeMode value);
    int EntrelinhamentoMatricial() const;  ///< dot-matrix line spacing
    void SetEntrelinhamentoMatricial(int value);
    /// @}

    /// @name Published events
    /// @{
    TNotifyEvent OnHeader;        ///< at the first item of each page: write the header band here
    TNotifyEvent OnBeforeFooter;  ///< before the footer of each page
    TNotifyEvent OnFooter;        ///< at the end of each page: write the footer band here
    TNotifyEvent OnPrint;         ///< after a print has gone to the printer
    TNotifyEvent OnClose;         ///< when the preview closes
    TNotifyEvent OnRelease;       ///< when the preview is destroyed
    TQXCreateObjectEvent CreateObject;
    /// @}

    /// @name Public operations
    /// @{
    /// Starts a job (recorded, or printed at once when PreVisualizar is false).
    void BeginJob();
    /// Writes one item of the open job: text at (x, y) millimetres with alignment 0, 2 or 6.
    /// Throws Error when no job is open.
    void WriteItem(const std::string& text, int alignment, long double x, long double y);
    /// Closes the current page and begins the next. Throws Error when no job is open.
    void NewPage();
    /// Ends the job.
    void EndJob();
    /// Loads a report document (`.qdx`) in place of the recorded report.
    void LoadDocument(const std::string& fileName);
    /// Loads a report archive (`.KLV`) in place of the recorded report.
    void LoadArchive(const std::string& fileName);
    /// Writes the recorded report as a report document. Throws Error when nothing was recorded
    /// (no job ended with an item, no report loaded) or a job is still open.
    void SaveDocument(const std::string& fileName);
    /// Pages of the recorded report.
    int PageCount() const;
    /// Shows page n of the recorded report in the preview.
    void ShowPage(int n);
    /// Brings the preview to the front; nothing without a display.
    void BringPreviewToFront();
    /// @}

private:
    struct Impl;
    std::unique_ptr<Impl> d;
};

}  // namespace qdxrel
