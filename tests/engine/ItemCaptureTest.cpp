// The capture alone: records, style rows and the style changes it announces.
#include "engine/ItemCapture.h"
#include "platform/Convert.h"
#include "platform/Errors.h"
#include "platform/TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <stdexcept>

namespace qdx {
namespace {

// Notes the announced styles by name; can be told to fail.
struct StyleLog : WrittenItemObserver {
    // Names in the order announced, each closed by a semicolon, so that one string shows both the
    // order and repeats.
    std::string names;
    bool fail = false;
    void RecordedStyleChanged(const TQDXPrintFont& style) override
    {
        // Throws before the name is noted, as a full disk would stop a real trace.
        if (fail) throw EInOutError("trace full");
        names += style.Name + ";";
    }
};

// Styles from this helper differ in the name alone, so two calls with the same name must land on
// the same style row.
TQDXPrintFont Style(const std::string& name)
{
    TQDXPrintFont style;
    style.Name = name;
    style.Height = 3;
    style.Weight = 400;
    return style;
}

class ItemCaptureTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        SetDecimalSeparator('.');
        dir = MakeTempSubdir(PrivateTempDir(), "capturetest");
        report.CreateStore(dir);
    }
    void TearDown() override
    {
        // The store was created in dir, so the report lets go of it before the folder is removed.
        report.Clear();
        std::filesystem::remove_all(dir);
    }

    std::vector<TQDXPrintItem> Records()
    {
        std::vector<TQDXPrintItem> items;
        // The last record number is inclusive; an empty store gives the range 0 to -1 and so an
        // empty list.
        report.ForEachItem(0, report.RecordCount() - 1,
                           [&](std::int64_t, const TQDXPrintItem& item) { items.push_back(item); });
        return items;
    }

    std::string dir;
    RecordedReport report;
    JobState job;
    StyleLog log;
    // Built from the three members above, which must therefore stay declared before it.
    ItemCapture capture{report, job, log};
};

TEST_F(ItemCaptureTest, RecordsEachPlacedItemWithItsStyleRowAndBand)
{
    const std::string longText(300, 'x');
    capture.ItemPlaced({"a", 6, 10.5L, -2}, Style("Arial"), 0);
    capture.ItemPlaced({"b", 0, 1, 2}, Style("Courier"), 1);
    capture.ItemPlaced({longText, 2, 3, 4}, Style("Arial"), 2);
    // ItemWritten alone adds no record; the three records expected below come from the ItemPlaced
    // calls.
    capture.ItemWritten({"not placed", 0, 0, 0});

    const auto records = Records();
    ASSERT_EQ(records.size(), 3u);
    EXPECT_EQ(job.FItemCount, 3);
    struct Expected {
        std::string text;
        int alignment, style, band;
        long double x, y;
    } expected[] = {
        {"a", 6, 0, 0, 10.5L, -2},
        {"b", 0, 1, 1, 1, 2},
        {std::string(kMaxItemText, 'x'), 2, 0, 2, 3, 4},  // cut to what a record holds
    };
    for (std::size_t i = 0; i < records.size(); ++i) {
        EXPECT_EQ(records[i].Text, expected[i].text) << i;
        EXPECT_EQ(records[i].Alignment, expected[i].alignment) << i;
        EXPECT_EQ(records[i].StyleIndex, expected[i].style) << i;
        EXPECT_EQ(records[i].Band, expected[i].band) << i;
        EXPECT_EQ(records[i].X, expected[i].x) << i;
        EXPECT_EQ(records[i].Y, expected[i].y) << i;
    }
    // Three items but two rows: the second Arial item finds row 0 again instead of adding a third
    // row.
    EXPECT_EQ(report.StyleTable().size(), 2u);
}

TEST_F(ItemCaptureTest, AnnouncesAStyleWhenTheRowChangesOnly)
{
    // Rows run 0, 0, 1, 1, 0. The first, third and fifth items change the row and are announced;
    // going back to Arial counts as a change although its row already exists.
    for (const char* name : {"Arial", "Arial", "Courier", "Courier", "Arial"})
        capture.ItemPlaced({"t", 0, 0, 0}, Style(name), 0);
    EXPECT_EQ(log.names, "Arial;Courier;Arial;");
    EXPECT_EQ(job.FLastTracedStyle, 0);

    // A new job forgets the last row: its first item announces its style again.
    RenderState render;
    // Begin resets the last traced row but leaves the style table alone, so Arial is announced
    // again while the table stays at two rows.
    job.Begin(2100, 2970, render);
    capture.ItemPlaced({"t", 0, 0, 0}, Style("Arial"), 0);
    EXPECT_EQ(log.names, "Arial;Courier;Arial;Arial;");
    EXPECT_EQ(report.StyleTable().size(), 2u);
}

TEST_F(ItemCaptureTest, AFailedAnnouncementRecordsNeitherRowNorItem)
{
    log.fail = true;
    // The announcement has to come before the row and the item are stored. If the order were
    // reversed, a trace that cannot be written would leave a record behind and the counts below
    // would not be zero.
    EXPECT_THROW(capture.ItemPlaced({"t", 0, 0, 0}, Style("Arial"), 0), EInOutError);
    EXPECT_TRUE(report.StyleTable().empty());
    EXPECT_EQ(report.RecordCount(), 0);
    EXPECT_EQ(job.FItemCount, 0);
}

}  // namespace
}  // namespace qdx
