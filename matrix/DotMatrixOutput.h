// Dot-matrix output: the raw Epson/IBM printout of page 1 and the character-grid printout of
// direct jobs, both written into files as printer command bytes.
//
// Both files are written under a temporary name and renamed into place once complete, so a
// printout that fails keeps the previous file of that name.
#pragma once

#include "render/RenderState.h"

#include <array>
#include <memory>
#include <string>

namespace qdx {

class AtomicFile;

class DotMatrixOutput : public MatrixLink {
public:
    static constexpr int kLines = 401;
    static constexpr int kColumns = 251;

    explicit DotMatrixOutput(RenderState& state);
    ~DotMatrixOutput() override;
    DotMatrixOutput(const DotMatrixOutput&) = delete;
    DotMatrixOutput& operator=(const DotMatrixOutput&) = delete;

    // MatrixLink
    void PlaceInMatrix(const std::string& text, int alignment, long double x, long double y) override;
    void SelectPitch() override;
    void FeedTo(long double y) override;
    void MoveHeadTo(long double x) override;
    void WriteRawText(const std::string& text) override;
    // Opens "LPT1PRN.PRN" in the temporary directory (under a temporary name until
    // FinishMatrixDocument) and writes the printer set-up.
    void StartGridPrintout() override;

    // Raw printout of page 1; empty name: "~QDXMATRX.~" in the temporary directory.
    // Returns the file name written. FRawMatrix is set while it runs and cleared on every path.
    std::string SpoolMatrix(const std::string& fileName);

    // Character-grid printout. Writing without an open printout file (ModoMatricial during a
    // preview job) raises EInOutError.
    void ClearMatrixPage();
    void EmitMatrixPage();
    void FinishMatrixPage();
    void MatrixPrinterSetup();
    void FinishMatrixDocument();
    long double MatrixLinePitch() const;
    // Start of a replayed page (FHeadY and FLastPitch to 0), and of a new page (FHeadY to 0).
    void ResetForPage();
    void ResetHead();
    // Cell of grid 0 (10 cpi), 1 (12 cpi) or 2 (17 cpi); 0 outside the grids.
    unsigned char Cell(int grid, int column, int line) const;
    // Name of the character-grid printout file (in the temporary directory).
    std::string GridFileName() const;
    bool GridPrintoutOpen() const { return FMatrixFile != nullptr; }
    // Drops an unfinished grid printout (a print that failed): its temporary file is removed and
    // any earlier "LPT1PRN.PRN" stays as it was.
    void DiscardGridPrintout();

    long double FHeadY = 0;
    int FLastPitch = 0;
    long double FFedInches = 0;
    long double FFeedStepsPerInch = 216;
    int FDefaultLineSpacing = 4150;

private:
    void WriteRaw(const std::string& bytes);
    void WriteGrid(const std::string& bytes);

    RenderState& s_;
    // MatrixPage: one grid each for 10, 12 and 17 characters per inch; cell (c, l) at c * kLines + l.
    std::array<std::array<unsigned char, kColumns * kLines>, 3> MatrixPage_{};
    std::unique_ptr<AtomicFile> FRawFile;
    std::unique_ptr<AtomicFile> FMatrixFile;
};

}  // namespace qdx
