// A printed document painted as a PDF and handed on when it ends: written as it is painted into
// a device its steps give (the partial file of the built-in PDF printer's target), or staged as
// a file in the process's private folder (for a CUPS queue). The paint device is made when the
// document starts, since where it goes may depend on its name.
#pragma once

#include <QtGui/QPageLayout>
#include <QtGui/QPdfWriter>

#include <functional>
#include <memory>
#include <string>

namespace qdx {

class StagedPdfDocument {
public:
    struct Steps {
        // Before anything is painted, with the document name (code page 1252); may raise to
        // refuse the document (a target that cannot be written).
        std::function<void(const std::string& documentName)> before;
        // When given, asked after before: the device the PDF is written into as it is painted,
        // open for writing, instead of a staged file. It must stay until deliver or abandoned.
        std::function<QIODevice*()> device;
        // Painting ended (painted: successfully); pdfFile is the complete staged file, or empty
        // when the PDF went into device. Answers EndDoc's result; may raise with the reason of
        // a failure.
        std::function<bool(const std::string& pdfFile, const std::string& documentName, bool painted)> deliver;
        // The document was begun but never ended.
        std::function<void()> abandoned;
    };

    // Pages of layout at resolution dpi; creator, when not empty, names the producing program.
    StagedPdfDocument(const QPageLayout& layout, int resolution, QString creator, Steps steps);
    ~StagedPdfDocument();
    StagedPdfDocument(const StagedPdfDocument&) = delete;
    StagedPdfDocument& operator=(const StagedPdfDocument&) = delete;

    const QPageLayout& Layout() const { return layout_; }
    int Resolution() const { return resolution_; }

    // The device for the named document; raises when steps.before does.
    QPagedPaintDevice* Begin(const std::string& documentName);
    // After the painter on the device ended; the staged file goes in every case.
    bool End(bool painted);
    // Begun but never ended: nothing of it remains.
    void Abandon();

private:
    void Unstage();

    QPageLayout layout_;
    int resolution_;
    QString creator_;
    Steps steps_;
    std::unique_ptr<QPdfWriter> writer_;
    std::string staging_;
    std::string documentName_;
};

}  // namespace qdx
