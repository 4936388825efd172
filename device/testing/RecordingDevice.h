// A report device for tests: a readable log of every call, and a copy of the calls that can be
// played again onto another device. A page replayed onto it by one part (the component, the
// rendering rules) can thus be fed to an output (RTF, dot-matrix) tested on its own.
#pragma once

#include "render/ReportDevice.h"

#include <memory>
#include <string>
#include <variant>
#include <vector>

namespace qdx::testing {

class RecordingDevice final : public ReportDevice {
public:
    // Log lines: "BeginPage 1", "Item 2 0" (style row, band), "Text Hello 0 108 216" (text,
    // alignment, x, y), "Zebra Row 0 10 20 100" (... band width), "Line x y w h mm W H at X Y" (output pixels, then the tag's millimetres and the item's X and
    // Y), "Rect ..." alike,
    // "Bitmap x y w h", "EndPage 1"; numbers with up to 10 significant digits.
    std::vector<std::string> log;
    bool spreads = false;  // answer of SpreadsCharacters
    bool flows = false;    // answer of FlowsText

    void BeginPage(int page) override;
    void EndPage(int page) override;
    void BeginItem(int styleRow, int band) override;
    void Text(const DeviceText& text) override;
    void ZebraBand(const DeviceText& text, int bandWidth) override;
    void Line(const DeviceLine& line) override;
    void Rectangle(const DeviceRect& rect) override;
    void Bitmap(const DeviceBitmap& bitmap) override;
    bool SpreadsCharacters() const override { return spreads; }
    bool FlowsText() const override { return flows; }

    // Plays every recorded call, in order, onto device.
    void PlayOnto(ReportDevice& device) const;
    void Clear();

private:
    struct TextCall {
        std::string text;
        int alignment;
        long double x, y;
        TQDXPrintFont style;
        LogFont font;
        std::vector<int> advances;
        bool spread;
        int bandWidth;  // -1: plain text
    };
    struct PageCall {
        int page;
        bool begin;
    };
    struct ItemCall {
        int styleRow, band;
    };
    // A bitmap is kept as a stand-in of its size: the picture itself may not outlive the call.
    struct BitmapCall {
        long double x, y, width, height;
        std::shared_ptr<const qdx::Bitmap> bitmap;
    };
    using Call = std::variant<PageCall, ItemCall, TextCall, DeviceLine, DeviceRect, BitmapCall>;
    std::vector<Call> calls_;
};

}  // namespace qdx::testing
