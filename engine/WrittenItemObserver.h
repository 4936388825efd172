// What follows the items a host writes into a job: the capture records them into the item
// store, the trace writes them down as the host wrote them. The job writer tells each observer
// what happens in the order it happens; every call has an empty default.
#pragma once

#include "render/PrintTypes.h"

#include <string>

namespace qdx {

// One written item: a line of the host's text at its position in millimetres.
struct WrittenItem {
    const std::string& text;
    int alignment = 0;
    long double x = 0;
    long double y = 0;
};

class WrittenItemObserver {
public:
    virtual ~WrittenItemObserver() = default;

    // The item as the host wrote it (one line of a split text), before the header it may raise.
    virtual void ItemWritten(const WrittenItem& item) {}
    // The item in page order, after the header it raised: with its style and band (0 body,
    // 1 header, 2 footer).
    virtual void ItemPlaced(const WrittenItem& item, const TQDXPrintFont& style, int band) {}
    // The items recorded from now on are in another row of the style table (a new one included).
    virtual void RecordedStyleChanged(const TQDXPrintFont& style) {}
    // A header (band 1) or footer (band 2) event begins, and ends.
    virtual void BandEventBegins(int band) {}
    virtual void BandEventEnds(int band) {}
    // Compactado was set while the job captures.
    virtual void CompressionSet(bool compressed) {}
};

}  // namespace qdx
