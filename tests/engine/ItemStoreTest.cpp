/*
 * Pins down how report items and styles are stored: the bytes of one item record, the store file
 * that holds such records, the splitting of a document line into fields, and the style table. The
 * record tests encode an item into a buffer, compare bytes at fixed offsets and decode it again.
 * The store tests go through Create, Append, Seek and ReadNext to CloseAndDelete, using real files
 * in the private temporary folder. Changing an offset or a code expected here means that stored
 * data is read differently.
 */
#include "engine/ItemStore.h"
#include "engine/ReportData.h"
#include "platform/Errors.h"
#include "platform/TempDir.h"
#include "tests/support/FileSizeLimit.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>

namespace qdx {
namespace {

TEST(ItemRecord, LayoutMatchesTheFileFormat)
{
    TQDXPrintItem item;
    item.X = 10.5L;
    item.Y = -2;
    item.Text = "Ol\xE1";
    item.Alignment = 6;
    // Four different bytes, so that the byte order shows: they must come out as 04 03 02 01, low
    // byte first.
    item.StyleIndex = 0x01020304;
    item.Band = 2;
    unsigned char r[kItemRecordSize];
    EncodeItem(item, r);

    // 10.5 = 1.3125 * 2^3: mantissa 0xA800000000000000, exponent 16383 + 3.
    const unsigned char x[10] = {0, 0, 0, 0, 0, 0, 0, 0xA8, 0x02, 0x40};
    EXPECT_EQ(0, std::memcmp(r + 0, x, 10));
    // -2 = -1.0 * 2^1
    const unsigned char y[10] = {0, 0, 0, 0, 0, 0, 0, 0x80, 0x00, 0xC0};
    EXPECT_EQ(0, std::memcmp(r + 16, y, 10));
    EXPECT_EQ(3, r[26]);
    EXPECT_EQ(0, std::memcmp(r + 27, "Ol\xE1", 3));
    EXPECT_EQ(6, r[278]);
    EXPECT_EQ(0, r[279]);
    const unsigned char style[4] = {0x04, 0x03, 0x02, 0x01};
    EXPECT_EQ(0, std::memcmp(r + 280, style, 4));
    EXPECT_EQ(2, r[284]);
    // The text field takes a length byte at 26 and 250 characters at 27 to 276, which leaves 277
    // as padding. Padding must be zero, so that equal items give equal bytes.
    for (int pad : {10, 11, 12, 13, 14, 15, 26 + 251, 286, 287}) EXPECT_EQ(0, r[pad]) << pad;

    TQDXPrintItem back = DecodeItem(r);
    EXPECT_EQ(back.X, item.X);
    EXPECT_EQ(back.Y, item.Y);
    EXPECT_EQ(back.Text, item.Text);
    EXPECT_EQ(back.Alignment, 6);
    EXPECT_EQ(back.StyleIndex, 0x01020304);
    EXPECT_EQ(back.Band, 2);
}

TEST(ItemRecord, ExtendedRealsRoundTrip)
{
    // Compared exactly, not within a tolerance: 0.1 and 1e-300 have no finite binary form, so a
    // mantissa bit lost on the way would show.
    for (long double v : {0.0L, 1.0L, -1.0L, 35.5L, 0.1L, 1e-300L, 123456789.123456789L, -0.0L}) {
        unsigned char b[10];
        EncodeExtended(v, b);
        EXPECT_EQ(DecodeExtended(b), v) << static_cast<double>(v);
    }
}

TEST(ItemRecord, TextIsCutTo250Characters)
{
    TQDXPrintItem item;
    item.Text = std::string(300, 'x');
    unsigned char r[kItemRecordSize];
    EncodeItem(item, r);
    // The length byte must state the cut length, 250, and not the 300 characters given.
    EXPECT_EQ(250, r[26]);
    EXPECT_EQ(250u, DecodeItem(r).Text.size());
}

TEST(ItemStoreFile, AppendsAndReadsByRecordNumber)
{
    ItemStore store;
    store.Create(PrivateTempDir());
    EXPECT_NE(store.FileName().find("/qdx"), std::string::npos);
    for (int i = 0; i < 5; ++i) {
        TQDXPrintItem item;
        item.Text = "item " + std::to_string(i);
        store.Append(item);
    }
    EXPECT_EQ(5, store.RecordCount());
    // Record numbers start at 0, so record 3 is the fourth one appended. Each ReadNext then moves
    // on by one.
    store.Seek(3);
    TQDXPrintItem item;
    store.ReadNext(item);
    EXPECT_EQ("item 3", item.Text);
    store.ReadNext(item);
    EXPECT_EQ("item 4", item.Text);
    // Record 4 was the last; reading past the end throws instead of handing back the previous
    // item.
    EXPECT_THROW(store.ReadNext(item), EInOutError);
    // Taken before the close, so that the check does not depend on what the store answers
    // afterwards.
    std::string name = store.FileName();
    store.CloseAndDelete();
    EXPECT_FALSE(std::filesystem::exists(name));
}

TEST(ItemStoreFile, AWriteFailureIsReported)
{
    ItemStore store;
    store.Create(PrivateTempDir());
    // Limit the size files may grow to, so that writing the store fails.
    bool failed = false;
    {
        // A record takes 288 bytes, so the fifteenth already passes the limit (15 * 288 = 4320).
        // The inner block ends the limit before the result is checked.
        const testing::FileSizeLimit small(4096);
        try {
            TQDXPrintItem item;
            for (int i = 0; i < 1000; ++i) store.Append(item);
            // Appends may be buffered, so the failure can surface here as well as in the loop.
            store.Flush();
        } catch (const EInOutError&) {
            failed = true;
        }
    }
    EXPECT_TRUE(failed);
}

TEST(SplitFieldTest, FieldsOfALine)
{
    struct Case {
        std::string line;
        int n;
        // Fields count from 1. In "axxb" the two separators enclose an empty field 2, and b is
        // field 3. A number below 1 or past the last field gives an empty string, and spaces are
        // kept.
        std::string expected;
    } cases[] = {
        {"a", 1, "a"}, {"a", 2, ""},  {"axxb", 2, ""}, {"axxb", 3, "b"}, {"axxb", 4, ""},      {"", 1, ""},
        {"a", 0, ""},  {"a", -1, ""}, {"xa", 1, ""},   {"xa", 2, "a"},   {"abc x", 1, "abc "},
    };
    for (const auto& c : cases) EXPECT_EQ(c.expected, SplitField(c.line, c.n, 'x')) << c.line << " " << c.n;
}

TEST(StyleTableTest, RowsConvertBackWithThePitchCodes)
{
    TStyleTable table;
    TQDXPrintFont style;
    style.Name = "Arial";
    style.Height = 3;
    style.Weight = 700;
    style.BackColor = 0xFFFFFF;
    table.AddStyle(style);
    EXPECT_EQ(0, table.FindStyle(style));
    TQDXPrintFont other = style;
    other.Weight = 400;
    // A differing weight alone makes another style; -1 means that no row matches.
    EXPECT_EQ(-1, table.FindStyle(other));
    table.AddStyle(other);
    EXPECT_EQ(1, table.FindStyle(other));

    struct Case {
        std::string code;
        int pitchBefore;
        int pitchAfter;
    } cases[] = {{"0", 1, 0}, {"1", 0, 2}, {"2", 0, 1}, {"7", 2, 2}};
    // Codes 1 and 2 swap on the way: 1 gives pitch 2 and 2 gives pitch 1. An unknown code such as
    // 7 leaves the pitch as it was, which is why each case sets a pitch beforehand.
    for (const auto& c : cases) {
        TStyleRow row = StyleToRow(style);
        row[2] = c.code;
        TQDXPrintFont decoded;
        decoded.Pitch = static_cast<std::uint8_t>(c.pitchBefore);
        RowToStyle(row, decoded);
        EXPECT_EQ(c.pitchAfter, decoded.Pitch) << c.code;
        EXPECT_EQ("Arial", decoded.Name);
        EXPECT_EQ(700, decoded.Weight);
        EXPECT_EQ(0xFFFFFFu, decoded.BackColor);
    }
    TStyleRow bad = StyleToRow(style);
    // A word where a number belongs must throw; it is not replaced by a default.
    bad[5] = "bold";
    TQDXPrintFont decoded;
    EXPECT_THROW(RowToStyle(bad, decoded), EConvertError);
}

}  // namespace
}  // namespace qdx
