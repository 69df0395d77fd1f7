#pragma once
#include <functional>
#include <string>
#include <vector>

// What a Bible module is made of, before it is written.
struct BibleVerseSource {
    int book = 0;
    int chapter = 0;
    int verse = 0;
    bool hasText = false; // a verse the translation lacks keeps its record without text
    // Stored markup: words, Strong's codes (byte 2 or 3 and two Base205 digits), "[...]",
    // "{...}", "<<...>>". Bytes 4 and 5 are the writer's own word codes and may not occur.
    std::string text;
};

struct BibleModuleSource {
    std::string title;        // at most 40 characters
    std::string abbreviation; // at most 6
    std::string fontName;     // at most 40
    bool hasStrongs = false;
    bool hasItalics = false;
    bool hasOwnFont = false;
    bool hasFootnotes = false;
    std::vector<std::string> shortTitles; // one per book
    std::vector<std::string> longTitles;
    std::vector<BibleVerseSource> verses; // record n - 1 is verse number n
};

// The complete module file. Throws std::invalid_argument when the source cannot be
// written in the format (a field too long, a count too large, a stray code byte).
std::string BuildBibleModule(const BibleModuleSource& source);
// The same, asking `cancelled` before each verse; once it says true the build stops and
// returns an empty string.
std::string BuildBibleModuleUnlessCancelled(const BibleModuleSource& source,
                                            const std::function<bool()>& cancelled);

// Builds and writes the module so that a failure leaves any earlier file at the path intact.
bool WriteBibleModule(const std::string& path, const BibleModuleSource& source, std::string* error);
