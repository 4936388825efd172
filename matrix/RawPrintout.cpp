// The raw printout: pages replayed as head positioning, pitch and feed commands plus text.
#include "matrix/RawPrintout.h"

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

// Where the print head starts a raw text, in printer pixels: a right-aligned or centred text is
// moved left by all or half of its width at the pitch the printer prints it in, so that it ends
// at or centres on x; never left of the paper's edge.
long double RawTextStart(const RenderState& s, int cpi, const std::string& text, int alignment, long double x)
{
    if (alignment != 2 && alignment != 6) return x;
    if (cpi <= 0) return x;
    const long double width = static_cast<long double>(text.size()) * kInchMm / cpi * s.geometry.FScaleX;
    const long double start = x - (alignment == 2 ? width : width / 2);
    return start < 0 ? 0 : start;
}

}  // namespace

RawPrintout::RawPrintout(RenderState& state) : s_(state) {}
RawPrintout::~RawPrintout() = default;

void RawPrintout::BeginPage(int)
{
    FHeadY = 0;
    FLastPitch = 0;
}

void RawPrintout::WriteRaw(const std::string& bytes)
{
    if (!FRawFile) throw EInOutError("File not open");
    FRawFile->Write(bytes);
}

void RawPrintout::Spool(PageSource& pages, const std::string& name, int from, int to)
{
    try {
        FRawFile = std::make_unique<AtomicFile>(name);
        FPrinterPitch = 10;
        if (pages.HasItems()) WriteRaw(Command('C', ParamByte(SafeRound(PageHeight(s_) / 10.0L / kRawLineMm))));
        for (int page = from; page <= to; ++page) {
            if (pages.HasItems()) pages.RenderPage(page, *this, PageTransform::View(1));
            WriteRaw(std::string(1, FF));
        }
        FRawFile->Commit();
    } catch (...) {
        FRawFile.reset();  // discards the temporary file
        throw;
    }
    FRawFile.reset();
}

void RawPrintout::Text(const DeviceText& t)
{
    SelectPitch();
    FeedTo(t.y);
    MoveHeadTo(RawTextStart(s_, FPrinterPitch, t.text, t.alignment, t.x));
    WriteRaw(t.text);
}

void RawPrintout::SelectPitch()
{
    const int pitch = CpiOfFont(s_);
    if (pitch != FLastPitch) {
        const std::string command = PitchCommand(pitch);
        if (!command.empty()) {
            WriteRaw(command);
            FPrinterPitch = pitch;
        }
    }
    FLastPitch = pitch;
}

void RawPrintout::FeedTo(long double y)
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

void RawPrintout::MoveHeadTo(long double x)
{
    const long double mm = x / s_.geometry.FScaleX;
    if (s_.props.Matricial == qdxEPSON) {
        // Absolute position in 1/60 inch, within what the command can express.
        const std::int64_t n = std::clamp<std::int64_t>(SafeRound(mm / kInchMm * 60), 0, 0xFFFF);
        WriteRaw(std::string{ESC, '$', ParamByte(n % 256), ParamByte(n / 256)});
        return;
    }
    // Each blank advances the head one column of the pitch in force.
    std::int64_t columns = SafeRound(mm / (kInchMm / FPrinterPitch));
    columns = std::clamp<std::int64_t>(columns, 0, kMaxBlanks);
    WriteRaw(std::string(1, CR) + std::string(static_cast<std::size_t>(columns), ' '));
}

}  // namespace qdx
