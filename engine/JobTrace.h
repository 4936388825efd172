// The trace of a job, a written-item observer: into the file named by ArquivoQdt go the items
// as the host wrote them, the bytes of their bitmaps once per name, the style of the recorded
// items whenever it changes, and markers for header and footer events and for compression.
#pragma once

#include "engine/Trace.h"
#include "engine/WrittenItemObserver.h"

#include <string>
#include <vector>

namespace qdx {

class JobTrace final : public WrittenItemObserver {
public:
    // compressed: Compactado, which picks the letter of the style lines.
    explicit JobTrace(const bool& compressed) : compressed_(compressed) {}

    // Creates or truncates the file; raises EInOutError.
    void Open(const std::string& fileName) { file_.Open(fileName); }
    void Close() { file_.Close(); }
    bool IsOpen() const { return file_.IsOpen(); }

    // The bitmap files traced, lower-cased: each is traced once.
    const std::vector<std::string>& BitmapFiles() const { return bitmapFiles_; }
    void ForgetBitmapFiles() { bitmapFiles_.clear(); }

    // Nothing is written while the file is closed.
    void ItemWritten(const WrittenItem& item) override;
    void RecordedStyleChanged(const TQDXPrintFont& style) override;
    void BandEventBegins(int band) override;
    void BandEventEnds(int band) override;
    void CompressionSet(bool compressed) override;

private:
    TraceFile file_;
    std::vector<std::string> bitmapFiles_;
    const bool& compressed_;
};

}  // namespace qdx
