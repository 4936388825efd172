/*
 * Runs the same bytes through the reference loader and through ReadDocument and turns each run
 * into a string: its verdict, or the kind and message of its exception. Titles, page indexes,
 * styles and items are compared only when both strings are "valid". The loader's items are kept in
 * an ItemStore created in a scratch folder, so the store is destroyed at the end of its block,
 * before that folder is removed and the scratch tree checked. The first difference found is
 * returned as text.
 */
#include "fuzz/LoaderComparison.h"

#include "engine/DocumentFile.h"
#include "engine/ItemStore.h"
#include "fuzz/ReferenceLoader.h"
#include "fuzz/Scratch.h"
#include "platform/Errors.h"

#include <cstring>
#include <memory>
#include <sstream>

namespace qdx::fuzz {

namespace {

// How a load ended: the verdict, or the kind and message of what it raised.
template <typename Load>
std::string Outcome(Load&& load)
{
    try {
        switch (load()) {
        case DocumentHeaderCheck::Valid: return "valid";
        case DocumentHeaderCheck::WrongFormat: return "wrong format";
        case DocumentHeaderCheck::UnknownVersion: return "unknown version";
        }
    } catch (const EConvertError& e) {
        return std::string("EConvertError: ") + e.what();
    } catch (const EInOutError& e) {
        return std::string("EInOutError: ") + e.what();
    } catch (const Exception& e) {
        return std::string("Exception: ") + e.what();
    }
    // Reached only when the returned verdict is none of the three cases above.
    return "?";
}

bool SameNumber(long double a, long double b)
{
    // Bit for bit: -0 and 0 differ, as they would in the store's records.
    unsigned char x[sizeof a] = {}, y[sizeof b] = {};
    // An x87 extended value fills 10 bytes and the rest of the long double is padding with no
    // defined content. Copying 10 bytes into zeroed arrays keeps that padding out of the
    // comparison.
    std::memcpy(x, &a, 10);
    std::memcpy(y, &b, 10);
    return std::memcmp(x, y, sizeof x) == 0;
}

std::string Describe(const TQDXPrintItem& item)
{
    std::ostringstream out;
    // 21 significant digits tell apart two values with a 64-bit mantissa, so a one-bit difference
    // shows in the report.
    out.precision(21);
    out << item.X << " " << item.Y << " '" << item.Text << "' " << item.Alignment << " " << item.StyleIndex << " "
        << item.Band;
    return out.str();
}

std::string CompareItem(const TQDXPrintItem& expected, const TQDXPrintItem& got, std::int64_t record)
{
    if (SameNumber(expected.X, got.X) && SameNumber(expected.Y, got.Y) && expected.Text == got.Text &&
        expected.Alignment == got.Alignment && expected.StyleIndex == got.StyleIndex && expected.Band == got.Band)
        return {};
    return "item " + std::to_string(record) + ": reference " + Describe(expected) + ", loader " + Describe(got);
}

std::string CompareContents(const ReferenceDocument& reference, const LoadedDocument& doc, ItemStore& store)
{
    if (reference.title != doc.title) return "title differs";
    if (reference.pageIndex != doc.pageIndex) return "page index differs";
    if (reference.styleTable.size() != doc.styleTable.size()) return "style count differs";
    for (std::size_t r = 0; r < doc.styleTable.size(); ++r)
        if (reference.styleTable[r] != doc.styleTable[r]) return "style row " + std::to_string(r) + " differs";
    // The counts must agree before the loops below run, since they index the reference's items by
    // the store's record number.
    const auto count = static_cast<std::int64_t>(reference.items.size());
    if (doc.itemCount != count || store.RecordCount() != count)
        return "item count: reference " + std::to_string(count) + ", loader " + std::to_string(doc.itemCount) +
               " (store " + std::to_string(store.RecordCount()) + ")";
    TQDXPrintItem item;
    if (count > 0) store.Seek(0);
    for (std::int64_t r = 0; r < count; ++r) {
        store.ReadNext(item);
        if (auto d = CompareItem(reference.items[static_cast<std::size_t>(r)], item, r); !d.empty()) return d;
    }
    // Backwards, as a page shown after a later one seeks.
    for (std::int64_t r = count - 1; r >= 0; r -= 1 + r / 5) {
        // The stride grows with the record number: with 11 items the records visited are 10, 7, 5,
        // 3, 2, 1 and 0.
        store.Seek(r);
        store.ReadNext(item);
        if (auto d = CompareItem(reference.items[static_cast<std::size_t>(r)], item, r); !d.empty())
            return "after a seek, " + d;
    }
    return {};
}

}  // namespace

std::string CompareLoaders(std::string_view bytes)
{
    if (bytes.size() > kMaxInput) return {};
    Scratch& scratch = Scratch::Get();
    const std::string folder = scratch.FreshFolder("diff");

    std::string difference;
    {
        ReferenceDocument reference;
        const std::string expected = Outcome([&] { return ReadReferenceDocumentBytes(bytes, reference); });
        LoadedDocument doc;
        ItemStore store;
        // Outside the Outcome call: an exception from creating the store propagates instead of
        // passing for the loader's verdict.
        store.Create(folder);
        const std::string got = Outcome([&] {
            return ReadDocument(std::make_unique<ReadOnlyFile>("report.qdx", std::string(bytes)), doc, store, folder);
        });
        if (expected != got)
            difference = "outcome: reference \"" + expected + "\", loader \"" + got + "\"";
        else if (got == "valid") {
            // An item that raises only when it is read back counts as a difference, as the
            // reference has already converted all of its items.
            try {
                difference = CompareContents(reference, doc, store);
            } catch (const Exception& e) {
                difference = std::string("reading the loaded items raised: ") + e.what();
            }
        }
    }
    Scratch::Remove(folder);
    scratch.CheckClean("fuzz_loaders");
    return difference;
}

}  // namespace qdx::fuzz
