// The benchmark report bench/compare writes, as a report document: pages of 50 items
// ("Cliente NNNNNN R$ ..." in three columns and three styles).
#pragma once

#include <cstdio>
#include <fstream>
#include <string>

namespace qdx::bench {

// Writes a synthetic report in four parts: a header, a page table, three style rows and the items.
// Fields are parted by byte 160 and rows end in CRLF, which binary mode keeps as written. The path
// reaches the caller once the stream has closed, so a call can be nested in the one that opens the
// file.
constexpr int kLongReportItemsPerPage = 50;

inline std::string WriteLongReport(const std::string& path, int pages)
{
    const std::string sep(1, static_cast<char>(160));
    std::ofstream out(path, std::ios::binary);
    out << "QDXPrint" << sep << "QDXRel" << sep << "1" << sep << sep << "Relat\xF3rio de vendas\r\n";
    out << "Paginas\r\n" << pages - 1 << "\r\n";
    // Each row is the zero-based index of the page's last item: 49, 99, 149 and so on.
    for (int p = 1; p <= pages; ++p) out << p * kLongReportItemsPerPage - 1 << "\r\n";
    const char* const styles[][8] = {{"3", "Arial", "0", "0", "4", "400", "10", "16777215"},
                                     {"4", "Arial", "0", "0", "5", "700", "12", "16777215"},
                                     {"3,5", "Courier New", "1", "255", "4", "400", "9", "15790320"}};
    out << "Estilos\r\n2\r\n";
    for (const auto& style : styles) {
        for (int k = 0; k < 8; ++k) out << (k ? sep : "") << style[k];
        out << "\r\n";
    }
    out << "Itens\r\n";
    char line[160];
    for (int p = 0; p < pages; ++p)
        for (int i = 0; i < kLongReportItemsPerPage; ++i) {
            // For p = 1 and i = 1, n is 51: the row starts with 70,5 and 15, the text is Cliente
            // 000051 R$ 1887,51, then come 2, 1 and 0.
            const int n = p * kLongReportItemsPerPage + i;
            const int length =
                std::snprintf(line, sizeof line, "%d,5%s%d%sCliente %06d R$ %d,%02d%s%d%s%d%s0\r\n", 10 + (i % 3) * 60,
                              sep.c_str(), 10 + i * 5, sep.c_str(), n, (n * 37) % 10000, n % 100, sep.c_str(),
                              (i % 3) * 2, sep.c_str(), i % 3, sep.c_str());
            out.write(line, length);
        }
    return path;
}

}  // namespace qdx::bench
