/*
 * Sends an image that is red in its top-left quarter and white elsewhere through encodeJpeg and
 * back through decodeJpeg. It checks that the size survives and that sampled colours stay within a
 * small tolerance, since JPEG is lossy. It also checks that non-JPEG, truncated or empty input
 * gives a null image and that a null image encodes to an empty array.
 */
#include "platform/qt/jpeg_image.h"

#include <QColor>

#include <gtest/gtest.h>

namespace vx {
namespace {

TEST(JpegImage, AnImageComesBackFromItsJpegAndBadDataGivesNoImage) {
    QImage image(40, 30, QImage::Format_RGB32);
    image.fill(Qt::white);
    for (int y = 0; y < 15; ++y)
        for (int x = 0; x < 20; ++x) image.setPixelColor(x, y, QColor(200, 0, 0));
    const QByteArray jpeg = encodeJpeg(image, 95);
    ASSERT_FALSE(jpeg.isEmpty());
    // These two bytes are the JPEG start-of-image marker that every JPEG stream begins with.
    EXPECT_EQ(uint8_t(jpeg[0]), 0xFF);
    EXPECT_EQ(uint8_t(jpeg[1]), 0xD8);

    const QImage back =
        decodeJpeg(reinterpret_cast<const unsigned char*>(jpeg.data()), size_t(jpeg.size()));
    ASSERT_EQ(back.size(), image.size());
    // A per-channel difference under 12 allows for the loss from quality-95 compression while
    // still telling red from white.
    const auto near = [](QColor a, QColor b) {
        return std::abs(a.red() - b.red()) < 12 && std::abs(a.green() - b.green()) < 12 &&
               std::abs(a.blue() - b.blue()) < 12;
    };
    EXPECT_TRUE(near(back.pixelColor(5, 5), QColor(200, 0, 0)));
    EXPECT_TRUE(near(back.pixelColor(35, 25), Qt::white));

    // Not a JPEG, a JPEG cut short, nothing: no image, and the program goes on.
    const unsigned char text[] = "not a picture";
    EXPECT_TRUE(decodeJpeg(text, sizeof text).isNull());
    // Only the first 40 bytes of a valid stream are passed, so the header is right but the image
    // data is cut off.
    EXPECT_TRUE(decodeJpeg(reinterpret_cast<const unsigned char*>(jpeg.data()), 40).isNull());
    EXPECT_TRUE(decodeJpeg(nullptr, 0).isNull());
    EXPECT_TRUE(encodeJpeg(QImage(), 90).isEmpty());
}

} // namespace
} // namespace vx
