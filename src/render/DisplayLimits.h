#pragma once
#include <cstddef>
#include <string>
#include <string_view>

// Entries come from other people, and some HTML costs the display's layout far more than
// its size: each table inside a table cell is laid out twice over, so nested tables cost
// twice as much per level, and a word longer than the line is measured again for every
// line it fills. These keep any page or edited entry quick to lay out; the text itself is
// never changed, only how much of its structure is shown.

// Tables inside more tables than this are shown flattened: their rows and cells become
// lines and blanks inside the enclosing cell.
constexpr int kMaxTableNesting = 3;
// The same for lists, quotations and divisions (and tables) inside more containers than this.
constexpr int kMaxBlockNesting = 16;

// `html` with every container nested deeper than the limits above flattened: the tags of
// such a container and of its rows, cells and items are left out (a line break or blank
// in their place), everything else is kept byte for byte. Linear in the length of `html`;
// works on any ASCII-compatible encoding (Windows-1252 pages, UTF-8 text).
std::string FlattenDeepNesting(std::string_view html);

// A run of more characters than this without a blank or a line-breaking tag counts as long.
constexpr std::size_t kMaxUnbrokenRun = 256;

// Whether the text of `html` holds a long run, which the display should break anywhere
// rather than only between words (breaking between words measures such a run once per line).
bool HasLongUnbrokenRun(std::string_view html);

// Laying text out costs about a microsecond a character, so an entry of more text than this
// (only a repetitive one gets past the format's compressed limit) is shown in part.
constexpr std::size_t kMaxShownEntryBytes = 512u << 10;

// How much of `html` to show when it is longer than `limit` bytes: a beginning of at most
// `limit` bytes that splits no tag, character reference or UTF-8 character, ending after a
// tag or blank where one lies near the limit. All of it when it is not longer.
std::size_t ShownLength(std::string_view html, std::size_t limit = kMaxShownEntryBytes);

// What a view says under an entry of `wholeBytes` bytes of which it shows `shownBytes`.
std::string ShownPartNote(std::size_t shownBytes, std::size_t wholeBytes);
