#pragma once
#include <memory>
#include <string>

#include "modules/TQMBible.h"
#include "modules/TQMCommentary.h"
#include "modules/TQMDictionary.h"
#include "modules/TQMStrongs.h"
#include "render/TextViewLibrary.h"
#include "support/TestSupport.h"

// A small library for the page and link tests, written once per test program:
// - "KJV": the KJV-shaped Bible with Strong's codes, footnotes, bracketed words and small
//   print in the first verses of Genesis, two footnotes in each of Genesis 3:1-14, and the word "love" in 1
//   John 4:19;
// - its twin with Strong's links ("KJVSL");
// - "stgdat.qm4" whose Hebrew number n reads "hw<n>", "ht<n>", "hs<n>" (Greek "gw", ...);
// - a Hebrew lexicon "StrHeb" of three entries; no Greek lexicon;
// - commentary "MHC" with entries on Genesis 1:1 and 2:4, and an empty user commentary "Mine";
// - book "Nave" whose entries Aaron, Creation and Earth cite Genesis 1:1 and Creation also 1:2.
struct RenderLibrary {
    RenderLibrary();

    TempDir dir;
    std::unique_ptr<TQMBibleModule> kjv;
    std::unique_ptr<TQMBibleModule> strongsTwin;
    std::unique_ptr<TQMStrongsDataModule> strongsData;
    std::unique_ptr<TQMDictionaryModule> hebrewLexicon;
    std::unique_ptr<TQMDictionaryModule> nave;
    std::unique_ptr<TQMCommentaryModule> mhc;
    std::unique_ptr<TQMCommentaryModule> mine;
    // Paragraphs begin at Genesis 1:1 and 1:3.
    std::string paragraphMap;

    TextViewLibrary Library() const;
};

const RenderLibrary& SharedRenderLibrary();

// Verse numbers used by the tests.
constexpr int kGen1v1 = 1;
constexpr int kGen2v4 = 35;
constexpr int kGen3v1 = 57;
constexpr int k1John4v19 = 30623;
