#include "platform/qt/qt_image_decoder.h"

#include "platform/image_decoder.h"
#include "platform/qt/resource_data.h"

#include <QFile>
#include <QImage>
#include <QImageReader>

#include <cstring>

namespace platform {
namespace {

bool readBmp(const QString& path, DecodedImage* out)
{
    // BMP only, as the system's bitmap loader: a file that merely looks like a picture of
    // another kind is no sheet. QImageReader keeps its allocation limit against huge headers.
    QImageReader reader(path, "bmp");
    reader.setAutoDetectImageFormat(false);
    QImage image;
    if (!reader.read(&image) || image.isNull())
        return false;
    image = image.convertToFormat(QImage::Format_ARGB32);
    out->width = image.width();
    out->height = image.height();
    out->pixels.resize(size_t(out->width) * size_t(out->height));
    for (int y = 0; y < out->height; ++y)
        std::memcpy(out->pixels.data() + size_t(y) * size_t(out->width), image.constScanLine(y),
                    size_t(out->width) * 4);
    return true;
}

} // namespace

void installQtImageDecoder()
{
    setImageDecoder([](const std::string& name, DecodedImage* out) {
        const QString resource = QString::fromStdString(qtResourcePath("BITMAP", name));
        if (QFile::exists(resource) && readBmp(resource, out))
            return true;
        return readBmp(QString::fromStdString(name), out);
    });
}

} // namespace platform
