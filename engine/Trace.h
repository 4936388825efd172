// The trace file named by ArquivoQdt: one line per captured item, font lines, bitmap bytes and
// event markers, fields separated by character 172, lines ended by CR LF.
#pragma once

#include "render/PrintTypes.h"

#include <cstdio>
#include <string>
#include <vector>

namespace qdx {

class TraceFile {
public:
    ~TraceFile();
    // Creates or truncates the file; raises EInOutError.
    void Open(const std::string& fileName);
    void Close();
    bool IsOpen() const { return file_ != nullptr; }

    // "IMP¬X¬Y¬text¬esq|dir|cen"
    void TraceItem(const std::string& text, int alignment, long double x, long double y);
    // The bytes of the bitmap file named by the "@BMP@" tag as hexadecimal, once per name;
    // names are remembered lower-cased in bitmapFiles. Raises EInOutError when it cannot be read.
    void TraceBitmap(const std::string& itemText, std::vector<std::string>& bitmapFiles);
    // Five font lines; compressed selects the letter C instead of N.
    void TraceStyle(const TQDXPrintFont& style, bool compressed);
    void TraceMarker(const std::string& marker);

    // Item line text (for tests): X and Y with a comma as decimal separator.
    static std::string ItemLine(const std::string& text, int alignment, long double x, long double y);

private:
    void WriteLine(const std::string& line);
    std::FILE* file_ = nullptr;
    std::string name_;
};

}  // namespace qdx
