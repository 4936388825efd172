/*
 * Turns text at output positions into a page image of characters and writes that image as printer
 * lines and commands. StartGridPrintout opens the file; PlaceInMatrix then fills the cells,
 * EmitMatrixPage writes the page's lines, FinishMatrixPage feeds the rest of the paper and
 * ClearMatrixPage blanks the image. EmitMatrixPage has to come before FinishMatrixPage, which
 * works from the feed it summed up. FinishMatrixDocument ends the last page itself and commits the
 * file.
 */
#include "matrix/CharacterGrid.h"

#include "matrix/MatrixCommands.h"
#include "platform/Errors.h"
#include "platform/TempDir.h"
#include "render/Text.h"

#include <algorithm>

namespace qdx {

using namespace matrix;

namespace {

constexpr int kLastLine = CharacterGrid::kLines - 1;
constexpr int kLastColumn = CharacterGrid::kColumns - 1;

}  // namespace

// Converts thousandths of a millimetre to millimetres: 4150 gives 4.15.
long double CharacterGrid::MatrixLinePitch() const { return s_.props.EntrelinhamentoMatricial / 1000.0L; }

CharacterGrid::CharacterGrid(RenderState& state, std::string tempDir) : s_(state), tempDir_(std::move(tempDir)) {}

// Defined here because the header only declares AtomicFile, and deleting it needs the complete
// type.
CharacterGrid::~CharacterGrid() = default;

std::string CharacterGrid::GridFileName() const { return tempDir_.empty() ? "" : tempDir_ + "LPT1PRN.PRN"; }

void CharacterGrid::Text(const DeviceText& t) { PlaceInMatrix(t.text, t.alignment, t.x, t.y); }

void CharacterGrid::Line(const DeviceLine& line)
{
    if (shapes_) shapes_->Line(line);
}

void CharacterGrid::Rectangle(const DeviceRect& rect)
{
    if (shapes_) shapes_->Rectangle(rect);
}

void CharacterGrid::Bitmap(const DeviceBitmap& bitmap)
{
    if (shapes_) shapes_->Bitmap(bitmap);
}

CharacterGrid::Grids& CharacterGrid::Cells()
{
    if (!MatrixPage_) {
        MatrixPage_ = std::make_unique<Grids>();
        // New grids hold zero bytes, which the trimming in EmitMatrixPage would not take for
        // blanks.
        for (auto& grid : *MatrixPage_) grid.fill(' ');
    }
    return *MatrixPage_;
}

void CharacterGrid::ClearMatrixPage()
{
    if (!MatrixPage_) return;
    for (std::size_t g = 0; g < MatrixPage_->size(); ++g) {
        Written& w = written_[g];
        auto& cells = (*MatrixPage_)[g];
        if (w.from < w.to) std::fill(cells.begin() + w.from, cells.begin() + w.to, ' ');
        // The empty range: from lies above to, so the next clear skips the grid, and the first
        // character placed sets both ends.
        w = {kCells, 0};
    }
}

unsigned char CharacterGrid::Cell(int grid, int column, int line) const
{
    if (grid < 0 || grid > 2 || column < 0 || column > kLastColumn || line < 0 || line > kLastLine) return 0;
    return MatrixPage_ ? (*MatrixPage_)[grid][column * kLines + line] : ' ';
}

void CharacterGrid::WriteGrid(const std::string& bytes)
{
    if (!FMatrixFile)
        throw EInOutError("File " + GridFileName() +
                          " is not open: the dot-matrix grid printout is written by print jobs only");
    FMatrixFile->Write(bytes);
}

void CharacterGrid::DiscardGridPrintout() { FMatrixFile.reset(); }

void CharacterGrid::StartGridPrintout()
{
    const std::string name = GridFileName();
    if (name.empty()) throw EInOutError("There is no temporary directory for the dot-matrix printout");
    FMatrixFile = std::make_unique<AtomicFile>(name);
    // If the set-up cannot be written, the file is dropped, so GridPrintoutOpen does not report a
    // printout that never began.
    try {
        MatrixPrinterSetup();
    } catch (...) {
        FMatrixFile.reset();
        throw;
    }
}

void CharacterGrid::PlaceInMatrix(const std::string& text, int alignment, long double x, long double y)
{
    if (!s_.props.ModoMatricial || !IsCpiFont(s_)) return;
    const int pitch = CpiOfFont(s_);
    const int grid = GridOfPitch(pitch);
    if (grid < 0) return;
    const long double charWidth = kInchMm / pitch;

    long double xmm = x / s_.geometry.FScaleX;
    const long double ymm = y / s_.geometry.FScaleY;
    const long double length = static_cast<long double>(text.size());
    // Alignment 2 ends the text at x and 6 centres it there. Ten characters at 10 per inch are
    // about 25.4 mm wide, so at 100 mm they start at 75 or 87 mm after rounding, which is column
    // 30 or 34.
    if (alignment == 2)
        xmm = static_cast<long double>(SafeRound(xmm - length * charWidth));
    else if (alignment == 6)
        xmm = static_cast<long double>(SafeRound(xmm - length * charWidth / 2));

    // Text outside the grids is dropped.
    const long double lineAt = ymm / MatrixLinePitch();
    // Tested before rounding; a line spacing of 0 makes the quotient infinite or not a number.
    if (!std::isfinite(xmm) || !std::isfinite(lineAt)) return;
    const std::int64_t line = SafeRound(lineAt);
    if (line < 0 || line > kLastLine) return;
    const std::int64_t column = SafeRound(xmm / charWidth);

    auto& cells = Cells()[grid];
    Written& w = written_[static_cast<std::size_t>(grid)];
    for (std::size_t j = 0; j < text.size(); ++j) {
        const std::int64_t c = column + static_cast<std::int64_t>(j);
        // Text that starts left of the grid loses only its first characters: "ABCDE" at column -2
        // leaves "CDE" in columns 0 to 2.
        if (c < 0) continue;
        if (c > kLastColumn) break;
        const auto at = static_cast<std::size_t>(c * kLines + line);
        cells[at] = static_cast<unsigned char>(text[j]);
        w.from = std::min(w.from, at);
        w.to = std::max(w.to, at + 1);
    }
}

void CharacterGrid::EmitMatrixPage()
{
    // Reset before the early return below, so a page without a matching grid counts as not fed at
    // all and FinishMatrixPage feeds its whole length.
    FFedInches = 0;
    const long double pitch = MatrixLinePitch();
    const long double perPage = s_.props.ComprimentoPagina / 10.0L / pitch;
    std::int64_t lines = std::isnan(perPage) ? -1 : SafeTrunc(perPage) - 2;
    if (lines > kLastLine) lines = kLastLine;

    // Only the grid of the font current at the page end is written; text placed in the other two
    // stays out of the file.
    const int cpi = CpiOfFont(s_);
    const int grid = GridOfPitch(cpi);
    if (grid < 0) return;
    std::string bytes(1, cpi == 17 ? SI : DC2);
    const auto* cells = MatrixPage_ ? &(*MatrixPage_)[grid] : nullptr;
    for (std::int64_t l = 0; l <= lines; ++l) {
        std::string row;
        if (cells) {
            row.assign(kColumns, ' ');
            for (int c = 0; c < kColumns; ++c) row[c] = static_cast<char>((*cells)[c * kLines + l]);
            // For a blank row the search gives npos, and npos + 1 is 0, so the whole row goes.
            row.erase(row.find_last_not_of(' ') + 1);
        }
        FFedInches += pitch / kInchMm;
        bytes += row;
        bytes += CR;
        bytes += LF;
    }
    WriteGrid(bytes);
}

void CharacterGrid::FinishMatrixPage()
{
    const long double pageInches = s_.props.ComprimentoPagina / 10.0L / kInchMm;
    FFedInches *= 1.012L;
    const std::int64_t inches = SafeRound(pageInches - FFedInches);
    std::string bytes;
    // One command feeds one inch. An untouched page of 297 mm, 11.69 inches, takes 12; a negative
    // remainder takes none.
    for (std::int64_t n = 0; n < inches; ++n) bytes += Command('J', ParamByte(216));
    if (!bytes.empty()) WriteGrid(bytes);
    MatrixPrinterSetup();
}

void CharacterGrid::MatrixPrinterSetup()
{
    const auto& p = s_.props;
    // The reset comes first, since it would undo the settings that follow.
    std::string bytes{ESC, '@'};
    if (p.ModoComprimentoMatricial == qdxLinhas)
        bytes += Command('C', ParamByte(SafeCeil(p.ComprimentoPagina / 10.0L / MatrixLinePitch())));
    else
        bytes += std::string{ESC, 'C', 0, ParamByte(SafeCeil(p.ComprimentoPagina / 10.0L / kInchMm))};
    if (p.EntrelinhamentoMatricial != kDefaultLineSpacing * 1000)
        bytes += Command('3', ParamByte(SafeRound(p.EntrelinhamentoMatricial * 216.0L / 25399.982L)));
    WriteGrid(bytes);
}

void CharacterGrid::FinishMatrixDocument()
{
    FinishMatrixPage();
    WriteGrid(std::string{ESC, '@'});
    // Taken out of the member before the commit, so the printout counts as closed even if the
    // commit throws.
    std::unique_ptr<AtomicFile> file = std::move(FMatrixFile);
    file->Commit();
}

}  // namespace qdx
