/*
 * Turns "scheme:argument" link addresses into tooltip text or click actions for three views: the
 * text view, the entry view and module links. SplitAddress cuts each address into scheme and
 * argument, and each public function then branches on the scheme. Numeric arguments go through
 * ParseLinkNumber, and a negative result counts as failure. Modules are looked up by index with a
 * bounds check. Any failure yields an empty string or a default-constructed action. Verse and
 * Strong's hints read text from the Bible and lexicon modules and cut it at a fixed length.
 */
#include "render/LinkSchemes.h"

#include <algorithm>

#include "core/Cp1252.h"
#include "core/ReferenceParser.h"
#include "modules/TQMBible.h"
#include "modules/TQMCommentary.h"
#include "modules/TQMDictionary.h"
#include "modules/TQMStrongs.h"
#include "render/EntryPage.h"
#include "render/PageText.h"
#include "render/VerseFormat.h"

namespace {

// "i,v": a module index and a verse number or index.
bool ParseIndexPair(std::string_view argument, int& first, int& second) {
    // Splits at the first comma, so "12,5" gives first 12 and second 5. If either side is not a
    // number, the pair fails and neither output is written.
    const size_t comma = argument.find(',');
    if (comma == std::string_view::npos) return false;
    const int64_t a = ParseLinkNumber(argument.substr(0, comma));
    const int64_t b = ParseLinkNumber(argument.substr(comma + 1));
    if (a < 0 || b < 0) return false;
    first = static_cast<int>(a);
    second = static_cast<int>(b);
    return true;
}

// A negative or too large index gives null, so callers only need to test the pointer.
template <typename Module> const Module* ModuleAt(const std::vector<Module*>& modules, int index) {
    return index >= 0 && size_t(index) < modules.size() ? modules[size_t(index)] : nullptr;
}

// Control characters and the space (bytes 0 to 32) are blank; bytes from 0x80 upward are not.
bool IsBlank(char ch) {
    return static_cast<unsigned char>(ch) <= ' ';
}

std::string Trimmed(std::string_view text) {
    size_t from = 0, to = text.size();
    while (from < to && IsBlank(text[from]))
        ++from;
    while (to > from && IsBlank(text[to - 1]))
        --to;
    return std::string(text.substr(from, to - from));
}

// Measures the hint as it will be shown, ignoring trailing blanks, before the final cut is made.
size_t TrimmedRightLength(const std::string& text) {
    size_t to = text.size();
    while (to > 0 && IsBlank(text[to - 1]))
        --to;
    return to;
}

std::string WithoutBrackets(std::string text) {
    DeleteAll(text, '[');
    DeleteAll(text, ']');
    return text;
}

// The hint reads the transliteration with the second form in parentheses, then a heading with the
// number, then the lexicon entry. Lexicon entries count from 0, so Strong's number 5 reads entry
// 4. Without Strong's data the first line is just " ()".
std::string StrongsHint(int64_t n, bool hebrew, const TextViewLibrary& library) {
    const TQMStrongsDataModule* data = library.StrongsData;
    const int number = static_cast<int>(n);
    std::string hint;
    if (data)
        hint = hebrew
                   ? data->GetHebrewTransliteration(number) + " (" + data->GetHebrewSecondForm(number) + ")"
                   : data->GetGreekTransliteration(number) + " (" + data->GetGreekSecondForm(number) + ")";
    else
        hint = " ()";
    hint += std::string(hebrew ? "\nStrong's Hebrew Definition #" : "\nStrong's Greek Definition #") +
            std::to_string(n) + "\n\n";
    const TQMDictionaryModule* lexicon = hebrew ? library.HebrewLexicon : library.GreekLexicon;
    if (lexicon)
        hint += LexiconToPlainText(lexicon->GetEntryText(number - 1));
    else
        hint += hebrew ? "[Hebrew lexicon not loaded.]" : "[Greek lexicon not loaded.]";
    return hint;
}

// The tooltip of one scripture item: a heading and the verse texts, capped.
std::string VerseRefHint(std::string_view argument, const TQMBibleModule& bible) {
    // Only the first item is used; a start outside 1..VerseCount gives no hint.
    const std::vector<ScriptureItem> items = SplitScriptureItems(argument);
    if (items.empty()) return {};
    const int64_t s = items.front().start;
    const int64_t e = items.front().end;
    if (s < 1 || s > bible.VerseCount()) return {};
    const VerseLocation from = bible.GetVerseLocation(int(s));
    std::string text = bible.GetShortBookTitle(from.book) + " " + ChapterVerse(from);
    if (e != s) {
        // The end is clamped before its location is read. The same chapter adds only the end
        // verse, the same book adds its chapter and verse, and another book adds its long title as
        // well.
        const VerseLocation to = bible.GetVerseLocation(int(std::min<int64_t>(e, bible.VerseCount() + 1)));
        text += "-";
        if (to.book == from.book && to.chapter == from.chapter)
            text += std::to_string(to.verse);
        else if (to.book == from.book)
            text += ChapterVerse(to);
        else
            text += bible.GetLongBookTitle(to.book) + " " + ChapterVerse(to);
    }
    // The heading ends with the Bible's abbreviation in parentheses and a blank line, and square
    // brackets are stripped from every piece.
    text = WithoutBrackets(text + " (" + bible.GetAbbreviation() + ")\n\n");
    // The count is not limited, so stop reading verses once the cap is certain to apply.
    for (int64_t v = s; v <= e && TrimmedRightLength(text) <= kVerseRefHintLimit; ++v)
        text += WithoutBrackets(bible.GetVerseText(int(std::min<int64_t>(v, INT32_MAX)), false, false) + " ");
    // Trailing blanks are cut first, so the space after the last verse does not count toward
    // kVerseRefHintLimit. A longer text is cut to exactly the limit, and the note is added after
    // the cut.
    text.resize(TrimmedRightLength(text));
    if (text.size() > kVerseRefHintLimit) {
        text.resize(kVerseRefHintLimit);
        text += "\n\n[Truncated. Click for full text.]";
    }
    return text;
}

// The tooltip of a grouped reference: every item's name and its verses, capped.
std::string VerseListHint(std::string_view argument, const TQMBibleModule& bible) {
    const std::vector<ScriptureItem> items = SplitScriptureItems(argument);
    std::string text = WithoutBrackets(bible.GetAbbreviation());
    for (const ScriptureItem& item : items) {
        // Tested before each item, so no new item starts once the limit is passed; the cut at the
        // end trims the overflow.
        if (text.size() > kVerseListHintLimit) break;
        const int64_t s = item.start;
        // An end beyond the Bible turns the item into its start verse alone.
        const int64_t e = item.end > bible.VerseCount() ? s : item.end;
        if (s < 1 || s > bible.VerseCount() || e < s) continue; // no verse to name
        const VerseLocation from = bible.GetVerseLocation(int(s));
        const VerseLocation to = bible.GetVerseLocation(int(e));
        std::string name = "\n\n(" + bible.GetLongBookTitle(from.book) + " " + ChapterVerse(from);
        if (e == s)
            name += ")";
        else if (to.book == from.book && to.chapter == from.chapter)
            name += "-" + std::to_string(to.verse) + ")";
        else if (to.book == from.book)
            name += "-" + ChapterVerse(to) + ")";
        else
            name += "-" + bible.GetLongBookTitle(to.book) + " " + ChapterVerse(to) + ")";
        text += WithoutBrackets(name);
        // All verses are listed when there is one item or the range spans at most 11 verses (e - s
        // <= 10). For example, 5..15 lists all eleven, while 5..16 in a list of several shows only
        // verse 5 and a note.
        if (items.size() < 2 || e - s <= 10) {
            for (int64_t v = s; v <= e && text.size() <= kVerseListHintLimit; ++v)
                text += WithoutBrackets(" " + bible.GetVerseText(int(v), false, false));
        } else {
            text += WithoutBrackets(" " + bible.GetVerseText(int(s), false, false) +
                                    "... (Truncated. Click for text.)");
        }
    }
    if (text.size() > kVerseListHintLimit) {
        text.resize(kVerseListHintLimit);
        text += "\n\n[List Truncated. Click for full text.]";
    }
    return text;
}

} // namespace

std::optional<LinkAddress> SplitAddress(std::string_view address) {
    const size_t colon = address.find(':');
    if (colon == std::string_view::npos) return std::nullopt;
    return LinkAddress{std::string(address.substr(0, colon)), std::string(address.substr(colon + 1))};
}

// Paragraph tags become blank lines and line breaks become line feeds. Italic and bold tags are
// dropped, and only three entities are decoded.
std::string LexiconToPlainText(std::string_view entryText) {
    std::string text(entryText);
    ReplaceAll(text, "<p>", "\n\n");
    ReplaceAll(text, "<br>", "\n");
    for (const char* tag : {"<i>", "</i>", "<b>", "</b>"})
        ReplaceAll(text, tag, "");
    ReplaceAll(text, "&amp;", "&");
    ReplaceAll(text, "&lt;", "<");
    ReplaceAll(text, "&gt;", ">");
    // Everything from the first "See Greek" is cut off, and then the same is done for "See
    // Hebrew".
    for (const char* tail : {"See Greek", "See Hebrew"}) {
        const size_t at = text.find(tail);
        if (at != std::string::npos) text.resize(at);
    }
    // Hebrew and Greek spans are in the display fonts' encodings: no use in a tooltip.
    for (size_t open = text.find_first_of("\x01\x02"); open != std::string::npos;
         open = text.find_first_of("\x01\x02", open)) {
        // A span opened by byte 1 or 2 is erased up to and including entrycode::CodeEnd; with no
        // end marker, only the opening byte goes. The search resumes at the same position because
        // the erase shifts the text left.
        const size_t close = text.find(entrycode::CodeEnd, open + 1);
        text.erase(open, close == std::string::npos ? 1 : close - open + 1);
    }
    // Strong's cross-references read as the numbers they name ("G4102").
    for (size_t code = text.find_first_of("\x03\x04"); code != std::string::npos;
         code = text.find_first_of("\x03\x04", code)) {
        // Without an end marker, only the code byte is erased. Otherwise the end marker is erased
        // and the code byte becomes 'H' or 'G', so the digits between them remain. The next search
        // starts on that letter and moves past it.
        const size_t close = text.find(entrycode::CodeEnd, code + 1);
        if (close == std::string::npos) {
            text.erase(code, 1);
            continue;
        }
        text.erase(close, 1);
        text[code] = text[code] == entrycode::StrongsHebrewRef ? 'H' : 'G';
    }
    return Trimmed(text);
}

std::string TextViewLinkHint(std::string_view address, const TextViewLibrary& library) {
    const auto link = SplitAddress(address);
    if (!link) return {};
    const std::string& scheme = link->scheme;
    // Strong's schemes take a single number; the other schemes take "index,verse".
    if (scheme == "h" || scheme == "g") {
        const int64_t n = ParseLinkNumber(link->argument);
        return n < 0 ? std::string() : StrongsHint(n, scheme == "h", library);
    }
    int i = 0, v = 0;
    if (!ParseIndexPair(link->argument, i, v)) return {};
    if (scheme == "lc") {
        const TQMCommentaryModule* commentary = ModuleAt(library.Commentaries, i);
        return commentary ? commentary->GetTitle() : std::string();
    }
    if (scheme == "ec") {
        const TQMCommentaryModule* commentary = ModuleAt(library.UserCommentaries, i);
        return commentary ? "Edit " + commentary->GetTitle() + " on this verse" : std::string();
    }
    if (scheme == "ld") {
        const TQMDictionaryModule* book = ModuleAt(library.Books, i);
        if (!book) return {};
        std::string hint = book->GetTitle() + "\nreferences this verse in:\n";
        // Verse links are read by verse minus 1. Entry numbers beyond the title list are skipped,
        // so the hint can end with its heading alone.
        for (uint16_t entry : book->GetVerseLinks(v - 1))
            if (entry < book->Titles().size()) hint += "\n" + book->Titles()[entry];
        return hint;
    }
    return {};
}

TextViewLinkAction TextViewLinkClick(std::string_view address, const TextViewLibrary& library,
                                     bool chapterLinks) {
    using Kind = TextViewLinkAction::Kind;
    // A default action is what every unparsable or unknown link returns.
    TextViewLinkAction action;
    const auto link = SplitAddress(address);
    if (!link) return action;
    const std::string& scheme = link->scheme;
    if (scheme == "h" || scheme == "g" || scheme == "lp" || scheme == "pn") {
        const int64_t n = ParseLinkNumber(link->argument);
        // Numbers above INT32_MAX are rejected because every field they are stored in is an int.
        if (n < 0 || n > INT32_MAX) return action;
        if (scheme == "lp") {
            action.kind = Kind::GoToVerse;
            action.verse = int(n);
            // A passage link selects its verse only when chapter links are off.
            action.selectVerse = !chapterLinks;
        } else if (scheme == "pn") {
            action.kind = Kind::ShowPage;
            action.entry = int(n);
        } else {
            const TQMDictionaryModule* lexicon = scheme == "h" ? library.HebrewLexicon : library.GreekLexicon;
            // Strong's number 0 names no entry, because entries are indexed n - 1.
            if (!lexicon || n < 1) return action;
            action.kind = Kind::ShowLexiconEntry;
            action.book = lexicon;
            action.entry = int(n - 1);
        }
        return action;
    }
    int i = 0, v = 0;
    if (!ParseIndexPair(link->argument, i, v)) return action;
    if (scheme == "lc" && ModuleAt(library.Commentaries, i)) {
        // Entry -1 marks that no single entry is chosen. An index naming no loaded commentary
        // falls through to the default action.
        action = {Kind::ShowCommentary, nullptr, i, -1, v, false, {}};
    } else if (scheme == "ec" && ModuleAt(library.UserCommentaries, i)) {
        action = {Kind::EditCommentary, nullptr, i, -1, v, false, {}};
    } else if (scheme == "ld") {
        const TQMDictionaryModule* book = ModuleAt(library.Books, i);
        if (!book) return action;
        std::vector<std::string> titles;
        TEntryIndex entries = book->GetVerseLinks(v - 1);
        for (uint16_t entry : entries)
            if (entry < book->Titles().size()) titles.push_back(book->Titles()[entry]);
        // One valid title opens that entry directly, several titles give a list to choose from,
        // and none leaves the default action.
        if (titles.size() == 1)
            action = {Kind::ShowBookEntry, book, i, entries.front(), v, false, {}};
        else if (titles.size() > 1)
            action = {Kind::ShowReferenceLinks, book, i, -1, v, false, std::move(titles)};
    }
    return action;
}

std::string EntryViewLinkHint(std::string_view address, const TQMBibleModule* bible) {
    const auto link = SplitAddress(address);
    if (!link) return {};
    // The scheme is lower-cased, so "VR:" and "vr:" behave alike; the argument keeps its case.
    const std::string scheme = cp1252::AsciiLower(link->scheme);
    if (scheme == "vr") return bible ? VerseRefHint(link->argument, *bible) : std::string();
    if (scheme == "vrl") return bible ? VerseListHint(link->argument, *bible) : std::string();
    // Secure web addresses are today's usual ones; they behave as plain web addresses.
    if (scheme == "http" || scheme == "https") return std::string(address);
    // Fixed text for image links, since the hint does not look the image up.
    if (scheme == "qmimage") return "Click to view image.";
    return {};
}

EntryViewLinkAction EntryViewLinkClick(std::string_view address, const TQMBibleModule* bible,
                                       const TQMDictionaryModule* hebrewLexicon,
                                       const TQMDictionaryModule* greekLexicon) {
    using Kind = EntryViewLinkAction::Kind;
    EntryViewLinkAction action;
    // An anchor is tested before the colon split, and its text is whatever follows the '#'.
    if (!address.empty() && address[0] == '#') {
        action.kind = Kind::GoToAnchor;
        action.text = std::string(address.substr(1));
        return action;
    }
    const auto link = SplitAddress(address);
    if (!link) return action;
    const std::string scheme = cp1252::AsciiLower(link->scheme);
    const std::string& argument = link->argument;
    if (scheme == "editd") {
        action.kind = Kind::EditEntry;
    } else if (scheme == "editc") {
        action.kind = Kind::EditComment;
    } else if (scheme == "stgsrch") {
        action.kind = Kind::StrongsSearch;
        action.text = argument;
    } else if (scheme == "h" || scheme == "g") {
        const TQMDictionaryModule* lexicon = scheme == "h" ? hebrewLexicon : greekLexicon;
        const int64_t n = ParseLinkNumber(argument);
        if (lexicon && n >= 1) {
            action.kind = Kind::ShowLexiconEntry;
            action.book = lexicon;
            // The number is stored 0-based, so "g:1" opens entry 0.
            action.number = n - 1;
        }
    } else if (scheme == "cen") {
        const int64_t n = ParseLinkNumber(argument);
        if (n >= 0) {
            action.kind = Kind::ShowEntry;
            action.number = n;
        }
    } else if (scheme == "qmimage" || scheme == "qmbook" || scheme == "qmcmt") {
        action.kind = Kind::ModuleLink;
        action.text = std::string(address);
    } else if (scheme == "vr") {
        const std::vector<ScriptureItem> items = SplitScriptureItems(argument);
        // Only the first item's start is used, and it must lie within the Bible.
        if (bible && !items.empty() && items.front().start >= 1 &&
            items.front().start <= bible->VerseCount()) {
            action.kind = Kind::GoToVerse;
            action.number = items.front().start;
        }
    } else if (scheme == "vrl") {
        if (!bible) return action;
        for (const ScriptureItem& item : SplitScriptureItems(argument)) {
            const int64_t s = item.start;
            // An end beyond the Bible collapses the item to its start verse. The verse count
            // across all items together stops at kMaxReferenceVerses.
            const int64_t e = item.end > bible->VerseCount() ? s : item.end;
            if (s < 1 || s > bible->VerseCount()) continue; // names no verse of this Bible
            // Module text is other people's: the list stops at the bound of typed references.
            for (int64_t v = s; v <= e && int64_t(action.verses.size()) < kMaxReferenceVerses; ++v)
                action.verses.push_back(uint16_t(v));
        }
        // Set even when no item named a verse, so the list may be empty.
        action.kind = Kind::ShowVerseList;
    } else if (scheme == "http" || scheme == "https" || scheme == "mailto" || scheme == "file") {
        // The whole address is passed on unchanged, with its original case.
        action.kind = Kind::OpenWithShell;
        action.text = std::string(address);
    }
    return action;
}

ModuleLinkAction OpenModuleLink(std::string_view address, const ModuleLinkContext& context) {
    using Kind = ModuleLinkAction::Kind;
    ModuleLinkAction action;
    const auto link = SplitAddress(address);
    if (!link) return action;
    // Scheme and argument are both lower-cased with cp1252::ToLower, so keys, abbreviations and
    // error messages appear in lower case.
    const std::string scheme = cp1252::ToLower(link->scheme);
    const std::string argument = cp1252::ToLower(link->argument);

    std::string abbreviation;
    std::string key = argument;
    // "qmbook:kjv|Love" gives the abbreviation "kjv" and the key "love". A bar at the end is an
    // error. A bar at the start leaves the abbreviation empty, so the current module is used.
    const size_t bar = argument.find('|');
    if (bar != std::string::npos) {
        if (bar + 1 == argument.size()) return {Kind::Error, "Error: badly formed link.", {}, -1, -1, 0};
        if (bar > 0) abbreviation = argument.substr(0, bar);
        key = argument.substr(bar + 1);
    }
    const auto error = [](std::string message) {
        return ModuleLinkAction{Kind::Error, std::move(message), {}, -1, -1, 0};
    };

    // The image keeps the whole argument, including any bar part. The message goes along for the
    // case where no image is found.
    if (scheme == "qmimage") return {Kind::ShowImage, "Error: Image not found.", argument, -1, -1, 0};
    if (scheme == "qmbook") {
        if (context.Books.empty()) return error("Error: No books loaded.");
        int index = context.CurrentBook;
        // An abbreviation is matched against each loaded book with cp1252::SameText; the first
        // match wins.
        if (!abbreviation.empty()) {
            const auto found =
                std::find_if(context.Books.begin(), context.Books.end(), [&](const auto* book) {
                    return cp1252::SameText(book->GetAbbreviation(), abbreviation);
                });
            if (found == context.Books.end())
                return error("Error: \"" + abbreviation + "\" book not available.");
            index = int(found - context.Books.begin());
        }
        const TQMDictionaryModule* book = ModuleAt(context.Books, index);
        // An out-of-range current book gives the default action, not an error message.
        if (!book) return action;
        const int entry = book->FindTitle(key);
        if (entry < 0)
            return error("Error: \"" + key + "\" not found in \"" + book->GetAbbreviation() + "\"");
        return {Kind::ShowBookEntry, {}, {}, index, entry, NoVerse};
    }
    if (scheme == "qmcmt") {
        if (context.Commentaries.empty()) return error("Error: No commentaries loaded.");
        int index = context.CurrentCommentary;
        if (!abbreviation.empty()) {
            const auto found = std::find_if(
                context.Commentaries.begin(), context.Commentaries.end(), [&](const auto* commentary) {
                    return cp1252::SameText(commentary->GetAbbreviation(), abbreviation);
                });
            if (found == context.Commentaries.end())
                return error("Error: \"" + abbreviation + "\" commentary not available.");
            index = int(found - context.Commentaries.begin());
        }
        // The key is read as a scripture reference against ReferenceBible, so without that Bible
        // nothing opens.
        if (!ModuleAt(context.Commentaries, index) || !context.ReferenceBible) return action;
        TVerseRangeList ranges;
        ParseReferences(key, *context.ReferenceBible, ranges);
        if (ranges.empty()) return error("Error: \"" + key + "\" not a valid reference.");
        // Only the start of the first parsed range is shown.
        return {Kind::ShowCommentary, {}, {}, index, -1, ranges.front().start};
    }
    return action;
}
