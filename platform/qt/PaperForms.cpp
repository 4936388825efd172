/*
 * Builds lists of paper forms in which a form's 1-based position is its paper number, and converts
 * between those numbers and QPageSize. StandardPaperForms() makes the common head of the lists;
 * PrinterForms() and PdfPrinterForms() copy it and append further sizes, since inserting one would
 * renumber the forms behind it. PageSizeOfPaper() and PaperNumberOf() rely on that layout in the
 * list they are given. The standard and PDF lists are built on first use and then kept.
 */
#include "platform/qt/PaperForms.h"

#include "platform/qt/QtText.h"

#include <cmath>

namespace qdx {

namespace {

int Thousandths(double mm) { return static_cast<int>(std::lround(mm * 1000.0)); }

// QPageSize::id looks a size up by its Windows paper number. Folio is built by hand because Qt's
// own is 210 x 330 mm, and ExactMatch keeps Qt from swapping in a near standard size.
QPageSize StandardSize(int number)
{
    if (number == 14)  // Folio, 8.5 x 13 in
        return QPageSize(QSizeF(8.5, 13.0), QPageSize::Inch, QStringLiteral("Folio"), QPageSize::ExactMatch);
    if (number == 17)  // 11 x 17 in, the size of Tabloid
        return QPageSize(QPageSize::Tabloid);
    return QPageSize(QPageSize::id(number));
}

bool NameTaken(const std::vector<PaperForm>& forms, const QString& name)
{
    for (const PaperForm& f : forms)
        if (Utf8ToQString(f.info.Name).compare(name, Qt::CaseInsensitive) == 0) return true;
    return false;
}

// With A4 taken, another size of that name with the key A4.Full is listed as "A4 (A4.Full)";
// without a key, Qt's own key for the size is used.
void AppendUnique(std::vector<PaperForm>& forms, QString name, const QPageSize& size, std::string key = {})
{
    if (NameTaken(forms, name))
        name += QStringLiteral(" (") + (key.empty() ? size.key() : Utf8ToQString(key)) + QLatin1Char(')');
    forms.push_back({FormInfoOf(name, size), size, std::move(key)});
}

}  // namespace

FormInfo FormInfoOf(const QString& name, const QPageSize& size)
{
    FormInfo info;
    info.Name = QStringToUtf8(name);
    const QSizeF mm = size.size(QPageSize::Millimeter);
    info.Width = Thousandths(mm.width());
    info.Length = Thousandths(mm.height());
    info.ImageableArea = {0, 0, info.Width, info.Length};
    return info;
}

const std::vector<PaperForm>& StandardPaperForms()
{
    static const std::vector<PaperForm> forms = [] {
        std::vector<PaperForm> out;
        for (int n = 1; n <= kStandardPaperCount; ++n) {
            QPageSize size = StandardSize(n);
            // Appended without a test for duplicate names: element n - 1 has to be paper n
            // whatever it is called.
            out.push_back({FormInfoOf(QString::fromLatin1(kStandardPaperNames[n - 1]), size), size, {}});
        }
        return out;
    }();
    return forms;
}

QPageSize PageSizeOf(const CupsPaper& paper)
{
    // QPageSize matches whole points against its standard sizes with a small tolerance: 595.28 x
    // 841.89 becomes 595 x 842, which is A4.
    const QSize points(static_cast<int>(std::lround(paper.width)), static_cast<int>(std::lround(paper.length)));
    return QPageSize(points, Utf8ToQString(paper.text));
}

std::vector<PaperForm> PrinterForms(const std::vector<CupsPaper>& supported)
{
    std::vector<PaperForm> forms = StandardPaperForms();
    for (const CupsPaper& paper : supported) {
        const QPageSize size = PageSizeOf(paper);
        if (!size.isValid()) continue;
        const int id = size.windowsId();
        // Already in the list under its standard number: a driver's A4 has number 9 and adds
        // nothing.
        if (id >= 1 && id <= kStandardPaperCount) continue;
        AppendUnique(forms, size.name(), size, paper.key);
    }
    return forms;
}

const std::vector<PaperForm>& PdfPrinterForms()
{
    static const std::vector<PaperForm> forms = [] {
        const QPageSize::PageSizeId extras[] = {
            QPageSize::A0,         QPageSize::A1,         QPageSize::A2,         QPageSize::A6,
            QPageSize::A7,         QPageSize::A8,         QPageSize::A9,         QPageSize::A10,
            QPageSize::B0,         QPageSize::B1,         QPageSize::B2,         QPageSize::B3,
            QPageSize::B4,         QPageSize::B5,         QPageSize::B6,         QPageSize::B7,
            QPageSize::B8,         QPageSize::B9,         QPageSize::B10,        QPageSize::EnvelopeC0,
            QPageSize::EnvelopeC1, QPageSize::EnvelopeC2, QPageSize::EnvelopeC7, QPageSize::EnvelopeInvite,
        };
        std::vector<PaperForm> out = StandardPaperForms();
        for (QPageSize::PageSizeId id : extras) {
            QPageSize size(id);
            QString name = size.name();
            // ISO B4 and B5 share their short names with the JIS sizes of numbers 12 and 13.
            if (id == QPageSize::B4 || id == QPageSize::B5) name += QStringLiteral(" (ISO)");
            AppendUnique(out, name, size);
        }
        return out;
    }();
    return forms;
}

QPageSize PageSizeOfPaper(const std::vector<PaperForm>& forms, int number, int widthTenths, int lengthTenths)
{
    // kCustomPaper is excluded by name so that a list long enough to reach that position is not
    // indexed with it. Custom lengths of 2100 and 2970 tenths give 210 x 297 mm.
    if (number >= 1 && number <= static_cast<int>(forms.size()) && number != kCustomPaper)
        return forms[number - 1].pageSize;
    if (widthTenths > 0 && lengthTenths > 0)
        return QPageSize(QSizeF(widthTenths / 10.0, lengthTenths / 10.0), QPageSize::Millimeter, QString(),
                         QPageSize::ExactMatch);
    return QPageSize();
}

int PaperNumberOf(const std::vector<PaperForm>& forms, const QPageSize& size)
{
    if (!size.isValid()) return kCustomPaper;
    const int id = size.windowsId();
    // Only numbers of the standard head are taken from Qt; behind it the position counts. A0,
    // first of the PDF printer's extra sizes, is found by the search at index 41 and gets number
    // 42. The first form of equal size wins.
    if (id >= 1 && id <= kStandardPaperCount && id <= static_cast<int>(forms.size())) return id;
    for (std::size_t i = 0; i < forms.size(); ++i)
        if (forms[i].pageSize.isEquivalentTo(size)) return static_cast<int>(i) + 1;
    return kCustomPaper;
}

}  // namespace qdx
