// TQDXPrintPlug: loading report documents and archives into the recorded report, and saving it.
#include "engine/TQDXPrintPlug.h"

#include "archive/ArchiveLoading.h"
#include "archive/ZLIBArchive.h"
#include "engine/DocumentFile.h"
#include "platform/ReadOnlyFile.h"
#include "platform/TempDir.h"

#include <filesystem>
#include <memory>

namespace qdx {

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

    // The report shown so far stays until the whole document was read.
    const std::string title = report_.Load(open, FTempDir);
    if (FPreviewForm) FPreviewForm->SetCaption(title);
    R.printer.FReportTitle = title;

    writer_.Job().FCurrentPage = 1;
    if (FPreviewForm) {
        FPreviewForm->SetTotalEditText(std::to_string(report_.PageCount()));
        FPreviewForm->SizePageArea();
    }
    ShowPage(1);
    if (FPreviewForm) {
        FPreviewForm->UpdateNavigationButtons();
        FPreviewForm->RepaintPage();
    }
}

void TQDXPrintPlug::SaveDocument(const std::string& fileName) { report_.Save(fileName, R.props.Titulo); }

// A report archive's document is inflated into memory (or extracted into a private folder), then
// loaded.
void TQDXPrintPlug::LoadArchive(const std::string& fileName)
{
    TZLBArchive archive;
    archive.OpenArchive(fileName);
    LoadArchiveWith(archive, &TQDXPrintPlug::LoadDocument);
}

void TQDXPrintPlug::OpenArchive(const std::string& fileName)
{
    TZLBArchive archive;
    archive.OpenArchive(fileName);
    LoadArchiveWith(archive, &TQDXPrintPlug::OpenDocument);
}

void TQDXPrintPlug::OpenArchive(TZLBArchive& archive) { LoadArchiveWith(archive, &TQDXPrintPlug::OpenDocument); }

void TQDXPrintPlug::LoadArchiveWith(TZLBArchive& archive, void (TQDXPrintPlug::*load)(const std::string&))
{
    // The document inflated into memory where it can be, else into a fresh private folder per
    // load; the folder of the previous load goes once this one is in.
    if (const std::unique_ptr<InflatedDocument> document = InflateReportDocument(archive)) {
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
        (this->*load)(ExtractReportArchive(archive, dir));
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
