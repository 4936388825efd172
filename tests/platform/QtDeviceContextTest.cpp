// QtDeviceContext over a QImage: fonts, text placement, opaque text, shapes, bitmaps and caps.
#include "platform/qt/QtBitmap.h"
#include "platform/qt/QtDeviceContext.h"
#include "platform/qt/QtFonts.h"
#include "tests/platform/QtTestHelpers.h"

#include <gtest/gtest.h>
#include <QtGui/QFontInfo>

namespace qdx {
namespace {

using testing::InkBox;
using testing::IsDark;
using testing::IsWhite;
using testing::WhitePage;

LogFont Face(const char* face, int height, int width = 0, int weight = 400)
{
    // A width of 0 leaves the face its own proportions. Fields not set here keep LogFont's
    // defaults.
    LogFont f;
    f.FaceName = face;
    f.Height = height;
    f.Width = width;
    f.Weight = weight;
    return f;
}

bool IsColour(QRgb p, QRgb want)
{
    // Each channel may differ by up to 7, so 200 matches 193 to 207. Alpha is not compared.
    return std::abs(qRed(p) - qRed(want)) < 8 && std::abs(qGreen(p) - qGreen(want)) < 8 &&
           std::abs(qBlue(p) - qBlue(want)) < 8;
}

struct AlignCase {
    // Becomes the suffix of the generated test's name, so it must be unique and hold only letters,
    // digits and underscores.
    const char* name;
    unsigned align;
};

class TextAlignment : public ::testing::TestWithParam<AlignCase> {};

// The reference point is the left edge, right edge or centre of the text, and the top of the
// character cell, the baseline or the bottom of the cell.
TEST_P(TextAlignment, TextLandsWhereTheFlagsSay)
{
    // The reference point is the middle of the page, so the text has room on whichever side of it
    // the flags put it.
    QImage page = WhitePage(600, 300);
    QtDeviceContext dc(page, 300, 300);
    dc.SelectFont(Face("Arial", -60));
    dc.SetBkMode(TRANSPARENT);
    const unsigned align = GetParam().align;
    dc.SetTextAlign(align);
    const int x = 300, y = 150;
    dc.TextOut(x, y, "HIH");

    const TextMetrics m = dc.GetTextMetrics();
    const int width = dc.GetTextExtent("HIH").cx;
    const QRect ink = InkBox(page);
    ASSERT_FALSE(ink.isNull());
    const int bearing = 60 / 8;  // H's side bearings are under an eighth of the em
    // In the Windows values TA_CENTER (6) contains the bit of TA_RIGHT (2), so the whole field is
    // masked and compared. Testing the TA_RIGHT bit alone would take centred text for
    // right-aligned text.
    switch (align & TA_CENTER) {
    case TA_LEFT:
        EXPECT_GE(ink.left(), x);
        EXPECT_LE(ink.left(), x + bearing);
        break;
    case TA_RIGHT:
        // QRect::right() is the last inked column, not the one after it. Text that ends at x = 300
        // may therefore ink column 299 at most.
        EXPECT_LE(ink.right(), x - 1);
        EXPECT_GE(ink.right(), x - 1 - bearing);
        break;
    // The added 1 turns the last column into the end of the span: ink in columns 280 to 319 gives
    // (280 + 319 + 1) / 2 = 300.
    case TA_CENTER: EXPECT_NEAR((ink.left() + ink.right() + 1) / 2.0, x, 2.0); break;
    }
    EXPECT_LE(ink.width(), width);
    // H sits on the baseline.
    const int baseline = ink.bottom() + 1;
    // The vertical flags overlap in the same way: TA_BASELINE (24) includes TA_BOTTOM (8), so it
    // serves as the mask. The expected baseline lies Ascent below the reference point for the top
    // of the cell and Descent above it for the bottom.
    switch (align & TA_BASELINE) {
    case TA_TOP: EXPECT_NEAR(baseline, y + m.Ascent, 1); break;
    case TA_BASELINE: EXPECT_NEAR(baseline, y, 1); break;
    case TA_BOTTOM: EXPECT_NEAR(baseline, y - m.Descent, 1); break;
    }
}

INSTANTIATE_TEST_SUITE_P(Flags, TextAlignment,
                         ::testing::Values(AlignCase{"LeftTop", TA_LEFT | TA_TOP},
                                           AlignCase{"RightTop", TA_RIGHT | TA_TOP},
                                           AlignCase{"CentreTop", TA_CENTER | TA_TOP},
                                           AlignCase{"LeftBaseline", TA_LEFT | TA_BASELINE},
                                           AlignCase{"RightBottom", TA_RIGHT | TA_BOTTOM}),
                         [](const auto& info) { return std::string(info.param.name); });

int InkHeightOfH(const LogFont& font)
{
    // Measures what is drawn rather than what the metrics report. An H has a flat top and foot and
    // nothing below the baseline, so its ink height is the capital height. The context's default
    // background is white, so the text cell around the letter does not count as ink.
    QImage page = WhitePage(400, 300);
    QtDeviceContext dc(page, 300, 300);
    dc.SelectFont(font);
    dc.TextOut(20, 20, "H");
    return InkBox(page).height();
}

// A negative height is the character height (the em, without internal leading); a positive
// one the whole cell (ascent + descent), so the same number gives a smaller face.
TEST(QtDeviceContextFonts, NegativeHeightIsCharacterHeightPositiveIsCellHeight)
{
    // Only metrics are read through this context, so a tiny page is enough. InkHeightOfH draws on
    // pages of its own.
    QImage page = WhitePage(10, 10);
    QtDeviceContext dc(page, 300, 300);
    for (const char* face : {"Arial", "Times New Roman", "Courier New"}) {
        SCOPED_TRACE(face);
        dc.SelectFont(Face(face, -100));
        const TextMetrics character = dc.GetTextMetrics();
        // Internal leading is the part of the cell above the em, so taking it off the cell height
        // must give back the 100 that was asked for.
        EXPECT_EQ(character.Height - character.InternalLeading, 100);
        EXPECT_GT(character.InternalLeading, 0);
        EXPECT_EQ(character.Height, character.Ascent + character.Descent);

        dc.SelectFont(Face(face, 100));
        const TextMetrics cell = dc.GetTextMetrics();
        EXPECT_NEAR(cell.Height, 100, 1);

        // Capital heights scale with the em. If the -100 face has a cell of 115, the +100 face
        // must shrink its em to about 100 * 100 / 115 = 87, and the ratio of the two inks is 100 /
        // 87 = 1.15, the same as 115 / 100.
        const double ratio = double(InkHeightOfH(Face(face, -100))) / InkHeightOfH(Face(face, 100));
        EXPECT_NEAR(ratio, character.Height / 100.0, 0.04);
    }
    // The capital H of Arial is about 0.72 of the em.
    EXPECT_NEAR(InkHeightOfH(Face("Arial", -100)), 71, 4);
}

TEST(QtDeviceContextFonts, ClassicFacesResolveToMetricCompatibleOnes)
{
    struct Case {
        const char* face;
        const char* family;
    } cases[] = {
        {"Arial", "Liberation Sans"}, {"Times New Roman", "Liberation Serif"}, {"Courier New", "Liberation Mono"}};
    for (const Case& c : cases) {
        auto f = RealiseFont(Face(c.face, -40), 40);
        // QFontInfo reports the family that font matching really chose. QFont::family() would only
        // repeat the name requested, so it could not show a missing or substituted font.
        EXPECT_EQ(QFontInfo(f->font).family().toStdString(), c.family) << c.face;
    }
    EXPECT_TRUE(QFontInfo(RealiseFont(Face("Arial", -40, 0, 700), 40)->font).bold());
    // Arial's widths: the classic average of Arial is 904/2048 of the em.
    EXPECT_NEAR(RealiseFont(Face("Arial", -2048), 10)->metrics.AveCharWidth, 904, 12);
}

// A non-zero width is the average character width: the face is stretched to it, so a fixed
// pitch face advances exactly that much per character.
TEST(QtDeviceContextFonts, WidthStretchesTheFace)
{
    QImage page = WhitePage(700, 120);
    QtDeviceContext dc(page, 300, 300);
    // At an em of 50 Courier's own advance is 0.6 * 50 = 30, so a width of 45 asks for a stretch
    // of 1.5. Ten characters then measure 450 instead of 300.
    dc.SelectFont(Face("Courier New", -50, 45));
    EXPECT_EQ(dc.GetTextMetrics().AveCharWidth, 45);
    EXPECT_EQ(dc.GetTextExtent("ABCDEFGHIJ").cx, 450);
    dc.TextOut(10, 10, "MMMMMMMMMM");
    const QRect stretched = InkBox(page);
    // The drawn line must be stretched too, not just its measure: unstretched it would advance 300
    // in all. The ink stays within 450 because it cannot pass the ten advances.
    EXPECT_GT(stretched.width(), 400);
    EXPECT_LE(stretched.width(), 450);

    dc.SelectFont(Face("Courier New", -50));
    EXPECT_NEAR(dc.GetTextExtent("ABCDEFGHIJ").cx, 300, 2);  // Courier's own 0.6 em
}

// A page's rows take turns among more fonts than the context keeps at hand: whatever the order,
// each selection measures as its font does in a context of its own.
TEST(QtDeviceContextFonts, FontsSelectedInTurnMeasureAsEachDoesAlone)
{
    // Some entries differ from another only in weight, width or height. A lookup that ignored one
    // of these would hand back the metrics of the wrong font.
    const LogFont fonts[] = {
        Face("Arial", -40), Face("Arial", -40, 0, 700),   Face("Courier New", -30), Face("Times New Roman", -50),
        Face("Arial", -20), Face("Courier New", -30, 20), Face("Arial", 0)};
    const std::string text = "Cliente 000123 R$ 45,67";
    // Results of one font used alone. The entries of alone follow the order of fonts, so the same
    // index serves both.
    struct Measure {
        TextMetrics metrics;
        Size extent;
    };
    std::vector<Measure> alone;
    for (const LogFont& font : fonts) {
        QImage page = WhitePage(10, 10);
        // A new context for each font means that no earlier selection can influence the reference
        // values.
        QtDeviceContext dc(page, 96, 96);
        dc.SelectFont(font);
        alone.push_back({dc.GetTextMetrics(), dc.GetTextExtent(text)});
    }
    const int n = static_cast<int>(std::size(fonts));
    std::vector<int> order;
    for (int round = 0; round < 3; ++round)
        for (int i = 0; i < n; ++i) order.push_back(i);                             // every font in turn
    // With seven fonts this gives 1, 0, 2, 0, 3, 0, 4, 0, 5, 0, 6, 0. Font 0 is selected again
    // after every other one, a different pattern of reuse from the plain rounds before it.
    for (int i = 0; i < 12; ++i) order.push_back(i % 2 ? 0 : 1 + i / 2 % (n - 1));  // back to the first
    for (int i = n - 1; i >= 0; --i) order.push_back(i);

    QImage page = WhitePage(10, 10);
    // One context lives through all 40 steps (21, 12 and 7), so whatever it keeps from earlier
    // selections is put to use. Its resolution equals that of the reference contexts, which allows
    // exact comparison.
    QtDeviceContext dc(page, 96, 96);
    for (std::size_t step = 0; step < order.size(); ++step) {
        const int i = order[step];
        dc.SelectFont(fonts[i]);
        const TextMetrics m = dc.GetTextMetrics();
        // The trace names the step as well as the font, because the same font may measure
        // differently depending on what was selected before it.
        SCOPED_TRACE("step " + std::to_string(step) + ", font " + std::to_string(i));
        EXPECT_EQ(m.Height, alone[i].metrics.Height);
        EXPECT_EQ(m.Ascent, alone[i].metrics.Ascent);
        EXPECT_EQ(m.InternalLeading, alone[i].metrics.InternalLeading);
        EXPECT_EQ(m.AveCharWidth, alone[i].metrics.AveCharWidth);
        EXPECT_EQ(dc.GetTextExtent(text), alone[i].extent);
    }
}

TEST(QtDeviceContextFonts, CodePage1252TextIsDrawnAndMeasured)
{
    auto f = RealiseFont(Face("Arial", -40), 40);
    // The glyph table is indexed by the code page 1252 byte, and glyph 0 is a font's sign for a
    // missing character. 0x80 and 0x93 matter most: they are printable in code page 1252 but
    // control codes in Latin-1.
    for (unsigned char c : {0xC7, 0xE3, 0xE9, 0x80, 0x93})  // Ç ã é € “
        EXPECT_NE(f->glyphs[c], 0u) << int(c);
    QImage page = WhitePage(300, 100);
    QtDeviceContext dc(page, 300, 300);
    dc.SelectFont(Face("Arial", -40));
    // The string is three one-byte characters, Ç, ã and o, against two in "Co". The letter o is
    // not a hexadecimal digit, so it ends the \xE3 escape and stands for itself.
    EXPECT_GT(dc.GetTextExtent("\xC7\xE3o").cx, dc.GetTextExtent("Co").cx);
    dc.TextOut(10, 10, "\xC7");
    EXPECT_FALSE(InkBox(page).isNull());
}

TEST(QtDeviceContextText, OpaqueOptionFillsTheRectangleInTheBackgroundColour)
{
    QImage page = WhitePage(300, 120);
    QtDeviceContext dc(page, 300, 300);
    dc.SelectFont(Face("Arial", -30));
    // The transparent mode rules out a fill from the background mode, so any red on the page must
    // come from ETO_OPAQUE.
    dc.SetBkMode(TRANSPARENT);
    // Colours given to the context hold red in the lowest byte and blue in the highest, the
    // reverse of the order in a QRgb.
    dc.SetBkColor(0x0000FF);  // red
    const Rect band{20, 10, 220, 50};
    dc.ExtTextOut(20, 10, ETO_OPAQUE, &band, "Zebra", nullptr);

    const QRgb red = qRgb(255, 0, 0);
    // The right and bottom of the band are exclusive, hence 220 - 20 = 200 columns and 50 - 10 =
    // 40 rows. The text inside cannot change the result, as a bounding box only depends on its
    // outermost red pixels.
    EXPECT_EQ(InkBox(page, [&](QRgb p) { return IsColour(p, red); }), QRect(20, 10, 200, 40));
    EXPECT_TRUE(IsWhite(page.pixel(220, 30)));                            // right edge excluded
    EXPECT_TRUE(IsWhite(page.pixel(100, 50)));                            // bottom edge excluded
    EXPECT_FALSE(InkBox(page, IsDark, QRect(20, 10, 200, 40)).isNull());  // the text is on it

    // Without the option and with a transparent background nothing but the text is painted.
    QImage plain = WhitePage(300, 120);
    QtDeviceContext dc2(plain, 300, 300);
    dc2.SelectFont(Face("Arial", -30));
    dc2.SetBkMode(TRANSPARENT);
    dc2.SetBkColor(0x0000FF);
    // The band is still passed, which shows that the rectangle alone does not cause a fill.
    dc2.ExtTextOut(20, 10, 0, &band, "Zebra", nullptr);
    EXPECT_TRUE(InkBox(plain, [&](QRgb p) { return IsColour(p, red); }).isNull());
}

TEST(QtDeviceContextText, OpaqueBackgroundModeFillsTheTextCell)
{
    QImage page = WhitePage(300, 120);
    QtDeviceContext dc(page, 300, 300);
    dc.SelectFont(Face("Arial", -30));
    // No rectangle is given here, so the filled area must come from the measured text: it starts
    // at the reference point and has exactly the size GetTextExtent reports.
    dc.SetBkMode(OPAQUE);
    dc.SetBkColor(0x00FF00);  // green
    dc.TextOut(40, 20, "Cell");
    const Size extent = dc.GetTextExtent("Cell");
    EXPECT_EQ(InkBox(page, [](QRgb p) { return IsColour(p, qRgb(0, 255, 0)); }), QRect(40, 20, extent.cx, extent.cy));
}

TEST(QtDeviceContextText, AdvancesPlaceEachCharacter)
{
    QImage page = WhitePage(400, 100);
    QtDeviceContext dc(page, 300, 300);
    dc.SelectFont(Face("Arial", -40));
    const std::vector<int> advances = {80, 80, 80};
    dc.ExtTextOut(20, 10, 0, nullptr, "III", &advances);
    // With advances of 80 the three letters start at 20, 100 and 180. Columns 0 to 89 therefore
    // hold only the first and columns 170 to 269 only the third.
    const QRect first = InkBox(page, IsDark, QRect(0, 0, 90, 100));
    const QRect third = InkBox(page, IsDark, QRect(170, 0, 100, 100));
    ASSERT_FALSE(first.isNull());
    ASSERT_FALSE(third.isNull());
    // Both are the same letter with the same left bearing, which cancels out and leaves two
    // advances, 2 * 80 = 160.
    EXPECT_EQ(third.left() - first.left(), 160);

    // Right alignment uses the sum of the advances.
    QImage right = WhitePage(400, 100);
    QtDeviceContext dc2(right, 300, 300);
    dc2.SelectFont(Face("Arial", -40));
    dc2.SetTextAlign(TA_RIGHT);
    dc2.ExtTextOut(300, 10, 0, nullptr, "III", &advances);
    // Three advances make 240, so the text starts at 300 - 240 = 60. The bearing measured on the
    // first page is added, since ink begins a little to the right of where the letter does.
    EXPECT_NEAR(InkBox(right, IsDark).left(), 300 - 240 + (first.left() - 20), 1);
}

TEST(QtDeviceContextShapes, RectangleFillsAndOutlinesWithoutRightAndBottomEdges)
{
    QImage page = WhitePage(60, 60);
    QtDeviceContext dc(page, 96, 96);
    dc.SelectPen(Pen{1, 0x000000});
    dc.SelectBrush(Brush{0xFF0000});  // blue
    dc.Rectangle(10, 10, 30, 20);
    // The coordinates 10 to 30 and 10 to 20 cover columns 10 to 29 and rows 10 to 19. QRect's
    // two-point constructor takes inclusive corners, unlike the context's own rectangles.
    EXPECT_EQ(InkBox(page), QRect(QPoint(10, 10), QPoint(29, 19)));
    EXPECT_EQ(InkBox(page, IsDark, QRect(0, 0, 60, 60)), QRect(QPoint(10, 10), QPoint(29, 19)));
    EXPECT_TRUE(IsDark(page.pixel(10, 15)) && IsDark(page.pixel(29, 15)) && IsDark(page.pixel(20, 19)));
    EXPECT_TRUE(IsColour(page.pixel(20, 15), qRgb(0, 0, 255)));

    // The fill is opaque and a wide pen keeps its width.
    QImage wide = WhitePage(60, 60);
    QtDeviceContext dc2(wide, 96, 96);
    dc2.SelectPen(Pen{1, 0x000000});
    // A line is laid across the page first, so that the fill of the later rectangle has something
    // to hide at (30, 30), while (5, 30) lies outside and keeps it.
    dc2.MoveTo(0, 30);
    dc2.LineTo(60, 30);
    dc2.SelectPen(Pen{3, 0x0000FF});
    dc2.SelectBrush(Brush{0xFFFFFF});
    dc2.Rectangle(10, 20, 50, 40);
    EXPECT_TRUE(IsWhite(wide.pixel(30, 30)));  // the line under the fill is covered
    EXPECT_TRUE(IsDark(wide.pixel(5, 30)));
    int redColumns = 0;
    // Row 25 runs between the rectangle's top edge and the line at row 30, and stopping at column
    // 29 keeps clear of the right edge. Only the left edge is counted, so the sum is the pen's
    // width.
    for (int x = 0; x < 30; ++x) redColumns += IsColour(wide.pixel(x, 25), qRgb(255, 0, 0));
    EXPECT_EQ(redColumns, 3);
}

TEST(QtDeviceContextShapes, FillRectAndLinesExcludeTheirEnd)
{
    QImage page = WhitePage(40, 40);
    QtDeviceContext dc(page, 96, 96);
    dc.FillRect(Rect{5, 5, 15, 9}, 0x000000);
    // Columns 5 to 14 and rows 5 to 8 are filled, which is 10 by 4.
    EXPECT_EQ(InkBox(page), QRect(5, 5, 10, 4));

    QImage lines = WhitePage(40, 40);
    QtDeviceContext dc2(lines, 96, 96);
    dc2.SelectPen(Pen{1, 0x0000FF});
    dc2.MoveTo(5, 20);
    dc2.LineTo(25, 20);
    EXPECT_EQ(InkBox(lines), QRect(5, 20, 20, 1));
    EXPECT_TRUE(IsColour(lines.pixel(10, 20), qRgb(255, 0, 0)));
    dc2.LineTo(25, 35);  // continues from the end of the last line
    // The second line runs down from (25, 20) and covers rows 20 to 34. The search begins at row
    // 21 to leave out the corner, where the two lines meet, so 14 rows remain.
    EXPECT_EQ(InkBox(
                  lines, [](QRgb p) { return !IsWhite(p); }, QRect(25, 21, 15, 19)),
              QRect(25, 21, 1, 14));
}

TEST(QtDeviceContextShapes, StretchBitmapFillsTheTargetRectangle)
{
    // Four different colours make a mirrored, turned or channel-swapped picture show up in the
    // samples below.
    QImage picture(2, 2, QImage::Format_RGB32);
    picture.setPixel(0, 0, qRgb(255, 0, 0));
    picture.setPixel(1, 0, qRgb(0, 255, 0));
    picture.setPixel(0, 1, qRgb(0, 0, 255));
    picture.setPixel(1, 1, qRgb(0, 0, 0));
    QtBitmap bitmap(picture);

    QImage page = WhitePage(80, 80);
    QtDeviceContext dc(page, 96, 96);
    dc.StretchBitmap(10, 20, 40, 30, bitmap);
    EXPECT_EQ(InkBox(page), QRect(10, 20, 40, 30));
    // Each source pixel grows to 20 by 15, with the borders at x = 30 and y = 35. The samples lie
    // near the outer corners, away from those borders, where a smoothing scaler could blend
    // neighbours.
    EXPECT_TRUE(IsColour(page.pixel(14, 24), qRgb(255, 0, 0)));
    EXPECT_TRUE(IsColour(page.pixel(45, 24), qRgb(0, 255, 0)));
    EXPECT_TRUE(IsColour(page.pixel(14, 45), qRgb(0, 0, 255)));
    EXPECT_TRUE(IsColour(page.pixel(45, 45), qRgb(0, 0, 0)));
}

TEST(QtDeviceContextCaps, ImagePageHasItsSizeAtTheGivenResolution)
{
    QImage page = WhitePage(850, 1100);
    QtDeviceContext dc(page, 100, 100);
    // An image has no unprintable margin, so its printable and physical widths agree and the
    // offset is 0.
    EXPECT_EQ(dc.GetDeviceCaps(HORZRES), 850);
    EXPECT_EQ(dc.GetDeviceCaps(VERTRES), 1100);
    EXPECT_EQ(dc.GetDeviceCaps(PHYSICALWIDTH), 850);
    EXPECT_EQ(dc.GetDeviceCaps(PHYSICALOFFSETX), 0);
    EXPECT_EQ(dc.GetDeviceCaps(LOGPIXELSY), 100);
    // 850 pixels at 100 per inch are 8.5 inches, or 215.9 mm. The fraction is dropped, not
    // rounded, which would give 216.
    EXPECT_EQ(dc.GetDeviceCaps(HORZSIZE), 215);  // 215.9 mm, whole millimetres
    EXPECT_EQ(dc.GetDeviceCaps(VERTSIZE), 279);
    EXPECT_EQ(dc.GetDeviceCaps(TECHNOLOGY), DT_RASPRINTER);
    EXPECT_TRUE(dc.StartDoc("x") && dc.StartPage() && dc.EndPage() && dc.EndDoc());
}

// A widget's painter may be translated (scrolling); drawing follows it and the painter gets
// its own state back.
TEST(QtDeviceContextPainter, DrawsThroughTheCallersPainterAndRestoresIt)
{
    QImage page = WhitePage(100, 100);
    QPainter painter(&page);
    painter.translate(30, 40);
    painter.setPen(QColor(0, 255, 0));
    {
        // The inner scope destroys the context before the painter is examined, so whatever the
        // context restores on destruction has been restored by then.
        QtDeviceContext dc(painter, QtDeviceCaps::Screen(nullptr));
        EXPECT_EQ(dc.GetDeviceCaps(TECHNOLOGY), DT_RASDISPLAY);
        // Given at the origin, the square must land at (30, 40), the painter's translation.
        dc.FillRect(Rect{0, 0, 10, 10}, 0x000000);
        dc.SelectFont(Face("Arial", -12));
        dc.TextOut(0, 20, "x");
    }
    EXPECT_EQ(painter.pen().color(), QColor(0, 255, 0));
    EXPECT_EQ(painter.transform().dx(), 30);
    // Painting on the image is finished before its pixels are read.
    painter.end();
    // The search ends at row 54. The text was placed at 20 + 40 = 60, so it is left out and only
    // the square is found.
    EXPECT_EQ(InkBox(page, IsDark, QRect(0, 0, 100, 55)), QRect(30, 40, 10, 10));
}

TEST(QtDeviceContextPainter, SelectReturnsThePreviousValues)
{
    QImage page = WhitePage(10, 10);
    QtDeviceContext dc(page, 96, 96);
    const LogFont a = Face("Arial", -10), b = Face("Courier New", -12);
    dc.SelectFont(a);
    EXPECT_EQ(dc.SelectFont(b), a);
    EXPECT_EQ(dc.CurrentFont(), b);
    // The first selection returns the pen a new context starts with, which equals a default Pen.
    EXPECT_EQ(dc.SelectPen(Pen{3, 5}), Pen{});
    // The extra parentheses are needed: braces do not protect a comma from the preprocessor, which
    // would split Pen{3, 5} into two macro arguments.
    EXPECT_EQ(dc.SelectPen(Pen{1, 0}), (Pen{3, 5}));
    EXPECT_EQ(dc.SetTextAlign(TA_RIGHT), 0u);
    EXPECT_EQ(dc.SetTextAlign(TA_LEFT), unsigned(TA_RIGHT));
    // This and the next two checks also fix the starting state of a context: opaque background
    // mode, white background and black text.
    EXPECT_EQ(dc.SetBkMode(TRANSPARENT), OPAQUE);
    EXPECT_EQ(dc.SetBkColor(1), 0xFFFFFFu);
    EXPECT_EQ(dc.SetTextColor(2), 0u);
}

}  // namespace
}  // namespace qdx
