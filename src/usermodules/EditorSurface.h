#pragma once
#include <QTextDocument>
#include <QTextEdit>

class QMimeData;

// What the editor loads for a resource an entry names: pictures (backgrounds too) through
// the pages' gate, nothing else.
QVariant EditorResource(int type, const QUrl& name);
// Entry HTML as the editor lays it out: containers nested too deep flattened.
QString EditorLayoutHtml(const QString& html);

// The part of an entry's editor text that the editor lays out: all of it, or for an entry of
// more text than can be laid out at once its beginning, the rest going to `rest`, which
// the editor keeps as it is and saves after the edited part.
QString EditorShownPart(const QString& source, QString* rest);

// A document that loads only what the editing surface loads, for entry HTML read apart
// from the surface.
class TEditorDocument : public QTextDocument {
    Q_OBJECT
public:
    using QTextDocument::QTextDocument;

protected:
    QVariant loadResource(int type, const QUrl& name) override { return EditorResource(type, name); }
};

// The entry editor's rich editing surface. Entries and pasted or dropped HTML come from
// other people, so what they name is never fetched by the surface itself: pictures and
// backgrounds come through the pages' gate (only from the pictures folder), while style
// sheets, which would restyle the entry, are refused. Containers nested too deep are shown
// flattened and a document with a very long word wraps anywhere, so that no entry keeps
// the window busy. The text handed in is kept as it is: a refused picture keeps its name,
// so saving loses nothing.
class TEditorSurface : public QTextEdit {
    Q_OBJECT
public:
    explicit TEditorSurface(QWidget* parent = nullptr);

    // Replaces the document by `html` (empty: an empty document).
    void ShowHtml(const QString& html);
    // Inserts `html` at the selection.
    void InsertHtml(const QString& html);
    // Inserts `text` as it stands at the selection.
    void InsertPlainText(const QString& text);

protected:
    QVariant loadResource(int type, const QUrl& name) override;
    bool canInsertFromMimeData(const QMimeData* source) const override;
    // Pasted and dropped data: its HTML (or else its text) only, made safe like an entry's.
    void insertFromMimeData(const QMimeData* source) override;

private:
    // A long word anywhere in the document makes it wrap anywhere from now on.
    void AllowBreakingAnywhere(const QString& html);
};
