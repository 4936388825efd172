// The RTF device on its own: pages recorded as device calls, replayed onto it.
#include "device/testing/RecordingDevice.h"
#include "platform/Errors.h"
#include "rtf/RtfWriter.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

namespace qdx::testing {
namespace {

// Pages as a replay would hand them to a device.
class RecordedPages : public PageSource {
public:
    std::vector<RecordingDevice> pages;
    std::vector<TQDXPrintFont> styles;

    int PageCount() const override { return static_cast<int>(pages.size()); }
    bool HasItems() const override { return !pages.empty(); }
    std::vector<TQDXPrintFont> Styles() const override { return styles; }
    void ReplayPage(int page, ReportDevice& device) override { pages.at(page - 1).PlayOnto(device); }
};

TQDXPrintFont Style(const std::string& name, int pointSize, std::uint32_t color = 0, int weight = 400)
{
    TQDXPrintFont f;
    f.Name = name;
    f.PointSize = pointSize;
    f.Color = color;
    f.Weight = weight;
    f.BackColor = 0xFFFFFF;
    return f;
}

class RtfDevice : public ::testing::Test {
protected:
    void SetUp() override
    {
        dir = std::filesystem::temp_directory_path() / ("rtfdevice" + std::to_string(::getpid()));
        std::filesystem::create_directories(dir);
        // 10 pixels per millimetre, no zoom, a custom A4 page with a 10 mm left margin.
        s.geometry.FScaleX = s.geometry.FScaleY = 10;
        s.geometry.FZoom = 1;
        s.props.Formulario = "Personalizado";
        s.props.LarguraPagina = 2100;
        s.props.ComprimentoPagina = 2970;
        s.props.MargemEsquerda = 10;
        s.props.MargemSuperior = 10;
        s.props.MargemInferior = 10;
        source.styles = {Style("Arial", 10), Style("Courier New", 12, 0x0000FF, 700)};
    }
    void TearDown() override { std::filesystem::remove_all(dir); }

    RecordingDevice& NewPage()
    {
        RecordingDevice& page = source.pages.emplace_back();
        page.BeginPage(static_cast<int>(source.pages.size()));
        return page;
    }
    // A text of style row `row` at (xMm, yMm) from the page's left edge and top.
    void Text(RecordingDevice& page, int row, const std::string& text, long double xMm, long double yMm,
              int alignment = 0, int band = 0)
    {
        page.BeginItem(row, band);
        page.Text(DeviceText{text, alignment, xMm * 10, yMm * 10, source.styles[row], font});
    }
    std::string Export(int from, int to)
    {
        const auto file = dir / "out.rtf";
        RtfWriter rtf(s);
        rtf.Export(source, file.string(), from, to);
        std::ifstream in(file, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), {}};
    }
    // What follows the header and the two tables.
    static std::string Body(const std::string& rtf)
    {
        const auto colors = rtf.find("{\\colortbl");
        return rtf.substr(rtf.find("}\r\n", colors) + 3);
    }

    std::filesystem::path dir;
    RenderState s;
    RecordedPages source;
    LogFont font;
};

TEST_F(RtfDevice, HeaderNamesThePaperTheMarginsAndEveryStyle)
{
    Text(NewPage(), 0, "Um", 20, 30);
    const std::string rtf = Export(1, 1);
    EXPECT_EQ(rtf.substr(0, rtf.find("{\\fonttbl")),
              "{\\rtf1\\ansi\\ansicpg1252\\deff0\\deftab720\\paperw11906\\paperh16838\\margl567\\margr0\\margt567"
              "\\margb567 ");
    EXPECT_NE(rtf.find("{\\fonttbl{\\f0 Arial;}{\\f1 Courier New;}}\r\n"), std::string::npos);
    // Colours once each, red in the low byte.
    EXPECT_NE(rtf.find("{\\colortbl\\red0\\green0\\blue0;\\red255\\green0\\blue0;}\r\n"), std::string::npos);
}

TEST_F(RtfDevice, ItemsOnOneLineShareAParagraphAndPagesAreSections)
{
    RecordingDevice& one = NewPage();
    Text(one, 0, "Nome", 20, 30);
    Text(one, 1, "Total", 120, 30, 2);  // right-aligned tab stop
    Text(one, 0, "Fim", 20, 40);
    RecordingDevice& two = NewPage();
    Text(two, 0, "Rodap\xe9", 20, 280, 0, 2);  // a footer item, its high byte escaped
    EXPECT_EQ(Body(Export(1, 2)),
              "\\par \\pard\\tx567\\tqr\\tx6236  \\tab \\plain\\f0\\fs20\\cf0 Nome \\tab \\b\\f1\\fs24\\cf1 Total"
              "\\par \\pard\\tx567  \\tab \\plain\\f0\\fs20\\cf0 Fim \\sect"
              // The footer opens in its item's style and closes on its page.
              " {\\footer \\plain\\f0\\fs20\\cf0 \\par \\pard\\tx567  \\tab Rodap\\'e9}"
              "\r\n}");
}

TEST_F(RtfDevice, LinesAndRectanglesAreDrawingObjectsOfTheParagraph)
{
    RecordingDevice& page = NewPage();
    page.BeginItem(0, 0);
    page.Line(DeviceLine{200, 300, 1900, 0, 190, 0, 10, -2, 0x00FF00});
    page.BeginItem(0, 0);
    page.Rectangle(DeviceRect{200, 400, 500, 200, 50, 20, 10, 30, 1, 0, 0x00C0C0});
    const std::string body = Body(Export(1, 1));
    EXPECT_NE(body.find("\\dpline\\dpptx0\\dppty0\\dpptx1728\\dppty144\\dpx567\\dpy0\\dpxsize10773\\dpysize1"
                        "\\dplinew15\\dplinecor0\\dplinecog255\\dplinecob0}"),
              std::string::npos)
        << body;
    // A line on the advancing current line closes a small paragraph of its own.
    EXPECT_NE(body.find("} \\fs4\\par \\fs20 "), std::string::npos) << body;
    EXPECT_NE(body.find("\\dprect\\dpx567\\dpy1701\\dpxsize2835\\dpysize1134"), std::string::npos) << body;
    EXPECT_NE(body.find("\\dpfillbgcr192\\dpfillbgcg192\\dpfillbgcb0"), std::string::npos) << body;
}

TEST_F(RtfDevice, AReportWithoutItemsIsAnEmptyDocument) { EXPECT_EQ(Export(1, 0), "\r\n}"); }

TEST_F(RtfDevice, AFileThatCannotBeWrittenLeavesNothing)
{
    Text(NewPage(), 0, "Um", 20, 30);
    RtfWriter rtf(s);
    EXPECT_THROW(rtf.Export(source, (dir / "missing" / "out.rtf").string(), 1, 1), EInOutError);
    EXPECT_FALSE(std::filesystem::exists(dir / "missing"));
}

}  // namespace
}  // namespace qdx::testing
