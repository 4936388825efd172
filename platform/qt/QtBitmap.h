// A picture for QtDeviceContext::StretchBitmap: an opaque QImage.
#pragma once

#include "platform/DeviceContext.h"

#include <QtGui/QImage>

namespace qdx {

class QtBitmap : public Bitmap {
public:
    // Transparent parts are composed onto white: a bitmap has no alpha.
    explicit QtBitmap(const QImage& image);

    int Width() const override { return image_.width(); }
    int Height() const override { return image_.height(); }
    const QImage& Image() const { return image_; }

private:
    QImage image_;
};

}  // namespace qdx
