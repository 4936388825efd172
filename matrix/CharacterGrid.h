// The character-grid printout of direct jobs: text of pitch fonts placed in a page image of
// characters (one grid each for 10, 12 and 17 characters per inch) and written out as plain
// lines at every page end, with pitch, feed, reset, page-length and line-spacing commands.
// Lines, rectangles and bitmaps go on to the device given for them.
//
// The file is written under a temporary name and renamed into place once complete, so a
// printout that fails keeps the previous file of that name.
#pragma once

#include "render/RenderState.h"
#include "render/ReportDevice.h"

#include <array>
#include <memory>
#include <string>

namespace qdx {

class AtomicFile;

class CharacterGrid final : public ReportDevice {
public:
    static constexpr int kLines = 401;
    static constexpr int kColumns = 251;
    // Line spacing in thousandths of a millimetre that the printer uses without a command.
    static constexpr int kDefaultLineSpacing = 4150;

    // tempDir: the folder of "LPT1PRN.PRN", ending with '/'.
    CharacterGrid(RenderState& state, std::string tempDir);
    ~CharacterGrid() override;
    CharacterGrid(const CharacterGrid&) = delete;
    CharacterGrid& operator=(const CharacterGrid&) = delete;

    // Where lines, rectangles and bitmaps go (null: nowhere).
    void SetShapeDevice(ReportDevice* device) { shapes_ = device; }

    // ReportDevice
    void Text(const DeviceText& text) override;
    void Line(const DeviceLine& line) override;
    void Rectangle(const DeviceRect& rect) override;
    void Bitmap(const DeviceBitmap& bitmap) override;

    // Places a text of a pitch font at output position (x, y); other texts, and everything
    // without ModoMatricial, are dropped.
    void PlaceInMatrix(const std::string& text, int alignment, long double x, long double y);
    // Opens "LPT1PRN.PRN" in the temporary directory (under a temporary name until
    // FinishMatrixDocument) and writes the printer set-up.
    void StartGridPrintout();
    // Writing without an open printout file (ModoMatricial during a preview job) raises
    // EInOutError.
    void ClearMatrixPage();
    void EmitMatrixPage();
    void FinishMatrixPage();
    void MatrixPrinterSetup();
    void FinishMatrixDocument();
    long double MatrixLinePitch() const;
    // Cell of grid 0 (10 cpi), 1 (12 cpi) or 2 (17 cpi); 0 outside the grids.
    unsigned char Cell(int grid, int column, int line) const;
    // Name of the character-grid printout file (in the temporary directory).
    std::string GridFileName() const;
    bool GridPrintoutOpen() const { return FMatrixFile != nullptr; }
    // Drops an unfinished grid printout (a print that failed): its temporary file is removed and
    // any earlier "LPT1PRN.PRN" stays as it was.
    void DiscardGridPrintout();

    long double FFedInches = 0;

private:
    void WriteGrid(const std::string& bytes);

    RenderState& s_;
    std::string tempDir_;
    ReportDevice* shapes_ = nullptr;
    // MatrixPage: one grid each for 10, 12 and 17 characters per inch; cell (c, l) at c * kLines + l.
    static constexpr std::size_t kCells = static_cast<std::size_t>(kColumns) * kLines;
    using Grids = std::array<std::array<unsigned char, kCells>, 3>;
    // Made blank when the first text is placed: most jobs place none, and 300 KB would stay
    // resident for nothing. Without it every cell is blank.
    std::unique_ptr<Grids> MatrixPage_;
    Grids& Cells();
    // Cells [from, to) of each grid that may hold text since it was last cleared: a page clear
    // blanks those alone instead of 300 KB.
    struct Written {
        std::size_t from = kCells;
        std::size_t to = 0;
    };
    std::array<Written, 3> written_{};
    std::unique_ptr<AtomicFile> FMatrixFile;
};

}  // namespace qdx
