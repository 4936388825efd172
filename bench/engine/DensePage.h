// The dense page of the replay benchmarks: 300 texts in three styles, 40 lines, 20 zebra rows,
// 5 rectangles and 2 bitmaps.
#pragma once

#include "engine/TQDXPrintPlug.h"

#include <string>

namespace qdx::bench {

inline void WriteDensePage(TQDXPrintPlug& plug)
{
    plug.WriteItem("@BMP@LOGO@040020", 0, 0, 0);
    plug.WriteItem("@BMP@GNRE1@020010", 0, 170, 0);
    for (int r = 0; r < 5; ++r) plug.WriteItem("@RECT@190010@1", 0, 0, 25 + r * 50);
    for (int z = 0; z < 20; ++z) plug.WriteItem("@ZEBR@03190Linha sombreada " + std::to_string(z), 0, 0, 30 + z * 11);
    for (int l = 0; l < 40; ++l) plug.WriteItem("@LINE@190", 0, 0, 22 + l * 6);
    for (int t = 0; t < 300; ++t) {
        plug.SetCompactado(t % 3 == 1);
        const int column = t % 3;
        plug.WriteItem("Cliente " + std::to_string(t) + " pedido @PAGINA@", column == 2 ? 2 : 0, 10 + column * 80,
                       20 + (t / 3) * 2.5L);
    }
    plug.SetCompactado(false);
}

}  // namespace qdx::bench
