/*
 * Builds preview windows for a session, handing each the same resources object, which the factory
 * either owns or borrows.
 */
#include "preview/QtPreviewFactory.h"

#include "preview/QtPreviewResources.h"
#include "preview/QtPreviewWindow.h"

namespace qdx {

// own_ is declared before resources_, so it is filled before own_.get() runs.
QtPreviewFactory::QtPreviewFactory() : own_(std::make_unique<QtPreviewResources>()), resources_(own_.get()) {}

QtPreviewFactory::QtPreviewFactory(PreviewResources& resources) : resources_(&resources) {}

QtPreviewFactory::~QtPreviewFactory() = default;

std::unique_ptr<PreviewWindow> QtPreviewFactory::Create(ReportSession& session)
{
    auto window = std::make_unique<QtPreviewWindow>(session, *resources_);
    window->SetHost(host_);
    return window;
}

}  // namespace qdx
