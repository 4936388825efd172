// Conversions at the Qt boundary: code page 1252 report bytes and UTF-8 texts to and from QString.
#pragma once

#include <QtCore/QString>

#include <string>
#include <string_view>

namespace qdx {

// The UTF-16 code unit of each code page 1252 byte.
char16_t Cp1252Unit(unsigned char byte);

// Code page 1252 bytes to a QString. The second form reuses out's storage.
QString Cp1252ToQString(std::string_view cp1252);
void Cp1252ToQString(std::string_view cp1252, QString& out);
// A QString to code page 1252 bytes; characters without a code page 1252 form become '?'.
std::string QStringToCp1252(const QString& text);

inline QString Utf8ToQString(const std::string& utf8) { return QString::fromUtf8(utf8.data(), qsizetype(utf8.size())); }
inline std::string QStringToUtf8(const QString& text) { return text.toUtf8().toStdString(); }

}  // namespace qdx
