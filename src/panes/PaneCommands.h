#pragma once
#include <QString>
#include <string>

class QTextBrowser;
class TQMBibleModule;

// Commands that every Bible text pane carries out the same way.

// The selection to the clipboard: as plain text with "ForcePlainTextCopy" on, otherwise
// the viewer's own copy. Nothing without a selection.
void CopyViewerSelection(QTextBrowser& viewer);
// Clipboard text, CR LF and the selection as plain text, back to the clipboard.
void AppendViewerSelection(QTextBrowser& viewer);
// Windows-1252 text to the clipboard.
void CopyPageText(const std::string& text);

// The caption of a bookmark command: "&N" (or "1&0"), the title, then the current use.
QString BookmarkCaption(int slot);
// Makes bookmark `slot` a passage bookmark of `verse` in `bible`.
void SetPassageBookmark(int slot, const TQMBibleModule& bible, int verse);
