// A preview window that is never shown: it keeps the captions and edits a real window would
// hold, so the component works the same without a display (the qdx tool, tests, batch hosts).
// A caller may hand it a drawing surface to replay pages onto (PNG export).
#pragma once

#include "engine/PreviewWindow.h"

namespace qdx {

class HeadlessPreview : public PreviewWindow {
public:
    explicit HeadlessPreview(TQDXPrintPlug& component) : component_(component) {}

    bool PreviewExists() const override { return true; }
    int PreviewClientWidth() const override { return clientWidth; }
    DeviceContext* PageCanvas() override { return canvas; }
    void* PreviewWindowHandle() override { return nullptr; }
    void ClosePreviewWindow() override;
    void Show() override {}
    void SetCaption(const std::string& caption) override { caption_ = caption; }
    std::string Caption() const override { return caption_; }
    void SetPageEditText(const std::string& text) override { pageEdit_ = text; }
    std::string PageEditText() const override { return pageEdit_; }
    void SetTotalEditText(const std::string& text) override { totalEdit_ = text; }
    std::string TotalEditText() const override { return totalEdit_; }
    void UpdateNavigationButtons() override {}
    void BringToFront() override {}
    int PageBoxWidth() const override { return pageBoxWidth; }
    int PageBoxHeight() const override { return pageBoxHeight; }
    void SizePageArea() override;

    int clientWidth = 1000;
    int pageBoxWidth = 0;
    int pageBoxHeight = 0;
    DeviceContext* canvas = nullptr;

private:
    TQDXPrintPlug& component_;
    std::string caption_, pageEdit_, totalEdit_;
};

class HeadlessPreviewFactory : public PreviewFactory {
public:
    std::unique_ptr<PreviewWindow> Create(TQDXPrintPlug& component) override
    {
        return std::make_unique<HeadlessPreview>(component);
    }
};

}  // namespace qdx
