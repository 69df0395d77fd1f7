#pragma once
#include <string>

class TQMBibleModule;

// The quick-jump box's text reading. A text with a letter is a reference for the parser
// ("1 john 3:16"); digits and punctuation alone are relative to the Bible pane's verse:
// "3:16" or "3.16" is chapter and verse of the current book, "12:" is verse 1 of chapter 12,
// "5" or "-7" is a verse of the current chapter.

// Trims, joins ": " into ":", folds double blanks and glues "1 john" into "1john".
std::string NormalizeQuickJumpText(const std::string& text);

struct TQuickJumpResult {
    int Target = 0;            // verse number, 0 when nothing to go to
    bool Unrecognized = false; // the text could not be read as a reference
};

// `currentBible` reads book names; `referenceBible` does the verse arithmetic around
// `currentVerse` (the verse at the top of the Bible pane).
TQuickJumpResult ResolveQuickJump(const std::string& text, int currentVerse,
                                  const TQMBibleModule& currentBible, const TQMBibleModule& referenceBible);
