#include "engine/DocumentFile.h"

#include "archive/ArchiveLoading.h"
#include "engine/DocumentItems.h"
#include "engine/DocumentScanner.h"
#include "engine/TQDXPrintPlug.h"
#include "platform/Convert.h"
#include "platform/Errors.h"
#include "platform/ReadOnlyFile.h"
#include "platform/TempDir.h"

#include <filesystem>
#include <memory>

namespace qdx {

namespace {

constexpr const char* kEscapedFlag = "qdxesc1";
constexpr char kEscape = '\x1B';

bool NeedsEscape(const std::string& text)
{
    for (char c : text)
        if (c == kFieldSeparator || c == '\r' || c == '\n' || c == kEscape) return true;
    return false;
}

std::string Escape(const std::string& text)
{
    std::string out;
    out.reserve(text.size() + 8);
    for (char c : text) {
        switch (c) {
        case kFieldSeparator:
            out += kEscape;
            out += 'n';
            break;
        case '\r':
            out += kEscape;
            out += 'r';
            break;
        case '\n':
            out += kEscape;
            out += 'l';
            break;
        case kEscape:
            out += kEscape;
            out += 'e';
            break;
        default: out += c;
        }
    }
    return out;
}

}  // namespace

DocumentHeaderCheck CheckDocumentHeader(const std::string& headerLine)
{
    if (SplitField(headerLine, 1, kFieldSeparator) != "QDXPrint") return DocumentHeaderCheck::WrongFormat;
    if (StrToInt(SplitField(headerLine, 3, kFieldSeparator)) > 1) return DocumentHeaderCheck::UnknownVersion;
    return DocumentHeaderCheck::Valid;
}

DocumentHeaderCheck ReadDocument(const std::string& fileName, LoadedDocument& doc, ItemStore& store)
{
    return ReadDocument(std::make_unique<ReadOnlyFile>(fileName), doc, store);
}

DocumentHeaderCheck ReadDocument(std::unique_ptr<ReadOnlyFile> file, LoadedDocument& doc, ItemStore& store)
{
    std::string_view bytes;
    try {
        bytes = file->View();
    } catch (const EInOutError& e) {
        throw EInOutError(std::string("Cannot read the report document: ") + e.what());
    }
    DocumentLayout layout;
    const DocumentHeaderCheck verdict =
        ScanDocument(bytes, layout, [&file](std::uint64_t from, std::uint64_t to) { file->Passed(from, to); });
    file->ReleaseView();
    if (verdict != DocumentHeaderCheck::Valid) return verdict;
    doc.title = std::move(layout.title);
    doc.pageIndex = std::move(layout.pageIndex);
    doc.styleTable = std::move(layout.styleTable);
    doc.itemCount = layout.itemCount;
    store.AttachDocument(std::make_unique<DocumentItems>(std::move(file), std::move(layout)));
    return verdict;
}

void WriteDocument(const std::string& fileName, const std::string& title, const TPageIndex& pageIndex,
                   const TStyleTable& styleTable, ItemStore& store)
{
    const std::int64_t count = store.IsOpen() ? store.RecordCount() : 0;
    // One pass to learn whether any text needs escaping.
    bool escaped = NeedsEscape(title);
    TQDXPrintItem item;
    if (!escaped && count > 0) {
        store.Seek(0);
        for (std::int64_t i = 0; i < count && !escaped; ++i) {
            store.ReadNext(item);
            escaped = NeedsEscape(item.Text);
        }
    }

    AtomicFile out(fileName);
    std::string buffer;
    auto flush = [&] {
        out.Write(buffer);
        buffer.clear();
    };
    auto line = [&](const std::string& s) {
        buffer += s;
        buffer += "\r\n";
        if (buffer.size() > (1 << 16)) flush();
    };
    const std::string sep(1, kFieldSeparator);
    line("QDXPrint" + sep + "QDXRel" + sep + "1" + sep + (escaped ? kEscapedFlag : "") + sep +
         (escaped ? Escape(title) : title));
    line("Paginas");
    line(std::to_string(static_cast<long long>(pageIndex.size()) - 1));
    for (auto entry : pageIndex) line(std::to_string(entry));
    line("Estilos");
    line(std::to_string(static_cast<long long>(styleTable.size()) - 1));
    for (std::size_t r = 0; r < styleTable.size(); ++r) {
        std::string s;
        for (int k = 0; k < 8; ++k) s += (k ? sep : "") + styleTable[r][k];
        line(s);
    }
    line("Itens");
    if (!pageIndex.empty() && pageIndex.front() != -1 && count > 0) {
        store.Seek(0);
        for (std::int64_t i = 0; i < count; ++i) {
            store.ReadNext(item);
            line(FloatToStr(item.X) + sep + FloatToStr(item.Y) + sep + (escaped ? Escape(item.Text) : item.Text) + sep +
                 std::to_string(item.Alignment) + sep + std::to_string(item.StyleIndex) + sep +
                 std::to_string(item.Band));
        }
    }
    flush();
    out.Commit();
}

void TQDXPrintPlug::LoadDocument(const std::string& fileName)
{
    try {
        OpenDocument(fileName);
    } catch (const EDocumentRefused& refused) {
        services_.dialogs->ShowMessage(refused.what());
    }
}

void TQDXPrintPlug::LoadDocumentBytes(const std::string& name, std::string bytes)
{
    try {
        OpenDocumentFrom([&] { return std::make_unique<ReadOnlyFile>(name, std::move(bytes)); });
    } catch (const EDocumentRefused& refused) {
        services_.dialogs->ShowMessage(refused.what());
    }
}

void TQDXPrintPlug::OpenDocument(const std::string& fileName)
{
    OpenDocumentFrom([&] { return std::make_unique<ReadOnlyFile>(fileName); });
}

void TQDXPrintPlug::OpenDocumentFrom(const std::function<std::unique_ptr<ReadOnlyFile>()>& open)
{
    if (!FPreviewForm) BuildPreviewWindow();

    // The document is read into new structures and a new store; the report shown so far is
    // replaced only when everything was read.
    LoadedDocument doc;
    ItemStore fresh;
    fresh.Create(FTempDir);
    switch (ReadDocument(open(), doc, fresh)) {
    case DocumentHeaderCheck::WrongFormat: throw EDocumentRefused("Formato de arquivo inválido");
    case DocumentHeaderCheck::UnknownVersion: throw EDocumentRefused("Versão de arquivo não conhecida");
    case DocumentHeaderCheck::Valid: break;
    }
    if (FPreviewForm) FPreviewForm->SetCaption(doc.title);
    R.printer.FReportTitle = doc.title;
    FPageIndex = std::move(doc.pageIndex);
    FStyleTable = std::move(doc.styleTable);
    FItemStore.Swap(fresh);

    FJob.FCurrentPage = 1;
    if (FPreviewForm) {
        FPreviewForm->SetTotalEditText(std::to_string(FPageIndex.size()));
        FPreviewForm->SizePageArea();
    }
    ShowPage(1);
    if (FPreviewForm) {
        FPreviewForm->UpdateNavigationButtons();
        FPreviewForm->RepaintPage();
    }
}

void TQDXPrintPlug::SaveDocument(const std::string& fileName)
{
    WriteDocument(fileName, R.props.Titulo, FPageIndex, FStyleTable, FItemStore);
}

// A report archive's document is inflated into memory (or extracted into a private folder), then
// loaded.
void TQDXPrintPlug::LoadArchive(const std::string& fileName)
{
    LoadArchiveWith(fileName, &TQDXPrintPlug::LoadDocument);
}

void TQDXPrintPlug::OpenArchive(const std::string& fileName)
{
    LoadArchiveWith(fileName, &TQDXPrintPlug::OpenDocument);
}

void TQDXPrintPlug::LoadArchiveWith(const std::string& fileName, void (TQDXPrintPlug::*load)(const std::string&))
{
    // The document inflated into memory where it can be, else into a fresh private folder per
    // load; the folder of the previous load goes once this one is in.
    if (const std::unique_ptr<InflatedDocument> document = InflateReportDocument(fileName)) {
        (this->*load)(document->Path());
        if (!FLoadDir.empty()) {
            std::error_code ec;
            std::filesystem::remove_all(FLoadDir, ec);
            FLoadDir.clear();
        }
        return;
    }
    const std::string dir = MakeTempSubdir(FTempDir, "klv");
    try {
        (this->*load)(ExtractReportArchive(fileName, dir));
    } catch (...) {
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);
        throw;
    }
    if (!FLoadDir.empty()) {
        std::error_code ec;
        std::filesystem::remove_all(FLoadDir, ec);
    }
    FLoadDir = dir;
}

}  // namespace qdx
