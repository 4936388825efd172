// The raw dot-matrix printout: page 1 (or a range of pages, each ended by a form feed) replayed
// as head positioning, pitch and feed commands plus text, for an Epson or IBM printer
// (Matricial). Lines, rectangles and bitmaps have no form on a text printer and are left out.
//
// The printer is told the pitch each text was laid out in (12 characters per inch for every font
// that is not a pitch font); IBM blanks are columns of the pitch the printer prints at.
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

    // Writes the pages from..to (in the report) of the report into the file name.
    void Spool(PageSource& pages, const std::string& name, int from = 1, int to = 1);

    // ReportDevice
    // Start of a replayed page: the head at the top, no pitch chosen.
    void BeginPage(int page) override;
    void Text(const DeviceText& text) override;

    long double FHeadY = 0;
    int FLastPitch = 0;
    long double FFeedStepsPerInch = 216;
    // The pitch the printer prints at: its own 10 until told otherwise, kept from page to page;
    // a pitch without a command leaves it as it was.
    int FPrinterPitch = 10;

private:
    void SelectPitch();
    void FeedTo(long double y);
    void MoveHeadTo(long double x);
    void WriteRaw(const std::string& bytes);

    RenderState& s_;
    std::unique_ptr<AtomicFile> FRawFile;
};

}  // namespace qdx
