// A DeviceContext for tests: fixed, known metrics and a log of every drawing call.
//
// Font metrics for a logical font of height h: cell height c = h when h > 0, -h + (-h)/8 when
// h < 0 (the internal leading is an eighth of the character height), 16 when h = 0; average
// width = the font's Width, or c / 2 when 0; maximum width = twice the average; the extent of
// a text is (length × average width, c); each saturates at the limits of int.
#pragma once

#include "platform/DeviceContext.h"

#include <map>
#include <string>
#include <vector>

namespace qdx::testing {

struct DeviceCaps {
    int dpiX = 600, dpiY = 600;
    int physicalWidth = 4960, physicalHeight = 7016;    // A4 at 600 dpi
    int offsetX = 0, offsetY = 0;                       // printable-area offset
    int printableWidth = 4960, printableHeight = 7016;  // HORZRES / VERTRES
    int technology = DT_RASPRINTER;
    // HORZSIZE / VERTSIZE in whole millimetres; 0 = derived from the above
    int horzSizeMm = 0, vertSizeMm = 0;

    static DeviceCaps A4(int dpi);
};

class RecordingDeviceContext : public DeviceContext {
public:
    explicit RecordingDeviceContext(DeviceCaps caps = DeviceCaps::A4(600));

    // One line per call, for example "TextOut 10 20 Hello" or "SelectFont h=-83 w=0 wt=400
    // pf=0 face=Arial".
    std::vector<std::string> log;
    // False: calls change the state but are not logged (for benchmarks).
    bool recording = true;
    // When set, every logged line goes here too (it outlives the device context).
    std::vector<std::string>* mirror = nullptr;
    void Log(std::string line)
    {
        if (mirror) mirror->push_back(line);
        log.push_back(std::move(line));
    }
    // Only the drawing calls (text, lines, rectangles, bitmaps, fills), for compact assertions.
    std::vector<std::string> Drawing() const { return DrawingOf(log); }
    static std::vector<std::string> DrawingOf(const std::vector<std::string>& lines);
    void Clear() { log.clear(); }

    DeviceCaps caps;
    LogFont font;
    unsigned textAlign = 0;
    int bkMode = OPAQUE;
    Color bkColor = 0xFFFFFF, textColor = 0;
    Pen pen;
    Brush brush;
    int penX = 0, penY = 0;

    static TextMetrics MetricsOf(const LogFont& font);

    int GetDeviceCaps(DeviceCap index) override;
    LogFont SelectFont(const LogFont& f) override;
    LogFont CurrentFont() override { return font; }
    TextMetrics GetTextMetrics() override { return MetricsOf(font); }
    Size GetTextExtent(const std::string& text) override;
    unsigned SetTextAlign(unsigned flags) override;
    int SetBkMode(int mode) override;
    Color SetBkColor(Color color) override;
    Color SetTextColor(Color color) override;
    void TextOut(int x, int y, const std::string& text) override;
    void ExtTextOut(int x, int y, unsigned options, const Rect* rect, const std::string& text,
                    const std::vector<int>* advances) override;
    Pen SelectPen(const Pen& p) override;
    Brush SelectBrush(const Brush& b) override;
    void MoveTo(int x, int y) override;
    void LineTo(int x, int y) override;
    void Rectangle(int left, int top, int right, int bottom) override;
    void FillRect(const Rect& rect, Color color) override;
    void StretchBitmap(int x, int y, int width, int height, const Bitmap& bitmap) override;
    bool StartDoc(const std::string& documentName) override;
    bool StartPage() override;
    bool EndPage() override;
    bool EndDoc() override;
    void AbortDoc() override;
};

// A bitmap of a given size for tests.
class FakeBitmap : public Bitmap {
public:
    FakeBitmap(std::string name, int w, int h) : name_(std::move(name)), w_(w), h_(h) {}
    int Width() const override { return w_; }
    int Height() const override { return h_; }
    const std::string& Name() const { return name_; }

private:
    std::string name_;
    int w_, h_;
};

class FakeBitmapSource : public BitmapSource {
public:
    std::map<std::string, std::pair<int, int>> sizes;  // name -> (width, height)
    std::shared_ptr<const Bitmap> Load(const std::string& name) override;
};

}  // namespace qdx::testing
