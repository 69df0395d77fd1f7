#pragma once
#include <QByteArray>
#include <QColor>
#include <QString>
#include <QTextOption>
#include <string_view>

#include "settings/QMProperties.h"

// Generated pages are Windows-1252 text in which Hebrew words are written as Windows-1255
// letters in the "Basic Hebrew" face and Greek words in the "Symbol" face's letter layout.
// The viewer shows them as real Unicode Hebrew (right to left, isolated from the left-to-right
// text around it) and Greek in a face that has those letters; the rest of the page is decoded
// from Windows-1252. Containers nested too deep for the layout are shown flattened.
QString PageToDisplayHtml(std::string_view page);

// How the display should wrap the lines of `html` (a page, or HTML in any ASCII-compatible
// encoding): between words, or anywhere when it holds a run too long to measure per line.
QTextOption::WrapMode DisplayWrapMode(std::string_view html);

// Plain Windows-1252 text (tooltips, titles) as a QString.
QString FromPageText(std::string_view text);

// Text written to a file for people: UTF-8, every line ended by the platform's line end,
// whatever line breaks the text had.
QByteArray TextFileBytes(const QString& text);
// A verse export file of page text: plain text, or an HTML fragment that declares its
// charset and carries Hebrew and Greek as Unicode letters, as the clipboard does.
QByteArray ExportFileBytes(std::string_view page, bool html);

// The face that shows the decoded Hebrew and Greek letters.
inline constexpr const char* kOriginalScriptFace = "DejaVu Sans";

// A stored colour (0x00BBGGRR) as the display takes it; a system colour is the one the
// palette supplies, given as `systemColor`.
QColor DisplayColor(TColor color, const QColor& systemColor);

// The default text colours are made for white pages. On a dark page (a dark desktop theme)
// a colour still at its default `defaultColor` is shown lighter; one the user chose stays
// as it is.
TColor ReadableDefault(TColor color, TColor defaultColor, const QColor& page);
