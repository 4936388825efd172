// The component fixture of the export tests, plus byte helpers for printer command streams.
#pragma once

#include "ReportFixture.h"
#include "matrix/CharacterGrid.h"

#include <initializer_list>
#include <string>

namespace qdx::testing {

inline std::string Bytes(std::initializer_list<int> bytes)
{
    std::string s;
    for (int b : bytes) s += static_cast<char>(b);
    return s;
}

inline std::string Repeat(const std::string& piece, int times)
{
    std::string s;
    for (int i = 0; i < times; ++i) s += piece;
    return s;
}

// Bytes as hex pairs, for readable failure messages.
inline std::string Hex(const std::string& bytes)
{
    static const char* digits = "0123456789ABCDEF";
    std::string out;
    for (unsigned char c : bytes) {
        if (!out.empty()) out += ' ';
        out += digits[c >> 4];
        out += digits[c & 15];
    }
    return out;
}

}  // namespace qdx::testing
