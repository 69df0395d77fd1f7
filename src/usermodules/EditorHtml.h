#pragma once
#include <QString>
#include <string>

class QTextCharFormat;
class QTextDocument;

// The entry editor's document as the simple HTML that entries hold and the panes show:
// paragraphs, line breaks, bold, italic, underline, fonts, colours, lists, alignment,
// indentation, horizontal lines, links and images, and nothing of the editing widget's
// own (no document type, meta tags, style sheet or margin styles). Reading this HTML
// back into a document and writing it again gives the same text. An empty document
// gives an empty text.
QString EditorDocumentHtml(const QTextDocument& document);

// Prepares a document just loaded from entry HTML for editing: quoted blocks become
// indented ones, so that the indentation commands work on what was loaded.
void PrepareEditorDocument(QTextDocument& document);

// Editor text as entry bytes (Windows-1252); characters that have no place there are
// kept as numeric character references.
std::string EntryBytes(const QString& text);

// The HTML font size (1 to 7) of text in this format; 0 when it has none of its own.
int HtmlFontSize(const QTextCharFormat& format);
