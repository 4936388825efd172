// The preview window as the engine drives it. The Qt window lives in preview/; without a
// display the component uses HeadlessPreview, which keeps the same state without showing it.
#pragma once

#include "render/RenderState.h"

#include <string>

namespace qdx {

class PreviewWindow : public PreviewLink {
public:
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
