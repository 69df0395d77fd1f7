#pragma once
#include <QString>
#include <string_view>

// Generated pages are Windows-1252 text in which Hebrew words are written as Windows-1255
// letters in the "Basic Hebrew" face and Greek words in the "Symbol" face's letter layout.
// The viewer shows them as real Unicode Hebrew (right to left) and Greek in a face that has
// those letters; the rest of the page is decoded from Windows-1252.
QString PageToDisplayHtml(std::string_view page);

// Plain Windows-1252 text (tooltips, titles) as a QString.
QString FromPageText(std::string_view text);

// The face that shows the decoded Hebrew and Greek letters.
inline constexpr const char* kOriginalScriptFace = "DejaVu Sans";
