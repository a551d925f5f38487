// Renders one of the program's SVG pictures to the JPEG the program shows, and writes that JPEG as
// a C++ array so the picture travels inside the program. Run by the build:
//   render_picture SVG WIDTH HEIGHT JPEG_OUT CPP_OUT SYMBOL
#include "platform/qt/jpeg_image.h"

#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QSvgRenderer>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

int fail(const std::string& text) {
    std::fprintf(stderr, "render_picture: %s\n", text.c_str());
    return 1;
}

bool writeFile(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(bytes) == bytes.size() &&
           f.flush();
}

QByteArray cppArray(const QByteArray& jpeg, const QByteArray& symbol) {
    QByteArray out = "// Made by render_picture from the picture's SVG source; do not edit.\n"
                     "#include <cstddef>\n\nnamespace vx {\n\nextern const unsigned char " +
                     symbol + "[];\nextern const size_t " + symbol +
                     "Size;\n\nconst unsigned char " + symbol + "[] = {";
    for (qsizetype i = 0; i < jpeg.size(); ++i) {
        if (i % 16 == 0) out += "\n   ";
        out += ' ' + QByteArray::number(static_cast<unsigned char>(jpeg[i])) + ',';
    }
    out += "\n};\nconst size_t " + symbol + "Size = sizeof " + symbol + ";\n\n} // namespace vx\n";
    return out;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 7) return fail("usage: render_picture SVG WIDTH HEIGHT JPEG_OUT CPP_OUT SYMBOL");
    // Fonts and image handling want an application object; no display is needed.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    QSvgRenderer svg{QString::fromLocal8Bit(argv[1])};
    if (!svg.isValid()) return fail(std::string("cannot read ") + argv[1]);
    const int width = std::atoi(argv[2]), height = std::atoi(argv[3]);
    if (width <= 0 || height <= 0) return fail("bad size");

    QImage image(width, height, QImage::Format_RGB32);
    image.fill(Qt::white);
    {
        QPainter p(&image);
        p.setRenderHint(QPainter::Antialiasing);
        svg.render(&p);
    }
    const QByteArray jpeg = vx::encodeJpeg(image, 92);
    if (jpeg.isEmpty()) return fail("JPEG encoding failed");
    if (!writeFile(QString::fromLocal8Bit(argv[4]), jpeg))
        return fail(std::string("cannot write ") + argv[4]);
    if (!writeFile(QString::fromLocal8Bit(argv[5]), cppArray(jpeg, argv[6])))
        return fail(std::string("cannot write ") + argv[5]);
    return 0;
}
