/*
 * Each device call is kept twice: as a readable line in log and as a variant in calls_. The
 * variants copy texts, advances and bitmap sizes, so a replay does not need the caller's objects
 * any more. PlayOnto walks calls_ in order and turns each variant back into a device call. It
 * never reads log, so changing log has no effect on a replay.
 */
#include "device/testing/RecordingDevice.h"

#include <sstream>

namespace qdx::testing {

namespace {

// Default float format: 108 prints as "108" and 0.5 as "0.5", without trailing zeros. Values that
// differ only past the tenth digit look alike in log, while calls_ keeps the long double.
std::string Num(long double v)
{
    std::ostringstream s;
    s.precision(10);
    s << static_cast<double>(v);
    return s.str();
}

class SizedBitmap final : public qdx::Bitmap {
public:
    SizedBitmap(int width, int height) : width_(width), height_(height) {}
    int Width() const override { return width_; }
    int Height() const override { return height_; }

private:
    int width_, height_;
};

// Joins one lambda per Call alternative into a single visitor; std::visit does not compile if an
// alternative has no lambda that accepts it.
template <class... F>
struct Overloaded : F... {
    using F::operator()...;
};
template <class... F>
Overloaded(F...) -> Overloaded<F...>;

}  // namespace

void RecordingDevice::BeginPage(int page)
{
    log.push_back("BeginPage " + std::to_string(page));
    calls_.emplace_back(PageCall{page, true});
}

void RecordingDevice::EndPage(int page)
{
    log.push_back("EndPage " + std::to_string(page));
    calls_.emplace_back(PageCall{page, false});
}

void RecordingDevice::BeginItem(int styleRow, int band)
{
    log.push_back("Item " + std::to_string(styleRow) + " " + std::to_string(band));
    calls_.emplace_back(ItemCall{styleRow, band});
}

void RecordingDevice::Text(const DeviceText& t)
{
    log.push_back("Text " + t.text + " " + std::to_string(t.alignment) + " " + Num(t.x) + " " + Num(t.y));
    // The copied vector is empty both for null advances and for an empty list, so the spread flag
    // keeps the two apart. The -1 marks a plain text.
    calls_.emplace_back(TextCall{t.text, t.alignment, t.x, t.y, t.style, t.font,
                                 t.advances ? *t.advances : std::vector<int>{}, t.advances != nullptr, -1});
}

void RecordingDevice::ZebraBand(const DeviceText& t, int bandWidth)
{
    log.push_back("Zebra " + t.text + " " + std::to_string(t.alignment) + " " + Num(t.x) + " " + Num(t.y) + " " +
                  std::to_string(bandWidth));
    // A band width of 0 still replays as a band, since PlayOnto tests for 0 or more.
    calls_.emplace_back(TextCall{t.text, t.alignment, t.x, t.y, t.style, t.font,
                                 t.advances ? *t.advances : std::vector<int>{}, t.advances != nullptr, bandWidth});
}

void RecordingDevice::Line(const DeviceLine& l)
{
    log.push_back("Line " + Num(l.x) + " " + Num(l.y) + " " + Num(l.width) + " " + Num(l.height) + " mm " +
                  Num(l.widthMm) + " " + Num(l.heightMm) + " at " + Num(l.itemX) + " " + Num(l.itemY));
    calls_.emplace_back(l);
}

void RecordingDevice::Rectangle(const DeviceRect& r)
{
    log.push_back("Rect " + Num(r.x) + " " + Num(r.y) + " " + Num(r.width) + " " + Num(r.height) + " mm " +
                  Num(r.widthMm) + " " + Num(r.heightMm) + " at " + Num(r.itemX) + " " + Num(r.itemY));
    calls_.emplace_back(r);
}

void RecordingDevice::Bitmap(const DeviceBitmap& b)
{
    log.push_back("Bitmap " + Num(b.x) + " " + Num(b.y) + " " + Num(b.width) + " " + Num(b.height));
    // The size is read now, during the call; shared ownership keeps the variant copyable.
    calls_.emplace_back(
        BitmapCall{b.x, b.y, b.width, b.height, std::make_shared<SizedBitmap>(b.bitmap.Width(), b.bitmap.Height())});
}

// The target must be another device: recording into calls_ while this loop walks it would
// invalidate its iterators.
void RecordingDevice::PlayOnto(ReportDevice& device) const
{
    for (const Call& call : calls_) {
        std::visit(Overloaded{
                       [&](const PageCall& c) { c.begin ? device.BeginPage(c.page) : device.EndPage(c.page); },
                       [&](const ItemCall& c) { device.BeginItem(c.styleRow, c.band); },
                       [&](const TextCall& c) {
                           DeviceText t{c.text, c.alignment, c.x, c.y, c.style, c.font};
                           // Points into the recorded call, so it holds only until calls_ is
                           // cleared or grows.
                           if (c.spread) t.advances = &c.advances;
                           if (c.bandWidth >= 0)
                               device.ZebraBand(t, c.bandWidth);
                           else
                               device.Text(t);
                       },
                       [&](const DeviceLine& c) { device.Line(c); },
                       [&](const DeviceRect& c) { device.Rectangle(c); },
                       [&](const BitmapCall& c) {
                           device.Bitmap(DeviceBitmap{c.x, c.y, c.width, c.height, *c.bitmap});
                       },
                   },
                   call);
    }
}

// The answers in spreads and flows stay as set.
void RecordingDevice::Clear()
{
    log.clear();
    calls_.clear();
}

}  // namespace qdx::testing
