#include "render/PageResources.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QFileInfo>
#include <QHash>
#include <QImage>
#include <QPainter>
#include <QTextDocument>
#include <QTextEdit>
#include <QTextFormat>
#include <QThreadPool>
#include <algorithm>
#include <utility>

#include "core/RegularFile.h"
#include "render/BackgroundWork.h"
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

// The pictures decoded so far, by file and its size and time, so that a page shown again
// gets its pictures at once. A changed file is decoded again.
struct TDecodedPictures {
    QHash<QString, QImage> pictures;      // null: could not be shown
    QHash<QString, QList<QUrl>> decoding; // the names each picture being decoded was asked by
    qint64 bytes = 0;
};
// Decoded pictures kept at most; beyond it the oldest go (all of them: a simple rule for a
// limit only a library of huge pictures reaches).
constexpr qint64 kKeptPictureBytes = 512ll << 20;

TDecodedPictures& Decoded() {
    static TDecodedPictures decoded;
    return decoded;
}

QThreadPool& Decoders() {
    static QThreadPool pool;
    return pool;
}

QString PictureKey(const QString& file) {
    const QFileInfo info(file);
    return file + '|' + QString::number(info.size()) + '|' +
           QString::number(info.lastModified().toMSecsSinceEpoch());
}

// Reads and decodes `file`, off the window's thread: a null picture when it cannot be shown.
QImage DecodePageFile(const QString& file) {
    return DecodePicture(ReadPageFile(file), kPagePictureMaxPixels, kPictureDecodeBudget).image;
}

// Keeps a decoded picture and tells the pages; on the window's thread.
void Deliver(const QString& file, const QString& key, const QImage& picture) {
    TDecodedPictures& decoded = Decoded();
    const QList<QUrl> names = decoded.decoding.take(key);
    if (decoded.bytes > kKeptPictureBytes) {
        decoded.pictures.clear();
        decoded.bytes = 0;
    }
    decoded.pictures.insert(key, picture);
    decoded.bytes += picture.sizeInBytes();
    for (const QUrl& name : names) {
        Report(QTextDocument::ImageResource, name, file, !picture.isNull());
        emit TPagePictures::Instance().Decoded(name, picture.isNull() ? Placeholder() : picture);
    }
}

void StartDecoding(const QUrl& name, const QString& file, const QString& key) {
    TPagePictures::Instance(); // made on this thread, before the workers, which it outlives
    const bool started = Decoded().decoding.contains(key);
    QList<QUrl>& waiting = Decoded().decoding[key];
    if (!waiting.contains(name)) waiting.append(name);
    if (started) return;
    Decoders().start([file, key] {
        const QImage picture = DecodePageFile(file);
        QMetaObject::invokeMethod(
            &TPagePictures::Instance(), [=] { Deliver(file, key, picture); }, Qt::QueuedConnection);
    });
}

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
    if (type == QTextDocument::StyleSheetResource) {
        const QByteArray bytes = ReadPageFile(file);
        Report(type, name, file, !bytes.isEmpty());
        return QString::fromUtf8(bytes);
    }
    if (file.isEmpty()) {
        Report(type, name, file, false);
        return Placeholder();
    }
    const QString key = PictureKey(file);
    const auto known = Decoded().pictures.constFind(key);
    if (known != Decoded().pictures.constEnd()) {
        Report(type, name, file, !known->isNull());
        return known->isNull() ? Placeholder() : *known;
    }
    StartDecoding(name, file, key);
    return Placeholder();
}

TPagePictures& TPagePictures::Instance() {
    static TPagePictures pictures;
    return pictures;
}

QList<QUrl> DocumentPictureNames(const QTextDocument& document) {
    QList<QUrl> names;
    for (const QTextFormat& format : document.allFormats()) {
        QString name;
        if (format.isImageFormat())
            name = format.toImageFormat().name();
        else if (format.hasProperty(QTextFormat::BackgroundImageUrl))
            name = format.stringProperty(QTextFormat::BackgroundImageUrl);
        if (!name.isEmpty() && !names.contains(QUrl(name))) names.append(QUrl(name));
    }
    return names;
}

void FollowPagePictures(QTextEdit& view) {
    QObject::connect(&TPagePictures::Instance(), &TPagePictures::Decoded, &view,
                     [&view](const QUrl& name, const QImage& picture) {
                         QTextDocument* document = view.document();
                         const QList<QUrl> names = DocumentPictureNames(*document);
                         const auto used = std::find_if(names.begin(), names.end(), [&](const QUrl& mine) {
                             return mine.toString() == name.toString();
                         });
                         if (used == names.end()) return;
                         // Not an edit: the document's text and formats stay as they are.
                         document->addResource(QTextDocument::ImageResource, *used, picture);
                         document->markContentsDirty(0, document->characterCount());
                     });
}

void DecodePagePictures(const QList<QUrl>& names) {
    bool waiting = false;
    for (const QUrl& name : names) {
        const QString file = FileBelowImages(name);
        if (file.isEmpty()) continue;
        const QString key = PictureKey(file);
        if (Decoded().pictures.contains(key)) continue;
        StartDecoding(name, file, key);
        waiting = true;
    }
    if (!waiting) return;
    RunBesideEventLoop([] { Decoders().waitForDone(); });
    QCoreApplication::sendPostedEvents(&TPagePictures::Instance());
}

void FinishPagePictures() {
    Decoders().waitForDone();
    QCoreApplication::sendPostedEvents(&TPagePictures::Instance());
}

QVariant RefusePageResource(int type, const QUrl& name) {
    Report(type, name, QString(), false);
    if (type == QTextDocument::ImageResource) return Placeholder();
    if (type == QTextDocument::StyleSheetResource) return QString();
    return QByteArray();
}
