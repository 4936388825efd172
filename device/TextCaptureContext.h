// A DeviceContext that hands every text drawn on it to a TextDevice, so that a replay which
// draws on a device context feeds the text device. Fonts and metrics come from the measuring
// context it wraps; nothing is drawn.
#pragma once

#include "device/TextDevice.h"
#include "platform/DeviceContext.h"

namespace qdx {

class TextCaptureContext final : public DeviceContext {
public:
    // measure answers the device capabilities, fonts and metrics; texts go to device.
    TextCaptureContext(DeviceContext& measure, TextDevice& device) : measure_(measure), device_(device) {}

    int GetDeviceCaps(DeviceCap index) override { return measure_.GetDeviceCaps(index); }
    LogFont SelectFont(const LogFont& font) override { return measure_.SelectFont(font); }
    LogFont CurrentFont() override { return measure_.CurrentFont(); }
    TextMetrics GetTextMetrics() override { return measure_.GetTextMetrics(); }
    Size GetTextExtent(const std::string& text) override { return measure_.GetTextExtent(text); }

    unsigned SetTextAlign(unsigned flags) override;
    int SetBkMode(int mode) override { return measure_.SetBkMode(mode); }
    Color SetBkColor(Color color) override { return measure_.SetBkColor(color); }
    Color SetTextColor(Color color) override { return measure_.SetTextColor(color); }

    void TextOut(int x, int y, const std::string& text) override;
    void ExtTextOut(int x, int y, unsigned options, const Rect* rect, const std::string& text,
                    const std::vector<int>* advances) override;

    Pen SelectPen(const Pen& pen) override { return pen; }
    Brush SelectBrush(const Brush& brush) override { return brush; }
    void MoveTo(int, int) override {}
    void LineTo(int, int) override {}
    void Rectangle(int, int, int, int) override {}
    void FillRect(const Rect&, Color) override {}
    void StretchBitmap(int, int, int, int, const Bitmap&) override {}

    bool StartDoc(const std::string&) override { return true; }
    bool StartPage() override { return true; }
    bool EndPage() override { return true; }
    bool EndDoc() override { return true; }
    void AbortDoc() override {}

private:
    DeviceContext& measure_;
    TextDevice& device_;
    unsigned align_ = TA_LEFT | TA_TOP;
};

}  // namespace qdx
