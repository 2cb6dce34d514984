// SPDX-License-Identifier: GPL-3.0-or-later
#include "e2e/screenshot.h"

#include <QImage>
#include <QString>

namespace tickora::test {

// Copies the pixels one by one into an RGB image, then has Qt encode it as PNG; the result is
// QImage::save's.
bool savePng(const WindowPixels& pixels, const std::filesystem::path& file) {
    QImage image(pixels.width, pixels.height, QImage::Format_RGB888);
    for (int y = 0; y < pixels.height; ++y) {
        for (int x = 0; x < pixels.width; ++x) {
            const Rgb colour = pixels.at(x, y);
            image.setPixel(x, y, qRgb(colour.red, colour.green, colour.blue));
        }
    }
    return image.save(QString::fromStdString(file.string()), "PNG");
}

}  // namespace tickora::test
