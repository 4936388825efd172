// The trace alone, as the job writer drives it.
#include "engine/JobTrace.h"
#include "platform/Errors.h"
#include "platform/TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

namespace qdx {
namespace {

// Trace fields are parted by character 172, unlike report documents, which use 160.
const std::string kSep(1, static_cast<char>(172));

class JobTraceTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        dir = MakeTempSubdir(PrivateTempDir(), "tracetest");
        file = (std::filesystem::path(dir) / "job.qdt").string();
    }
    void TearDown() override { std::filesystem::remove_all(dir); }

    // Closes the trace first so that all its output is in the file, which means that nothing can
    // be traced afterwards: call it after the last event. Line ends become "|" and separators "~"
    // to keep the expected strings readable.
    std::string Lines()
    {
        trace.Close();
        std::ifstream in(file, std::ios::binary);
        std::string all((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        for (std::size_t p; (p = all.find("\r\n")) != std::string::npos;) all.replace(p, 2, "|");
        for (std::size_t p; (p = all.find(kSep)) != std::string::npos;) all.replace(p, 1, "~");
        return all;
    }

    std::string dir, file;
    bool compressed = false;
    // Takes the flag itself, not a setting made once: a test changes compressed later and the
    // style lines follow. The flag must be declared first.
    JobTrace trace{compressed};
};

TEST_F(JobTraceTest, WritesEachEventInTheOrderItHappens)
{
    TQDXPrintFont style;
    style.Name = "Arial";
    style.PointSize = 10;
    style.Color = 255;
    style.BackColor = 0xFFFFFF;
    style.Weight = 700;
    trace.Open(file);
    // Alignment 6 is written as "cen" and 35.5 with a decimal comma.
    trace.ItemWritten({"corpo", 6, 20, 35.5L});
    trace.BandEventBegins(1);
    trace.RecordedStyleChanged(style);
    trace.BandEventEnds(1);
    // Writes the CMP line but does not choose the names of the style lines. Those depend on the
    // flag set next, which turns FNN, FNT and the rest into FCN, FCT and so on.
    trace.CompressionSet(true);
    compressed = true;  // the style lines follow Compactado as it is when they are written
    trace.BandEventBegins(2);
    trace.RecordedStyleChanged(style);
    trace.BandEventEnds(2);
    trace.CompressionSet(false);
    trace.ItemPlaced({"never", 0, 0, 0}, style, 0);  // placing is the capture's concern
    EXPECT_EQ(Lines(),
              "IMP~20~35,5~corpo~cen|ICA|FNN~Arial|FNT~10|FNC~255|FNF~16777215|FNE~700|FCA|CMP|"
              "IRO|FCN~Arial|FCT~10|FCC~255|FCF~16777215|FCE~700|FRO|NCM|");
}

TEST_F(JobTraceTest, AClosedTraceWritesNothing)
{
    // The bitmap does not exist, so this would throw if a closed trace handled the tag.
    trace.ItemWritten({"@BMP@NADA", 0, 0, 0});  // not even looked for
    trace.BandEventBegins(1);
    trace.CompressionSet(true);
    trace.RecordedStyleChanged(TQDXPrintFont{});
    EXPECT_FALSE(trace.IsOpen());
    EXPECT_FALSE(std::filesystem::exists(file));
    EXPECT_TRUE(trace.BitmapFiles().empty());
}

TEST_F(JobTraceTest, BitmapsAreWrittenOncePerNameWhateverTheCase)
{
    // Bitmap tags name files of the working folder.
    const std::filesystem::path previous = std::filesystem::current_path();
    std::filesystem::current_path(dir);
    // The file name is the tag's name with "^" in front. Its two bytes, 01 and AB, appear in the
    // trace as the hex line "01AB".
    std::ofstream("^LOGO", std::ios::binary) << std::string("\x01\xAB", 2);
    trace.Open(file);
    trace.ItemWritten({"@BMP@LOGO@050025", 0, 1, 2});
    trace.ItemWritten({"x@BMP@logo.bmp", 0, 1, 2});  // the tag may follow other text
    // The working folder belongs to the whole process, so it is put back before the checks and
    // before dir is removed.
    std::filesystem::current_path(previous);
    // Both tags come down to one entry: the size after the second @, the extension and the letter
    // case are dropped. The second tag therefore adds an item line but no hex line.
    EXPECT_EQ(trace.BitmapFiles(), std::vector<std::string>{"^logo"});
    EXPECT_EQ(Lines(), "IMP~1~2~@BMP@LOGO@050025~esq|01AB|IMP~1~2~x@BMP@logo.bmp~esq|");

    trace.ForgetBitmapFiles();
    EXPECT_TRUE(trace.BitmapFiles().empty());
}

TEST_F(JobTraceTest, AMissingBitmapFailsAfterItsItemLine)
{
    trace.Open(file);
    // The item line is written before the bitmap file is opened, so the failure leaves that line
    // in the trace with no data after it.
    EXPECT_THROW(trace.ItemWritten({"@BMP@NADA", 0, 0, 0}), EInOutError);
    EXPECT_EQ(Lines(), "IMP~0~0~@BMP@NADA~esq|");
}

}  // namespace
}  // namespace qdx
