/*
 * Converts a Bible export, a list of records each holding a verse key and markup, into a module
 * source laid out on the KJV verse table, and gathers what has no KJV place into a companion book.
 * ConvertBibleExport parses each key with ParseVerseKey and turns the markup into stored verse
 * text with a fresh VerseBuilder through ConvertVerseMarkup. RecordPlacement then finds the
 * record's KJV verse numbers, from the verse map's runs and splits, the versification map or the
 * record's own numbering. Finally the pieces are merged into source.verses while the paragraph map
 * is filled. ConvertUnplacedVerses turns the set-aside verses into chapter entries, and one
 * BuildReport per conversion collects every message.
 */
#include "builder/BibleConverter.h"

#include <cstdlib>
#include <map>
#include <set>
#include <stdexcept>

#include "builder/KjvVersification.h"
#include "builder/MarkupTokens.h"
#include "builder/ResourceConverters.h"
#include "builder/TextCleaning.h"
#include "core/Base205.h"
#include "core/Cp1252.h"
#include "core/VerseTypes.h"

namespace {

constexpr char kPilcrow = '\xB6';

bool IsClosingPunctuation(char ch) {
    switch (ch) {
    case '.':
    case ',':
    case ';':
    case ':':
    case '!':
    case '?':
    case ')':
    case '\'':
    case '"':
    case '\x92':
    case '\x94':
    case '\xBB':
        return true;
    default:
        return false;
    }
}

// A Strong's code of the stored verse text: marker byte and two Base205 digits.
std::string StrongsCode(char marker, int number) {
    // EncodeNumber's result is padded with a leading '0' when it is a single digit, so a code is
    // at least three bytes: the marker and two digits. FindWords relies on that width when it
    // skips three bytes.
    std::string digits = EncodeNumber(static_cast<uint32_t>(number));
    if (digits.size() < 2) digits.insert(digits.begin(), '0');
    return std::string(1, marker) + digits;
}

// "strong:H0430", "strong:H5315 H2416", "strong:G26 lemma.TR:agape": every H or G number.
std::string StrongsCodes(std::string_view lemma, BuildReport& report) {
    // Items are separated by single blanks. An empty item, from two blanks in a row, fails the
    // size test below and is skipped.
    std::string codes;
    size_t at = 0;
    while (at < lemma.size()) {
        size_t end = lemma.find(' ', at);
        if (end == std::string_view::npos) end = lemma.size();
        std::string_view item = lemma.substr(at, end - at);
        at = end + 1;
        // "strong:H0430" loses its prefix, and a bare "H0430" is taken as it is. Any other item
        // with a colon, such as "lemma.TR:agape", belongs to another scheme and is skipped.
        if (item.substr(0, 7) == "strong:")
            item.remove_prefix(7);
        else if (item.find(':') != std::string_view::npos)
            continue;
        if (item.size() < 2 || (item[0] != 'H' && item[0] != 'G')) continue;
        const std::string digits(item.substr(1));
        char* endPtr = nullptr;
        // For "H0430" the digits are "0430", giving 430 with endPtr at the string's end. For
        // "H12a" endPtr stops at 'a', and the item is reported and dropped, as is any number of
        // zero or beyond the lexicon's count.
        const long number = std::strtol(digits.c_str(), &endPtr, 10);
        const long limit = item[0] == 'H' ? kHebrewStrongsCount : kGreekStrongsCount;
        if (*endPtr != '\0' || number < 1 || number > limit) {
            report.Add("Strong's numbers outside the lexicon dropped");
            continue;
        }
        // Hebrew numbers take marker '\x02' and Greek ones '\x03'. The codes of all kept items are
        // concatenated in their order.
        codes += StrongsCode(item[0] == 'H' ? '\x02' : '\x03', static_cast<int>(number));
    }
    return codes;
}

// Builds one verse's stored text from its markup tokens.
class VerseBuilder {
public:
    VerseBuilder(bool strongs, BuildReport& report) : strongs_(strongs), report_(report) {}

    // One builder serves one verse, because every field below carries state from token to token.
    // Tokens are handled in order against a stack of open elements, and the text is collapsed only
    // at the end so that blanks joined from separate tokens are folded too.
    VerseConversion Convert(std::string_view osis) {
        for (const MarkupToken& token : TokenizeMarkup(osis)) {
            // Once the book's end marker has been seen, every later token is skipped. Only
            // non-blank text counts as dropped back matter.
            if (ended_) {
                if (token.kind == MarkupToken::Text && !CollapseBlanks(token.text).empty())
                    droppedAfterEnd_ = true;
                continue;
            }
            switch (token.kind) {
            case MarkupToken::Text:
                OnText(token.text);
                break;
            case MarkupToken::Open:
                OnOpen(token);
                break;
            case MarkupToken::Close:
                OnClose(token.name);
                break;
            case MarkupToken::Empty:
                OnEmpty(token);
                break;
            }
        }
        if (droppedAfterEnd_) report_.Add("records with back matter after the end of a book cut");
        if (!stack_.empty()) report_.Add("unclosed elements closed at the end of a verse");
        // A note that closed the verse never met the text that would have flushed it, so it is
        // written here, before the blanks are collapsed.
        FlushNote();
        result_.text = CollapseBlanks(out_);
        result_.paragraphAfter = paragraphAfterText_;
        return result_;
    }

private:
    // Each open element gets a role that decides what its text does. Keep elements, tags of no
    // interest, are still pushed onto the stack so that their closing tags match.
    enum class Role { Keep, Drop, Note, Title, Added, DivineName, Word, NoteAnchor };
    struct Open {
        std::string name;
        Role role;
        std::string lemma;
    };

    // A linear scan of the stack. An element anywhere below the top counts, so text inside a word
    // inside a note is note text.
    bool Inside(Role role) const {
        for (const Open& o : stack_)
            if (o.role == role) return true;
        return false;
    }

    void OnText(std::string_view raw) {
        // Text of dropped elements, such as cross-references and headings, and of a note's own
        // anchor reference is discarded before any conversion.
        if (Inside(Role::Drop) || Inside(Role::NoteAnchor)) return;
        // A character-style end marker left in the source ("LORD\\+nd*") stands where
        // the divine name should have been closed.
        const size_t marker = raw.find("\\+nd*");
        if (marker != std::string_view::npos) {
            // The part before the marker still sees the divine name open and is upper-cased. The
            // innermost divine name is then taken off the stack without its Finish, and the rest
            // is handled by recursion, which also deals with any further markers.
            OnText(raw.substr(0, marker));
            for (size_t k = stack_.size(); k-- > 0;) {
                if (stack_[k].role != Role::DivineName) continue;
                stack_.erase(stack_.begin() + static_cast<std::ptrdiff_t>(k));
                break;
            }
            report_.Add("stray \\+nd* markers in notes taken as the end of the divine name");
            OnText(raw.substr(marker + 5));
            return;
        }
        std::string text = ExportTextToCp1252(raw, report_);
        std::string cleaned;
        for (char ch : text) {
            if (ch == kPilcrow) continue; // paragraph starts live in the paragraph map
            // Braces are turned into parentheses because the stored text uses braces to delimit
            // notes, as WriteNote writes them.
            if (ch == '{') ch = '(';
            if (ch == '}') ch = ')';
            cleaned += ch;
        }
        if (Inside(Role::DivineName)) cleaned = cp1252::ToUpper(cleaned);
        if (Inside(Role::Note)) {
            note_ += cleaned;
            return;
        }
        const bool blank = CollapseBlanks(cleaned).empty();
        if (!blank && !Inside(Role::Title)) {
            // Visible body text outside a title ends the verse's opening, so later paragraph
            // markers count as coming after text. It also cancels an earlier paragraph-after mark,
            // because text followed it.
            bodySeen_ = true;
            paragraphAfterText_ = false;
        }
        Emit(cleaned);
    }

    // Appends body text; a finished note waits for the punctuation that follows it, so
    // that hiding the note (which also removes the character after it) keeps the words apart.
    void Emit(std::string_view text) {
        if (text.empty()) return;
        // When a note is pending, the closing punctuation at the start of the text goes before it.
        // With out_ "word", note "n" and text ", more", the result is "word, {n} more".
        if (!pendingNote_.empty()) {
            size_t punct = 0;
            while (punct < text.size() && IsClosingPunctuation(text[punct]))
                ++punct;
            out_.append(text.substr(0, punct));
            text.remove_prefix(punct);
            WriteNote();
            if (text.empty()) return;
        }
        // After a note or a title a blank is owed. It is added only if the text does not start
        // with one.
        if (needBlank_ && text[0] != ' ') out_ += ' ';
        needBlank_ = false;
        out_.append(text);
    }

    void WriteNote() {
        // Trailing blanks are trimmed so that exactly one blank separates the note from the text
        // before it, and no blank is added at the start of the verse.
        while (!out_.empty() && out_.back() == ' ')
            out_.pop_back();
        if (!out_.empty()) out_ += ' ';
        out_ += '{' + pendingNote_ + '}';
        pendingNote_.clear();
        needBlank_ = true;
        result_.usedFootnotes = true;
    }

    void FlushNote() {
        if (!pendingNote_.empty()) WriteNote();
    }

    void OnOpen(const MarkupToken& tag) {
        Role role = Role::Keep;
        const std::string_view name = tag.name;
        if (name == "note") {
            // A note nested in a note is dropped as well as cross-references. Only one level of
            // note text is kept.
            if (Inside(Role::Note) || HasAttribute(tag, "type", "crossReference")) {
                role = Role::Drop;
                report_.Add("cross-reference notes dropped");
            } else {
                role = Role::Note;
                // A note that closed earlier and is still waiting for its punctuation is written
                // out first. pendingNote_ holds one note, and the new note's Finish would
                // overwrite it.
                FlushNote();
                note_.clear();
            }
        } else if (name == "reference" && Inside(Role::Note) && HasAttribute(tag, "type", "annotateRef")) {
            role = Role::NoteAnchor;
        } else if (name == "title") {
            // Only psalm titles and untyped titles without a level become small print, outside
            // notes. Every other title is dropped as a heading.
            const bool smallPrint = HasAttribute(tag, "type", "psalm") || AttributeValue(tag, "type").empty();
            if (smallPrint && AttributeValue(tag, "level").empty() && !Inside(Role::Note)) {
                role = Role::Title;
                FlushNote();
                while (!out_.empty() && out_.back() == ' ')
                    out_.pop_back();
                if (!out_.empty()) out_ += ' ';
                out_ += "<<";
                needBlank_ = false;
            } else {
                role = Role::Drop;
                report_.Add("headings dropped");
            }
        } else if (name == "transChange" && HasAttribute(tag, "type", "added") && !Inside(Role::Note) &&
                   !Inside(Role::Title)) {
            role = Role::Added;
            // The bracket goes through Emit so that a pending note is written before it and the
            // owed blank is respected.
            Emit("[");
            result_.usedBrackets = true;
        } else if (name == "divineName") {
            role = Role::DivineName;
        } else if (name == "w") {
            role = Role::Word;
        }
        stack_.push_back({std::string(name), role, std::string(AttributeValue(tag, "lemma"))});
    }

    void OnClose(std::string_view name) {
        size_t match = stack_.size();
        // The matching element is searched from the top of the stack. A closing tag that matches
        // nothing leaves the stack as it was.
        while (match > 0 && stack_[match - 1].name != name)
            --match;
        if (match == 0) {
            report_.Add("closing tags without an opening tag ignored");
            return;
        }
        // Elements opened inside the matched one and left unclosed are finished innermost first,
        // so that their brackets and title ends come out in order.
        while (stack_.size() > match) {
            report_.Add("unclosed elements closed at their parent's end");
            Finish(stack_.back());
            stack_.pop_back();
        }
        Finish(stack_.back());
        stack_.pop_back();
    }

    void Finish(const Open& open) {
        switch (open.role) {
        case Role::Note: {
            // A note that holds only blanks is discarded. Any other note waits in pendingNote_ for
            // the following text, see Emit.
            const std::string note = CollapseBlanks(note_);
            note_.clear();
            if (!note.empty()) pendingNote_ = note;
            break;
        }
        case Role::Title:
            FlushNote();
            while (!out_.empty() && out_.back() == ' ')
                out_.pop_back();
            out_ += ">>";
            needBlank_ = true;
            break;
        case Role::Added:
            // Trailing blanks are trimmed so that the closing bracket hugs the last added word.
            while (!out_.empty() && out_.back() == ' ')
                out_.pop_back();
            out_ += ']';
            break;
        case Role::Word:
            // The codes are appended right after the word's text, without a blank, which FindWords
            // reads past. Words inside notes never get codes.
            if (strongs_ && !Inside(Role::Note) && !open.lemma.empty()) {
                const std::string codes = StrongsCodes(open.lemma, report_);
                if (!codes.empty()) {
                    out_ += codes;
                    result_.usedStrongs = true;
                }
            }
            break;
        default:
            break;
        }
    }

    void OnEmpty(const MarkupToken& tag) {
        const std::string_view name = tag.name;
        const bool paragraph =
            (name == "div" && HasAttribute(tag, "type", "x-p") && !AttributeValue(tag, "sID").empty()) ||
            (name == "lb" && HasAttribute(tag, "type", "x-p"));
        if (paragraph) {
            // A paragraph marker before any body text starts the verse's paragraph. After body
            // text it marks a paragraph starting after this verse, unless more text follows it.
            if (!bodySeen_)
                result_.paragraphStart = true;
            else
                paragraphAfterText_ = true;
        } else if (name == "div" && HasAttribute(tag, "type", "book") &&
                   !AttributeValue(tag, "eID").empty()) {
            ended_ = true; // what follows the end of a book is back matter
        } else if (name == "lb" && !Inside(Role::Note)) {
            Emit(" ");
        } else if (name == "lb") {
            note_ += ' ';
        }
    }

    // out_ is the body text, note_ collects the note being read, and pendingNote_ is a finished
    // note waiting for its punctuation. needBlank_ owes a blank before the next text.
    bool strongs_;
    BuildReport& report_;
    VerseConversion result_;
    std::vector<Open> stack_;
    std::string out_, note_, pendingNote_;
    bool needBlank_ = false, bodySeen_ = false, paragraphAfterText_ = false;
    bool ended_ = false, droppedAfterEnd_ = false;
};

struct VerseKey {
    std::string bookName;
    int book = 0;
    // Chapter and verse stay -1 when the key does not parse, which the caller skips without a
    // report. Book 0 with a parsed chapter means a book outside the KJV table.
    int chapter = -1;
    int verse = -1;
};

// "I Samuel 3:4" -> book 9, chapter 3, verse 4; book 0 when the name is not a KJV book.
VerseKey ParseVerseKey(const std::string& key) {
    VerseKey parsed;
    // The last blank separates the book name, which may contain blanks, from "chapter:verse".
    const size_t blank = key.rfind(' ');
    if (blank == std::string::npos) return parsed;
    const size_t colon = key.find(':', blank);
    if (colon == std::string::npos) return parsed;
    char* end = nullptr;
    const long chapter = std::strtol(key.c_str() + blank + 1, &end, 10);
    // strtol must stop exactly at the colon. "Genesis 3a:4" fails here, and so do "Genesis 3:4a"
    // and "Genesis 3:" below.
    if (end != key.c_str() + colon) return parsed;
    const long verse = std::strtol(key.c_str() + colon + 1, &end, 10);
    if (*end != '\0' || colon + 1 == key.size()) return parsed;
    parsed.bookName = key.substr(0, blank);
    parsed.book = KjvBookNumberFromSourceName(parsed.bookName);
    // Chapter and verse are kept even when the book is unknown, so that the caller can tell verses
    // from book and chapter introductions, with their zero chapter or verse.
    parsed.chapter = static_cast<int>(chapter);
    parsed.verse = static_cast<int>(verse);
    return parsed;
}

bool IsSmallPrintOnly(const std::string& text) {
    // "<<" plus ">>" needs four characters, so "<>>" or "<<>" never count.
    return text.size() >= 4 && text.compare(0, 2, "<<") == 0 && text.compare(text.size() - 2, 2, ">>") == 0;
}

std::string ChapterName(int book, int chapter) {
    // Both book and number are 1-based and must lie inside the KJV tables.
    return KjvBooks()[book - 1].longTitle + " " + std::to_string(chapter);
}

std::string VerseName(int number) {
    const VerseLocationRecord at = KjvVerseTable()[number - 1];
    return ChapterName(at.book, at.chapter) + ":" + std::to_string(at.verse);
}

// Where `words` occur in stored verse text, reading past the Strong's codes that follow
// tagged words; npos when they do not.
size_t FindWords(const std::string& text, const std::string& words, size_t from) {
    for (size_t start = from; start < text.size(); ++start) {
        size_t t = start, w = 0;
        while (w < words.size() && t < text.size()) {
            // A code marker is skipped only after the match has begun, so a match never starts on
            // a code. For text "in\x02ab the" and words "in the", 'i' and 'n' match, the three
            // code bytes are skipped, and " the" matches.
            if ((text[t] == '\x02' || text[t] == '\x03') && t > start) {
                t += 3;
                continue;
            }
            if (text[t] != words[w]) break;
            ++t;
            ++w;
        }
        if (w == words.size()) return start;
    }
    return std::string::npos;
}

// Puts the records of an export on the KJV verse numbers: by their own keys, or where
// the source's verse map says they belong.
class RecordPlacement {
public:
    struct Piece {
        int number; // KJV verse number
        std::string text;
    };

    RecordPlacement(const VerseMap* map, const VersificationMap* versification, BuildReport& report)
        : report_(report), versification_(versification) {
        if (map == nullptr) return;
        for (const VerseRun& run : map->runs) {
            // Each run is turned into the KJV number of its first verse once. A map that names no
            // existing KJV verse is a fault in the map itself and throws.
            const int book = KjvBookNumberFromSourceName(run.book);
            const int first = KjvVerseNumber(book, run.kjvChapter, run.kjvVerse);
            if (first == 0) throw std::logic_error(std::string("verse map names no KJV verse: ") + run.book);
            runs_.push_back({book, run.chapter, run.firstVerse, run.lastVerse, first});
        }
        for (const VerseSplit& split : map->splits) {
            std::vector<std::string> openings;
            for (const char* opening : split.nextVerseOpenings)
                openings.push_back(cp1252::FromUtf8(opening));
            splits_.push_back(
                {KjvBookNumberFromSourceName(split.book), split.chapter, split.verse, openings});
        }
    }

    // The record's pieces with their places; empty when the record has no KJV place.
    std::vector<Piece> Place(const VerseKey& key, std::string text) {
        // The record's place is decided in order: a verse-map run first, then the versification
        // map when there is one, then the record's own numbering.
        mapped_ = false;
        const int ownNumber = KjvVerseNumber(key.book, key.chapter, key.verse);
        int number = MappedNumber(key);
        if (number == 0 && versification_ != nullptr) {
            const KjvPlace place = versification_->Locate(key.book, key.chapter, key.verse);
            // Companion verses and verses without a KJV equivalent give no pieces. The caller then
            // sets them aside or drops them.
            if (place.kind == KjvPlace::Companion) return {};
            number = KjvVerseNumber(key.book, place.chapter, place.verse);
            if (number == 0) return {};
            if (place.kind == KjvPlace::Title) {
                // The KJV has no verse for the title: it opens the psalm's first verse.
                if (!text.empty() && !IsSmallPrintOnly(text)) text = "<<" + text + ">>";
                if (!text.empty()) report_.Add("psalm titles numbered as verses placed before verse 1");
                mapped_ = true;
            } else if (number != ownNumber) {
                // Moves are reported only for records with text, but mapped_ is set either way so
                // that the caller counts the record as moved.
                if (!text.empty())
                    report_.Add("verses renumbered from the work's own numbering: " +
                                ChapterName(key.book, key.chapter));
                mapped_ = true;
            }
        } else if (number == 0) {
            number = ownNumber;
            if (number == 0) return {};
        } else if (number != ownNumber) {
            report_.Add("verses renumbered by the verse map: " + ChapterName(key.book, key.chapter));
            mapped_ = true;
        }
        std::vector<Piece> pieces{{number, std::move(text)}};
        if (const MappedSplit* split = FindSplit(key)) Split(*split, pieces);
        // Every number the map moved or split text onto is remembered, so that a later join there
        // is reported as the map's doing.
        if (mapped_)
            for (const Piece& piece : pieces)
                placedByMap_.insert(piece.number);
        return pieces;
    }

    // Whether the map moved or split the record placed last.
    bool LastMoved() const { return mapped_; }

    // Whether the map moved or split a record onto this KJV verse.
    bool PlacedByMap(int number) const { return placedByMap_.count(number) != 0; }

private:
    struct MappedRun {
        int book, chapter, firstVerse, lastVerse;
        int firstNumber;
    };
    struct MappedSplit {
        int book, chapter, verse;
        std::vector<std::string> openings;
    };

    int MappedNumber(const VerseKey& key) const {
        // For a run of verses 5 to 8 that starts at KJV number 1000, verse 7 becomes 1002.
        for (const MappedRun& run : runs_)
            if (run.book == key.book && run.chapter == key.chapter && key.verse >= run.firstVerse &&
                key.verse <= run.lastVerse)
                return run.firstNumber + (key.verse - run.firstVerse);
        return 0;
    }

    const MappedSplit* FindSplit(const VerseKey& key) const {
        for (const MappedSplit& split : splits_)
            if (split.book == key.book && split.chapter == key.chapter && split.verse == key.verse)
                return &split;
        return nullptr;
    }

    // Cuts the record before each opening; an opening that cannot be found leaves the
    // rest whole, so no text is ever lost.
    void Split(const MappedSplit& split, std::vector<Piece>& pieces) {
        const std::string where = VerseName(pieces.front().number);
        for (const std::string& opening : split.openings) {
            Piece& last = pieces.back();
            // The search starts at 1 so that a cut never leaves an empty first piece. Each cut
            // works on the newest piece, so the openings must come in text order.
            const size_t at = FindWords(last.text, opening, 1);
            // The last KJV verse has no following number, so a split there is refused like a
            // missing opening. Cuts made before a failure stay.
            if (at == std::string::npos || last.number >= kStandardVerseCount) {
                report_.Add("verse map openings not found, the record kept whole: " + where);
                return;
            }
            Piece next{last.number + 1, last.text.substr(at)};
            last.text = CollapseBlanks(last.text.substr(0, at));
            pieces.push_back(std::move(next));
            report_.Add("records split by the verse map into the verses after them: " + where);
            mapped_ = true;
        }
    }

    BuildReport& report_;
    const VersificationMap* versification_;
    std::vector<MappedRun> runs_;
    std::vector<MappedSplit> splits_;
    bool mapped_ = false; // the record being placed was moved or split
    std::set<int> placedByMap_;
};

} // namespace

VerseConversion ConvertVerseMarkup(const std::string& osis, bool strongs, BuildReport& report) {
    // A fresh builder per verse, since its state is per verse.
    return VerseBuilder(strongs, report).Convert(osis);
}

BibleConversion ConvertBibleExport(const std::vector<ImpRecord>& records,
                                   const BibleConversionOptions& options) {
    BibleConversion result;
    BuildReport& report = result.report;
    BibleModuleSource& source = result.source;
    source.title = options.title;
    source.abbreviation = options.abbreviation;
    for (const KjvBook& book : KjvBooks()) {
        source.shortTitles.push_back(book.shortTitle);
        source.longTitles.push_back(book.longTitle);
    }
    const std::vector<VerseLocationRecord> table = KjvVerseTable();
    // Every KJV verse gets its slot and location up front, so pieces are stored by number minus
    // one, and untouched slots end up counted as missing.
    source.verses.resize(table.size());
    for (size_t n = 0; n < table.size(); ++n) {
        source.verses[n].book = table[n].book;
        source.verses[n].chapter = table[n].chapter;
        source.verses[n].verse = table[n].verse;
    }
    // One byte per KJV verse, set to 1 where a paragraph starts.
    result.paragraphMap.assign(table.size(), '\0');

    RecordPlacement placement(options.verseMap, options.versification, report);
    bool paragraphPending = false;
    std::string carriedHeading; // a chapter heading in small print, for the chapter's first verse
    for (const ImpRecord& record : records) {
        // Checked once per record, so cancelling takes effect between records.
        StopIfCancelled(options.cancelled);
        const VerseKey key = ParseVerseKey(record.key);
        if (key.book == 0) {
            // Keys that did not parse are skipped without a report.
            if (key.chapter < 0) continue;
            if (!options.keepUnplaced) {
                report.Add("records of books outside the 66-book canon dropped");
                continue;
            }
            BuildReport ignored;
            // The conversion only tests whether the record has any text, so its messages go to a
            // discarded report. The raw markup is what is kept.
            if (ConvertVerseMarkup(record.text, false, ignored).text.empty()) continue;
            if (key.chapter > 0 && key.verse > 0) {
                result.unplaced.push_back({key.bookName, key.chapter, key.verse, record.text});
                report.Add("verses of books outside the KJV canon kept in the companion");
            } else {
                report.Add("introductions of books outside the KJV canon dropped");
            }
            continue;
        }
        BuildReport recordReport;
        const VerseConversion verse = ConvertVerseMarkup(record.text, options.strongs, recordReport);
        if (key.chapter == 0 || key.verse == 0) {
            // Book and chapter headings: keep their paragraph start and, for chapters,
            // a small-print heading (the stanza names of Psalm 119).
            paragraphPending = paragraphPending || verse.paragraphStart || verse.paragraphAfter;
            if (key.chapter > 0 && IsSmallPrintOnly(verse.text)) {
                carriedHeading = verse.text;
                // The heading's own messages are merged only when it is carried. The text of a
                // heading that is not kept is dropped with one message.
                report.Merge(recordReport);
            } else if (!verse.text.empty()) {
                report.Add(key.chapter == 0 ? "book introductions dropped" : "chapter introductions dropped");
            }
            continue;
        }
        std::vector<RecordPlacement::Piece> pieces = placement.Place(key, verse.text);
        if (pieces.empty()) {
            if (verse.text.empty()) {
                report.Add("empty verses without a KJV place skipped");
            } else if (options.keepUnplaced) {
                result.unplaced.push_back({key.bookName, key.chapter, key.verse, record.text});
                report.Add("verses without a KJV place kept in the companion");
            } else {
                report.Add("verses without a KJV place dropped");
            }
            continue;
        }
        // Only records with text are counted: in movedVerses when the map moved or split them,
        // otherwise in mappedVerses.
        if (!verse.text.empty()) ++(placement.LastMoved() ? result.movedVerses : result.mappedVerses);
        report.Merge(recordReport);
        const int number = pieces.front().number;
        // A carried chapter heading opens the first verse placed after it, and is then cleared so
        // it is used once.
        if (!carriedHeading.empty()) {
            std::string& text = pieces.front().text;
            text = text.empty() ? carriedHeading : carriedHeading + " " + text;
            carriedHeading.clear();
        }
        // The mark goes on the first piece, so a split record starts its paragraph at its original
        // verse.
        if (paragraphPending || verse.paragraphStart) result.paragraphMap[number - 1] = 1;
        // The next record starts a paragraph when this one ended with a paragraph marker.
        paragraphPending = verse.paragraphAfter;
        for (RecordPlacement::Piece& piece : pieces) {
            if (piece.text.empty()) continue;
            BibleVerseSource& target = source.verses[piece.number - 1];
            if (!target.hasText) {
                target.text = std::move(piece.text);
                target.hasText = true;
            } else if (IsSmallPrintOnly(target.text)) {
                // The verse after its psalm title; a title numbered as two verses is one title.
                if (IsSmallPrintOnly(piece.text))
                    target.text.insert(target.text.size() - 2,
                                       ' ' + piece.text.substr(2, piece.text.size() - 4));
                else
                    target.text += ' ' + piece.text;
            } else {
                // Any other second text for a verse is appended after a blank, reported as the
                // map's join when the map placed text on that number.
                report.Add(placement.PlacedByMap(piece.number)
                               ? "verses joined by the verse map: " + VerseName(piece.number)
                               : "verses given twice, joined");
                target.text += ' ' + piece.text;
            }
        }
        // Each flag is set when any placed verse used the feature.
        source.hasStrongs = source.hasStrongs || verse.usedStrongs;
        source.hasItalics = source.hasItalics || verse.usedBrackets;
        source.hasFootnotes = source.hasFootnotes || verse.usedFootnotes;
    }
    int missing = 0;
    for (const BibleVerseSource& verse : source.verses)
        if (!verse.hasText) ++missing;
    // The count of KJV verses that received no text, including zero when none are missing.
    report.Add("KJV verses without text in this source (left empty)", missing);
    return result;
}

namespace {

// "I Maccabees" -> "1 Maccabees": the export's Roman numbers as the KJV titles write them.
std::string CompanionBookTitle(const std::string& exportName) {
    static const std::pair<const char*, const char*> kNumbers[] = {
        {"IV ", "4 "}, {"III ", "3 "}, {"II ", "2 "}, {"I ", "1 "}};
    // A name that is a KJV book takes its KJV long title. Otherwise a leading Roman number is
    // replaced, so "I Maccabees" becomes "1 Maccabees", and any other name is kept as it is.
    if (const int book = KjvBookNumberFromSourceName(exportName)) return KjvBooks()[book - 1].longTitle;
    for (const auto& [roman, arabic] : kNumbers)
        if (exportName.rfind(roman, 0) == 0) return arabic + exportName.substr(std::string(roman).size());
    return exportName;
}

// A verse in the stored Bible form as entry markup: its notes and small print in italics.
std::string CompanionVerseMarkup(const std::string& text) {
    std::string out;
    for (size_t k = 0; k < text.size(); ++k) {
        const char ch = text[k];
        // "<<" and ">>" are taken as pairs and step over two characters. Braces become italic
        // parentheses, and other angle brackets and ampersands are escaped, so "a {n} <<t>>"
        // becomes "a <i>(n)</i> <i>t</i>".
        if (text.compare(k, 2, "<<") == 0 || text.compare(k, 2, ">>") == 0) {
            out += ch == '<' ? "<i>" : "</i>";
            ++k;
        } else if (ch == '{') {
            out += "<i>(";
        } else if (ch == '}') {
            out += ")</i>";
        } else if (ch == '<') {
            out += "&lt;";
        } else if (ch == '>') {
            out += "&gt;";
        } else if (ch == '&') {
            out += "&amp;";
        } else {
            out += ch;
        }
    }
    return out;
}

} // namespace

// The call is rvalue-qualified because the entries are moved out. titles and entries are parallel,
// entry k belonging to title k.
BookModuleSource CompanionConversion::Book() && {
    BookModuleSource book;
    book.title = title;
    book.abbreviation = abbreviation;
    book.readOnly = true;
    for (size_t k = 0; k < titles.size(); ++k)
        book.entries.push_back({titles[k], std::move(entries[k])});
    return book;
}

CompanionConversion ConvertUnplacedVerses(const std::vector<UnplacedVerse>& verses,
                                          const std::string& bibleAbbreviation) {
    CompanionConversion result;
    result.title = bibleAbbreviation + " Additional Books";
    result.abbreviation = bibleAbbreviation + "Add";
    BuildReport& report = result.report;
    std::map<std::string, size_t> entryOfTitle; // a chapter met again later joins its entry
    // The verses' order is kept within each entry. Verse 1 and verse 2 of the same chapter give
    // "<b>1</b> text <b>2</b> text".
    for (const UnplacedVerse& verse : verses) {
        const std::string title = CollapseBlanks(Utf8ToCp1252(CompanionBookTitle(verse.book), report)) + " " +
                                  std::to_string(verse.chapter);
        // The title is looked up first, so a chapter interrupted by another book's verses
        // continues its earlier entry rather than getting a second one.
        const auto [at, added] = entryOfTitle.emplace(title, result.titles.size());
        if (added) {
            result.titles.push_back(title);
            result.entries.emplace_back();
        }
        std::string& entry = result.entries[at->second];
        // The verse as the Bible itself would hold it: cross-references dropped, notes kept.
        entry += (entry.empty() ? "<b>" : " <b>") + std::to_string(verse.verse) + "</b> " +
                 CompanionVerseMarkup(ConvertVerseMarkup(verse.markup, false, report).text);
    }
    // Entries are fitted only once they are complete, after every verse has been added.
    for (std::string& entry : result.entries)
        entry = FitEntry(entry, report);
    return result;
}
