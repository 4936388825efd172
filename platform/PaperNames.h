// The classic paper numbers 1..41 by name, shared by the report's form lookup and the printers'
// form lists, so that a form name means the same paper number everywhere.
#pragma once

#include <array>

namespace qdx {

inline constexpr int kStandardPaperCount = 41;
// The paper number of a size given by width and length instead of a form.
inline constexpr int kCustomPaper = 256;

// Element i names paper number i + 1; numbers 9 and 10 are both "A4" (the second is A4 small).
inline constexpr std::array<const char*, kStandardPaperCount> kStandardPaperNames = {
    "LETTER",
    "LETTER SMALL",
    "TABLOID",
    "LEDGER",
    "LEGAL",
    "STATEMENT",
    "EXECUTIVE",
    "A3",
    "A4",
    "A4",
    "A5",
    "B4",
    "B5",
    "FOLIO",
    "QUARTO",
    "10X14",
    "11X17",
    "NOTE",
    "ENVELOPE 9",
    "ENVELOPE 10",
    "ENVELOPE 11",
    "ENVELOPE 12",
    "ENVELOPE 14",
    "C",
    "D",
    "E",
    "ENVELOPE DL",
    "ENVELOPE C5",
    "ENVELOPE C3",
    "ENVELOPE C4",
    "ENVELOPE C6",
    "ENVELOPE C65",
    "ENVELOPE B4",
    "ENVELOPE B5",
    "ENVELOPE B6",
    "ENVELOPE ITALY",
    "ENVELOPE MONARCH",
    "ENVELOPE PERSONAL",
    "FANFOLD US",
    "STANDARD GERMAN",
    "FANFOLD LEGAL GERMAN",
};

}  // namespace qdx
