// PNG pages decode to exactly the pixels drawn: grey pages as 8-bit grey, coloured ones as RGB.
#include "platform/qt/PngEncoder.h"

#include <gtest/gtest.h>

#include <QFont>
#include <QPainter>

namespace qdx {
namespace {

// Draws the same scene for each coloured case: one filled band, 20 lines of text and a slanted
// line with smoothed edges. Smoothing mixes ink with paper, so black ink gives grey levels as well
// as black and white, while a coloured ink gives pixels whose channels differ. The coordinates are
// fixed, so a larger size only adds white around the drawing.
QImage Page(QColor ink, QColor band, int width = 420, int height = 594)
{
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.fillRect(20, 100, 380, 24, band);
    p.setPen(ink);
    p.setFont(QFont("Liberation Sans", 11));
    for (int line = 0; line < 20; ++line) p.drawText(24, 40 + line * 26, "Cliente 0001 — R$ 12.345,67 Ação");
    p.drawLine(10, 580, 410, 560);
    return image;
}

TEST(PngEncoder, DecodesToTheSamePixelsInTheNarrowestColourType)
{
    struct Case {
        const char* name;
        QImage image;
        bool grey;
    } cases[] = {
        {"black on white", Page(Qt::black, QColor(235, 235, 235)), true},
        {"red text on a blue band", Page(QColor(200, 0, 0), QColor(200, 220, 255)), false},
        // Large enough to be deflated in bands when threads are given.
        {"A4 at 150 dpi, coloured", Page(QColor(200, 0, 0), QColor(200, 220, 255), 1240, 1754), false},
        {"A4 at 150 dpi, grey", Page(Qt::black, QColor(235, 235, 235), 1240, 1754), true},
        {"blank",
         [] {
             // The input has an alpha channel but is opaque white throughout, so it must still
             // come out as grey.
             QImage i(31, 17, QImage::Format_ARGB32);
             i.fill(Qt::white);
             return i;
         }(),
         true},
    };
    for (const auto& c : cases)
        for (const int threads : {1, 8}) {
            SCOPED_TRACE(c.name + std::string(", threads ") + std::to_string(threads));
            const std::string png = EncodePng(c.image, threads);
            // 33 bytes are the 8-byte signature plus the IHDR chunk (4 length, 4 type, 13 data, 4
            // CRC). The assertion ends the test on shorter output, which keeps png[25] below
            // within the string.
            ASSERT_GT(png.size(), 33u);
            EXPECT_EQ(png.substr(1, 3), "PNG");
            // IHDR's colour type: 0 grey, 2 RGB.
            EXPECT_EQ(static_cast<int>(png[25]), c.grey ? 0 : 2);
            const QImage decoded =
                QImage::fromData(reinterpret_cast<const uchar*>(png.data()), static_cast<int>(png.size()), "PNG");
            ASSERT_FALSE(decoded.isNull());
            // QImage's comparison also looks at the format, and a grey file need not decode to
            // RGB32, so both sides are converted first.
            EXPECT_EQ(decoded.convertToFormat(QImage::Format_RGB32), c.image.convertToFormat(QImage::Format_RGB32));
        }
}

}  // namespace
}  // namespace qdx
