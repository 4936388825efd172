#include "platform/qt/StagedPdfDocument.h"

#include "platform/TempDir.h"
#include "platform/qt/QtText.h"

#include <cstdio>
#include <utility>

namespace qdx {

StagedPdfDocument::StagedPdfDocument(const QPageLayout& layout, int resolution, QString creator, Steps steps)
    : layout_(layout), resolution_(resolution), creator_(std::move(creator)), steps_(std::move(steps))
{
}

StagedPdfDocument::~StagedPdfDocument() { Unstage(); }

QPagedPaintDevice* StagedPdfDocument::Begin(const std::string& documentName)
{
    Unstage();
    if (steps_.before) steps_.before(documentName);
    documentName_ = documentName;
    if (steps_.device) {
        writer_ = std::make_unique<QPdfWriter>(steps_.device());
    } else {
        staging_ = MakeTempFile(ProcessTempDir(), "pdf");
        writer_ = std::make_unique<QPdfWriter>(Utf8ToQString(staging_));
    }
    writer_->setResolution(resolution_);
    writer_->setPageLayout(layout_);
    writer_->setTitle(Cp1252ToQString(documentName));
    if (!creator_.isEmpty()) writer_->setCreator(creator_);
    return writer_.get();
}

bool StagedPdfDocument::End(bool painted)
{
    writer_.reset();  // closes the file
    // Removes the file when End returns or deliver throws. The return value is computed before
    // cleanup is destroyed, so deliver still finds the file.
    struct Cleanup {
        StagedPdfDocument& doc;
        ~Cleanup() { doc.Unstage(); }
    } cleanup{*this};
    return steps_.deliver ? steps_.deliver(staging_, documentName_, painted) : painted;
}

void StagedPdfDocument::Abandon()
{
    Unstage();
    if (steps_.abandoned) steps_.abandoned();
}

void StagedPdfDocument::Unstage()
{
    writer_.reset();
    if (!staging_.empty()) std::remove(std::exchange(staging_, std::string()).c_str());
}

}  // namespace qdx
