// Page images as PNG files, quickly: text on white compresses well without row filters, so rows
// go unfiltered and deflated at a low level; a page whose every pixel is grey is written as
// 8-bit grey. Decoded, the file holds exactly the image's pixels; its pHYs chunk carries the
// image's dots per metre.
#pragma once

#include <QImage>

#include <string>

namespace qdx {

// The PNG bytes of image (any format; alpha is dropped), its rows deflated on up to threads
// threads at once (one band of at least a megabyte each). Raises Exception when the encoder
// fails.
std::string EncodePng(const QImage& image, int threads = 1);

}  // namespace qdx
