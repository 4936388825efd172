// The job writer: the job lifecycle (BeginJob, WriteItem, NewPage, EndJob) and the item
// dispatcher behind the print component. It turns the items a host writes into command tags,
// drawing, page breaks and header and footer events, keeps the default styles and the job's
// margins, and hands the written items to its observers: the trace and the capture into the
// recorded report.
#pragma once

#include "device/PainterDevice.h"
#include "engine/ItemCapture.h"
#include "engine/ItemDrawing.h"
#include "engine/JobState.h"
#include "engine/JobTrace.h"
#include "engine/OutputMode.h"
#include "engine/RecordedReport.h"
#include "render/RenderState.h"

#include <array>
#include <memory>
#include <optional>
#include <string>

namespace qdx {

class CharacterGrid;

// What the job writer needs of the component it writes for: the host's events, raised with the
// component as their sender, and the preview window a previewed job ends in.
class JobHost {
public:
    enum class Event { Header, BeforeFooter, Footer, Print };
    // The host handles the event.
    virtual bool Handles(Event event) const = 0;
    virtual void Raise(Event event) = 0;
    // A job begins: the preview of the last one, if any, closes and ends that job.
    virtual void CloseShownJob() = 0;
    // A previewed job's capture ended: its pages are shown.
    virtual void ShowCapturedJob() = 0;
    // The preview's canvas of the paint in progress, or null.
    virtual DeviceContext* PreviewCanvas() = 0;

protected:
    ~JobHost() = default;
};

class JobWriter final : public ItemDevices {
public:
    // tempDir: the component's temporary folder, ending with '/'.
    JobWriter(RenderState& render, RecordedReport& report, JobHost& host, const std::string& tempDir);
    ~JobWriter();
    JobWriter(const JobWriter&) = delete;
    JobWriter& operator=(const JobWriter&) = delete;

    // ---- Lifecycle ----
    void BeginJob();
    void WriteItem(const std::string& text, int alignment, long double x, long double y);
    void NewPage();
    void EndJob();
    // Starts the spooler document, or the character-grid printout.
    void StartJob();
    // Drops a print that failed on the way, so that no half job is queued or written, and gives
    // the margins of the job back.
    void AbandonPrint();
    // The recorded report emptied and the page size restored: the printer was released without
    // keeping the job.
    void ReleaseJobData();

    // ---- Settings the host changes while it writes ----
    // A page setting changed: while a job captures, it is recorded as the tag followed by value.
    void SettingChanged(const std::string& tag, const std::string& value);
    // Compactado changed.
    void CompressionChanged(bool compressed);
    void EmitPageSettings();
    void ReadPageSizeFromPrinter();
    void SaveJobMargins();
    void RestoreJobMargins();
    void SaveDefaultStyles();
    void RestoreDefaultStyles();

    // Placeholders "@PAGINA@" and "@TOTALPAGINAS@" filled in with the current page and the page
    // count, except while a job captures.
    std::string SubstitutePageNumbers(const std::string& text) const;

    // The output of the mode, which the items being written or shown draw onto.
    ReportDevice& OutputDevice() override;
    // The device context the output of the mode draws on chosen, as OutputDevice does.
    void ChooseOutputContext();
    // The transform of the mode's output at the window's zoom (TransformOf).
    PageTransform Transform() override;

    // The job's output. The component switches it for a print from the preview and back.
    TOutputMode Mode() const { return mode_; }
    void SetMode(TOutputMode mode) { mode_ = mode; }
    // The recorded pages are shown (no job is written or printed).
    bool Showing() const { return mode_ == omScreen; }

    JobState& Job() { return job_; }
    const JobState& Job() const { return job_; }
    JobTrace& Trace() { return trace_; }
    const JobTrace& Trace() const { return trace_; }
    const TQDXPrintFont& NormalStyle() const { return normalStyle_; }
    const TQDXPrintFont& CompressedStyle() const { return compressedStyle_; }

private:
    // Tells every written-item observer, in order.
    template <typename Call>
    void Notify(Call call)
    {
        for (WrittenItemObserver* observer : observers_) call(*observer);
    }
    void BeginJobProper();
    // Raises a band's event (header 1, footer 2) with the observers told of its start and end.
    void RaiseBandEvent(JobHost::Event event, int band);
    void RaiseHeader();
    void ClosePage();

    RenderState& R;
    RecordedReport& report_;
    JobHost& host_;
    std::string tempDir_;

    JobState job_;
    TOutputMode mode_ = omCapture;

    // The default styles, and the copies the events keep them in.
    TQDXPrintFont normalStyle_;
    TQDXPrintFont compressedStyle_;
    TQDXPrintFont headerStyleSave_;
    TQDXPrintFont savedNormalStyle_;
    TQDXPrintFont savedCompressedStyle_;
    bool savedCompactado_ = false;
    struct JobMargins {
        int Cabecalho = 0, Esquerda = 0, Inferior = 0, NaoImprimivel = 0, Rodape = 0, Superior = 0;
    } jobMargins_;

    // What follows the written items: the trace first, which sees them as the host wrote
    // them, then the capture into the recorded report.
    JobTrace trace_;
    ItemCapture capture_;
    std::array<WrittenItemObserver*, 2> observers_{&trace_, &capture_};

    // Devices: the character grid, the painter over FOutputDC and the one of a capture.
    std::unique_ptr<CharacterGrid> grid_;
    std::optional<PainterDevice> outputPainter_;
    NullDevice nullDevice_;
};

}  // namespace qdx
