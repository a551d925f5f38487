/*
 * Decodes and encodes JPEG through libjpeg's in-memory source and destination, turning libjpeg's
 * fatal errors into a setjmp/longjmp return of an empty result. Both functions install the same
 * ErrorJump handler before any library call. Heap data that must be freed is held in volatile
 * pointers, so the path taken after the jump can release it.
 */
#include "platform/qt/jpeg_image.h"

#include <algorithm>
#include <csetjmp>
#include <cstdio>
#include <cstdlib>

#include <jpeglib.h>

namespace vx {

namespace {

// libjpeg's default error handler ends the process; this one jumps back to the caller instead.
struct ErrorJump {
    // Must stay the first member: libjpeg hands back only the jpeg_error_mgr pointer, which
    // jumpBack casts to the whole ErrorJump.
    jpeg_error_mgr manager;
    std::jmp_buf back;
};

[[noreturn]] void jumpBack(j_common_ptr info) {
    std::longjmp(reinterpret_cast<ErrorJump*>(info->err)->back, 1);
}

// Drops libjpeg's warning and error text, which would otherwise go to stderr.
void quiet(j_common_ptr) {}

} // namespace

QImage decodeJpeg(const unsigned char* data, size_t size) {
    if (!data || size == 0) return {};
    jpeg_decompress_struct info{};
    ErrorJump error{};
    info.err = jpeg_std_error(&error.manager);
    error.manager.error_exit = jumpBack;
    error.manager.output_message = quiet;
    // Set before the jump point: what the jump comes back to must not depend on later writes.
    QImage* volatile image = new QImage;
    if (setjmp(error.back)) {
        jpeg_destroy_decompress(&info);
        delete image;
        return {};
    }
    jpeg_create_decompress(&info);
    jpeg_mem_src(&info, data, static_cast<unsigned long>(size));
    jpeg_read_header(&info, TRUE);
    // Asking for RGB makes libjpeg convert grayscale and YCbCr pictures too, so each row is three
    // bytes per pixel, as Format_RGB888 expects.
    info.out_color_space = JCS_RGB;
    jpeg_start_decompress(&info);
    *image = QImage(int(info.output_width), int(info.output_height), QImage::Format_RGB888);
    while (info.output_scanline < info.output_height) {
        JSAMPROW row = image->scanLine(int(info.output_scanline));
        // One scanline at a time, straight into the image's row; libjpeg writes width times three
        // bytes and leaves the row padding of QImage untouched.
        jpeg_read_scanlines(&info, &row, 1);
    }
    jpeg_finish_decompress(&info);
    jpeg_destroy_decompress(&info);
    // The heap image is freed on this path just as on the error path.
    QImage result = image->convertToFormat(QImage::Format_RGB32);
    delete image;
    return result;
}

QByteArray encodeJpeg(const QImage& image, int quality) {
    if (image.isNull()) return {};
    // RGB888 gives three bytes per pixel, matching input_components of 3.
    const QImage rgb = image.convertToFormat(QImage::Format_RGB888);
    jpeg_compress_struct info{};
    ErrorJump error{};
    info.err = jpeg_std_error(&error.manager);
    error.manager.error_exit = jumpBack;
    error.manager.output_message = quiet;
    unsigned char* volatile buffer = nullptr;
    unsigned long length = 0;
    if (setjmp(error.back)) {
        jpeg_destroy_compress(&info);
        std::free(buffer);
        return {};
    }
    jpeg_create_compress(&info);
    // libjpeg allocates and grows the output buffer with malloc, so it is released with free on
    // both paths.
    jpeg_mem_dest(&info, const_cast<unsigned char**>(&buffer), &length);
    info.image_width = JDIMENSION(rgb.width());
    info.image_height = JDIMENSION(rgb.height());
    info.input_components = 3;
    info.in_color_space = JCS_RGB;
    // jpeg_set_defaults reads in_color_space, so the colour space must be set before it.
    jpeg_set_defaults(&info);
    // Quality is clamped, so 0 becomes 1 and 150 becomes 100; TRUE keeps the quantisation tables
    // within baseline limits.
    jpeg_set_quality(&info, std::clamp(quality, 1, 100), TRUE);
    jpeg_start_compress(&info, TRUE);
    while (info.next_scanline < info.image_height) {
        JSAMPROW row = const_cast<JSAMPROW>(rgb.constScanLine(int(info.next_scanline)));
        jpeg_write_scanlines(&info, &row, 1);
    }
    jpeg_finish_compress(&info);
    jpeg_destroy_compress(&info);
    // length is known only after jpeg_finish_compress.
    QByteArray out(reinterpret_cast<const char*>(buffer), qsizetype(length));
    std::free(buffer);
    return out;
}

} // namespace vx
