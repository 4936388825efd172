// The raw printout: page 1 replayed as head positioning, pitch and feed commands plus text.
#include "matrix/DotMatrixOutput.h"

#include "matrix/MatrixCommands.h"
#include "platform/Errors.h"
#include "platform/TempDir.h"
#include "render/Geometry.h"
#include "render/Text.h"

#include <algorithm>

namespace qdx {

using namespace matrix;

namespace {

constexpr long double kRawLineMm = 4.5L;    // line height of the raw printout's page length
constexpr int kMaxFeedInches = 10000;       // whole-inch feeds for one move
constexpr std::int64_t kMaxBlanks = 65535;  // blanks before one text

}  // namespace

DotMatrixOutput::DotMatrixOutput(RenderState& state) : s_(state) { ClearMatrixPage(); }
DotMatrixOutput::~DotMatrixOutput() = default;

void DotMatrixOutput::ResetForPage()
{
    FHeadY = 0;
    FLastPitch = 0;
}

void DotMatrixOutput::ResetHead() { FHeadY = 0; }

void DotMatrixOutput::WriteRaw(const std::string& bytes)
{
    if (!FRawFile) throw EInOutError("File not open");
    FRawFile->Write(bytes);
}

std::string DotMatrixOutput::SpoolMatrix(const std::string& fileName)
{
    if (!s_.replay) throw Exception("There is no report to print");
    ReplayLink& r = *s_.replay;
    s_.FRawMatrix = true;
    const std::string name = fileName.empty() ? r.TempDir() + "~QDXMATRX.~" : fileName;
    const int rememberedPage = r.CurrentPage();
    try {
        FRawFile = std::make_unique<AtomicFile>(name);
        if (r.PageIndexEntry(1) != -1) {
            WriteRaw(Command('C', ParamByte(SafeRound(PageHeight(s_) / 10.0L / kRawLineMm))));
            r.SetCurrentPage(1);
            r.ShowPage(1);
            r.SetCurrentPage(rememberedPage);
        }
        WriteRaw(std::string(1, FF));
        FRawFile->Commit();
    } catch (...) {
        FRawFile.reset();  // discards the temporary file
        s_.FRawMatrix = false;
        r.SetCurrentPage(rememberedPage);
        throw;
    }
    FRawFile.reset();
    s_.FRawMatrix = false;
    return name;
}

void DotMatrixOutput::SelectPitch()
{
    const int pitch = CpiOfFont(s_);
    if (pitch != FLastPitch) {
        if (pitch == 10)
            WriteRaw(std::string(1, DC2));
        else if (pitch == 17)
            WriteRaw(std::string(1, SI));
    }
    FLastPitch = pitch;
}

void DotMatrixOutput::FeedTo(long double y)
{
    const long double ymm = y / s_.geometry.FScaleY;
    if (!std::isfinite(ymm)) return;
    // Within a millimetre of the head, or above it: the current line; the paper never moves back.
    if (SafeRound(ymm) - SafeRound(FHeadY) <= 1) return;
    long double inches = (ymm - FHeadY) / kInchMm;
    std::string bytes;
    for (int n = 0; inches > 1 && n < kMaxFeedInches; ++n) {
        bytes += Command('J', ParamByte(216));
        inches -= 1;
    }
    bytes += Command('J', ParamByte(SafeRound(FFeedStepsPerInch * inches)));
    WriteRaw(bytes);
    FHeadY = ymm;
}

void DotMatrixOutput::MoveHeadTo(long double x)
{
    const long double mm = x / s_.geometry.FScaleX;
    if (s_.props.Matricial == qdxEPSON) {
        // Absolute position in 1/60 inch, within what the command can express.
        const std::int64_t n = std::clamp<std::int64_t>(SafeRound(mm / kInchMm * 60), 0, 0xFFFF);
        WriteRaw(std::string{ESC, '$', ParamByte(n % 256), ParamByte(n / 256)});
        return;
    }
    const long double charWidth = CharWidthMm(s_);
    std::int64_t columns = charWidth > 0 ? SafeRound(mm / charWidth) : 0;
    columns = std::clamp<std::int64_t>(columns, 0, kMaxBlanks);
    WriteRaw(std::string(1, CR) + std::string(static_cast<std::size_t>(columns), ' '));
}

void DotMatrixOutput::WriteRawText(const std::string& text) { WriteRaw(text); }

}  // namespace qdx
