#pragma once
#include <string>
#include <string_view>
#include <vector>

// Where the verses of a SWORD work numbered in another versification belong on the KJV
// numbering. SWORD works name their versification in their conf ("Versification=Vulg");
// their export keys each verse in that versification.
//
// A verse is placed on a KJV verse only where the numbering of its chapter is known; a
// chapter whose numbering is not known to match goes to the companion, so that nothing is
// dropped and nothing lands on the wrong verse. Several source verses may land on one KJV
// verse (they are joined in order); a psalm title the versification counts as a verse
// goes before the psalm's first KJV verse as its title.
struct KjvPlace {
    enum Kind {
        Verse,     // the KJV verse at chapter:verse
        Title,     // a psalm title: before the KJV verse at chapter:verse, in small print
        Companion, // no KJV place known
    };
    Kind kind = Companion;
    int chapter = 0;
    int verse = 0;
};

class VersificationMap {
public:
    // The map of a versification as SWORD names it ("KJV", "Vulg", "Synodal", ...),
    // case-insensitive; nullptr when its numbering is not known here.
    static const VersificationMap* Find(std::string_view name);
    // The names it knows, for messages.
    static std::vector<std::string> Names();

    // `book` is the KJV book number (1..66); chapter and verse are the work's own.
    KjvPlace Locate(int book, int chapter, int verse) const;

    // How a versification numbers the psalms.
    enum class Psalms {
        Kjv,    // as the KJV
        Hebrew, // the KJV's chapters, the titles counted as the first verse (or two)
        Greek,  // the Greek and Latin chapters (9-10 and 114-115 joined, 116 and 147
                // split), the titles counted as verses
    };
    // A span of verses of one chapter laid onto consecutive KJV verses from kjvChapter:
    // kjvVerse (a span of one verse may join a verse the KJV counts in another); or, when
    // kjvChapter is 0, a span whose KJV place is not known (to the companion).
    struct Span {
        const char* book; // as text exports name it ("I Samuel")
        int chapter;
        int firstVerse;
        int lastVerse;
        int kjvChapter;
        int kjvVerse;
    };
    struct Rules {
        std::vector<std::string> names;
        Psalms psalms = Psalms::Kjv;
        std::vector<int> psalmsNotKnown; // by the work's own number: to the companion
        std::vector<Span> spans;         // verses not named keep their own numbers
        bool oldTestamentKnown = true;   // false: every Old Testament verse to the companion
    };

    explicit VersificationMap(Rules rules);

private:
    KjvPlace LocatePsalm(int psalm, int verse) const;

    struct BookSpan {
        int book;
        Span span;
    };
    Rules rules_;
    std::vector<BookSpan> spans_;
};
