#include "render/PictureDecoding.h"

#include <QBuffer>
#include <QImageReader>
#include <algorithm>

namespace {

using Clock = std::chrono::steady_clock;

// The picture's bytes as the decoder reads them, in small pieces, and no more once the
// time is up: the decoder then meets the end of its data and stops.
class DeadlineBuffer : public QBuffer {
public:
    DeadlineBuffer(const QByteArray& bytes, Clock::time_point deadline, qint64 pieceSize)
        : deadline_(deadline), pieceSize_(pieceSize) {
        setData(bytes);
        open(QIODevice::ReadOnly | QIODevice::Unbuffered);
    }
    bool Expired() const { return expired_; }

protected:
    qint64 readData(char* data, qint64 maxSize) override {
        if (Clock::now() >= deadline_) {
            expired_ = true;
            return 0;
        }
        return QBuffer::readData(data, std::min(maxSize, pieceSize_));
    }

private:
    Clock::time_point deadline_;
    qint64 pieceSize_;
    bool expired_ = false;
};

void SetQtAllocationLimit() {
    static const bool set = [] {
        QImageReader::setAllocationLimit(int((kMaxPicturePixels * 4 + (1 << 20) - 1) >> 20));
        return true;
    }();
    (void)set;
}

} // namespace

int CountJpegScans(const QByteArray& bytes) {
    const auto at = [&](qsizetype i) { return i < bytes.size() ? uchar(bytes[i]) : 0; };
    if (at(0) != 0xFF || at(1) != 0xD8) return 0;
    int scans = 0;
    qsizetype i = 2;
    while (i + 1 < bytes.size()) {
        if (at(i) != 0xFF) {
            ++i; // entropy-coded data of a scan
            continue;
        }
        const uchar marker = at(i + 1);
        if (marker == 0xFF) { // fill byte
            ++i;
            continue;
        }
        if (marker == 0x00 || (marker >= 0xD0 && marker <= 0xD7) || marker == 0x01) {
            i += 2; // a stuffed 0xFF inside scan data, or a marker without a segment
            continue;
        }
        if (marker == 0xD9) break; // end of image
        if (marker == 0xDA) ++scans;
        i += 2 + ((qsizetype(at(i + 2)) << 8) | at(i + 3)); // the segment and its length
    }
    return scans;
}

TDecodedPicture DecodePicture(const QByteArray& bytes, qint64 maxPixels, std::chrono::milliseconds budget) {
    SetQtAllocationLimit();
    TDecodedPicture result;
    // The JPEG decoder takes whatever piece it is given, and small pieces make it come back
    // often, so the time is looked at often; Qt's PNG reader wants every read whole.
    const bool jpeg = bytes.startsWith("\xFF\xD8");
    DeadlineBuffer buffer(bytes, Clock::now() + budget, jpeg ? 1024 : bytes.size() + 1);
    QImageReader reader(&buffer);
    reader.setDecideFormatFromContent(true);
    const QByteArray format = reader.format();
    result.size = reader.size();
    if ((format != "png" && format != "jpeg" && format != "jpg") || !result.size.isValid()) {
        result.problem = buffer.Expired() ? TPictureProblem::TooSlow : TPictureProblem::NotAPicture;
        return result;
    }
    // The size comes from the header: an enormous picture is refused before any decoding.
    // A 16-bit PNG decodes to 8 bytes a pixel and counts twice.
    const qint64 pixels = qint64(result.size.width()) * result.size.height();
    const qint64 weight = reader.imageFormat() == QImage::Format_RGBA64 ? 2 : 1;
    if (pixels > maxPixels || pixels * weight > kMaxPicturePixels) {
        result.problem = TPictureProblem::TooLarge;
        return result;
    }
    if (format != "png" && CountJpegScans(bytes) > kMaxJpegScans) {
        result.problem = TPictureProblem::TooSlow;
        return result;
    }
    QImage image = reader.read();
    if (buffer.Expired())
        result.problem = TPictureProblem::TooSlow;
    else if (image.isNull())
        result.problem = TPictureProblem::NotAPicture;
    else
        result.image = std::move(image);
    return result;
}
