// Dot-matrix output: the raw Epson/IBM printout of page 1 and the character-grid printout of
// direct jobs, both written into files as printer command bytes.
#pragma once

#include "render/RenderState.h"

#include <array>
#include <cstdio>
#include <string>

namespace qdx {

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
    void StartGridPrintout() override;

    // Raw printout of page 1; empty name: "~QDXMATRX.~" in the temporary directory.
    // Returns the file name written.
    std::string SpoolMatrix(const std::string& fileName);
    void ClearMatrixPage();
    void EmitMatrixPage();
    void FinishMatrixPage();
    void MatrixPrinterSetup();
    void FinishMatrixDocument();
    long double MatrixLinePitch() const;
    // Start of a replayed page (FHeadY and FLastPitch to 0), and of a new page (FHeadY to 0).
    void ResetForPage();
    void ResetHead();
    // Cell of grid 0 (10 cpi), 1 (12 cpi) or 2 (17 cpi).
    unsigned char Cell(int grid, int column, int line) const;
    // Name of the character-grid printout file (in the temporary directory).
    std::string GridFileName() const;

    long double FHeadY = 0;
    int FLastPitch = 0;
    long double FFedInches = 0;
    long double FFeedStepsPerInch = 216;
    int FDefaultLineSpacing = 4150;

private:
    RenderState& s_;
    std::array<std::array<unsigned char, kColumns * kLines>, 3> MatrixPage_{};
    std::FILE* FRawFile = nullptr;
    std::FILE* FMatrixFile = nullptr;
};

}  // namespace qdx
