#pragma once
#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The settings object: every user setting with its default, and the rules by which the
// settings are read from and written to a per-user key-value store. The store itself
// (QSettings) lives in the UI library; nothing here depends on it.

// A colour: 0x00BBGGRR for a plain colour, or 0xFF000000 plus a system colour index.
using TColor = std::uint32_t;

constexpr TColor SystemColor(std::uint32_t index) {
    return 0xFF000000u | index;
}
inline constexpr TColor clWindow = SystemColor(5);
inline constexpr TColor clWindowText = SystemColor(8);
inline constexpr TColor clBtnFace = SystemColor(15);
inline constexpr TColor clBtnText = SystemColor(18);
inline constexpr TColor clBtnHighlight = SystemColor(20);

// Six upper-case hexadecimal digits RRGGBB of the colour's low three bytes.
std::string ColorToHtml(TColor color);

struct TPropertiesBibleView {
    bool ColumnMode = true;
    bool ParaMode = false;
    bool ShowParagraphMarks = true; // not stored: on for the Bible pane, off for the verse list
    bool LinkCommentaries = true;
    bool LinkDictionaries = true;
    bool ShowEditLinks = true;
    bool ShowFootnotes = false;
    TColor BackgroundColor = clWindow;
    TColor TextColor = clWindowText;
    TColor FootnotesColor = 0x00800080;
    TColor StrongsLinkColor = 0x00008000;
    TColor CommentLinkColor = 0x00808000;
    TColor DictLinkColor = 0x00008080;
    std::int32_t ItalicsMode = 0; // 0 italics, 1 brackets kept, 2 brackets removed
    std::string MainFont;
    std::int32_t MainSize = 10;

    bool operator==(const TPropertiesBibleView&) const = default;
};

struct TPropertiesResourceView {
    TColor BackgroundColor = clWindow;
    TColor TextColor = clWindowText;
    TColor LinkColor = 0x00FF0000;
    std::string MainFont;
    std::int32_t MainSize = 10;

    bool operator==(const TPropertiesResourceView&) const = default;
};

// The page "Printer Setup..." chose; every print job starts from it. Measures are in
// millimetres, the size as the page stands upright. A width of 0 means nothing was chosen
// yet: the printer's own page and margins hold.
struct TPrintPageSetup {
    double Width = 0;
    double Height = 0;
    bool Landscape = false;
    double MarginLeft = 0;
    double MarginTop = 0;
    double MarginRight = 0;
    double MarginBottom = 0;

    bool Chosen() const { return Width > 0; }
    bool operator==(const TPrintPageSetup&) const = default;
};

// One bookmark slot. Stored as a packed record of exactly 95 bytes.
struct TBookmark {
    static constexpr std::size_t kStoredSize = 95;
    static constexpr std::size_t kAbbreviationCapacity = 15;
    static constexpr std::size_t kCaptionCapacity = 70;

    std::int32_t Kind = -1; // -1 not in use, 0 Bible passage, 1 commentary, 2 book entry
    std::string Abbreviation;
    std::int32_t Number = -1; // verse number, commentary verse index, or -1
    std::string Caption;

    bool InUse() const { return Kind != -1; }
    bool operator==(const TBookmark&) const = default;
};

// The 95 stored bytes; strings longer than their field are cut.
std::string EncodeBookmark(const TBookmark& bookmark);
// Nothing when the bytes are not a well-formed slot (wrong size, unknown kind, a string
// length beyond its field).
std::optional<TBookmark> DecodeBookmark(std::string_view bytes);

// Placement of a window: left, top, height, width. A negative left means none saved.
struct TWindowPlacement {
    std::int32_t Left = -1;
    std::int32_t Top = 0;
    std::int32_t Height = 0;
    std::int32_t Width = 0;

    bool Saved() const { return Left >= 0; }
    bool operator==(const TWindowPlacement&) const = default;
};

// The most items a list read from the settings keeps: a longer one comes from a damaged or
// hand-made file, and reading all of it would hold up every start.
inline constexpr std::size_t kMaxStoredListItems = 5000;

// Strings in the case-insensitive order of the program, without duplicates (compared
// without regard to case), as the excluded, hidden and reference-set lists are kept.
class TSortedStringList {
public:
    // Adds the item at its place; false (and nothing added) when it is already present.
    bool Add(std::string item);
    bool Remove(std::string_view item);
    bool Contains(std::string_view item) const { return IndexOf(item) >= 0; }
    int IndexOf(std::string_view item) const;
    void Clear() { items_.clear(); }

    const std::vector<std::string>& Items() const { return items_; }
    std::size_t Count() const { return items_.size(); }
    bool Empty() const { return items_.empty(); }

    std::string CommaText() const;
    // The first kMaxStoredListItems items of the comma text.
    void SetCommaText(std::string_view text);

    bool operator==(const TSortedStringList&) const = default;

private:
    std::vector<std::string> items_;
};

struct TCaseInsensitiveLess {
    using is_transparent = void;
    bool operator()(std::string_view a, std::string_view b) const;
};

// Named reference sets, in case-insensitive name order, each with its sorted members.
using TReferenceSets = std::map<std::string, TSortedStringList, TCaseInsensitiveLess>;

// Today's date as a day count since 1899-12-30 (local time, no time of day).
double CurrentDate();

class TQMProperties {
public:
    using TFontCheck = std::function<bool(std::string_view fontName)>;
    // Every default. The pane font is "Verdana" when `fontInstalled` says so, else "Arial";
    // without a check (no display) it is "Arial".
    explicit TQMProperties(const TFontCheck& fontInstalled = {});
    void SetDefaults(const TFontCheck& fontInstalled = {}) { *this = TQMProperties(fontInstalled); }

    static constexpr std::size_t kBookmarkCount = 10;
    static constexpr double kDefaultRightBottomPct = 0.45;
    static constexpr double kDefaultLeftTopPct = 0.5;
    static constexpr double kDefaultLeftPanelPct = 0.45;
    // Display fonts of the Hebrew and Greek lexicon text; fixed, never stored.
    static constexpr std::string_view HebrewFontName = "Basic Hebrew";
    static constexpr std::string_view GreekFontName = "Symbol";

    std::array<TBookmark, kBookmarkCount> Bookmarks;
    bool ShowQuickStart = true;
    bool ClearMRUs = false;
    bool HookVersePasteHotKey = true;
    std::string RzTabsFont = "Tahoma";
    std::int32_t RzTabsFontSize = 9;
    TColor RzTabsTextColor = clBtnText;
    bool RzTabsTextBold = false;
    std::int32_t RzTabsStyle = 0; // 0 single slant, 1 double slant, 2 cut corner, 3 round corners
    bool RzTabsAlign = false;
    TColor RzTabsActiveColor = clBtnFace;
    TColor RzTabsInactiveColor = clBtnHighlight;
    TColor RzTabsCorrespondingColor = 0x00FFFF00;
    TPropertiesBibleView BibleView;
    TPropertiesBibleView VerseListView;
    TPropertiesResourceView DictView;
    TPropertiesResourceView CommentView;
    std::int32_t VerseExportStyle = 0;
    bool IncludeBrackets = false;
    bool IncludeFootnotes = false;
    bool IncludeVersionTag = false;
    double RightBottomPct = kDefaultRightBottomPct;
    double LeftTopPct = kDefaultLeftTopPct;
    double LeftPanelPct = kDefaultLeftPanelPct;
    bool ViewVerseList = false;
    bool ViewBible = true;
    bool ViewDict = true;
    bool ViewComment = true;
    bool ClosedMaximized = true;
    bool PopupKJBC = true;
    bool StartupFavTabs = true;
    TSortedStringList ExcludeFromLinking;
    TSortedStringList HiddenTabs;
    // The Bible pane's parallel view: on or off, the Bibles' abbreviations in column order,
    // the commentary of its commentary column ("" for none) and the rows layout.
    bool ParallelView = false;
    std::vector<std::string> ParallelBibles;
    std::string ParallelCommentary;
    bool ParallelRows = false;
    std::string LastSearchedVersion = "KJV";
    std::vector<std::string> ActiveResources; // unsorted: the start-up items in order
    TColor KeyHiLightColor = 0x000000FF;
    std::int32_t SearchBibleDefault = 0;
    std::int32_t LastBibleVerse = 26046;
    std::int32_t StartupVerse = 0;
    std::int32_t EngStrBooks = 0;
    bool LinkMultipleVerses = false;
    bool IncChPrev = false;
    bool IncChNext = true;
    bool EditorStayOnTop = true;
    bool EditorRawHTML = false;
    bool ForcePlainTextCopy = false;
    bool SaveWindowStates = true;
    TWindowPlacement StateMain;
    TWindowPlacement StateEditor;
    TWindowPlacement StateResourceLink;
    TWindowPlacement StateTopicGuide;
    TWindowPlacement StateESI;
    TWindowPlacement StateImageView;
    TWindowPlacement StateBigSearch;
    std::int32_t BigSearchTreeHeight = -1;
    bool BigSearchCase = false;
    bool BigSearchSetType = true;
    std::int32_t BigSearchRefSet = 0;
    std::int32_t BigSearchSingleModule = 0;
    bool BigSearchSubstring = true;
    bool ImageShrinkToFit = false;
    std::int32_t DocPosBible = 0;
    std::int32_t DocPosBook = 0;
    std::int32_t DocPosCommentary = 0;
    std::int32_t HelpVer = 0;
    TPrintPageSetup PrintPage;
    TReferenceSets ReferenceSets;
    std::array<std::string, kBookmarkCount> BookmarkTitles;
    bool UpdateReminder = true;
    std::int32_t UpdateReminderInterval = 30; // days
    // The web site whose update-check page says whether a newer version exists.
    std::string UpdateCheckHost = "quillmere.org";
    double LastUpdateCheckDate = 0;           // days since 1899-12-30; today by default
    // The reading plan: its name ("" while none is started), the books and days of a plan
    // of the user's own, its first day (days since 1899-12-30) and the days read ("1-12,14").
    std::string ReadingPlan;
    std::int32_t ReadingPlanFirstBook = 1;
    std::int32_t ReadingPlanLastBook = 66;
    std::int32_t ReadingPlanDays = 365;
    double ReadingPlanStart = 0;
    std::string ReadingPlanRead;

    bool operator==(const TQMProperties&) const = default;
};

// The one settings object of the process.
TQMProperties& Properties();

// ---- Storage ----------------------------------------------------------------------

// How a value is kept in the store: booleans as the integer 0 or 1, colours, doubles,
// dates, window placements and bookmarks as binary values of a fixed size, lists as
// comma text in a string.
enum class TStoredKind { Integer, String, Binary };

struct TStoredValue {
    TStoredKind Kind = TStoredKind::Integer;
    std::int32_t Integer = 0;
    std::string Text; // a string (Windows-1252) or the bytes of a binary value

    static TStoredValue FromInteger(std::int32_t value) { return {TStoredKind::Integer, value, {}}; }
    static TStoredValue FromString(std::string text) { return {TStoredKind::String, 0, std::move(text)}; }
    static TStoredValue FromBytes(std::string bytes) { return {TStoredKind::Binary, 0, std::move(bytes)}; }
    bool operator==(const TStoredValue&) const = default;
};

// A per-user key-value store. Value names are compared without regard to case.
class TSettingsStore {
public:
    virtual ~TSettingsStore() = default;
    // The value when it exists and can be read as `kind`; nothing otherwise.
    virtual std::optional<TStoredValue> Read(std::string_view name, TStoredKind kind) const = 0;
    virtual void Write(std::string_view name, const TStoredValue& value) = 0;
    // Deletes a subsection with everything in it, when it exists.
    virtual void RemoveSection(std::string_view name) = 0;
};

// The history lists of the query boxes live in this subsection of the store.
inline constexpr std::string_view kHistorySection = "MRUs";

// One stored value of the settings object, in the order the values are read. Load
// leaves the member unchanged when the store lacks the value or holds it in another kind
// or size.
struct TSettingDescriptor {
    std::string Name;
    TStoredKind Kind;
    std::size_t Size; // byte count of a binary value, else 0
    bool WindowState; // read only when "SaveWindowStates" is on
    std::function<void(TQMProperties&, const TSettingsStore&)> Load;
    std::function<void(const TQMProperties&, TSettingsStore&)> Save;
};
const std::vector<TSettingDescriptor>& SettingDescriptors();

// Reads every value in table order. The window states are read only when
// "SaveWindowStates" (as just read) is on, and a ratio stored as 0 reads as its default.
void LoadProperties(TQMProperties& properties, const TSettingsStore& store);
// Writes every value; with "ClearMRUs" on, also deletes the history section.
void SaveProperties(const TQMProperties& properties, TSettingsStore& store);
