// The raw dot-matrix printout: page 1 replayed as head positioning, pitch and feed commands plus
// text, for an Epson or IBM printer (Matricial). Lines, rectangles and bitmaps have no form on a
// text printer and are left out.
//
// The file is written under a temporary name and renamed into place once complete, so a
// printout that fails keeps the previous file of that name.
#pragma once

#include "render/RenderState.h"
#include "render/ReportDevice.h"

#include <memory>
#include <string>

namespace qdx {

class AtomicFile;

class RawPrintout final : public ReportDevice {
public:
    // The page geometry, the pitch of the current style and Matricial are read from state.
    explicit RawPrintout(RenderState& state);
    ~RawPrintout() override;
    RawPrintout(const RawPrintout&) = delete;
    RawPrintout& operator=(const RawPrintout&) = delete;

    // Writes page 1 of the report into the file name.
    void Spool(PageSource& pages, const std::string& name);

    // ReportDevice
    // Start of a replayed page: the head at the top, no pitch chosen.
    void BeginPage(int page) override;
    void Text(const DeviceText& text) override;

    long double FHeadY = 0;
    int FLastPitch = 0;
    long double FFeedStepsPerInch = 216;

private:
    void SelectPitch();
    void FeedTo(long double y);
    void MoveHeadTo(long double x);
    void WriteRaw(const std::string& bytes);

    RenderState& s_;
    std::unique_ptr<AtomicFile> FRawFile;
};

}  // namespace qdx
