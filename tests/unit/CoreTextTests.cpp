/*
 * Checks the small text helpers: the base-205 number code, the comma-list parser and formatter,
 * and the one-byte code page's case mapping, comparison and UTF-8 conversion. Each test lists
 * cases with their expected output, and several check that encoding and decoding give back the
 * input.
 */
#include <gtest/gtest.h>

#include "core/Base205.h"
#include "core/CommaText.h"
#include "core/Cp1252.h"

// Digits are bytes counted up from '0' (48), so 204 is byte 252. The two-byte cases work out as
// 151 * 205 + 147 = 31102, and 204 * 205 + 204 = 42024, the largest two-digit value, one below 205
// * 205 = 42025.
TEST(Base205, EncodesAndDecodesTheBoundaries) {
    struct Case {
        uint32_t value;
        std::string encoded;
    };
    const Case cases[] = {
        {0, "0"},
        {9, "9"},
        {204, std::string(1, char(252))},
        {205, "10"},
        {31102, std::string{char(48 + 151), char(48 + 147)}},
        {42024, std::string{char(252), char(252)}},
        {42025, "100"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(EncodeNumber(c.value), c.encoded) << c.value;
        EXPECT_EQ(DecodeNumber(c.encoded), c.value) << c.value;
    }
}

TEST(Base205, DecodeReadsAtMost255Bytes) {
    const std::string zeros(300, '0');
    EXPECT_EQ(DecodeNumber(zeros), 0);
    // The '7' is byte 256, so if it were read the result would be 7 instead of 0.
    std::string tail = std::string(255, '0') + "7";
    EXPECT_EQ(DecodeNumber(tail), 0) << "the byte after the first 255 must not count";
}

TEST(Base205, LetterAndDigitClassesAreAsciiOnly) {
    EXPECT_TRUE(IsLetter('a'));
    EXPECT_TRUE(IsLetter('Z'));
    EXPECT_FALSE(IsLetter('\xE9')); // e acute
    EXPECT_FALSE(IsLetter('1'));
    EXPECT_TRUE(IsDigit('0'));
    EXPECT_FALSE(IsDigit('a'));
}

TEST(CommaText, ParsesQuotedBlankSeparatedAndEmptyItems) {
    struct Case {
        std::string text;
        std::vector<std::string> items;
    };
    const Case cases[] = {
        {"Gen,Exod,Lev", {"Gen", "Exod", "Lev"}},
        {"\"1 Samuel\",Ruth", {"1 Samuel", "Ruth"}},
        {"a b,c", {"a", "b", "c"}},                    // unquoted blanks separate
        {"\"say \"\"hi\"\"\",x", {"say \"hi\"", "x"}}, // doubled quotes
        {"a,,b", {"a", "", "b"}},
        {"a,", {"a", ""}},
        {"  a ,  b  ", {"a", "b"}},
        {"", {}},
        {"\"\"", {""}},
        {"\"unclosed, still read", {"unclosed, still read"}},
        // Items longer than eight bytes, separators at and after the eighth byte, bytes
        // above 127 beside them: unquoted items are scanned eight bytes at a time.
        {"abcdefgh ij,klmnopqrstu\x01vwx,\xE9\xE1\xA1\xAC\xFF\xE9\xE9\xE9\xE9,0123456789abcdefg",
         {"abcdefgh", "ij", "klmnopqrstu", "vwx", "\xE9\xE1\xA1\xAC\xFF\xE9\xE9\xE9\xE9",
          "0123456789abcdefg"}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ParseCommaText(c.text), c.items) << c.text;
}

// A plain list is read by cutting at every comma, so for each text called plain the
// parser must give exactly those pieces.
TEST(CommaText, PlainListsParseAsTheirCommaSeparatedPieces) {
    // Empty text is not plain: the parser gives no items for it, while cutting at commas would
    // give one empty piece. Quotes, blanks, tabs, control bytes and NUL also rule a text out,
    // since the parser treats them differently from cutting at commas.
    const std::pair<std::string, bool> cases[] = {
        {"aaron,abba,zion", true},
        {"a,,b", true},
        {"a,", true},
        {",a", true},
        {"\xE9\xE1\xFF,abcdefghijklmnop,\x80\x9F", true},
        {"", false},
        {"a b,c", false},
        {"abcdefghij\"k,l", false},
        {"abcdefghijklmnop,q\x01", false},
        {"abcdefgh,ijklmno\t", false},
        {std::string("abcdefgh\0ij", 11), false},
    };
    for (const auto& [text, plain] : cases) {
        EXPECT_EQ(IsPlainCommaList(text), plain) << text;
        if (!plain) continue;
        std::vector<std::string> pieces;
        for (size_t start = 0;;) {
            const size_t comma = text.find(',', start);
            // When no comma is left, comma - start is huge, so substr takes the rest of the text.
            pieces.push_back(text.substr(start, comma - start));
            if (comma == std::string::npos) break;
            start = comma + 1;
        }
        EXPECT_EQ(ParseCommaText(text), pieces) << text;
    }
}

TEST(CommaText, FormatQuotesOnlyWhatNeedsItAndRoundTrips) {
    const std::vector<std::string> items = {"Gen", "1 Samuel", "a,b", "say \"hi\"", "", "Caf\xE9"};
    const std::string text = FormatCommaText(items);
    // Only items with a blank, comma or quote, or an empty list of its own, get quoted; the byte
    // above 127 in the last item does not force quotes. The empty item in the middle is just two
    // commas in a row.
    EXPECT_EQ(text, "Gen,\"1 Samuel\",\"a,b\",\"say \"\"hi\"\"\",,Caf\xE9");
    EXPECT_EQ(ParseCommaText(text), items);
    // A list whose only item is empty must be quoted, or it would read back as no items at all.
    EXPECT_EQ(FormatCommaText({""}), "\"\"");
    EXPECT_EQ(ParseCommaText(FormatCommaText({""})), std::vector<std::string>{""});
}

TEST(Cp1252, CaseMappingCoversAccentedAndSpecialLetters) {
    EXPECT_EQ(cp1252::ToUpper("abc\xE9\xF1\x9A\x9C\x9E\xFF"), "ABC\xC9\xD1\x8A\x8C\x8E\x9F");
    EXPECT_EQ(cp1252::ToLower("ABC\xC9\xD1\x8A\x8C\x8E\x9F"), "abc\xE9\xF1\x9A\x9C\x9E\xFF");
    // Bytes without an upper-case form are left as they are.
    EXPECT_EQ(cp1252::ToUpper("\xF7\xDF"), "\xF7\xDF"); // division sign and sharp s have no upper case
    // AsciiLower changes only A to Z and leaves bytes above 127 alone.
    EXPECT_EQ(cp1252::AsciiLower("ABC\xC9"), "abc\xC9");
    EXPECT_TRUE(cp1252::IsWordLetter('\xE9'));
    EXPECT_FALSE(cp1252::IsWordLetter('\''));
    EXPECT_FALSE(cp1252::IsWordLetter('-'));
}

TEST(Cp1252, CompareTextIgnoresCaseAndOrdersPrefixesFirst) {
    EXPECT_EQ(cp1252::CompareText("LORD", "lord"), 0);
    EXPECT_EQ(cp1252::CompareText("\xC9lan", "\xE9LAN"), 0);
    EXPECT_LT(cp1252::CompareText("love", "loved"), 0);
    EXPECT_LT(cp1252::CompareText("Aaron", "abba"), 0);
    EXPECT_GT(cp1252::CompareText("zeal", "Zaccheus"), 0);
}

TEST(Cp1252, Utf8ConversionKeepsTheCodePageAndApproximatesTheRest) {
    int replaced = -1;
    // replaced counts the characters the code page cannot hold; here all of them map directly, so
    // it stays 0.
    EXPECT_EQ(cp1252::FromUtf8("Se\xC3\xB1or \xE2\x80\x9Cy\xE2\x80\x9D \xC3\xA6", &replaced),
              "Se\xF1or \x93y\x94 \xE6");
    EXPECT_EQ(replaced, 0);
    EXPECT_EQ(cp1252::FromUtf8("\xC4\x81"
                               "b\xE2\x80\x90"
                               "c"),
              "ab-c");                                       // a macron, hyphen
    EXPECT_EQ(cp1252::FromUtf8("\xD7\x90", &replaced), "?"); // Hebrew alef
    EXPECT_EQ(replaced, 1);
    // Each broken byte becomes its own '?', so two bad bytes give two marks.
    EXPECT_EQ(cp1252::FromUtf8("\xFF\xC3"), "??"); // broken sequences are marked, never dropped
    // The bytes the code page leaves undefined arrive as C1 controls of the same value.
    EXPECT_EQ(cp1252::FromUtf8("\xC2\x81\xC2\x8D\xC2\x8F\xC2\x90\xC2\x9D"), "\x81\x8D\x8F\x90\x9D");
    // ToUtf8 reverses the first conversion above byte for byte.
    EXPECT_EQ(cp1252::ToUtf8("Se\xF1or \x93y\x94"), "Se\xC3\xB1or \xE2\x80\x9Cy\xE2\x80\x9D");
}
