#include "matrix/DotMatrixOutput.h"

namespace qdx {

DotMatrixOutput::DotMatrixOutput(RenderState& state) : s_(state) { ClearMatrixPage(); }
DotMatrixOutput::~DotMatrixOutput()
{
    if (FRawFile) std::fclose(FRawFile);
    if (FMatrixFile) std::fclose(FMatrixFile);
}
void DotMatrixOutput::PlaceInMatrix(const std::string&, int, long double, long double) {}
void DotMatrixOutput::SelectPitch() {}
void DotMatrixOutput::FeedTo(long double) {}
void DotMatrixOutput::MoveHeadTo(long double) {}
void DotMatrixOutput::WriteRawText(const std::string&) {}
void DotMatrixOutput::StartGridPrintout() {}
std::string DotMatrixOutput::SpoolMatrix(const std::string& fileName) { return fileName; }
void DotMatrixOutput::ClearMatrixPage()
{
    for (auto& grid : MatrixPage_) grid.fill(' ');
}
void DotMatrixOutput::EmitMatrixPage() {}
void DotMatrixOutput::FinishMatrixPage() {}
void DotMatrixOutput::MatrixPrinterSetup() {}
void DotMatrixOutput::FinishMatrixDocument() {}
long double DotMatrixOutput::MatrixLinePitch() const { return s_.props.EntrelinhamentoMatricial / 1000.0L; }
void DotMatrixOutput::ResetForPage()
{
    FHeadY = 0;
    FLastPitch = 0;
}
void DotMatrixOutput::ResetHead() { FHeadY = 0; }
unsigned char DotMatrixOutput::Cell(int grid, int column, int line) const
{
    return MatrixPage_[grid][column * kLines + line];
}
std::string DotMatrixOutput::GridFileName() const { return s_.replay ? s_.replay->TempDir() + "LPT1PRN.PRN" : ""; }

}  // namespace qdx
