// A raw printout read the way an Epson (ESC/P) or IBM-mode dot-matrix printer reads it: where
// each run of printed characters lands on which sheet, at the pitch in force. Blanks move the
// head a column without printing. Condensed pica counts as the 17 characters per inch layouts
// use, condensed elite as 20.
#pragma once

#include <cstddef>
#include <stdexcept>
#include <string>
#include <vector>

namespace qdx::testing {

struct PrintedRun {
    int sheet = 1;  // counted from 1; each form feed starts the next
    double xMm = 0, endMm = 0, yMm = 0;
    double cpi = 0;  // the pitch it was printed in
    std::string text;
};

struct DecodedPrintout {
    std::vector<PrintedRun> runs;
    int formFeeds = 0;
    std::string error;  // a byte the printer would not take as these printouts use it

    // The run whose text is text (the first one); null when none is.
    const PrintedRun* Find(const std::string& text) const
    {
        for (const PrintedRun& r : runs)
            if (r.text == text) return &r;
        return nullptr;
    }
};

inline DecodedPrintout DecodeDotMatrix(const std::string& bytes)
{
    constexpr double kInch = 25.399982;
    DecodedPrintout out;
    int sheet = 1;
    double x = 0, y = 0;
    int basePitch = 10;  // pica until told otherwise
    bool condensed = false;
    double lineSpacing = kInch / 6;
    PrintedRun* open = nullptr;  // the run the next printed character extends
    auto pitch = [&] { return condensed ? (basePitch == 10 ? 17.0 : 20.0) : double(basePitch); };
    auto byteAt = [&](std::size_t i) -> int {
        if (i >= bytes.size()) throw std::out_of_range("a command cut short at the end");
        return static_cast<unsigned char>(bytes[i]);
    };
    try {
        for (std::size_t i = 0; i < bytes.size(); ++i) {
            const int b = static_cast<unsigned char>(bytes[i]);
            if (b == 0x1B) {
                open = nullptr;
                const int c = byteAt(++i);
                switch (c) {
                case '@': basePitch = 10, condensed = false, lineSpacing = kInch / 6; break;
                case 'P': basePitch = 10; break;
                case 'M': basePitch = 12; break;
                case 'J': y += byteAt(++i) * kInch / 216; break;
                case '3': lineSpacing = byteAt(++i) * kInch / 216; break;
                case '$': {
                    const int low = byteAt(++i);
                    x = (low + 256 * byteAt(++i)) * kInch / 60;
                    break;
                }
                case 'C':
                    if (byteAt(++i) == 0) byteAt(++i);  // page length in inches, else in lines
                    break;
                default: throw std::runtime_error("unknown command ESC " + std::to_string(c));
                }
            } else if (b == 0x0F) {
                condensed = true, open = nullptr;
            } else if (b == 0x12) {
                condensed = false, open = nullptr;
            } else if (b == '\r') {
                x = 0, open = nullptr;
            } else if (b == '\n') {
                y += lineSpacing, open = nullptr;
            } else if (b == 0x0C) {
                ++out.formFeeds, ++sheet, x = y = 0, open = nullptr;
            } else if (b == ' ' && !open) {
                x += kInch / pitch();
            } else if (b >= 0x20) {
                if (!open) {
                    open = &out.runs.emplace_back();
                    open->sheet = sheet, open->xMm = x, open->yMm = y, open->cpi = pitch();
                }
                open->text += static_cast<char>(b);
                x += kInch / pitch();
                open->endMm = x;
            } else {
                throw std::runtime_error("control byte " + std::to_string(b));
            }
        }
    } catch (const std::exception& e) {
        out.error = e.what();
    }
    return out;
}

}  // namespace qdx::testing
