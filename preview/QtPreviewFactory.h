// Makes Qt preview windows for a report session: hand one to the session's constructor.
#pragma once

#include "session/ReportSession.h"

#include <memory>

namespace qdx {

class PreviewHost;
class PreviewResources;

class QtPreviewFactory : public SessionPreviewFactory {
public:
    // Glyphs and cursors compiled into the program.
    QtPreviewFactory();
    // Glyphs and cursors from elsewhere; resources must outlive the factory.
    explicit QtPreviewFactory(PreviewResources& resources);
    ~QtPreviewFactory() override;

    std::unique_ptr<PreviewWindow> Create(ReportSession& session) override;
    // The program behind the windows made from now on (not owned; null: none).
    void SetHost(PreviewHost* host) { host_ = host; }

private:
    PreviewHost* host_ = nullptr;
    std::unique_ptr<PreviewResources> own_;
    PreviewResources* resources_;
};

}  // namespace qdx
