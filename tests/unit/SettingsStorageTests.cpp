/*
 * Checks how settings move between TQMProperties and the INI store. SaveSettings writes each field
 * in its stored kind, and LoadSettings reads the fields back into a default-built TQMProperties,
 * so anything missing, out of range, oversized or of the wrong kind keeps its default. SetUp
 * points QSettings' user-scope INI path at a per-test temporary folder, so OpenSettingsStore,
 * Store, Stored and LoadSettings all reach the same fresh file. Store and Stored bypass the
 * loader's checks, either to plant raw values or to inspect what a save wrote.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <limits>

#include "ChangedSettings.h"
#include "core/CommaText.h"
#include "settings/SettingsStorage.h"
#include "support/TestSupport.h"

namespace {

// Passing the size keeps every byte, including zero bytes, where a constructor taking only a char
// pointer would stop; the encoded bookmarks compared below go through it.
QByteArray Bytes(const std::string& bytes) {
    return QByteArray(bytes.data(), qsizetype(bytes.size()));
}

// Copies the double's 8 bytes in host order, the form the store keeps ratios in: after a save,
// LeftPanelPct 0.6 is compared with DoubleBytes(0.6).
QByteArray DoubleBytes(double value) {
    QByteArray bytes(8, '\0');
    std::memcpy(bytes.data(), &value, 8); // the machines we build for are little-endian
    return bytes;
}

// Every test gets its own store in a temporary folder, never the user's.
class SettingsStorage : public ::testing::Test {
protected:
    // Runs before each test body, so every OpenSettingsStore call in that test creates or opens
    // its file under dir_.
    void SetUp() override {
        QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, QString::fromStdString(dir_.Path()));
    }

    // Writes raw values the way another writer (or a damaged file) would have.
    void Store(const QString& name, const QVariant& value) { OpenSettingsStore()->setValue(name, value); }
    // Returns the raw QVariant without LoadSettings' checks, so a test can see which kind a save
    // chose: text or bytes.
    QVariant Stored(const QString& name) { return OpenSettingsStore()->value(name); }

    // Starts from a default-built TQMProperties, so every value that LoadSettings refuses or does
    // not find keeps its default, and the result compares whole with TQMProperties().
    static TQMProperties Loaded() {
        TQMProperties loaded;
        LoadSettings(loaded);
        return loaded;
    }

    // gtest builds a new fixture for every test, so each test gets its own empty folder.
    TempDir dir_;
};

} // namespace

// With no file yet, loading changes nothing; the fields named below pin down particular defaults,
// including two that are true.
TEST_F(SettingsStorage, FirstRunKeepsEveryDefault) {
    const TQMProperties loaded = Loaded();
    EXPECT_EQ(loaded, TQMProperties());
    EXPECT_EQ(loaded.LastBibleVerse, 26046);
    EXPECT_FALSE(loaded.ViewVerseList);
    EXPECT_TRUE(loaded.ClosedMaximized);
    // The store's file must sit under the fixture's folder and carry the fixed file name checked
    // on the next line.
    EXPECT_TRUE(OpenSettingsStore()->fileName().startsWith(QString::fromStdString(dir_.Path())));
    EXPECT_TRUE(OpenSettingsStore()->fileName().endsWith("/Quillmere 4.ini"));
}

TEST_F(SettingsStorage, EveryValueSurvivesSaveAndLoadInItsStoredKind) {
    const TQMProperties changed = ChangedSettings();
    ASSERT_TRUE(SaveSettings(changed, false));
    EXPECT_EQ(Loaded(), changed);

    // Booleans are written as "0" or "1" text and integers as decimal text. Colours are four raw
    // bytes, ratios are eight double bytes, and window placements are 16 bytes.
    EXPECT_EQ(Stored("ShowQuickStart").toString(), "0");
    EXPECT_EQ(Stored("RzTabsFontSize").toString(), "11");
    EXPECT_EQ(Stored("RzTabsFont").toString(), "DejaVu Sans");
    EXPECT_EQ(Stored("KeyHiLightColor").toByteArray(), QByteArray("\x00\xFF\x00\x00", 4));
    EXPECT_EQ(Stored("LeftPanelPct").toByteArray(), DoubleBytes(0.6));
    EXPECT_EQ(Stored("StateMain").toByteArray().size(), 16);
    EXPECT_EQ(Stored("Bookmark 0").toByteArray(), Bytes(EncodeBookmark(changed.Bookmarks[0])));
    // Ten comma-separated fields. Empty fields stay bare, and a field holding a quote, a comma or
    // outer blanks is quoted, with its inner quotes doubled.
    EXPECT_EQ(Stored("BookMarkTitles").toString(),
              QString::fromUtf8(",Creation,\"Say \"\"grace\"\", then eat\",\" padded \",Café,,,,,Last"));
    // The set names are listed in order, and RefSet2 holds the items of the third name, so the
    // suffix counts from zero.
    EXPECT_EQ(Stored("RefSets").toString(), "\"Commentaries only\",empty,\"My Study Set\"");
    EXPECT_EQ(Stored("RefSet2").toString(), "?BIBLES,\"King James Version\"");
}

// Stored ratios of 0, -5, 7 and 1 are all refused, so both ends of 0..1 are excluded. Each refused
// ratio falls back to its own default: 0.45, 0.5 and 0.45.
TEST_F(SettingsStorage, RatiosOutsideTheirRangeReadAsTheirDefaults) {
    for (double stored : {0.0, -5.0, 7.0, 1.0}) {
        for (const char* name : {"RightBottomPct", "LeftTopPct", "LeftPanelPct"})
            Store(name, DoubleBytes(stored));
        const TQMProperties loaded = Loaded();
        EXPECT_EQ(loaded.RightBottomPct, 0.45) << stored;
        EXPECT_EQ(loaded.LeftTopPct, 0.5) << stored;
        EXPECT_EQ(loaded.LeftPanelPct, 0.45) << stored;
        // ...and the next save writes the defaults back.
        ASSERT_TRUE(SaveSettings(loaded, false));
        EXPECT_EQ(Stored("LeftTopPct").toByteArray(), DoubleBytes(0.5));
    }
    Store("LeftTopPct", DoubleBytes(0.2)); // within the range: kept
    EXPECT_EQ(Loaded().LeftTopPct, 0.2);
}

// A damaged or hand-made file with huge lists: each keeps its first items only.
TEST_F(SettingsStorage, StoredListsKeepAtMostTheirCap) {
    // 100000 distinct names, M100000 to M199999, joined into one comma list; their ascending order
    // lets the checks tell the first items from the last.
    std::vector<std::string> items;
    for (int i = 0; i < 100000; ++i)
        items.push_back("M" + std::to_string(100000 + i));
    const QString huge = QString::fromStdString(FormatCommaText(items));
    for (const char* name : {"HiddenTabs", "ExcludeFromLinking", "ActiveResources", "RefSets", "RefSet0"})
        Store(name, huge);
    const TQMProperties loaded = Loaded();
    // Each list keeps only its first kMaxStoredListItems items, so M100000 stays and the last
    // name, M199999, is dropped.
    EXPECT_EQ(loaded.HiddenTabs.Count(), kMaxStoredListItems);
    EXPECT_TRUE(loaded.HiddenTabs.Contains("M100000"));
    EXPECT_FALSE(loaded.HiddenTabs.Contains("M199999"));
    EXPECT_EQ(loaded.ExcludeFromLinking.Count(), kMaxStoredListItems);
    ASSERT_EQ(loaded.ActiveResources.size(), kMaxStoredListItems);
    EXPECT_EQ(loaded.ActiveResources.front(), "M100000");
    // RefSets is capped the same way. begin() is the set named M100000, the smallest key, and its
    // items come from RefSet0, which is also capped.
    ASSERT_EQ(loaded.ReferenceSets.size(), kMaxStoredListItems);
    EXPECT_EQ(loaded.ReferenceSets.begin()->second.Count(), kMaxStoredListItems);
}

// Nine or eleven fields are refused whole, and all ten titles stay at their defaults. Nine commas
// give exactly ten fields, so the tenth title reads "ten".
TEST_F(SettingsStorage, BookmarkTitlesAreAlwaysTen) {
    Store("BookMarkTitles", "a,b,c,d,e,f,g,h,i");
    EXPECT_EQ(Loaded().BookmarkTitles, TQMProperties().BookmarkTitles);
    Store("BookMarkTitles", "a,b,c,d,e,f,g,h,i,j,k");
    EXPECT_EQ(Loaded().BookmarkTitles, TQMProperties().BookmarkTitles);
    Store("BookMarkTitles", ",,,,,,,,,ten");
    EXPECT_EQ(Loaded().BookmarkTitles[9], "ten");
}

// Two names are given but only RefSet0 is stored, so the second set reads empty; RefSet5 lies past
// the listed names and is never read.
TEST_F(SettingsStorage, ReferenceSetWithoutItsValueIsEmpty) {
    Store("RefSets", "\"My Study Set\",Zephaniah");
    Store("RefSet0", "?BOOKS,Nave");
    Store("RefSet5", "ignored");
    const TQMProperties loaded = Loaded();
    ASSERT_EQ(loaded.ReferenceSets.size(), 2u);
    // Looking up "my study set" finds the set stored as "My Study Set", so ReferenceSets ignores
    // case in its keys.
    EXPECT_EQ(loaded.ReferenceSets.at("my study set").Items(), (std::vector<std::string>{"?BOOKS", "Nave"}));
    EXPECT_TRUE(loaded.ReferenceSets.at("Zephaniah").Empty());

    // No set at all is stored as an empty string, and reads back as none.
    ASSERT_TRUE(SaveSettings(TQMProperties(), false));
    // An empty set list is stored as an empty string rather than being left out.
    EXPECT_EQ(Stored("RefSets"), QVariant(QString("")));
    EXPECT_TRUE(Loaded().ReferenceSets.empty());
}

// Saving ChangedSettings first puts real placements in the store, so the checks below prove the
// placements are skipped on load, not merely absent.
TEST_F(SettingsStorage, WindowStatesAreReadOnlyWhenSaveWindowStatesIsOn) {
    const TQMProperties changed = ChangedSettings();
    ASSERT_TRUE(SaveSettings(changed, false));
    // With the switch off, LoadSettings skips every window placement and BigSearchTreeHeight,
    // which keep their defaults (-1 for the height).
    Store("SaveWindowStates", 0);
    TQMProperties loaded = Loaded();
    EXPECT_FALSE(loaded.SaveWindowStates);
    EXPECT_EQ(loaded.StateMain, TWindowPlacement());
    EXPECT_EQ(loaded.StateBigSearch, TWindowPlacement());
    EXPECT_EQ(loaded.BigSearchTreeHeight, -1);
    EXPECT_EQ(loaded.BigSearchRefSet, changed.BigSearchRefSet) << "other values are still read";

    // The current states are still written at shutdown.
    loaded.StateEditor = {1, 2, 3, 4};
    // Saved once with the switch off, then once with it on; the reload shows that StateEditor was
    // written.
    ASSERT_TRUE(SaveSettings(loaded, false));
    loaded.SaveWindowStates = true;
    ASSERT_TRUE(SaveSettings(loaded, false));
    EXPECT_EQ(Loaded().StateEditor, (TWindowPlacement{1, 2, 3, 4}));
}

TEST_F(SettingsStorage, ValueNamesIgnoreCase) {
    // The full reference search window spells its value "StateBigsearch".
    Store("StateBigsearch", QByteArray("\x05\0\0\0\x06\0\0\0\x07\0\0\0\x08\0\0\0", 16));
    // A lower-case spelling planted by hand is still read into ShowQuickStart.
    Store("showquickstart", 0);
    const TWindowPlacement placed{5, 6, 7, 8};
    TQMProperties loaded = Loaded();
    EXPECT_EQ(loaded.StateBigSearch, placed);
    EXPECT_FALSE(loaded.ShowQuickStart);

    // Saving writes into the existing spelling rather than adding a second value.
    loaded.StateBigSearch = {9, 9, 9, 9};
    ASSERT_TRUE(SaveSettings(loaded, false));
    // Filtering the key names without regard to case finds exactly one match for each value, which
    // proves the save reused the stored spelling.
    const QStringList keys = OpenSettingsStore()->childKeys();
    EXPECT_EQ(keys.filter("StateBigSearch", Qt::CaseInsensitive).size(), 1);
    EXPECT_EQ(keys.filter("ShowQuickStart", Qt::CaseInsensitive).size(), 1);
    EXPECT_EQ(Loaded().StateBigSearch, (TWindowPlacement{9, 9, 9, 9}));
}

// A stored value of the wrong kind or size keeps its default; the values around it are read.
TEST_F(SettingsStorage, ValuesOfTheWrongKindOrSizeKeepTheirDefaults) {
    // Byte 24 of a well-formed bookmark record is set to 200; the loader refuses this record, as
    // it refuses the record cut to 94 bytes.
    std::string badLength = EncodeBookmark({0, "KJV", 1, "Gen 1:1"});
    badLength[24] = char(200);
    // Each entry breaks one value in one of these ways: the wrong kind (text for a boolean,
    // colour, ratio or list; bytes for a number or font), the wrong size (a 3-byte colour, a
    // 12-byte placement, a 4-byte date), a number beyond range or with trailing letters, or a NaN
    // ratio.
    const std::pair<const char*, QVariant> damaged[] = {
        {"ShowQuickStart", "yes"},
        {"RzTabsFontSize", QByteArray("\x0B\x00\x00\x00", 4)},
        {"LastBibleVerse", "99999999999"},
        {"HelpVer", "12abc"},
        {"RzTabsFont", QByteArray("Tahoma")},
        {"BibleView TextColor", QByteArray("\x01\x02\x03", 3)},
        {"KeyHiLightColor", "255"},
        {"RightBottomPct", "0.3"},
        {"LeftTopPct", DoubleBytes(std::numeric_limits<double>::quiet_NaN())},
        {"StateMain", QByteArray(12, '\x01')},
        {"LastUpdateCheckDate", QByteArray(4, '\0')},
        {"Bookmark 0", Bytes(EncodeBookmark({0, "KJV", 1, "Gen 1:1"}).substr(0, 94))},
        {"Bookmark 1", Bytes(badLength)},
        {"HiddenTabs", QByteArray("KJV")},
    };
    for (const auto& [name, value] : damaged)
        Store(name, value);
    // Two well-formed values among the damaged ones show that refusing one value does not stop the
    // rest from being read.
    Store("ViewBible", 0);
    Store("Bookmark 2", Bytes(EncodeBookmark({0, "KJV", 1, "Gen 1:1"})));

    const TQMProperties loaded = Loaded();
    TQMProperties expected;
    expected.ViewBible = false;
    expected.Bookmarks[2] = {0, "KJV", 1, "Gen 1:1"};
    // Only ViewBible and Bookmark 2 differ from the defaults, so every damaged value kept its
    // default.
    EXPECT_EQ(loaded, expected);
}

// The first save leaves the MRUs group that Store planted. Only a save with ClearMRUs set removes
// it, and the flag itself is written as "1".
TEST_F(SettingsStorage, ClearMRUsDeletesTheHistorySection) {
    Store("MRUs/SearchBible", "love");
    TQMProperties p;
    ASSERT_TRUE(SaveSettings(p, false));
    EXPECT_TRUE(OpenSettingsStore()->childGroups().contains("MRUs"));
    p.ClearMRUs = true;
    ASSERT_TRUE(SaveSettings(p, false));
    EXPECT_FALSE(OpenSettingsStore()->childGroups().contains("MRUs"));
    EXPECT_EQ(Stored("ClearMRUs").toString(), "1");
}
