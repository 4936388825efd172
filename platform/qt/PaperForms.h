// Paper forms of the printers. A printer's form list starts with the 41 standard forms at the
// positions of their classic paper numbers (1 LETTER ... 9 A4 ... 41 FANFOLD LEGAL GERMAN), the
// same for every printer as in a forms database, followed by the printer's other sizes. So the
// 1-based position of a form in the list is the paper number a device mode carries for it.
#pragma once

#include "platform/PaperNames.h"
#include "platform/PrintSpooler.h"
#include "platform/qt/CupsDriver.h"

#include <QtCore/QSizeF>
#include <QtGui/QPageSize>

#include <vector>

namespace qdx {

struct PaperForm {
    FormInfo info;  // name, size and imageable area in thousandths of a millimetre
    QPageSize pageSize;
    std::string key;  // the driver's name of the size; empty for a size of no driver's
};

// The standard forms; element i has paper number i + 1.
const std::vector<PaperForm>& StandardPaperForms();

// The standard forms followed by the sizes of a driver that have no standard number, in the
// driver's order; a name already taken gets the size's key in parentheses.
std::vector<PaperForm> PrinterForms(const std::vector<CupsPaper>& supported);

// A driver's paper as a page size: a standard one when it has a standard size, named as the
// driver names it.
QPageSize PageSizeOf(const CupsPaper& paper);

// The virtual PDF printer's forms: the standard ones, then the other ISO A and B sizes and
// envelopes, in a fixed order.
const std::vector<PaperForm>& PdfPrinterForms();

// The page size of a paper number: the form at that position of forms; kCustomPaper (or an
// unknown number) gives widthTenths x lengthTenths (tenths of a millimetre) when both are
// positive. Invalid when nothing applies.
QPageSize PageSizeOfPaper(const std::vector<PaperForm>& forms, int number, int widthTenths, int lengthTenths);

// The paper number of a page size in forms; kCustomPaper when no form has that size.
int PaperNumberOf(const std::vector<PaperForm>& forms, const QPageSize& size);

// A form's FormInfo for a page size (full imageable area).
FormInfo FormInfoOf(const QString& name, const QPageSize& size);

}  // namespace qdx
