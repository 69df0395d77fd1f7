/*
 * Turns free-text references into verse ranges by walking a lower-cased, blank-ended copy of the
 * text with a 1-based cursor. Parser alternates two steps. BookWord reads a book name, including
 * abbreviations, glued numbers and a trailing dot, and sets the last range to that whole book.
 * NumberLoop then reads chapters, verses, dashes, commas and separators, rewriting the last range
 * or adding new ones. A {-1, -1} range is a slot opened by ';' or a blank and filled by the next
 * book. Tidy orders and clamps the ranges and joins neighbouring single verses; Run returns
 * consumed_ as it stands when parsing stops.
 */
#include "core/ReferenceParser.h"

#include <string>

#include "core/Base205.h"
#include "modules/TQMBible.h"

namespace {

// A written abbreviation and the text it is looked up as; both are lower case because the words
// they are compared with are.
struct Abbreviation {
    const char* written;
    const char* readAs;
};
// The usual English abbreviations that are no prefix of a book's title, each read as a prefix
// of its book's short title.
constexpr Abbreviation kAbbreviations[] = {
    {"mk", "mr"},   {"dt", "de"},    {"jn", "joh"},   {"jdg", "jg"},   {"ca", "so"},     {"1jn", "1jo"},
    {"2jn", "2jo"}, {"3jn", "3jo"},  {"sos", "so"},   {"phlm", "phm"}, {"1kgs", "1ki"},  {"2kgs", "2ki"},
    {"mtt", "mt"},  {"gn", "gen"},   {"lv", "lev"},   {"nm", "num"},   {"nb", "num"},    {"jsh", "josh"},
    {"jdgs", "jg"}, {"rth", "ruth"}, {"1sm", "1sa"},  {"2sm", "2sa"},  {"jb", "job"},    {"pss", "ps"},
    {"psm", "ps"},  {"pslm", "ps"},  {"prv", "prov"}, {"qoh", "eccl"}, {"cant", "song"}, {"ss", "song"},
    {"jr", "jer"},  {"ezk", "ezek"}, {"dn", "dan"},   {"jl", "joel"},  {"jnh", "jonah"}, {"mc", "mic"},
    {"hb", "hab"},  {"zp", "zeph"},  {"hg", "hag"},   {"zc", "zech"},  {"ml", "mal"},    {"mrk", "mr"},
    {"lk", "luke"}, {"jhn", "joh"},  {"rm", "rom"},   {"php", "phil"}, {"pm", "phm"},    {"jm", "jas"},
    {"1pt", "1pe"}, {"2pt", "2pe"},  {"1jhn", "1jo"}, {"2jhn", "2jo"}, {"3jhn", "3jo"},  {"jd", "jude"},
    {"rv", "rev"},
};

// Only ASCII capitals are lowered, so bytes above 0x7F pass through unchanged.
std::string Lower(std::string_view s) {
    std::string out(s);
    for (char& c : out)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c + 32);
    return out;
}

// The parser works on 1-based positions, exactly as the rules are stated.
class Parser {
public:
    Parser(std::string_view text, const TQMBibleModule& bible, TVerseRangeList& ranges)
        : bible_(bible), ranges_(ranges) {
        std::string t(text);
        // A leading digit and blank are swapped so that the blank is then stripped: "1 kgs 2"
        // becomes " 1kgs 2", then "1kgs 2", and the book word is read whole.
        if (t.size() >= 3 && IsDigit(t[0]) && t[1] == ' ') std::swap(t[0], t[1]);
        size_t first = 0;
        while (first < t.size() && t[first] == ' ') ++first;
        // The appended blank ends every token, so each word and number stops at a blank; "John
        // 3:16" becomes "john 3:16 " with L_ = 10.
        work_ = Lower(std::string_view(t).substr(first)) + ' ';
        L_ = static_cast<int>(work_.size());
    }

    int Run() {
        ranges_.clear();
        ParseLoop();
        Tidy();
        return consumed_;
    }

private:
    // Outside 1..L_ this gives '\0', so look-aheads such as At(i_ + 2) never index past the
    // string.
    char At(int i) const { return i >= 1 && i <= L_ ? work_[static_cast<size_t>(i - 1)] : '\0'; }

    // Reads a run of digits at i_; returns false when there is none. `value` is 0 when
    // the run does not fit an integer, as a failed conversion gives.
    bool ReadDigits(int& value) {
        const int start = i_;
        while (IsDigit(At(i_))) ++i_;
        if (i_ == start) return false;
        // More than nine digits gives 0 instead of calling stoi, so stoi never overflows:
        // "12345678901" reads as 0.
        value = (i_ - start > 9) ? 0 : std::stoi(work_.substr(static_cast<size_t>(start - 1), size_t(i_ - start)));
        return true;
    }

    void SkipBlanks() {
        while (At(i_) == ' ') ++i_;
    }

    TVerseRange& Last() { return ranges_.back(); }
    // A bare book name gets the range Number(1, 1) to Number(255, 255).
    int Number(int c, int v) const { return bible_.GetVerseNumber(book_, c, v); }

    void ParseLoop() {
        for (;;) {
            if (!BookWord()) return;
            if (!NumberLoop()) return;
        }
    }

    // Returns false when parsing is finished.
    bool BookWord() {
        for (;;) {
            if (i_ >= L_) {
                consumed_ = i_ - 1;
                return false;
            }
            const int start = i_;
            while (i_ <= L_ && At(i_) != ' ') ++i_;
            // In "jn3:16" the word is cut before the '3', so it reads "jn" and i_ is left on the
            // number.
            const int glued = GluedNumber(start, i_);
            if (glued) i_ = glued;
            std::string word = work_.substr(static_cast<size_t>(start - 1), size_t(i_ - start));
            // A word of under two characters ends parsing, with consumed_ placed before that word.
            if (word.size() < 2) {
                consumed_ = i_ - static_cast<int>(word.size()) - 1;
                return false;
            }
            if (word.back() == '.') {
                word.pop_back();
                if (word.size() < 2) {
                    consumed_ = i_ - static_cast<int>(word.size()) - 2;
                    return false;
                }
            }
            // The abbreviation is replaced before the look-up, so "jn" is searched as "joh".
            for (const auto& a : kAbbreviations)
                if (word == a.written) {
                    word = a.readAs;
                    break;
                }
            book_ = FindBook(word);
            if (book_ == 0) {
                consumed_ = i_ - static_cast<int>(word.size()) - 1;
                return false;
            }
            chapter_ = 1;
            // The {-1, -1} slot left by a separator is reused; otherwise a new range is added.
            if (ranges_.empty() || ranges_.back().start != -1) ranges_.push_back({});
            Last() = {Number(1, 1), Number(255, 255)};
            // Here the word ended on the appended blank. The next pass finds i_ >= L_ and sets
            // consumed_ to L_ - 1, so all of "john " (L_ = 5) counts as read, giving 4.
            if (i_ == L_) continue;
            if (glued) {
                nextIsBook_ = false;
                return true;
            }
            // The second character of the next token decides. After "gen", in "1kgs 2" the 'k'
            // makes it a book, while "12" is read as numbers.
            nextIsBook_ = (i_ + 2 < L_) && IsLetter(At(i_ + 2));
            ++i_;
            return true;
        }
    }

    // The position of a number glued to the book name in the word [start, end) ("jn3:16",
    // "1kgs2", "gen.1"), 0 when there is none.
    int GluedNumber(int start, int end) const {
        // A digit counts as glued only after letters, which may be joined by dots. In "1kgs2" the
        // leading '1' resets the flag and the '2' is found; in "gen.1" the dot keeps it and the
        // '1' is found.
        bool letter = false;
        for (int k = start; k < end; ++k) {
            if (IsLetter(At(k)))
                letter = true;
            else if (IsDigit(At(k)) && letter)
                return k;
            else if (At(k) != '.' || !letter)
                letter = false;
        }
        return 0;
    }

    int FindBook(const std::string& word) const {
        // No book title holds a control byte: a word with one (the marks of a text being
        // converted, say) is no book, and is not compared with every title.
        for (const char c : word)
            if (static_cast<unsigned char>(c) < 0x20) return 0;
        // Three passes, and the first match wins, so a lower book number wins a shared prefix. The
        // passes are an exact long title, then a prefix of the short title with its first blank
        // removed, then a prefix of the long title with all blanks removed.
        const int count = bible_.BookCount();
        for (int b = 1; b <= count; ++b)
            if (Lower(bible_.GetLongBookTitle(b)) == word) return b;
        for (int b = 1; b <= count; ++b) {
            std::string title = Lower(bible_.GetShortBookTitle(b));
            const auto blank = title.find(' ');
            if (blank != std::string::npos) title.erase(blank, 1);
            if (word.size() <= title.size() && title.compare(0, word.size(), word) == 0) return b;
        }
        // Then the beginning of a long title ("matt", "judg", "philem").
        for (int b = 1; b <= count; ++b) {
            std::string title;
            for (char c : Lower(bible_.GetLongBookTitle(b)))
                if (c != ' ') title += c;
            if (word.size() <= title.size() && title.compare(0, word.size(), word) == 0) return b;
        }
        return 0;
    }

    // Returns false when parsing is finished, true to read a book word next.
    bool NumberLoop() {
        for (;;) {
            if (nextIsBook_ || i_ >= L_) return true;
            const int before = i_;
            const char ch = At(i_);
            // A character outside the reference alphabet ends parsing.
            if (!(IsDigit(ch) || IsLetter(ch) || ch == '.' || ch == ':' || ch == '-' || ch == ' ' || ch == ';' ||
                  ch == ',')) {
                consumed_ = i_ - 10;
                return false;
            }
            int value = 0;
            bool loneVerse = false;
            if (IsDigit(At(i_))) {
                ReadDigits(chapter_);
                const bool verseFollows = (At(i_) == ':' || At(i_) == '.') && IsDigit(At(i_ + 1));
                // A lone number in a book of one chapter is read as a verse; otherwise it is a
                // whole chapter.
                if (!verseFollows && bible_.GetChapterCount(book_) == 1) {
                    // In a book of one chapter a lone number is the verse ("Jude 5").
                    const int n = Number(1, chapter_);
                    chapter_ = 1;
                    Last() = {n, n};
                    chapterJustRead_ = false;
                    loneVerse = true;
                } else {
                    Last() = {Number(chapter_, 1), Number(chapter_, 255)};
                    chapterJustRead_ = true;
                }
            }
            if (loneVerse && (At(i_) == ':' || At(i_) == '.')) {
                // No verse follows: the mark ends the reference ("Jude 5.").
                if (i_ + 1 == L_) {
                    consumed_ = i_;
                    return false;
                }
                ++i_;
            } else if (At(i_) == ':' || At(i_) == '.') {
                chapterJustRead_ = false;
                if (i_ + 1 == L_) {
                    consumed_ = i_;
                    return false;
                }
                ++i_;
                int verse = 1;
                if (!ReadDigits(verse)) verse = 1;
                const int n = Number(chapter_, verse);
                Last() = {n, n};
            }
            if (At(i_) == '-') {
                if (i_ + 1 == L_) {
                    consumed_ = i_;
                    return false;
                }
                ++i_;
                if (!ReadDigits(value)) {
                    consumed_ = i_ - 1;
                    return false;
                }
                const bool chapterFollows = At(i_) == ':' || At(i_) == '.';
                int verse;
                // The dash ends a chapter span when a chapter was just read or a ':' follows. In
                // "john 3-5" chapter_ becomes 5 and the end is Number(5, 255). In "3:16-18" the 18
                // is a verse in chapter 3, and in "3:16-4:2" the end becomes Number(4, 2).
                if (chapterFollows || chapterJustRead_) {
                    chapter_ = value;
                    verse = 255;
                } else {
                    verse = value;
                }
                chapterJustRead_ = false;
                Last().end = Number(chapter_, verse);
                if (chapterFollows) {
                    if (i_ + 1 == L_) {
                        consumed_ = i_;
                        return false;
                    }
                    ++i_;
                    if (!ReadDigits(verse)) verse = 1;
                    Last().end = Number(chapter_, verse);
                }
            }
            if (At(i_) == ',') {
                if (i_ + 1 == L_) {
                    consumed_ = i_;
                    return false;
                }
                ++i_;
                SkipBlanks();
                // A letter as the second character after the comma starts a book: in ", ex 3" the
                // 'x' starts one, while ", 18" is read as a verse.
                if (IsLetter(At(i_ + 1))) {
                    nextIsBook_ = true;
                    continue;
                }
                int verse = 0;
                if (!ReadDigits(verse)) {
                    consumed_ = i_ - 1;
                    return false;
                }
                const int n = Number(chapter_, verse);
                // Each verse after a comma becomes a new single range in the current chapter:
                // "john 3:16, 18" gives two single ranges.
                ranges_.push_back({n, n});
                if (i_ < L_ - 1) SkipBlanks();
            }
            if (At(i_) == ';' || At(i_) == ' ') {
                ++i_;
                // A separator opens a placeholder range unless it was the last character.
                if (i_ < L_) ranges_.push_back({-1, -1});
            }
            SkipBlanks();
            nextIsBook_ = (i_ + 1 < L_) && (IsLetter(At(i_)) || IsLetter(At(i_ + 1)));
            // A letter that does not start a book ends parsing.
            if (!nextIsBook_ && i_ <= L_ && IsLetter(At(i_))) return false;
            if (i_ == before && !nextIsBook_) return false; // nothing understood here; never loop in place
        }
    }

    void Tidy() {
        // A placeholder opened by a final separator is dropped.
        if (!ranges_.empty() && ranges_.back().start == -1) ranges_.pop_back();
        const int count = bible_.VerseCount();
        for (TVerseRange& r : ranges_) {
            if (r.end < r.start) std::swap(r.start, r.end);
            // Each range is clamped into 1..VerseCount after its ends are ordered.
            if (r.start < 1) r.start = 1;
            if (r.start > count) r.start = count;
            if (r.end <= 0) r.end = 1;
            if (r.end > count) r.end = count;
        }
        if (ranges_.size() <= 1) return;
        int prev = -2;
        size_t k = 0;
        while (k < ranges_.size()) {
            const TVerseRange r = ranges_[k];
            const bool single = r.start == r.end;
            // Only pairs join, because prev is reset after a merge. Singles 16, 17 and 18 become
            // {16, 17} and {18}.
            if (single && k > 0 && r.start == prev + 1) {
                ranges_[k - 1].end = r.start;
                ranges_.erase(ranges_.begin() + static_cast<long>(k));
                prev = -2;
                continue;
            }
            prev = single ? r.start : -2;
            ++k;
        }
    }

    // bible_ and ranges_ are references, so the Parser must not outlive its arguments; ranges_ is
    // cleared and refilled by Run.
    const TQMBibleModule& bible_;
    TVerseRangeList& ranges_;
    std::string work_;
    int L_ = 0;
    // i_ is the 1-based cursor into work_. consumed_ stays -1 unless a stopping branch sets it.
    int i_ = 1;
    int consumed_ = -1;
    int book_ = 0;
    int chapter_ = 1;
    // nextIsBook_ tells NumberLoop to hand back to BookWord. chapterJustRead_ marks a bare chapter
    // number, so that a following dash spans chapters.
    bool nextIsBook_ = false;
    bool chapterJustRead_ = false;
};

} // namespace

int ParseReferences(std::string_view text, const TQMBibleModule& bible, TVerseRangeList& ranges) {
    return Parser(text, bible, ranges).Run();
}
