/*
 * Converts between code page 1252 bytes and QString. Decoding looks each byte up in a 256-entry
 * table of UTF-16 units, built on first use from Cp1252ToUtf8; encoding goes through UTF-8.
 */
#include "platform/qt/QtText.h"

#include "platform/Cp1252.h"

#include <array>

namespace qdx {

namespace {
std::array<char16_t, 256> MakeTable()
{
    std::array<char16_t, 256> table{};
    for (int b = 0; b < 256; ++b) {
        const std::string utf8 = Cp1252ToUtf8(std::string(1, static_cast<char>(b)));
        const QString s = QString::fromUtf8(utf8.data(), qsizetype(utf8.size()));
        // A byte that converts to no text becomes '?', so each byte has exactly one unit and a
        // decoded string is as long as its input.
        table[b] = s.isEmpty() ? u'?' : s.at(0).unicode();
    }
    return table;
}

const std::array<char16_t, 256>& Table()
{
    static const std::array<char16_t, 256> table = MakeTable();
    return table;
}
}  // namespace

char16_t Cp1252Unit(unsigned char byte) { return Table()[byte]; }

void Cp1252ToQString(std::string_view in, QString& out)
{
    const auto& table = Table();
    out.resize(qsizetype(in.size()));
    QChar* d = out.data();
    for (std::size_t i = 0; i < in.size(); ++i) d[i] = QChar(table[static_cast<unsigned char>(in[i])]);
}

QString Cp1252ToQString(std::string_view in)
{
    QString out;
    Cp1252ToQString(in, out);
    return out;
}

std::string QStringToCp1252(const QString& text) { return Utf8ToCp1252(QStringToUtf8(text)); }

}  // namespace qdx
