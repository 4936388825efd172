#include "platform/qt/PngEncoder.h"

#include "platform/Errors.h"

#include <spng.h>

#include <cstdlib>
#include <memory>
#include <vector>

namespace qdx {

namespace {

// Chosen by measurement on report pages at 150 dpi against the default of every filter and
// level 6: three to four times faster, and no larger than the PDF readers' own PNG pages.
constexpr int kCompressionLevel = 3;
constexpr int kFilters = SPNG_FILTER_CHOICE_NONE;

bool AllGrey(const QImage& image)
{
    const int width = image.width();
    const int height = image.height();
    for (int y = 0; y < height; ++y) {
        const auto* row = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        // A row at a time, without an early exit inside it, so that the loop vectorises.
        QRgb differ = 0;
        for (int x = 0; x < width; ++x) {
            const QRgb c = row[x];
            differ |= (c ^ (c >> 8)) & 0xFFFF;
        }
        if (differ) return false;
    }
    return true;
}

[[noreturn]] void Fail(int error)
{
    throw Exception(std::string("Cannot encode the page as PNG: ") + spng_strerror(error));
}

}  // namespace

std::string EncodePng(const QImage& source)
{
    const QImage image = source.convertToFormat(QImage::Format_RGB32);
    const auto width = static_cast<std::size_t>(image.width());
    const auto height = static_cast<std::size_t>(image.height());
    const bool grey = AllGrey(image);
    const std::size_t channels = grey ? 1 : 3;

    std::unique_ptr<spng_ctx, decltype(&spng_ctx_free)> ctx(spng_ctx_new(SPNG_CTX_ENCODER), spng_ctx_free);
    if (!ctx) throw Exception("Cannot encode the page as PNG: out of memory");
    spng_ihdr ihdr{};
    ihdr.width = static_cast<std::uint32_t>(width);
    ihdr.height = static_cast<std::uint32_t>(height);
    ihdr.bit_depth = 8;
    ihdr.color_type = grey ? SPNG_COLOR_TYPE_GRAYSCALE : SPNG_COLOR_TYPE_TRUECOLOR;
    if (int e = spng_set_option(ctx.get(), SPNG_ENCODE_TO_BUFFER, 1)) Fail(e);
    if (int e = spng_set_ihdr(ctx.get(), &ihdr)) Fail(e);
    // The resolution, so that a page placed in a document comes out at the paper's size.
    if (image.dotsPerMeterX() > 0 && image.dotsPerMeterY() > 0) {
        spng_phys phys{};
        phys.ppu_x = static_cast<std::uint32_t>(image.dotsPerMeterX());
        phys.ppu_y = static_cast<std::uint32_t>(image.dotsPerMeterY());
        phys.unit_specifier = 1;  // metre
        if (int e = spng_set_phys(ctx.get(), &phys)) Fail(e);
    }
    if (int e = spng_set_option(ctx.get(), SPNG_IMG_COMPRESSION_LEVEL, kCompressionLevel)) Fail(e);
    if (int e = spng_set_option(ctx.get(), SPNG_FILTER_CHOICE, kFilters)) Fail(e);
    // Row by row: each row is packed while the encoder takes the one before, and no copy of the
    // whole page is made. The encoder sees the same rows as from a whole image.
    if (int e = spng_encode_image(ctx.get(), nullptr, 0, SPNG_FMT_PNG, SPNG_ENCODE_PROGRESSIVE | SPNG_ENCODE_FINALIZE))
        Fail(e);
    std::vector<unsigned char> packed(width * channels);
    for (std::size_t y = 0; y < height; ++y) {
        const auto* row = reinterpret_cast<const QRgb*>(image.constScanLine(static_cast<int>(y)));
        unsigned char* out = packed.data();
        if (grey) {
            for (std::size_t x = 0; x < width; ++x) out[x] = static_cast<unsigned char>(qRed(row[x]));
        } else {
            for (std::size_t x = 0; x < width; ++x, out += 3) {
                out[0] = static_cast<unsigned char>(qRed(row[x]));
                out[1] = static_cast<unsigned char>(qGreen(row[x]));
                out[2] = static_cast<unsigned char>(qBlue(row[x]));
            }
        }
        const int e = spng_encode_row(ctx.get(), packed.data(), packed.size());
        if (e && !(e == SPNG_EOI && y + 1 == height)) Fail(e);
    }
    std::size_t length = 0;
    int error = 0;
    void* bytes = spng_get_png_buffer(ctx.get(), &length, &error);
    if (!bytes) Fail(error);
    std::string png(static_cast<const char*>(bytes), length);
    std::free(bytes);
    return png;
}

}  // namespace qdx
