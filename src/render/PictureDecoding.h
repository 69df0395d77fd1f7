#pragma once
#include <QByteArray>
#include <QImage>
#include <QSize>
#include <chrono>

// Pictures come with modules from other people, so decoding one is bounded three ways: its
// pixels (read from its header before anything is decoded), the scans of a JPEG (each scan
// of a progressive JPEG is one more pass over the whole picture: a small file of thousands
// of scans decodes for minutes) and the time the decoder may take.

// The most pixels any picture of the program may have. Qt's own allocation limit is set to
// let exactly these through in the usual 32-bit formats, so that the program's "too large"
// is what refuses a larger one.
constexpr qint64 kMaxPicturePixels = 64'000'000;
// A JPEG needs a handful of scans (ten for the usual progressive one); a file of more was
// made to decode slowly.
constexpr int kMaxJpegScans = 100;
// What decoding one picture may take when the caller gives no budget of its own.
constexpr std::chrono::milliseconds kPictureDecodeBudget{2000};

enum class TPictureProblem { None, NotAPicture, TooLarge, TooSlow };

struct TDecodedPicture {
    QImage image; // null unless there is no problem
    TPictureProblem problem = TPictureProblem::None;
    QSize size; // from the header, where it could be read
};

// Decodes the PNG or JPEG picture `bytes` within those limits and `maxPixels`.
TDecodedPicture DecodePicture(const QByteArray& bytes, qint64 maxPixels,
                              std::chrono::milliseconds budget = kPictureDecodeBudget);

// The scans of the JPEG `bytes`, counted from its markers; 0 for anything else.
int CountJpegScans(const QByteArray& bytes);
