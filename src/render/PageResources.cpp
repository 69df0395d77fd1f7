#include "render/PageResources.h"

#include <QImage>
#include <QPainter>
#include <QTextDocument>
#include <utility>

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

std::function<void(const PageResourceAnswer&)>& Watcher() {
    static std::function<void(const PageResourceAnswer&)> watcher;
    return watcher;
}

void Report(int type, const QUrl& name, const QString& file, bool shown) {
    if (Watcher()) Watcher()({type, name, file, shown});
}

// The file below the pictures folder that the name stands for; empty when it names none.
QString FileBelowImages(const QUrl& name) {
    if (ImageFolder().isEmpty()) return {};
    const auto below = PictureBelowImages(name.toString(QUrl::FullyDecoded).toStdString());
    return below ? ImageFolder() + QString::fromStdString(*below) : QString();
}

// The bytes of `file`; empty when it is no regular file or is too large.
QByteArray ReadPageFile(const QString& file) {
    if (file.isEmpty()) return {};
    const auto head = ReadRegularFile(file.toStdString(), kPageResourceMaxBytes, false);
    if (!head || !head->complete) return {};
    return QByteArray::fromStdString(head->bytes);
}

// A page is laid out on the window's thread: its pictures get a short decoding time.
constexpr std::chrono::milliseconds kPagePictureBudget{500};

} // namespace

void SetPageImageFolder(const QString& folder) {
    ImageFolder() = folder.isEmpty() || folder.endsWith('/') ? folder : folder + '/';
}

void WatchPageResources(std::function<void(const PageResourceAnswer&)> watcher) {
    Watcher() = std::move(watcher);
}

QVariant LoadPageResource(int type, const QUrl& name) {
    if (type != QTextDocument::ImageResource && type != QTextDocument::StyleSheetResource)
        return RefusePageResource(type, name); // pages load nothing else
    const QString file = FileBelowImages(name);
    const QByteArray bytes = ReadPageFile(file);
    if (type == QTextDocument::StyleSheetResource) {
        Report(type, name, file, !bytes.isEmpty());
        return QString::fromUtf8(bytes);
    }
    const QImage picture = DecodePicture(bytes, kPagePictureMaxPixels, kPagePictureBudget).image;
    Report(type, name, file, !picture.isNull());
    return picture.isNull() ? Placeholder() : picture;
}

QVariant RefusePageResource(int type, const QUrl& name) {
    Report(type, name, QString(), false);
    if (type == QTextDocument::ImageResource) return Placeholder();
    if (type == QTextDocument::StyleSheetResource) return QString();
    return QByteArray();
}
