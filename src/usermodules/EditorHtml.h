#pragma once
#include <QString>
#include <string>
#include <vector>

class QTextCharFormat;
class QTextDocument;

// One top-level element of the editor's document (a paragraph, a heading, a whole list, a
// table, a preformatted run, a line) as entry HTML, with a key that changes whenever its
// text or any of its formats change.
struct EditorElement {
    QString html;
    QString key;
};

// The entry editor's document as the simple HTML that entries hold and the panes show:
// paragraphs, headings, line breaks, bold, italic, underline, fonts, colours, letter case,
// sub- and superscript, lists, tables, preformatted text, alignment, indentation,
// horizontal lines, links, anchors and images, and nothing of the editing widget's own (no
// document type, meta tags, style sheet or margin styles). Reading this HTML back into a
// document and writing it again gives the same text. An empty document gives an empty text.
QString EditorDocumentHtml(const QTextDocument& document);
// The same, element by element.
std::vector<EditorElement> EditorDocumentElements(const QTextDocument& document);

// Prepares a document just loaded from entry HTML for editing: quoted blocks become
// indented ones, so that the indentation commands work on what was loaded.
void PrepareEditorDocument(QTextDocument& document);

// The HTML an entry was opened from, cut into top-level pieces that are matched with the
// elements of the document it became. Saving then writes every piece whose elements were
// not edited exactly as it came, and only what was edited through the writer above: an
// entry keeps the markup the editing surface cannot hold (styles, attributes, comments,
// the author's own spacing) wherever the user did not type.
class TEditorOriginalHtml {
public:
    // `source` is the HTML `document` was loaded from, after PrepareEditorDocument.
    void Load(const QString& source, const QTextDocument& document);
    // The edited document as entry HTML; opened and not edited, this is the source itself.
    QString Html(const QTextDocument& document) const;

private:
    struct Piece {
        QString source;
        int first = 0; // its elements in the loaded document
        int count = 0;
    };
    std::vector<Piece> pieces_;
    std::vector<QString> keys_; // of the loaded document's elements
};

// The top-level pieces of entry HTML: each block-level element (paragraph, heading, list,
// table, quote, division, preformatted text, line) and each run of text between them, with
// the blanks that follow it. Joined they give the text again.
std::vector<QString> SplitTopLevelHtml(const QString& html);

// Editor text as entry bytes (Windows-1252); characters that have no place there are
// kept as numeric character references.
std::string EntryBytes(const QString& text);

// The HTML font size (1 to 7) of text in this format; 0 when it has none of its own.
int HtmlFontSize(const QTextCharFormat& format);
