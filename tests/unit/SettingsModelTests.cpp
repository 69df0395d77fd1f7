/*
 * Tests the settings model: first-run defaults of TQMProperties, the font chosen from an
 * installed-font predicate, colour conversion to HTML, the packed bookmark record and its
 * rejection of damaged bytes, the case-insensitive sorted string list, and the settings descriptor
 * table. A MemoryStore holding values by name and kind lets each descriptor be saved on its own
 * and the whole model saved and loaded back, compared with ChangedSettings.
 */
#include <gtest/gtest.h>

#include <map>
#include <set>

#include "ChangedSettings.h"
#include "core/Cp1252.h"
#include "settings/QMProperties.h"

TEST(SettingsModel, FirstRunDefaults) {
    const TQMProperties p;
    EXPECT_EQ(p.LastBibleVerse, 26046); // John 1:1
    EXPECT_FALSE(p.ViewVerseList);
    EXPECT_TRUE(p.ClosedMaximized);
    EXPECT_EQ(p.RightBottomPct, 0.45);
    EXPECT_EQ(p.LeftTopPct, 0.5);
    EXPECT_EQ(p.BigSearchTreeHeight, -1);
    EXPECT_EQ(p.RzTabsTextColor, 0xFF000012u);
    // The update-check date defaults to the day the properties are built.
    EXPECT_EQ(p.LastUpdateCheckDate, CurrentDate());
    EXPECT_FALSE(p.StateMain.Saved());
    for (const TBookmark& slot : p.Bookmarks)
        EXPECT_FALSE(slot.InUse());
    for (const std::string& title : p.BookmarkTitles)
        EXPECT_EQ(title, "");

    // The verse list record is the Bible record with five switches off.
    TPropertiesBibleView expected = p.BibleView;
    // The five switches that differ between the Bible and verse-list records; all other fields
    // must match.
    expected.ShowParagraphMarks = expected.LinkCommentaries = expected.LinkDictionaries = false;
    expected.ShowFootnotes = expected.ShowEditLinks = false;
    EXPECT_TRUE(p.BibleView.ShowParagraphMarks);
    EXPECT_TRUE(p.BibleView.LinkCommentaries);
    EXPECT_EQ(p.VerseListView, expected);
    EXPECT_EQ(p.CommentView, p.DictView);
}

TEST(SettingsModel, PaneFontIsVerdanaOnlyWhenInstalled) {
    const TQMProperties without;
    EXPECT_EQ(without.BibleView.MainFont, "Arial");
    // The constructor takes a predicate telling whether a font is installed; one font in every
    // pane is switched to Verdana only when it answers yes.
    const TQMProperties with([](std::string_view font) { return font == "Verdana"; });
    EXPECT_EQ(with.BibleView.MainFont, "Verdana");
    EXPECT_EQ(with.VerseListView.MainFont, "Verdana");
    EXPECT_EQ(with.DictView.MainFont, "Verdana");
    EXPECT_EQ(with.CommentView.MainFont, "Verdana");
    const TQMProperties other([](std::string_view font) { return font == "Tahoma"; });
    EXPECT_EQ(other.CommentView.MainFont, "Arial");
}

TEST(SettingsModel, ColorToHtmlReordersToRedGreenBlue) {
    const std::pair<TColor, std::string> cases[] = {
        {0x00008000, "008000"},
        {0x000000FF, "FF0000"},
        {0x00FFFF00, "00FFFF"},
        {0x00123456, "563412"},
    };
    // The colour is stored as 0x00BBGGRR, and the HTML form reverses the bytes: 0x00123456 becomes
    // "563412".
    for (const auto& [colour, html] : cases)
        EXPECT_EQ(ColorToHtml(colour), html) << std::hex << colour;
}

TEST(SettingsModel, BookmarkIsStoredAsItsPackedRecord) {
    const TBookmark slot{1, "MHCC", 26045, "John 1:1"};
    const std::string bytes = EncodeBookmark(slot);
    // The layout adds up to 95 bytes: a 4-byte kind, a length-prefixed abbreviation field of 16
    // bytes (up to 15 characters), a 4-byte verse at offset 20, and a length-prefixed caption
    // field of 71 bytes (up to 70 characters) at offset 24.
    ASSERT_EQ(bytes.size(), 95u);
    EXPECT_EQ(bytes.substr(0, 4), std::string("\x01\x00\x00\x00", 4));
    EXPECT_EQ(bytes.substr(4, 5), "\x04MHCC");
    // Integers are little-endian: 26045 is stored as BD 65 00 00.
    EXPECT_EQ(bytes.substr(20, 4), std::string("\xBD\x65\x00\x00", 4));
    EXPECT_EQ(bytes.substr(24, 9), "\x08John 1:1");
    EXPECT_EQ(DecodeBookmark(bytes), slot);

    // Longer strings are cut to their fields.
    const TBookmark longSlot{2, std::string(20, 'A'), -1, std::string(80, 'c')};
    // Encoding cuts strings to the field sizes: 20 As become 15 and 80 cs become 70.
    const auto cut = DecodeBookmark(EncodeBookmark(longSlot));
    ASSERT_TRUE(cut);
    EXPECT_EQ(cut->Abbreviation, std::string(15, 'A'));
    EXPECT_EQ(cut->Caption, std::string(70, 'c'));
}

TEST(SettingsModel, DamagedBookmarkBytesAreRefused) {
    const std::string good = EncodeBookmark({0, "KJV", 1, "Gen 1:1"});
    std::string badKind = good;
    badKind[0] = 7;
    std::string longAbbreviation = good;
    longAbbreviation[4] = 16;
    std::string longCaption = good;
    longCaption[24] = char(71);
    // Refused: one byte short, one byte over, an unknown kind, and length bytes of 16 and 71 that
    // exceed the 15- and 70-character fields.
    for (const std::string& bytes :
         {good.substr(0, 94), good + '\0', badKind, longAbbreviation, longCaption}) {
        EXPECT_FALSE(DecodeBookmark(bytes));
    }
    // A default-constructed bookmark still round-trips.
    EXPECT_TRUE(DecodeBookmark(EncodeBookmark(TBookmark{})));
}

TEST(SettingsModel, SortedListsIgnoreCaseAndDuplicates) {
    TSortedStringList list;
    // Quoted items may contain blanks, and of "kjv" and "KJV" only the first seen is kept, in its
    // own spelling.
    list.SetCommaText("WEB,kjv,\"My Study Set\",KJV,Abc");
    EXPECT_EQ(list.Items(), (std::vector<std::string>{"Abc", "kjv", "My Study Set", "WEB"}));
    // Add refuses a name that differs only in case from one already held.
    EXPECT_FALSE(list.Add("Web"));
    EXPECT_TRUE(list.Contains("MY STUDY SET"));
    // Items holding a blank are quoted again on output.
    EXPECT_EQ(list.CommaText(), "Abc,kjv,\"My Study Set\",WEB");
    EXPECT_TRUE(list.Remove("ABC"));
    EXPECT_EQ(list.IndexOf("kjv"), 0);
}

TEST(SettingsModel, ValueNamesAreUniqueWithoutRegardToCase) {
    std::set<std::string> seen;
    for (const TSettingDescriptor& d : SettingDescriptors()) {
        // Names are compared after ASCII lower-casing, so two that differ only in case would fail
        // here.
        EXPECT_TRUE(seen.insert(cp1252::AsciiLower(d.Name)).second) << d.Name;
    }
    EXPECT_EQ(SettingDescriptors().front().Name, "Bookmark 0");
    EXPECT_EQ(SettingDescriptors().back().Name, "LastUpdateCheckDate");
}

namespace {

// Values by name, exactly as written.
class MemoryStore final : public TSettingsStore {
public:
    std::optional<TStoredValue> Read(std::string_view name, TStoredKind kind) const override {
        const auto at = values.find(std::string(name));
        // A value written under another kind is treated as absent, just like a missing name.
        if (at == values.end() || at->second.Kind != kind) return std::nullopt;
        return at->second;
    }
    void Write(std::string_view name, const TStoredValue& value) override {
        values[std::string(name)] = value;
    }
    void RemoveSection(std::string_view) override {}
    std::map<std::string, TStoredValue> values;
};

} // namespace

TEST(SettingsModel, ChangedSettingsChangeEveryStoredValue) {
    const TQMProperties defaults;
    const TQMProperties changed = ChangedSettings();
    for (const TSettingDescriptor& d : SettingDescriptors()) {
        // Left on so that the window states are read back; the storage tests turn it off.
        if (d.Name == "SaveWindowStates") continue;
        MemoryStore before, after;
        d.Save(defaults, before);
        d.Save(changed, after);
        // Saving one descriptor from the defaults and from the changed settings must write
        // different values, so every setting is covered by ChangedSettings.
        EXPECT_NE(before.values, after.values) << d.Name;
    }
}

TEST(SettingsModel, EveryValueSurvivesSaveAndLoad) {
    MemoryStore store;
    SaveProperties(ChangedSettings(), store);
    TQMProperties loaded;
    LoadProperties(loaded, store);
    // Comparing the whole model checks that each value written by SaveProperties is read back by
    // LoadProperties.
    EXPECT_EQ(loaded, ChangedSettings());
}
