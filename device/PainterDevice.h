// The report device over a DeviceContext: the preview's page box, a printer, an image. The Qt
// device context and the tests' recording device context are both drawn through it.
#pragma once

#include "render/ReportDevice.h"

#include <optional>

namespace qdx {

class PainterDevice final : public ReportDevice {
public:
    // dc may be null: nothing is drawn (a preview without a paint in progress). With a page box,
    // each replayed page starts as a white box and ends with its shadow, as the preview shows it.
    explicit PainterDevice(DeviceContext* dc, std::optional<Size> pageBox = std::nullopt);

    void BeginPage(int page) override;
    void EndPage(int page) override;
    void Text(const DeviceText& text) override;
    void ZebraBand(const DeviceText& text, int bandWidth) override;
    void Line(const DeviceLine& line) override;
    void Rectangle(const DeviceRect& rect) override;
    void Bitmap(const DeviceBitmap& bitmap) override;
    bool SpreadsCharacters() const override { return dc_ != nullptr; }

private:
    void DrawText(const DeviceText& text, int bandWidth);

    DeviceContext* dc_;
    std::optional<Size> pageBox_;
};

}  // namespace qdx
