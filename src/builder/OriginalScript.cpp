/*
 * Converts Greek and Hebrew UTF-8 text two ways: to single bytes (Hebrew to code page 1255
 * letters, Greek to the Symbol layout) and to Latin transliteration. Every reader goes through
 * NextCodePoint, which turns bad bytes into U+FFFD. The byte conversions share Transcribe, which
 * applies a per-character mapping and counts what it cannot map. The transliterations work word by
 * word: Greek with state for diphthongs, nasal gamma and breathings, and Hebrew through clusters
 * of a consonant with its points. ScriptOf and ScriptRunEnd let callers find stretches of one
 * script.
 */
#include "builder/OriginalScript.h"

#include <algorithm>
#include <iterator>
#include <vector>

#include "core/Cp1252.h"

namespace {

// One table row: a code point and the Symbol-layout letter that stands for it.
struct GreekLetter {
    char32_t cp;
    char symbol;
};

// Every Greek and Greek Extended character whose base letter is one of the 24 letters
// (with its accents and breathings stripped), in code point order. Stigma, the numeral six,
// takes the final sigma it is printed like.
const GreekLetter kGreekLetters[] = {
    {0x0386, 'A'}, {0x0388, 'E'}, {0x0389, 'H'}, {0x038A, 'I'}, {0x038C, 'O'}, {0x038E, 'U'}, {0x038F, 'W'},
    {0x0390, 'i'}, {0x0391, 'A'}, {0x0392, 'B'}, {0x0393, 'G'}, {0x0394, 'D'}, {0x0395, 'E'}, {0x0396, 'Z'},
    {0x0397, 'H'}, {0x0398, 'Q'}, {0x0399, 'I'}, {0x039A, 'K'}, {0x039B, 'L'}, {0x039C, 'M'}, {0x039D, 'N'},
    {0x039E, 'X'}, {0x039F, 'O'}, {0x03A0, 'P'}, {0x03A1, 'R'}, {0x03A3, 'S'}, {0x03A4, 'T'}, {0x03A5, 'U'},
    {0x03A6, 'F'}, {0x03A7, 'C'}, {0x03A8, 'Y'}, {0x03A9, 'W'}, {0x03AA, 'I'}, {0x03AB, 'U'}, {0x03AC, 'a'},
    {0x03AD, 'e'}, {0x03AE, 'h'}, {0x03AF, 'i'}, {0x03B0, 'u'}, {0x03B1, 'a'}, {0x03B2, 'b'}, {0x03B3, 'g'},
    {0x03B4, 'd'}, {0x03B5, 'e'}, {0x03B6, 'z'}, {0x03B7, 'h'}, {0x03B8, 'q'}, {0x03B9, 'i'}, {0x03BA, 'k'},
    {0x03BB, 'l'}, {0x03BC, 'm'}, {0x03BD, 'n'}, {0x03BE, 'x'}, {0x03BF, 'o'}, {0x03C0, 'p'}, {0x03C1, 'r'},
    {0x03C2, 'V'}, {0x03C3, 's'}, {0x03C4, 't'}, {0x03C5, 'u'}, {0x03C6, 'f'}, {0x03C7, 'c'}, {0x03C8, 'y'},
    {0x03C9, 'w'}, {0x03CA, 'i'}, {0x03CB, 'u'}, {0x03CC, 'o'}, {0x03CD, 'u'}, {0x03CE, 'w'}, {0x03DA, 'V'},
    {0x03DB, 'V'}, {0x1F00, 'a'}, {0x1F01, 'a'}, {0x1F02, 'a'}, {0x1F03, 'a'}, {0x1F04, 'a'}, {0x1F05, 'a'},
    {0x1F06, 'a'}, {0x1F07, 'a'}, {0x1F08, 'A'}, {0x1F09, 'A'}, {0x1F0A, 'A'}, {0x1F0B, 'A'}, {0x1F0C, 'A'},
    {0x1F0D, 'A'}, {0x1F0E, 'A'}, {0x1F0F, 'A'}, {0x1F10, 'e'}, {0x1F11, 'e'}, {0x1F12, 'e'}, {0x1F13, 'e'},
    {0x1F14, 'e'}, {0x1F15, 'e'}, {0x1F18, 'E'}, {0x1F19, 'E'}, {0x1F1A, 'E'}, {0x1F1B, 'E'}, {0x1F1C, 'E'},
    {0x1F1D, 'E'}, {0x1F20, 'h'}, {0x1F21, 'h'}, {0x1F22, 'h'}, {0x1F23, 'h'}, {0x1F24, 'h'}, {0x1F25, 'h'},
    {0x1F26, 'h'}, {0x1F27, 'h'}, {0x1F28, 'H'}, {0x1F29, 'H'}, {0x1F2A, 'H'}, {0x1F2B, 'H'}, {0x1F2C, 'H'},
    {0x1F2D, 'H'}, {0x1F2E, 'H'}, {0x1F2F, 'H'}, {0x1F30, 'i'}, {0x1F31, 'i'}, {0x1F32, 'i'}, {0x1F33, 'i'},
    {0x1F34, 'i'}, {0x1F35, 'i'}, {0x1F36, 'i'}, {0x1F37, 'i'}, {0x1F38, 'I'}, {0x1F39, 'I'}, {0x1F3A, 'I'},
    {0x1F3B, 'I'}, {0x1F3C, 'I'}, {0x1F3D, 'I'}, {0x1F3E, 'I'}, {0x1F3F, 'I'}, {0x1F40, 'o'}, {0x1F41, 'o'},
    {0x1F42, 'o'}, {0x1F43, 'o'}, {0x1F44, 'o'}, {0x1F45, 'o'}, {0x1F48, 'O'}, {0x1F49, 'O'}, {0x1F4A, 'O'},
    {0x1F4B, 'O'}, {0x1F4C, 'O'}, {0x1F4D, 'O'}, {0x1F50, 'u'}, {0x1F51, 'u'}, {0x1F52, 'u'}, {0x1F53, 'u'},
    {0x1F54, 'u'}, {0x1F55, 'u'}, {0x1F56, 'u'}, {0x1F57, 'u'}, {0x1F59, 'U'}, {0x1F5B, 'U'}, {0x1F5D, 'U'},
    {0x1F5F, 'U'}, {0x1F60, 'w'}, {0x1F61, 'w'}, {0x1F62, 'w'}, {0x1F63, 'w'}, {0x1F64, 'w'}, {0x1F65, 'w'},
    {0x1F66, 'w'}, {0x1F67, 'w'}, {0x1F68, 'W'}, {0x1F69, 'W'}, {0x1F6A, 'W'}, {0x1F6B, 'W'}, {0x1F6C, 'W'},
    {0x1F6D, 'W'}, {0x1F6E, 'W'}, {0x1F6F, 'W'}, {0x1F70, 'a'}, {0x1F71, 'a'}, {0x1F72, 'e'}, {0x1F73, 'e'},
    {0x1F74, 'h'}, {0x1F75, 'h'}, {0x1F76, 'i'}, {0x1F77, 'i'}, {0x1F78, 'o'}, {0x1F79, 'o'}, {0x1F7A, 'u'},
    {0x1F7B, 'u'}, {0x1F7C, 'w'}, {0x1F7D, 'w'}, {0x1F80, 'a'}, {0x1F81, 'a'}, {0x1F82, 'a'}, {0x1F83, 'a'},
    {0x1F84, 'a'}, {0x1F85, 'a'}, {0x1F86, 'a'}, {0x1F87, 'a'}, {0x1F88, 'A'}, {0x1F89, 'A'}, {0x1F8A, 'A'},
    {0x1F8B, 'A'}, {0x1F8C, 'A'}, {0x1F8D, 'A'}, {0x1F8E, 'A'}, {0x1F8F, 'A'}, {0x1F90, 'h'}, {0x1F91, 'h'},
    {0x1F92, 'h'}, {0x1F93, 'h'}, {0x1F94, 'h'}, {0x1F95, 'h'}, {0x1F96, 'h'}, {0x1F97, 'h'}, {0x1F98, 'H'},
    {0x1F99, 'H'}, {0x1F9A, 'H'}, {0x1F9B, 'H'}, {0x1F9C, 'H'}, {0x1F9D, 'H'}, {0x1F9E, 'H'}, {0x1F9F, 'H'},
    {0x1FA0, 'w'}, {0x1FA1, 'w'}, {0x1FA2, 'w'}, {0x1FA3, 'w'}, {0x1FA4, 'w'}, {0x1FA5, 'w'}, {0x1FA6, 'w'},
    {0x1FA7, 'w'}, {0x1FA8, 'W'}, {0x1FA9, 'W'}, {0x1FAA, 'W'}, {0x1FAB, 'W'}, {0x1FAC, 'W'}, {0x1FAD, 'W'},
    {0x1FAE, 'W'}, {0x1FAF, 'W'}, {0x1FB0, 'a'}, {0x1FB1, 'a'}, {0x1FB2, 'a'}, {0x1FB3, 'a'}, {0x1FB4, 'a'},
    {0x1FB6, 'a'}, {0x1FB7, 'a'}, {0x1FB8, 'A'}, {0x1FB9, 'A'}, {0x1FBA, 'A'}, {0x1FBB, 'A'}, {0x1FBC, 'A'},
    {0x1FBE, 'i'}, {0x1FC2, 'h'}, {0x1FC3, 'h'}, {0x1FC4, 'h'}, {0x1FC6, 'h'}, {0x1FC7, 'h'}, {0x1FC8, 'E'},
    {0x1FC9, 'E'}, {0x1FCA, 'H'}, {0x1FCB, 'H'}, {0x1FCC, 'H'}, {0x1FD0, 'i'}, {0x1FD1, 'i'}, {0x1FD2, 'i'},
    {0x1FD3, 'i'}, {0x1FD6, 'i'}, {0x1FD7, 'i'}, {0x1FD8, 'I'}, {0x1FD9, 'I'}, {0x1FDA, 'I'}, {0x1FDB, 'I'},
    {0x1FE0, 'u'}, {0x1FE1, 'u'}, {0x1FE2, 'u'}, {0x1FE3, 'u'}, {0x1FE4, 'r'}, {0x1FE5, 'r'}, {0x1FE6, 'u'},
    {0x1FE7, 'u'}, {0x1FE8, 'U'}, {0x1FE9, 'U'}, {0x1FEA, 'U'}, {0x1FEB, 'U'}, {0x1FEC, 'R'}, {0x1FF2, 'w'},
    {0x1FF3, 'w'}, {0x1FF4, 'w'}, {0x1FF6, 'w'}, {0x1FF7, 'w'}, {0x1FF8, 'O'}, {0x1FF9, 'O'}, {0x1FFA, 'W'},
    {0x1FFB, 'W'}, {0x1FFC, 'W'},
};

// The combining diacritical marks block; these carry accents for the character before them.
bool IsCombiningMark(char32_t cp) {
    return cp >= 0x0300 && cp <= 0x036F;
}

} // namespace

// Precondition: at < utf8.size(). The lead byte gives the length, 0x7F >> len keeps its payload
// bits, and each continuation byte adds six bits. For 0xCE 0xB1: len 2, 0xCE & 0x1F = 0x0E, then
// (0x0E << 6) | 0x31 = 0x3B1. A bad lead byte, a sequence cut off by the end or a bad continuation
// byte advances one byte only, so decoding resumes at the next byte.
char32_t NextCodePoint(std::string_view utf8, size_t& at) {
    const unsigned char c = static_cast<unsigned char>(utf8[at]);
    size_t len = c < 0x80 ? 1 : (c & 0xE0) == 0xC0 ? 2 : (c & 0xF0) == 0xE0 ? 3 : (c & 0xF8) == 0xF0 ? 4 : 0;
    if (len == 0 || at + len > utf8.size()) {
        ++at;
        return 0xFFFD;
    }
    char32_t cp = len == 1 ? c : c & (0x7F >> len);
    for (size_t k = 1; k < len; ++k) {
        const unsigned char cc = static_cast<unsigned char>(utf8[at + k]);
        if ((cc & 0xC0) != 0x80) {
            ++at;
            return 0xFFFD;
        }
        cp = (cp << 6) | (cc & 0x3F);
    }
    at += len;
    return cp;
}

// Combining marks and everything outside these ranges count as Other.
Script ScriptOf(char32_t cp) {
    if ((cp >= 0x0591 && cp <= 0x05F4) || (cp >= 0xFB1D && cp <= 0xFB4F)) return Script::Hebrew;
    if ((cp >= 0x0370 && cp <= 0x03FF) || (cp >= 0x1F00 && cp <= 0x1FFF)) return Script::Greek;
    return Script::Other;
}

// end moves only past characters of the script and past combining marks, while spaces are stepped
// over without moving it. A run therefore never ends in spaces: for "αβ γ, x" it ends right after
// γ. The first other character stops the scan, and if that is the very first one, at is returned
// unchanged.
size_t ScriptRunEnd(std::string_view utf8, size_t at, Script script) {
    size_t end = at, probe = at;
    while (probe < utf8.size()) {
        const char32_t cp = NextCodePoint(utf8, probe);
        if (ScriptOf(cp) == script || IsCombiningMark(cp))
            end = probe;
        else if (cp != ' ')
            break;
    }
    return end;
}

namespace {

// Writes each character as `letter` gives it: a byte, kDrop to leave it out, or kUnknown
// for "?" (counted). ASCII that `letter` does not claim stays as it is, and so do hyphens
// and apostrophes in their typographic forms.
constexpr int kDrop = -1;
// Both sentinels are negative, so they cannot collide with a byte value 0..255 from letter.
constexpr int kUnknown = -2;

// replaced, when not null, receives the number of "?" written. The fallbacks run only after letter
// gave kUnknown, so a mapping can still claim an ASCII character.
template <typename LetterFn> std::string Transcribe(std::string_view utf8, int* replaced, LetterFn letter) {
    std::string out;
    int unknown = 0;
    for (size_t at = 0; at < utf8.size();) {
        const char32_t cp = NextCodePoint(utf8, at);
        int byte = letter(cp);
        if (byte == kUnknown && cp < 0x80) byte = static_cast<int>(cp);
        if (byte == kUnknown && (cp == 0x2010 || cp == 0x2011)) byte = '-'; // typographic hyphens
        if (byte == kUnknown && cp == 0x2019) byte = '\'';                  // the apostrophe of elision
        // A dropped character adds nothing to the output and is not counted.
        if (byte == kDrop) continue;
        if (byte == kUnknown) {
            out += '?';
            ++unknown;
        } else {
            out += static_cast<char>(byte);
        }
    }
    if (replaced) *replaced = unknown;
    return out;
}

} // namespace

// Letters map by offset from 0xE0, so U+05D0 gives 0xE0 and U+05EA gives 0xFA. The maqaf is
// matched before the drop range that contains it. Anything else outside ASCII that is not dropped
// becomes "?".
std::string HebrewToCp1255(std::string_view utf8, int* replaced) {
    return Transcribe(utf8, replaced, [](char32_t cp) {
        if (cp >= 0x05D0 && cp <= 0x05EA) return static_cast<int>(0xE0 + (cp - 0x05D0));
        if (cp == 0x05BE) return static_cast<int>('-'); // maqaf
        if ((cp >= 0x0591 && cp <= 0x05C7) || cp == 0x05F3 || cp == 0x05F4 || IsCombiningMark(cp))
            return kDrop;
        return kUnknown;
    });
}

// The lower_bound search needs kGreekLetters sorted by code point; a row out of order silently
// fails to match. The table is tried before the drop rule, so table letters inside U+1FBD..U+1FFE
// keep their symbol while the rest of that range is dropped.
std::string GreekToSymbol(std::string_view utf8, int* replaced) {
    return Transcribe(utf8, replaced, [](char32_t cp) {
        const auto found = std::lower_bound(std::begin(kGreekLetters), std::end(kGreekLetters), cp,
                                            [](const GreekLetter& l, char32_t c) { return l.cp < c; });
        if (found != std::end(kGreekLetters) && found->cp == cp) return static_cast<int>(found->symbol);
        if (IsCombiningMark(cp) || (cp >= 0x1FBD && cp <= 0x1FFE) || cp == 0x0384 || cp == 0x0385)
            return kDrop;
        return kUnknown;
    });
}

namespace {

// The Latin spelling of a lower-case letter of the Symbol layout (upsilon decided by the
// caller, final sigma is 'V').
std::string_view LatinForSymbolLetter(char symbol) {
    // Indexed by the letter minus 'a', so 'q' spells "th", 'c' "ch", 'f' "ph", 'y' "ps", 'h' "e"
    // and 'w' "o". 'u' gives "y" unless the caller changes it, and 'j' and non-lower-case input
    // give empty.
    static constexpr std::string_view kLatin[26] = {"a", "b", "ch", "d", "e", "ph", "g",  "e",  "i",
                                                    "",  "k", "l",  "m", "n", "o",  "p",  "th", "r",
                                                    "s", "t", "y",  "s", "o", "x",  "ps", "z"};
    if (symbol == 'V') return "s";
    return symbol >= 'a' && symbol <= 'z' ? kLatin[symbol - 'a'] : std::string_view();
}

bool IsGreekVowel(char symbol) {
    return std::string_view("aehiouw").find(symbol) != std::string_view::npos;
}

// Precomposed letters with the rough breathing (dasia), and the combining one.
bool HasRoughBreathing(char32_t cp) {
    // Every odd code point in these two ranges counts as rough: U+1F01 does, U+1F00 does not.
    if ((cp >= 0x1F00 && cp <= 0x1F6F) || (cp >= 0x1F80 && cp <= 0x1FAF)) return (cp & 1) != 0;
    return cp == 0x1FE5 || cp == 0x1FEC;
}

// Same search as GreekToSymbol; '\0' means the code point is not a Greek letter.
char GreekSymbolLetter(char32_t cp) {
    const auto found = std::lower_bound(std::begin(kGreekLetters), std::end(kGreekLetters), cp,
                                        [](const GreekLetter& l, char32_t c) { return l.cp < c; });
    return found != std::end(kGreekLetters) && found->cp == cp ? found->symbol : '\0';
}

char AsciiLower(char ch) {
    return ch >= 'A' && ch <= 'Z' ? static_cast<char>(ch - 'A' + 'a') : ch;
}

// Puts "h" in front of a word that opens with vowels; `letter` is the vowel being added
// when the word in `out` is still empty. A capital moves to the "H".
void AddRoughBreathing(std::string& out, size_t wordStart, std::string* letter) {
    // first refers either into the word already in out or to the pending letter, so lowering it
    // changes whichever will be written. letter may be null only when the word in out is not
    // empty.
    char& first = wordStart < out.size() ? out[wordStart] : (*letter)[0];
    const bool capital = first >= 'A' && first <= 'Z';
    first = AsciiLower(first);
    out.insert(wordStart, 1, capital ? 'H' : 'h');
}

} // namespace

// Walks the text once with per-word state. "ευ" gives "eu", "γγ" gives "ng", "ἁ" gives "ha", "Ἁ"
// gives "Ha", "οἱ" gives "hoi" and "ῥ" gives "rh".
std::string TransliterateGreek(std::string_view utf8) {
    std::string out;
    size_t wordStart = 0;   // where the current word begins in `out`
    bool onlyVowels = true; // the word so far has no consonant (a breathing goes before it)
    char previous = '\0';   // the previous letter, lower case, in the Symbol layout
    for (size_t at = 0; at < utf8.size();) {
        const char32_t cp = NextCodePoint(utf8, at);
        char symbol = GreekSymbolLetter(cp);
        const bool rough = HasRoughBreathing(cp) || cp == 0x0314;
        if (symbol == '\0') {
            // A combining rough breathing comes after its letter. After rho it adds 'h' to make
            // "rh"; after a word of vowels only it puts 'h' at the word start.
            if (rough && previous != '\0') { // a combining rough breathing on the letter before
                if (previous == 'r')
                    out += 'h';
                else if (onlyVowels)
                    AddRoughBreathing(out, wordStart, nullptr);
            } else if (ScriptOf(cp) == Script::Other && !IsCombiningMark(cp)) {
                cp1252::AppendUtf8(out, cp); // blanks and punctuation end the word
                wordStart = out.size();
                onlyVowels = true;
                previous = '\0';
            }
            continue; // accents carry no letter
        }
        // 'V' is final sigma, an upper-case symbol for a lower-case letter, so it is not lowered.
        // Capitals are lowered for the rules below, and the case is restored at 810.
        const bool upper = symbol >= 'A' && symbol <= 'Z' && symbol != 'V';
        if (upper) symbol = static_cast<char>(symbol - 'A' + 'a');
        std::string latin(LatinForSymbolLetter(symbol));
        // Upsilon after any vowel except iota reads "u", giving au, eu, ou; elsewhere it reads
        // "y".
        if (symbol == 'u' && IsGreekVowel(previous) && previous != 'i') latin = "u"; // au, eu, ou
        // For upsilon then iota, the "y" already written becomes "u" in the same case.
        if (symbol == 'i' && previous == 'u' && !out.empty() && AsciiLower(out.back()) == 'y')
            out.back() = out.back() == 'Y' ? 'U' : 'u';                         // ui
        if (symbol == 'g' && !out.empty() && previous == 'g') out.back() = 'n'; // gg = ng
        // Gamma before kappa, xi or chi is nasal too: "γκ" gives "nk" and "γχ" gives "nch".
        if (symbol == 'k' || symbol == 'x' || symbol == 'c')
            if (previous == 'g' && !out.empty() && out.back() == 'g') out.back() = 'n';
        if (rough && symbol == 'r') latin = "rh";
        if (upper && !latin.empty()) latin[0] = static_cast<char>(latin[0] - 'a' + 'A');
        // The breathing goes in only while the word has no consonant yet; later in a word a rough
        // mark adds nothing.
        if (rough && IsGreekVowel(symbol) && onlyVowels) AddRoughBreathing(out, wordStart, &latin);
        out += latin;
        // onlyVowels stays true only while every letter so far is a vowel; previous always holds
        // the lower-case symbol.
        onlyVowels = onlyVowels && IsGreekVowel(symbol);
        previous = symbol;
    }
    return out;
}

namespace {

// Hebrew points.
constexpr char32_t kShva = 0x05B0, kHatafSegol = 0x05B1, kHatafPatah = 0x05B2, kHatafQamats = 0x05B3,
                   kHiriq = 0x05B4, kTsere = 0x05B5, kSegol = 0x05B6, kPatah = 0x05B7, kQamats = 0x05B8,
                   kHolam = 0x05B9, kHolamHaser = 0x05BA, kQubuts = 0x05BB, kDagesh = 0x05BC,
                   kShinDot = 0x05C1, kSinDot = 0x05C2, kQamatsQatan = 0x05C7;

// One consonant with the points written on it.
struct HebrewCluster {
    char32_t letter = 0;
    // Only the first vowel point seen on the letter is kept.
    char32_t vowel = 0; // 0 when none
    bool dagesh = false;
    bool sinDot = false;
    // Set by any mark in the point range, cantillation and dagesh included; a word with no flag
    // set is treated as unpointed.
    bool pointed = false; // any mark at all
};

// Qamats reads "a", and only the qamats qatan point reads "o". Shva is sounded only on a word's
// first letter: "e" there, nothing elsewhere.
std::string_view HebrewVowel(char32_t vowel, bool wordStart) {
    switch (vowel) {
    case kPatah:
    case kQamats:
    case kHatafPatah:
        return "a";
    case kSegol:
    case kTsere:
    case kHatafSegol:
        return "e";
    case kHiriq:
        return "i";
    case kHolam:
    case kHolamHaser:
    case kHatafQamats:
    case kQamatsQatan:
        return "o";
    case kQubuts:
        return "u";
    case kShva:
        return wordStart ? "e" : ""; // vocal only where it opens the word
    default:
        return "";
    }
}

// Every vowel point except shva counts, hataf vowels included. This decides softening, doubling
// and vowel letters.
bool IsFullVowel(char32_t vowel) {
    return vowel != 0 && vowel != kShva;
}

// The consonant's spelling; `soft` for b, k, p without their dagesh after a vowel.
std::string_view HebrewConsonant(const HebrewCluster& c, bool soft) {
    // Only the letters spelled b, k and p read soft. Code points that share a case are spelled
    // alike, and the two given "'" become empty when silent.
    switch (c.letter) {
    case 0x05D0:
    case 0x05E2:
        return "'";
    case 0x05D1:
        return soft ? "v" : "b";
    case 0x05D2:
        return "g";
    case 0x05D3:
        return "d";
    case 0x05D4:
        return "h";
    case 0x05D5:
        return "v";
    case 0x05D6:
        return "z";
    case 0x05D7:
        return "ch";
    case 0x05D8:
        return "t";
    case 0x05D9:
        return "y";
    case 0x05DA:
    case 0x05DB:
        return soft ? "kh" : "k";
    case 0x05DC:
        return "l";
    case 0x05DD:
    case 0x05DE:
        return "m";
    case 0x05DF:
    case 0x05E0:
        return "n";
    case 0x05E1:
        return "s";
    case 0x05E3:
    case 0x05E4:
        return soft ? "f" : "p";
    case 0x05E5:
    case 0x05E6:
        return "ts";
    case 0x05E7:
        return "q";
    case 0x05E8:
        return "r";
    case 0x05E9:
        return c.sinDot ? "s" : "sh";
    case 0x05EA:
        return "t";
    default:
        return "";
    }
}

// The letter names as the English Bible heads the stanzas of Psalm 119.
constexpr std::string_view kHebrewLetterNames[] = {
    "Aleph", "Beth", "Gimel", "Daleth", "He",     "Vau",  "Zain", "Cheth", "Teth",
    "Jod",   "Caph", "Caph",  "Lamed",  "Mem",    "Mem",  "Nun",  "Nun",   "Samech",
    "Ain",   "Pe",   "Pe",    "Tzaddi", "Tzaddi", "Koph", "Resh", "Schin", "Tau"};

std::string TransliterateHebrewWord(const std::vector<HebrewCluster>& word) {
    // A lone unpointed letter is read as its name, indexed by its offset from U+05D0: the first
    // letter alone gives "Aleph". The table has one name for each of the 27 code points
    // U+05D0..U+05EA.
    if (word.size() == 1 && !word[0].pointed) return std::string(kHebrewLetterNames[word[0].letter - 0x05D0]);
    // Softening applies only in pointed words, so unpointed text keeps b, k and p hard.
    const bool pointed =
        std::any_of(word.begin(), word.end(), [](const HebrewCluster& c) { return c.pointed; });
    std::string out;
    for (size_t i = 0; i < word.size(); ++i) {
        const HebrewCluster& c = word[i];
        const HebrewCluster* before = i > 0 ? &word[i - 1] : nullptr;
        const bool afterVowel = before != nullptr && IsFullVowel(before->vowel);
        const bool last = i + 1 == word.size();
        // Vav after a letter without a full vowel is a vowel letter: with dagesh and no vowel it
        // writes "u", with holam it writes "o".
        if (c.letter == 0x05D5 && before != nullptr && !IsFullVowel(before->vowel)) {
            if (c.dagesh && c.vowel == 0) { // shureq
                out += 'u';
                continue;
            }
            if (c.vowel == kHolam) { // holam male
                out += 'o';
                continue;
            }
        }
        // A bare yod after hiriq, tsere or segol only lengthens that vowel and writes nothing.
        if (c.letter == 0x05D9 && c.vowel == 0 && !c.dagesh && before != nullptr &&
            (before->vowel == kHiriq || before->vowel == kTsere || before->vowel == kSegol))
            continue; // yod as a vowel letter
        // Alef and ayin are heard only inside a word; their vowel always is.
        const bool silent = (c.letter == 0x05D0 || c.letter == 0x05E2) && (i == 0 || (last && c.vowel == 0));
        // The soft spelling needs a pointed word, no dagesh on this letter and a full vowel on the
        // letter before.
        const std::string_view consonant =
            silent ? "" : HebrewConsonant(c, pointed && !c.dagesh && afterVowel);
        std::string_view vowel = HebrewVowel(c.vowel, i == 0);
        // For these three letters at word end, the patah goes before the consonant, so 0x05D7 with
        // patah writes "ach" rather than "cha".
        if (last && c.vowel == kPatah && (c.letter == 0x05D7 || c.letter == 0x05E2 || c.letter == 0x05D4)) {
            out += vowel; // a furtive patah is heard before its consonant
            vowel = "";
        }
        out += consonant;
        // A dagesh after a full vowel doubles the consonant in its hard form, since soft requires
        // no dagesh; the letter spelled "h" is never doubled.
        if (c.dagesh && afterVowel && c.letter != 0x05D4) out += consonant; // doubled
        out += vowel;
    }
    return out;
}

} // namespace

// Each letter opens a new cluster, and points attach to the word's last letter; a point with no
// letter before it in the word is dropped. Any other character ends the word, so the collected
// clusters are written out before it.
std::string TransliterateHebrew(std::string_view utf8) {
    std::string out;
    std::vector<HebrewCluster> word;
    const auto flush = [&] {
        if (!word.empty()) out += TransliterateHebrewWord(word);
        word.clear();
    };
    for (size_t at = 0; at < utf8.size();) {
        const char32_t cp = NextCodePoint(utf8, at);
        if (cp >= 0x05D0 && cp <= 0x05EA) {
            word.push_back({cp});
            continue;
        }
        // The four excluded code points are not treated as points; they end the word below.
        if (cp >= 0x0591 && cp <= 0x05C7 && cp != 0x05BE && cp != 0x05C0 && cp != 0x05C3 && cp != 0x05C6) {
            if (word.empty()) continue;
            HebrewCluster& c = word.back();
            // Any mark, even cantillation, makes the cluster pointed. Dagesh, sin dot and the
            // first vowel point are recorded.
            c.pointed = true;
            if (cp == kDagesh)
                c.dagesh = true;
            else if (cp == kSinDot)
                c.sinDot = true;
            else if ((cp >= kShva && cp <= kQubuts) || cp == kQamatsQatan)
                c.vowel = c.vowel == 0 ? cp : c.vowel;
            continue; // cantillation, meteg and shin dot need no letter
        }
        // After the word is flushed, maqaf becomes '-', sof pasuq becomes ':', ASCII stays and
        // other scripts pass through as UTF-8. Any other Hebrew or Greek character is dropped.
        flush();
        if (cp == 0x05BE)
            out += '-'; // maqaf
        else if (cp == 0x05C3)
            out += ':'; // sof pasuq
        else if (cp < 0x80)
            out += static_cast<char>(cp);
        else if (ScriptOf(cp) == Script::Other)
            cp1252::AppendUtf8(out, cp);
    }
    // Writes the last word when the text ends on a letter or point.
    flush();
    return out;
}
