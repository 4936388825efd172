// Makes Qt preview windows for a print component: hand one to the component in
// PrintPlugServices::previews.
#pragma once

#include "engine/PreviewWindow.h"

#include <memory>

namespace qdx {

class PreviewResources;

class QtPreviewFactory : public PreviewFactory {
public:
    // Glyphs and cursors compiled into the program.
    QtPreviewFactory();
    // Glyphs and cursors from elsewhere; resources must outlive the factory.
    explicit QtPreviewFactory(PreviewResources& resources);
    ~QtPreviewFactory() override;

    std::unique_ptr<PreviewWindow> Create(TQDXPrintPlug& component) override;

private:
    std::unique_ptr<PreviewResources> own_;
    PreviewResources* resources_;
};

}  // namespace qdx
