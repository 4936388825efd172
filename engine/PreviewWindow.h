// The preview window as the engine drives it. The Qt window lives in preview/; without a
// display the component uses HeadlessPreview, which keeps the same state without showing it.
#pragma once

#include "platform/DeviceContext.h"
#include "render/RenderState.h"

#include <memory>
#include <string>

namespace qdx {

class PreviewWindow {
public:
    virtual ~PreviewWindow() = default;
    virtual bool PreviewExists() const = 0;
    // Client width of the preview window in pixels.
    virtual int PreviewClientWidth() const = 0;
    // The page box's drawing surface for the paint in progress (null when none).
    virtual DeviceContext* PageCanvas() = 0;
    // Opaque window handle to parent the printer driver's dialogs.
    virtual void* PreviewWindowHandle() = 0;
    // Closes the preview window (the driver's dialog was cancelled).
    virtual void ClosePreviewWindow() = 0;

    // Called by the component right after it built the window (BuildPreviewWindow).
    virtual void Show() = 0;
    virtual void SetCaption(const std::string& caption) = 0;  // code page 1252
    virtual std::string Caption() const = 0;
    // edtPagina and edtTotal
    virtual void SetPageEditText(const std::string& text) = 0;
    virtual std::string PageEditText() const = 0;
    virtual void SetTotalEditText(const std::string& text) = 0;
    virtual std::string TotalEditText() const = 0;
    virtual void UpdateNavigationButtons() = 0;
    virtual void BringToFront() = 0;
    // Page box size in pixels (including the 5 pixels of shadow).
    virtual int PageBoxWidth() const = 0;
    virtual int PageBoxHeight() const = 0;
    // Resizes the page box for the current zoom.
    virtual void SizePageArea() = 0;
    // Asks for the current page to be replayed on the page box (a window repaints it in its
    // paint event).
    virtual void RepaintPage() {}
};

class TQDXPrintPlug;

// Makes the preview window of a component.
class PreviewFactory {
public:
    virtual ~PreviewFactory() = default;
    virtual std::unique_ptr<PreviewWindow> Create(TQDXPrintPlug& component) = 0;
};

}  // namespace qdx
