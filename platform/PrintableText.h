// Text from a file on its way to a terminal: names, titles and the messages that quote them.
#pragma once

#include <string>
#include <string_view>

namespace qdx {

// UTF-8 with every control character (C0, DEL and C1) shown as '?', so that a text can neither
// break a line format nor drive the terminal. Tabs go too. Other bytes pass unchanged.
std::string PrintableUtf8(std::string_view utf8);

// A code page 1252 text as printable UTF-8: as PrintableUtf8 of its conversion (the code page's
// unassigned bytes would become C1 controls).
std::string PrintableCp1252(std::string_view cp1252);

}  // namespace qdx
