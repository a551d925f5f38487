#pragma once

#include <QByteArray>
#include <QImage>

#include <cstddef>

namespace vx {

// JPEG pictures through libjpeg, so showing or writing one needs no image plugin.

// Decodes a JPEG picture; a null image when the data is not a picture libjpeg can read.
QImage decodeJpeg(const unsigned char* data, size_t size);
// Encodes an image as a baseline JPEG, quality 1..100; empty when the image is null.
QByteArray encodeJpeg(const QImage& image, int quality);

} // namespace vx
