#pragma once
#include <QImage>
#include <QList>
#include <QObject>
#include <QString>
#include <QUrl>
#include <QVariant>
#include <functional>

// The pictures folder pages may show pictures from: the program folder's "Images/". Until
// it is set every picture is a placeholder.
void SetPageImageFolder(const QString& folder);

// What a page gets for a resource it names (a QTextDocument resource type): a picture or
// style sheet below the pictures folder, read from a regular file within the size and
// pixel limits; otherwise a placeholder picture or an empty style sheet. Never an invalid
// or null value, so that the document does not go on to read the name itself.
// A picture not decoded before is decoded on a worker thread, within a time budget, and
// a placeholder stands in for it until TPagePictures announces it.
QVariant LoadPageResource(int type, const QUrl& name);

// Announces pictures of pages as they are decoded, on the window's thread. A page that was
// given a placeholder for `name` puts `picture` in its place (a placeholder again when the
// picture could not be shown).
class TPagePictures : public QObject {
    Q_OBJECT
public:
    static TPagePictures& Instance();
signals:
    void Decoded(const QUrl& name, const QImage& picture);
};

// Makes `view` (a page viewer or the editor) show each picture of its document as it is
// announced.
void FollowPagePictures(class QTextEdit& view);

// Decodes the pictures `names` that no page has decoded yet, on worker threads while this
// thread's event loop goes on, so that a document laid out afterwards (a printed one)
// finds them all.
void DecodePagePictures(const QList<QUrl>& names);
// The picture names of an HTML document's text (images and table backgrounds).
QList<QUrl> DocumentPictureNames(const class QTextDocument& document);

// Waits for every picture being decoded and announces it. For tests, which must not race
// the workers.
void FinishPagePictures();

// What a page or the editor is given instead of a resource it may not have: a placeholder
// picture, an empty style sheet, or nothing for other types; never a null value, which
// would let the document read the name itself.
QVariant RefusePageResource(int type, const QUrl& name);

// One answer of the resource gate: the resource asked for, the file read for it (always
// below the pictures folder; empty when no file was read) and whether it is shown.
struct PageResourceAnswer {
    int type = 0; // a QTextDocument resource type
    QUrl name;
    QString file;
    bool shown = false;
};
// Calls `watcher` with every answer from now on (none: stop). Tests use it to see that no
// page or entry gets anything read from outside the pictures folder.
void WatchPageResources(std::function<void(const PageResourceAnswer&)> watcher);
