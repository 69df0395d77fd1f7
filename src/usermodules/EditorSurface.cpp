/*
 * Keeps the editing surface from fetching what entry HTML or pasted HTML names, and keeps such
 * HTML from tying up the layout. Showing an entry, inserting HTML and pasting or dropping all set
 * the wrap mode from the text first, then hand the surface HTML with its deep nesting flattened.
 * Every resource request, from the surface or from a TEditorDocument, goes through EditorResource.
 * The render helpers take UTF-8 std::string, which Utf8 and fromUtf8 convert to and from.
 */
#include "usermodules/EditorSurface.h"

#include <QMimeData>
#include <QTextDocument>

#include "render/DisplayLimits.h"
#include "render/PageDecoding.h"
#include "render/PageResources.h"

namespace {

std::string Utf8(const QString& text) {
    return text.toUtf8().toStdString();
}

// HTML of the data pasted or dropped; null when it has none.
QString MimeHtml(const QMimeData& source) {
    // The surface's own copies (always UTF-8), read with its own rules for blanks.
    if (source.hasFormat("application/x-qrichtext"))
        return "<meta name=\"qrichtext\" content=\"1\" />" +
               QString::fromUtf8(source.data("application/x-qrichtext"));
    // Other HTML is taken as the data holds it. A null QString means there is no HTML, and callers
    // test for that with isNull rather than isEmpty.
    if (source.hasHtml()) return source.html();
    return QString();
}

} // namespace

QVariant EditorResource(int type, const QUrl& name) {
    // A style sheet would restyle the entry, and what it changed would be saved with it.
    if (type == QTextDocument::ImageResource) return LoadPageResource(type, name);
    // Every type other than pictures, style sheets included, is refused here.
    return RefusePageResource(type, name);
}

QString EditorLayoutHtml(const QString& html) {
    const std::string flat = FlattenDeepNesting(Utf8(html));
    return QString::fromUtf8(flat.data(), qsizetype(flat.size()));
}

QString EditorShownPart(const QString& source, QString* rest) {
    rest->clear();
    // A QString of n UTF-16 units encodes to at most 3n UTF-8 bytes, so at a quarter of the byte
    // limit or less no cut can be needed.
    if (size_t(source.size()) <= kMaxShownEntryBytes / 4) return source; // short in any encoding
    const QByteArray bytes = source.toUtf8();
    // ShownLength measures the cut in UTF-8 bytes. When the cut covers every byte, the source
    // comes back untouched and rest stays empty.
    const size_t shown = ShownLength(std::string_view(bytes.constData(), size_t(bytes.size())));
    if (shown == size_t(bytes.size())) return source;
    *rest = QString::fromUtf8(bytes.constData() + shown, bytes.size() - qsizetype(shown));
    return QString::fromUtf8(bytes.constData(), qsizetype(shown));
}

TEditorSurface::TEditorSurface(QWidget* parent) : QTextEdit(parent) {
    FollowPagePictures(*this);
}

void TEditorSurface::AllowBreakingAnywhere(const QString& html) {
    // This only ever switches to WrapAnywhere. One long word inserted keeps the mode until
    // ShowHtml sets it again.
    if (DisplayWrapMode(Utf8(html)) == QTextOption::WrapAnywhere) setWordWrapMode(QTextOption::WrapAnywhere);
}

void TEditorSurface::ShowHtml(const QString& html) {
    // The mode is set outright here, so a newly shown entry can go back to ordinary wrapping.
    setWordWrapMode(DisplayWrapMode(Utf8(html)));
    if (html.trimmed().isEmpty())
        clear();
    else
        setHtml(EditorLayoutHtml(html));
}

void TEditorSurface::InsertHtml(const QString& html) {
    AllowBreakingAnywhere(html);
    insertHtml(EditorLayoutHtml(html));
}

void TEditorSurface::InsertPlainText(const QString& text) {
    // The text is escaped only so that it is measured like HTML; the cursor inserts the text
    // itself, so no markup in it is read.
    AllowBreakingAnywhere(text.toHtmlEscaped());
    textCursor().insertText(text);
}

QVariant TEditorSurface::loadResource(int type, const QUrl& name) {
    return EditorResource(type, name);
}

bool TEditorSurface::canInsertFromMimeData(const QMimeData* source) const {
    return source && (source->hasText() || !MimeHtml(*source).isNull());
}

void TEditorSurface::insertFromMimeData(const QMimeData* source) {
    if (!source) return;
    // With rich text turned off, any HTML is ignored and the data's plain text is inserted
    // instead.
    const QString html = acceptRichText() ? MimeHtml(*source) : QString();
    if (!html.isNull()) {
        InsertHtml(html);
    } else if (source->hasText()) {
        InsertPlainText(source->text());
    }
    ensureCursorVisible();
}
