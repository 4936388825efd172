// Recorded pages of text, lines and rectangles, and a fixture that exports them as RTF.
#pragma once

#include "device/testing/RecordingDevice.h"
#include "rtf/RtfWriter.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace qdx::testing {

// Pages as a replay would hand them to a device.
class RecordedPages : public PageSource {
public:
    std::vector<RecordingDevice> pages;
    std::vector<TQDXPrintFont> styles;

    int PageCount() const override { return static_cast<int>(pages.size()); }
    bool HasItems() const override { return !pages.empty(); }
    std::vector<TQDXPrintFont> Styles() const override { return styles; }
    // The RTF lays the pages out in the printer's own pixels: they are asked for unzoomed.
    void RenderPage(int page, ReportDevice& device, const PageTransform& transform) override
    {
        EXPECT_EQ(transform.zoom, 1);
        EXPECT_EQ(transform.fitWidth, 0);
        pages.at(page - 1).PlayOnto(device);
    }
};

inline TQDXPrintFont Style(const std::string& name, int pointSize, std::uint32_t color = 0, int weight = 400)
{
    TQDXPrintFont f;
    f.Name = name;
    f.PointSize = pointSize;
    f.Color = color;
    f.Weight = weight;
    f.BackColor = 0xFFFFFF;
    return f;
}

class RtfPagesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        const std::string test = ::testing::UnitTest::GetInstance()->current_test_info()->name();
        dir = std::filesystem::temp_directory_path() / ("rtf-" + test + "-" + std::to_string(::getpid()));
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
    std::string Export(int from, int to) { return Export(from, to, dir / "out.rtf"); }
    std::string Export(int from, int to, const std::filesystem::path& file)
    {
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

}  // namespace qdx::testing
