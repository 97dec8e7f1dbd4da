// Draws the SVG assets of the main window's first frame at build time, at the sizes it shows them
// on 1 x and 2 x screens, so that starting the game parses and draws no SVG at all.
//
// Usage: prerender-assets OUTPUT ASSET_FOLDER NAME:W:H [NAME:W:H]...
// OUTPUT holds, for each asset and scale: the name's length (2 bytes) and the name, padded to 4
// bytes; then six 4-byte numbers: the device width and height it was drawn at, and where its
// pixels lie against that rectangle (left, top, width, height: a drawing may spill out of its
// box, and drawn straight onto a button it does); then those pixels as premultiplied ARGB words,
// native order. A zero length ends it. The pixels are what the game's own SVG drawing gives at
// that device size (toolkit/pictures/picture.cpp).
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QSvgRenderer>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>

namespace {

void put(std::ofstream& out, const void* p, std::size_t n) {
    out.write(static_cast<const char*>(p), std::streamsize(n));
}

void pad(std::ofstream& out) {
    static const char zeros[4] = {};
    const auto at = std::size_t(out.tellp());
    if (at % 4) put(out, zeros, 4 - at % 4);
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 4) {
        std::fprintf(stderr, "usage: %s OUTPUT ASSET_FOLDER NAME:W:H...\n", argv[0]);
        return 2;
    }
    // Shapes draw without an application object; words need one, for the fonts (and no screen).
    std::unique_ptr<QGuiApplication> app;
    for (int i = 3; i < argc && !app; ++i) {
        QFile f(
            QString::fromStdString(std::string(argv[2]) + "/" +
                                   std::string(argv[i]).substr(0, std::string(argv[i]).find(':'))));
        if (f.open(QIODevice::ReadOnly) && f.readAll().contains("<text")) {
            qputenv("QT_QPA_PLATFORM", "offscreen");
            static int qtArgc = 1;
            app = std::make_unique<QGuiApplication>(qtArgc, argv);
        }
    }
    std::ofstream out(argv[1], std::ios::binary | std::ios::trunc);
    for (int i = 3; i < argc; ++i) {
        const std::string entry = argv[i];
        const auto a = entry.find(':'), b = entry.find(':', a + 1);
        const std::string name = entry.substr(0, a);
        const int w = std::atoi(entry.c_str() + a + 1), h = std::atoi(entry.c_str() + b + 1);
        QSvgRenderer svg(QString::fromStdString(std::string(argv[2]) + "/" + name));
        if (a == std::string::npos || b == std::string::npos || w < 1 || h < 1 || w > 1024 ||
            h > 1024 || !svg.isValid()) {
            std::fprintf(stderr, "prerender-assets: cannot draw %s\n", entry.c_str());
            return 1;
        }
        for (const int scale : {1, 2}) {
            const int dw = w * scale, dh = h * scale;
            // Room for what spills out; the drawing is cut to it and to the box itself.
            const int room = std::max(dw, dh) / 2 + 4;
            QImage img(dw + 2 * room, dh + 2 * room, QImage::Format_ARGB32_Premultiplied);
            img.fill(Qt::transparent);
            {
                QPainter p(&img);
                svg.render(&p, QRectF(room, room, dw, dh));
            }
            QRect used(room, room, dw, dh);
            for (int y = 0; y < img.height(); ++y) {
                const auto* row = reinterpret_cast<const QRgb*>(img.constScanLine(y));
                for (int x = 0; x < img.width(); ++x)
                    if (qAlpha(row[x])) used |= QRect(x, y, 1, 1);
            }
            if (used.left() == 0 || used.top() == 0 || used.right() == img.width() - 1 ||
                used.bottom() == img.height() - 1) {
                std::fprintf(stderr, "prerender-assets: %s spills too far\n", entry.c_str());
                return 1;
            }
            const QImage cut = img.copy(used);
            const auto length = uint16_t(name.size());
            put(out, &length, 2);
            put(out, name.data(), name.size());
            pad(out);
            const int32_t numbers[6] = {
                dw, dh, used.left() - room, used.top() - room, cut.width(), cut.height()};
            put(out, numbers, sizeof numbers);
            for (int y = 0; y < cut.height(); ++y)
                put(out, cut.constScanLine(y), std::size_t(cut.width()) * 4);
        }
    }
    const uint16_t end = 0;
    put(out, &end, 2);
    pad(out);
    out.close();
    if (!out) {
        std::fprintf(stderr, "prerender-assets: cannot write %s\n", argv[1]);
        return 1;
    }
    return 0;
}
