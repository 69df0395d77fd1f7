#include "render/PageResources.h"

#include <QImage>
#include <QPainter>
#include <QTextDocument>

#include "core/RegularFile.h"
#include "render/PageResourceNames.h"
#include "render/PictureDecoding.h"

namespace {

QString& ImageFolder() {
    static QString folder;
    return folder;
}

// A small framed grey square in place of a picture that is not shown.
const QImage& Placeholder() {
    static const QImage image = [] {
        QImage square(16, 16, QImage::Format_ARGB32);
        square.fill(QColor(0xE0, 0xE0, 0xE0));
        QPainter painter(&square);
        painter.setPen(QColor(0x80, 0x80, 0x80));
        painter.drawRect(0, 0, 15, 15);
        return square;
    }();
    return image;
}

// The bytes of the file the name stands for below the pictures folder; empty when it
// names none, is no regular file or is too large.
QByteArray ReadBelowImages(const QUrl& name) {
    if (ImageFolder().isEmpty()) return {};
    const auto below = PictureBelowImages(name.toString(QUrl::FullyDecoded).toStdString());
    if (!below) return {};
    const auto file = ReadRegularFile((ImageFolder() + QString::fromStdString(*below)).toStdString(),
                                      kPageResourceMaxBytes, false);
    if (!file || !file->complete) return {};
    return QByteArray::fromStdString(file->bytes);
}

// A page is laid out on the window's thread: its pictures get a short decoding time.
constexpr std::chrono::milliseconds kPagePictureBudget{500};

} // namespace

void SetPageImageFolder(const QString& folder) {
    ImageFolder() = folder.isEmpty() || folder.endsWith('/') ? folder : folder + '/';
}

QVariant LoadPageResource(int type, const QUrl& name) {
    if (type == QTextDocument::ImageResource) {
        const QImage picture =
            DecodePicture(ReadBelowImages(name), kPagePictureMaxPixels, kPagePictureBudget).image;
        return picture.isNull() ? Placeholder() : picture;
    }
    if (type == QTextDocument::StyleSheetResource) return QString::fromUtf8(ReadBelowImages(name));
    return QByteArray(); // pages load nothing else
}
