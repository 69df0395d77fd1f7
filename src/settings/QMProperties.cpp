/*
 * Holds the program's settings object and moves it to and from a settings store, along with the
 * small value helpers those settings need. BuildDescriptors lists each stored value once, as a
 * descriptor that pairs a store name with Load and Save lambdas. Each lambda uses a codec for the
 * member's type and a MEMBER accessor to reach the field. LoadProperties and SaveProperties walk
 * that one shared list in order, so an entry added there is both read and written. Loading is
 * lenient: a stored value of the wrong kind or size, or one its codec refuses, leaves the member
 * as it was, which for a fresh object is the constructor's default.
 */
#include "settings/QMProperties.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <ctime>

#include "core/CommaText.h"
#include "core/Cp1252.h"

// ---- Colours, dates, lists --------------------------------------------------------

std::string ColorToHtml(TColor color) {
    // Nine bytes hold the eight hex digits plus the terminating null that snprintf writes.
    char hex[9];
    std::snprintf(hex, sizeof hex, "%08X", static_cast<unsigned>(color));
    // The value is read as 0x00BBGGRR: the top two digits are skipped and the three remaining byte
    // pairs are reversed. For example, 0x00FF8040 formats as "00FF8040", the view is "FF8040" and
    // the result is "4080FF", six digits with no leading '#'.
    const std::string_view bgr(hex + 2, 6);
    return std::string(bgr.substr(4, 2)) + std::string(bgr.substr(2, 2)) + std::string(bgr.substr(0, 2));
}

double CurrentDate() {
    // Counts whole days from the epoch fixed below to today's local calendar date, so the result
    // never carries a fraction for the time of day; the chrono civil types handle month lengths
    // and leap years.
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    // localtime_r fills in the local time zone's calendar fields; tm_year counts from 1900 and
    // tm_mon from 0, hence the +1900 and +1 below.
    localtime_r(&now, &local);
    using namespace std::chrono;
    const sys_days today{year{local.tm_year + 1900} / month{unsigned(local.tm_mon + 1)} /
                         day{unsigned(local.tm_mday)}};
    const sys_days epoch{year{1899} / December / 30};
    return static_cast<double>((today - epoch).count());
}

// True when a sorts strictly before b under cp1252::CompareText; this is the one ordering that
// items_ is kept in and that every binary search below relies on.
bool TCaseInsensitiveLess::operator()(std::string_view a, std::string_view b) const {
    return cp1252::CompareText(a, b) < 0;
}

namespace {

// Returns the first position whose item does not sort before `item`; items must already be in
// TCaseInsensitiveLess order, or the search finds no reliable position.
std::vector<std::string>::const_iterator LowerBound(const std::vector<std::string>& items,
                                                    std::string_view item) {
    return std::lower_bound(items.begin(), items.end(), item, TCaseInsensitiveLess{});
}

} // namespace

// Inserting at the lower bound keeps items_ sorted. An item that SameText matches with the entry
// at that position is refused with false, and the spelling already stored is kept.
bool TSortedStringList::Add(std::string item) {
    const auto at = LowerBound(items_, item);
    if (at != items_.end() && cp1252::SameText(*at, item)) return false;
    items_.insert(at, std::move(item));
    return true;
}

// Removes at most one entry, the one IndexOf finds, and returns false when nothing matches.
bool TSortedStringList::Remove(std::string_view item) {
    const int index = IndexOf(item);
    if (index < 0) return false;
    items_.erase(items_.begin() + index);
    return true;
}

// Returns -1 unless the entry at the lower bound matches under SameText; otherwise returns its
// position in sorted order.
int TSortedStringList::IndexOf(std::string_view item) const {
    const auto at = LowerBound(items_, item);
    if (at == items_.end() || !cp1252::SameText(*at, item)) return -1;
    return static_cast<int>(at - items_.begin());
}

std::string TSortedStringList::CommaText() const {
    return FormatCommaText(items_);
}

namespace {

// Keeps only the first kMaxStoredListItems items, in stored order, and drops the rest.
std::vector<std::string> StoredListItems(std::string_view commaText) {
    std::vector<std::string> items = ParseCommaText(commaText);
    if (items.size() > kMaxStoredListItems) items.resize(kMaxStoredListItems);
    return items;
}

} // namespace

// The text is cut to the item limit first and then each item goes through Add, so duplicates are
// dropped and the order is re-sorted. A cut list can therefore end up shorter than the limit once
// its duplicates are gone.
void TSortedStringList::SetCommaText(std::string_view text) {
    items_.clear();
    for (std::string& item : StoredListItems(text))
        Add(std::move(item));
}

// ---- Bookmarks --------------------------------------------------------------------

namespace {

// Byte offsets of a stored bookmark: a four-byte kind, a length-prefixed abbreviation, a four-byte
// number and a length-prefixed caption. A string field takes one length byte plus its capacity, so
// the abbreviation must fit in the 16 bytes before the number.
constexpr std::size_t kKindOffset = 0;
constexpr std::size_t kAbbreviationOffset = 4;
constexpr std::size_t kNumberOffset = 20;
constexpr std::size_t kCaptionOffset = 24;

// Writes the value low byte first. A negative value goes through its unsigned two's-complement
// bits, so -1 becomes four 0xFF bytes. The caller must have sized bytes to hold offset + 4.
void PutInt32(std::string& bytes, std::size_t offset, std::int32_t value) {
    const auto v = static_cast<std::uint32_t>(value);
    for (int i = 0; i < 4; ++i)
        bytes[offset + i] = static_cast<char>((v >> (8 * i)) & 0xFF);
}

// Reverses PutInt32, for example turning bytes 04 03 02 01 into 0x01020304. Each char is taken as
// unsigned char first, so a byte such as 0x80 is not sign-extended into the upper bits.
std::int32_t GetInt32(std::string_view bytes, std::size_t offset) {
    std::uint32_t v = 0;
    for (int i = 0; i < 4; ++i)
        v |= std::uint32_t(static_cast<unsigned char>(bytes[offset + i])) << (8 * i);
    return static_cast<std::int32_t>(v);
}

// Writes a length byte and then the text at offset + 1, silently cutting the text to capacity.
// Bytes after the text are left as they were, which in EncodeBookmark means zero.
void PutShortString(std::string& bytes, std::size_t offset, std::string_view text, std::size_t capacity) {
    const std::size_t length = std::min(text.size(), capacity);
    bytes[offset] = static_cast<char>(length);
    std::memcpy(bytes.data() + offset + 1, text.data(), length);
}

// The string of a length-prefixed field, or nothing when its length exceeds the field.
std::optional<std::string> GetShortString(std::string_view bytes, std::size_t offset, std::size_t capacity) {
    // Reading the byte as unsigned keeps the length in 0..255 before it is compared with the
    // capacity.
    const std::size_t length = static_cast<unsigned char>(bytes[offset]);
    if (length > capacity) return std::nullopt;
    return std::string(bytes.substr(offset + 1, length));
}

} // namespace

std::string EncodeBookmark(const TBookmark& bookmark) {
    // The buffer starts zero-filled, so each byte that no field writes, including the unused tail
    // of each string field, is stored as zero.
    std::string bytes(TBookmark::kStoredSize, '\0');
    PutInt32(bytes, kKindOffset, bookmark.Kind);
    PutShortString(bytes, kAbbreviationOffset, bookmark.Abbreviation, TBookmark::kAbbreviationCapacity);
    PutInt32(bytes, kNumberOffset, bookmark.Number);
    PutShortString(bytes, kCaptionOffset, bookmark.Caption, TBookmark::kCaptionCapacity);
    return bytes;
}

std::optional<TBookmark> DecodeBookmark(std::string_view bytes) {
    // A wrong size is refused before any offset is read, so the fixed offsets below stay inside
    // bytes.
    if (bytes.size() != TBookmark::kStoredSize) return std::nullopt;
    TBookmark bookmark;
    bookmark.Kind = GetInt32(bytes, kKindOffset);
    // Only kinds -1 through 2 are accepted. Any other value rejects the whole bookmark rather than
    // keeping part of it.
    if (bookmark.Kind < -1 || bookmark.Kind > 2) return std::nullopt;
    auto abbreviation = GetShortString(bytes, kAbbreviationOffset, TBookmark::kAbbreviationCapacity);
    auto caption = GetShortString(bytes, kCaptionOffset, TBookmark::kCaptionCapacity);
    // A string field whose length byte exceeds its capacity rejects the bookmark as well.
    if (!abbreviation || !caption) return std::nullopt;
    bookmark.Abbreviation = std::move(*abbreviation);
    bookmark.Number = GetInt32(bytes, kNumberOffset);
    bookmark.Caption = std::move(*caption);
    return bookmark;
}

// ---- Defaults ---------------------------------------------------------------------

TQMProperties::TQMProperties(const TFontCheck& fontInstalled) {
    // Verdana is used only when a font check was given and it reports Verdana as installed. With
    // no check, or a negative answer, the font is Arial.
    const std::string font = fontInstalled && fontInstalled("Verdana") ? "Verdana" : "Arial";
    // A fresh object treats today as the last update check; a stored LastUpdateCheckDate replaces
    // it on load.
    LastUpdateCheckDate = CurrentDate();
    BibleView.MainFont = font;
    // The copy is taken after BibleView's font is set, so the verse list starts with the same font
    // and view settings and then turns off the five options below.
    VerseListView = BibleView;
    VerseListView.ShowParagraphMarks = false;
    VerseListView.LinkCommentaries = false;
    VerseListView.LinkDictionaries = false;
    VerseListView.ShowFootnotes = false;
    VerseListView.ShowEditLinks = false;
    DictView.MainFont = font;
    // Likewise copied after DictView's font is set, so both views start alike.
    CommentView = DictView;
}

TQMProperties& Properties() {
    // Built on first use by the constructor called with no argument, and shared by every caller.
    // The language runs this initialization once, even when first calls happen at the same time.
    static TQMProperties properties;
    return properties;
}

// ---- The stored values ------------------------------------------------------------

namespace {

// A codec turns one member type into its stored form and back. Decode returns false
// for a value it cannot take, which then leaves the member as it was.

struct BooleanCodec {
    // kKind is the stored kind that ReadStored requires. kSize is the exact byte length for Binary
    // kinds, and 0 means no length is checked. Decode reads any nonzero integer as true, while
    // Encode writes only 0 or 1.
    static constexpr TStoredKind kKind = TStoredKind::Integer;
    static constexpr std::size_t kSize = 0;
    static TStoredValue Encode(bool value) { return TStoredValue::FromInteger(value ? 1 : 0); }
    static bool Decode(const TStoredValue& stored, bool& value) {
        value = stored.Integer != 0;
        return true;
    }
};

struct IntegerCodec {
    static constexpr TStoredKind kKind = TStoredKind::Integer;
    static constexpr std::size_t kSize = 0;
    static TStoredValue Encode(std::int32_t value) { return TStoredValue::FromInteger(value); }
    static bool Decode(const TStoredValue& stored, std::int32_t& value) {
        value = stored.Integer;
        return true;
    }
};

struct StringCodec {
    static constexpr TStoredKind kKind = TStoredKind::String;
    static constexpr std::size_t kSize = 0;
    static TStoredValue Encode(const std::string& value) { return TStoredValue::FromString(value); }
    static bool Decode(const TStoredValue& stored, std::string& value) {
        value = stored.Text;
        return true;
    }
};

// A 32-bit value kept as four little-endian bytes (colours, scroll positions).
template <class T> struct Binary32Codec {
    static constexpr TStoredKind kKind = TStoredKind::Binary;
    static constexpr std::size_t kSize = 4;
    // Stores the value through a cast to int32, so a TColor keeps its 32 bits; for example,
    // 0x00FF8040 is written as the bytes 40 80 FF 00.
    static TStoredValue Encode(T value) {
        std::string bytes(4, '\0');
        PutInt32(bytes, 0, static_cast<std::int32_t>(value));
        return TStoredValue::FromBytes(std::move(bytes));
    }
    // ReadStored has already checked that Text holds exactly four bytes, which GetInt32 at offset
    // 0 needs.
    static bool Decode(const TStoredValue& stored, T& value) {
        value = static_cast<T>(GetInt32(stored.Text, 0));
        return true;
    }
};
using ColourCodec = Binary32Codec<TColor>;
using DocPosCodec = Binary32Codec<std::int32_t>;

// An IEEE double in its eight little-endian bytes. A value that is not a finite number
// would only wreck the layout or the update reminder, so it is refused.
struct DoubleCodec {
    static constexpr TStoredKind kKind = TStoredKind::Binary;
    static constexpr std::size_t kSize = 8;
    static TStoredValue Encode(double value) {
        std::uint64_t bits;
        // memcpy copies the double's bit pattern into an integer, and the bytes are then written
        // low first, the same order Decode reads them back in.
        std::memcpy(&bits, &value, 8);
        std::string bytes(8, '\0');
        for (int i = 0; i < 8; ++i)
            bytes[i] = static_cast<char>((bits >> (8 * i)) & 0xFF);
        return TStoredValue::FromBytes(std::move(bytes));
    }
    static bool Decode(const TStoredValue& stored, double& value) {
        std::uint64_t bits = 0;
        for (int i = 0; i < 8; ++i)
            bits |= std::uint64_t(static_cast<unsigned char>(stored.Text[i])) << (8 * i);
        double decoded;
        std::memcpy(&decoded, &bits, 8);
        // NaN and infinities are refused, so the member keeps its value. Any finite value is
        // accepted, and only the three pane ratios get a range check later, in LoadProperties.
        if (!std::isfinite(decoded)) return false;
        value = decoded;
        return true;
    }
};

struct WindowPlacementCodec {
    static constexpr TStoredKind kKind = TStoredKind::Binary;
    static constexpr std::size_t kSize = 16;
    // Fields go in the order Left, Top, Height, Width at offsets 0, 4, 8 and 12. Height comes
    // before Width, and Decode must read them back in this same order.
    static TStoredValue Encode(const TWindowPlacement& value) {
        std::string bytes(16, '\0');
        PutInt32(bytes, 0, value.Left);
        PutInt32(bytes, 4, value.Top);
        PutInt32(bytes, 8, value.Height);
        PutInt32(bytes, 12, value.Width);
        return TStoredValue::FromBytes(std::move(bytes));
    }
    static bool Decode(const TStoredValue& stored, TWindowPlacement& value) {
        value = {GetInt32(stored.Text, 0), GetInt32(stored.Text, 4), GetInt32(stored.Text, 8),
                 GetInt32(stored.Text, 12)};
        return true;
    }
};

struct BookmarkCodec {
    static constexpr TStoredKind kKind = TStoredKind::Binary;
    static constexpr std::size_t kSize = TBookmark::kStoredSize;
    static TStoredValue Encode(const TBookmark& value) {
        return TStoredValue::FromBytes(EncodeBookmark(value));
    }
    static bool Decode(const TStoredValue& stored, TBookmark& value) {
        // A bookmark that DecodeBookmark refuses, because of a bad kind or string length, leaves
        // the member as it was, since Value's Load assigns only when this returns true.
        auto bookmark = DecodeBookmark(stored.Text);
        if (!bookmark) return false;
        value = std::move(*bookmark);
        return true;
    }
};

struct SortedListCodec {
    static constexpr TStoredKind kKind = TStoredKind::String;
    static constexpr std::size_t kSize = 0;
    static TStoredValue Encode(const TSortedStringList& value) {
        return TStoredValue::FromString(value.CommaText());
    }
    static bool Decode(const TStoredValue& stored, TSortedStringList& value) {
        // Reading re-sorts the names, drops SameText duplicates and cuts the list at
        // kMaxStoredListItems.
        value.SetCommaText(stored.Text);
        return true;
    }
};

struct ListCodec {
    static constexpr TStoredKind kKind = TStoredKind::String;
    static constexpr std::size_t kSize = 0;
    static TStoredValue Encode(const std::vector<std::string>& value) {
        return TStoredValue::FromString(FormatCommaText(value));
    }
    static bool Decode(const TStoredValue& stored, std::vector<std::string>& value) {
        // Unlike SortedListCodec, these items keep their stored order and their duplicates; only
        // the item limit applies.
        value = StoredListItems(stored.Text);
        return true;
    }
};

// Always exactly ten titles: a list of any other length reads as ten empty ones.
struct TitlesCodec {
    using Titles = std::array<std::string, TQMProperties::kBookmarkCount>;
    static constexpr TStoredKind kKind = TStoredKind::String;
    static constexpr std::size_t kSize = 0;
    static TStoredValue Encode(const Titles& value) {
        // The array is copied into a vector for FormatCommaText, so exactly kBookmarkCount items
        // are written, empty titles included.
        return TStoredValue::FromString(FormatCommaText({value.begin(), value.end()}));
    }
    static bool Decode(const TStoredValue& stored, Titles& value) {
        std::vector<std::string> items = ParseCommaText(stored.Text);
        // The array is reset first, so a stored list of nine items brings every title back empty
        // rather than leaving some of them stale.
        value = Titles{};
        if (items.size() == value.size()) std::move(items.begin(), items.end(), value.begin());
        return true;
    }
};

// The stored value of a kind and size the codec expects, else nothing.
template <class Codec>
std::optional<TStoredValue> ReadStored(const TSettingsStore& store, std::string_view name) {
    // The expected kind is passed to Read and then checked again on the result, so a value stored
    // under this name with a different kind is refused.
    auto stored = store.Read(name, Codec::kKind);
    if (!stored || stored->Kind != Codec::kKind) return std::nullopt;
    // A Binary value must be exactly kSize bytes long, which is what lets the codecs read fixed
    // offsets without bounds checks. String kinds accept any length.
    if (Codec::kKind == TStoredKind::Binary && stored->Text.size() != Codec::kSize) return std::nullopt;
    return stored;
}

// Always loads on each LoadProperties call. OnlyWithWindowStates loads only while SaveWindowStates
// is true. Saving ignores this setting.
enum class Reading { Always, OnlyWithWindowStates };

// `access` is a generic lambda returning the member of a (const or not) settings object.
template <class Codec, class Access>
TSettingDescriptor Value(std::string name, Access access, Reading reading = Reading::Always) {
    // Load and Save start as null and are set below. Both lambdas keep their own copies of name
    // and access, because the descriptor outlives this call.
    TSettingDescriptor descriptor{
        name, Codec::kKind, Codec::kSize, reading == Reading::OnlyWithWindowStates, nullptr, nullptr};
    descriptor.Load = [name, access](TQMProperties& properties, const TSettingsStore& store) {
        if (auto stored = ReadStored<Codec>(store, name)) {
            // auto drops the reference, so value is a copy of the current member. Decode works on
            // the copy, and the member is assigned only when Decode returns true, so a refused
            // value never half-changes it.
            auto value = access(properties);
            if (Codec::Decode(*stored, value)) access(properties) = std::move(value);
        }
    };
    descriptor.Save = [name, access](const TQMProperties& properties, TSettingsStore& store) {
        // Every value is written on save whatever it holds, including window states when
        // SaveWindowStates is false.
        store.Write(name, Codec::Encode(access(properties)));
    };
    return descriptor;
}

// "RefSets" names the sets; "RefSet" + k holds the members of the k-th set in name order.
// Members of a set whose value is missing stay empty; values beyond the sets are ignored.
TSettingDescriptor ReferenceSetsValue() {
    TSettingDescriptor descriptor{"RefSets", TStoredKind::String, 0, false, nullptr, nullptr};
    descriptor.Load = [](TQMProperties& properties, const TSettingsStore& store) {
        const auto names = ReadStored<StringCodec>(store, "RefSets");
        // A missing or empty RefSets value leaves the current sets untouched rather than clearing
        // them.
        if (!names || names->Text.empty()) return;
        TSortedStringList sorted;
        // Names go through TSortedStringList, so they are sorted, SameText duplicates are dropped
        // and the count is cut to the item limit. k then counts in that sorted order; for example,
        // RefSets "Gospels,Acts" reads Acts from RefSet0 and Gospels from RefSet1.
        sorted.SetCommaText(names->Text);
        // The existing sets are cleared only once a non-empty list of names is in hand.
        properties.ReferenceSets.clear();
        int k = 0;
        for (const std::string& name : sorted.Items()) {
            // operator[] creates the set, so a name whose RefSet value is missing still appears,
            // with no members.
            TSortedStringList& members = properties.ReferenceSets[name];
            if (auto stored = ReadStored<StringCodec>(store, "RefSet" + std::to_string(k))) {
                members.SetCommaText(stored->Text);
            }
            // k advances even when a value is missing, so later sets keep their own numbers.
            ++k;
        }
    };
    // Save numbers the sets in the container's iteration order, while Load pairs RefSet k with the
    // k-th name in sorted order. The numbering therefore agrees only while the container iterates
    // in that same sorted order.
    descriptor.Save = [](const TQMProperties& properties, TSettingsStore& store) {
        std::vector<std::string> names;
        for (const auto& [name, members] : properties.ReferenceSets)
            names.push_back(name);
        // With no set the value is an empty string, never the comma text of an empty item.
        store.Write("RefSets", TStoredValue::FromString(names.empty() ? "" : FormatCommaText(names)));
        int k = 0;
        for (const auto& [name, members] : properties.ReferenceSets) {
            store.Write("RefSet" + std::to_string(k++), TStoredValue::FromString(members.CommaText()));
        }
    };
    return descriptor;
}

// The member a descriptor reads and writes, for const and non-const objects alike.
#define MEMBER(path)                                                                                         \
    [](auto& p) -> auto& {                                                                                   \
        return p.path;                                                                                       \
    }

std::vector<TSettingDescriptor> BuildDescriptors() {
    // Descriptor order is also load and save order. SaveWindowStates must stay before every
    // kWindow entry, because LoadProperties tests that flag as it goes.
    constexpr Reading kWindow = Reading::OnlyWithWindowStates;
    std::vector<TSettingDescriptor> d;
    // Adds kBookmarkCount values named "Bookmark 0" upward. n is captured by value, so each lambda
    // keeps its own index.
    for (std::size_t n = 0; n < TQMProperties::kBookmarkCount; ++n) {
        d.push_back(Value<BookmarkCodec>(
            "Bookmark " + std::to_string(n), [n](auto& p) -> auto& { return p.Bookmarks[n]; }));
    }
    d.push_back(Value<BooleanCodec>("ShowQuickStart", MEMBER(ShowQuickStart)));
    d.push_back(Value<BooleanCodec>("ClearMRUs", MEMBER(ClearMRUs)));
    d.push_back(Value<BooleanCodec>("HookVersePasteHotKey", MEMBER(HookVersePasteHotKey)));
    d.push_back(Value<StringCodec>("RzTabsFont", MEMBER(RzTabsFont)));
    d.push_back(Value<IntegerCodec>("RzTabsFontSize", MEMBER(RzTabsFontSize)));
    d.push_back(Value<ColourCodec>("RzTabsTextColor", MEMBER(RzTabsTextColor)));
    d.push_back(Value<BooleanCodec>("RzTabsTextBold", MEMBER(RzTabsTextBold)));
    d.push_back(Value<IntegerCodec>("RzTabsStyle", MEMBER(RzTabsStyle)));
    d.push_back(Value<BooleanCodec>("RzTabsAlign", MEMBER(RzTabsAlign)));
    d.push_back(Value<ColourCodec>("RzTabsActiveColor", MEMBER(RzTabsActiveColor)));
    d.push_back(Value<ColourCodec>("RzTabsInactiveColor", MEMBER(RzTabsInactiveColor)));
    d.push_back(Value<ColourCodec>("RzTabsCorrespondingColor", MEMBER(RzTabsCorrespondingColor)));

    d.push_back(Value<BooleanCodec>("BibleView ColumnMode", MEMBER(BibleView.ColumnMode)));
    d.push_back(Value<BooleanCodec>("BibleView ShowEditLinks", MEMBER(BibleView.ShowEditLinks)));
    d.push_back(Value<BooleanCodec>("BibleView ParaMode", MEMBER(BibleView.ParaMode)));
    d.push_back(Value<BooleanCodec>("BibleView LinkCommentaries", MEMBER(BibleView.LinkCommentaries)));
    d.push_back(Value<BooleanCodec>("BibleView LinkDictionaries", MEMBER(BibleView.LinkDictionaries)));
    d.push_back(Value<BooleanCodec>("BibleView ShowFootnotes", MEMBER(BibleView.ShowFootnotes)));
    d.push_back(Value<ColourCodec>("BibleView BackgroundColor", MEMBER(BibleView.BackgroundColor)));
    d.push_back(Value<ColourCodec>("BibleView TextColor", MEMBER(BibleView.TextColor)));
    d.push_back(Value<ColourCodec>("BibleView FootnotesColor", MEMBER(BibleView.FootnotesColor)));
    d.push_back(Value<ColourCodec>("BibleView StrongsLinkColor", MEMBER(BibleView.StrongsLinkColor)));
    d.push_back(Value<ColourCodec>("BibleView CommentLinkColor", MEMBER(BibleView.CommentLinkColor)));
    d.push_back(Value<ColourCodec>("BibleView DictLinkColor", MEMBER(BibleView.DictLinkColor)));
    d.push_back(Value<IntegerCodec>("BibleView ItalicsMode", MEMBER(BibleView.ItalicsMode)));
    d.push_back(Value<IntegerCodec>("BibleView MainSize", MEMBER(BibleView.MainSize)));
    d.push_back(Value<StringCodec>("BibleView MainFont", MEMBER(BibleView.MainFont)));

    d.push_back(Value<BooleanCodec>("VerseListView ShowEditLinks", MEMBER(VerseListView.ShowEditLinks)));
    d.push_back(Value<BooleanCodec>("VerseListView ColumnMode", MEMBER(VerseListView.ColumnMode)));
    d.push_back(Value<BooleanCodec>("VerseListView ParaMode", MEMBER(VerseListView.ParaMode)));
    d.push_back(
        Value<BooleanCodec>("VerseListView LinkCommentaries", MEMBER(VerseListView.LinkCommentaries)));
    d.push_back(
        Value<BooleanCodec>("VerseListView LinkDictionaries", MEMBER(VerseListView.LinkDictionaries)));
    d.push_back(Value<BooleanCodec>("VerseListView ShowFootnotes", MEMBER(VerseListView.ShowFootnotes)));
    d.push_back(Value<ColourCodec>("VerseListView BackgroundColor", MEMBER(VerseListView.BackgroundColor)));
    d.push_back(Value<ColourCodec>("VerseListView TextColor", MEMBER(VerseListView.TextColor)));
    d.push_back(Value<ColourCodec>("VerseListView FootnotesColor", MEMBER(VerseListView.FootnotesColor)));
    d.push_back(Value<ColourCodec>("VerseListView StrongsLinkColor", MEMBER(VerseListView.StrongsLinkColor)));
    d.push_back(Value<ColourCodec>("VerseListView CommentLinkColor", MEMBER(VerseListView.CommentLinkColor)));
    d.push_back(Value<ColourCodec>("VerseListView DictLinkColor", MEMBER(VerseListView.DictLinkColor)));
    d.push_back(Value<IntegerCodec>("VerseListView ItalicsMode", MEMBER(VerseListView.ItalicsMode)));
    d.push_back(Value<IntegerCodec>("VerseListView MainSize", MEMBER(VerseListView.MainSize)));
    d.push_back(Value<StringCodec>("VerseListView MainFont", MEMBER(VerseListView.MainFont)));

    d.push_back(Value<ColourCodec>("DictView TextColor", MEMBER(DictView.TextColor)));
    d.push_back(Value<ColourCodec>("DictView BackgroundColor", MEMBER(DictView.BackgroundColor)));
    d.push_back(Value<ColourCodec>("DictView LinkColor", MEMBER(DictView.LinkColor)));
    d.push_back(Value<IntegerCodec>("DictView MainSize", MEMBER(DictView.MainSize)));
    d.push_back(Value<StringCodec>("DictView MainFont", MEMBER(DictView.MainFont)));
    d.push_back(Value<ColourCodec>("CommentView TextColor", MEMBER(CommentView.TextColor)));
    d.push_back(Value<ColourCodec>("CommentView BackgroundColor", MEMBER(CommentView.BackgroundColor)));
    d.push_back(Value<ColourCodec>("CommentView LinkColor", MEMBER(CommentView.LinkColor)));
    d.push_back(Value<IntegerCodec>("CommentView MainSize", MEMBER(CommentView.MainSize)));
    d.push_back(Value<StringCodec>("CommentView MainFont", MEMBER(CommentView.MainFont)));

    d.push_back(Value<IntegerCodec>("Formatting VerseExportStyle", MEMBER(VerseExportStyle)));
    d.push_back(Value<BooleanCodec>("Formatting IncludeBrackets", MEMBER(IncludeBrackets)));
    d.push_back(Value<BooleanCodec>("Formatting IncludeFootnotes", MEMBER(IncludeFootnotes)));
    d.push_back(Value<BooleanCodec>("Formatting IncludeVersionTag", MEMBER(IncludeVersionTag)));
    d.push_back(Value<DoubleCodec>("RightBottomPct", MEMBER(RightBottomPct)));
    d.push_back(Value<DoubleCodec>("LeftTopPct", MEMBER(LeftTopPct)));
    d.push_back(Value<DoubleCodec>("LeftPanelPct", MEMBER(LeftPanelPct)));
    d.push_back(Value<BooleanCodec>("ViewVerseList", MEMBER(ViewVerseList)));
    d.push_back(Value<BooleanCodec>("ViewBible", MEMBER(ViewBible)));
    d.push_back(Value<BooleanCodec>("ViewDict", MEMBER(ViewDict)));
    d.push_back(Value<BooleanCodec>("ViewComment", MEMBER(ViewComment)));
    d.push_back(Value<BooleanCodec>("ClosedMaximized", MEMBER(ClosedMaximized)));
    d.push_back(Value<BooleanCodec>("PopupKJBC", MEMBER(PopupKJBC)));
    d.push_back(Value<BooleanCodec>("StartupFavTabs", MEMBER(StartupFavTabs)));
    d.push_back(Value<SortedListCodec>("ExcludeFromLinking", MEMBER(ExcludeFromLinking)));
    d.push_back(Value<SortedListCodec>("HiddenTabs", MEMBER(HiddenTabs)));
    d.push_back(Value<BooleanCodec>("ParallelView", MEMBER(ParallelView)));
    d.push_back(Value<ListCodec>("ParallelBibles", MEMBER(ParallelBibles)));
    d.push_back(Value<StringCodec>("ParallelCommentary", MEMBER(ParallelCommentary)));
    d.push_back(Value<BooleanCodec>("ParallelRows", MEMBER(ParallelRows)));
    d.push_back(Value<StringCodec>("LastSearchedVersion", MEMBER(LastSearchedVersion)));
    d.push_back(Value<ListCodec>("ActiveResources", MEMBER(ActiveResources)));
    d.push_back(Value<ColourCodec>("KeyHiLightColor", MEMBER(KeyHiLightColor)));
    d.push_back(Value<IntegerCodec>("SearchBibleDefault", MEMBER(SearchBibleDefault)));
    d.push_back(Value<IntegerCodec>("LastBibleVerse", MEMBER(LastBibleVerse)));
    d.push_back(Value<IntegerCodec>("StartupVerse", MEMBER(StartupVerse)));
    d.push_back(Value<IntegerCodec>("EngStrBooks", MEMBER(EngStrBooks)));
    d.push_back(Value<BooleanCodec>("LinkMultipleVerses", MEMBER(LinkMultipleVerses)));
    d.push_back(Value<BooleanCodec>("IncChPrev", MEMBER(IncChPrev)));
    d.push_back(Value<BooleanCodec>("IncChNext", MEMBER(IncChNext)));
    d.push_back(Value<BooleanCodec>("EditorStayOnTop", MEMBER(EditorStayOnTop)));
    d.push_back(Value<BooleanCodec>("EditorRawHTML", MEMBER(EditorRawHTML)));
    d.push_back(Value<BooleanCodec>("ForcePlainTextCopy", MEMBER(ForcePlainTextCopy)));
    // Must stay ahead of the window-state entries below; LoadProperties reads this flag before
    // deciding whether to load them.
    d.push_back(Value<BooleanCodec>("SaveWindowStates", MEMBER(SaveWindowStates)));
    d.push_back(Value<WindowPlacementCodec>("StateMain", MEMBER(StateMain), kWindow));
    d.push_back(Value<WindowPlacementCodec>("StateEditor", MEMBER(StateEditor), kWindow));
    d.push_back(Value<WindowPlacementCodec>("StateResourceLink", MEMBER(StateResourceLink), kWindow));
    d.push_back(Value<WindowPlacementCodec>("StateTopicGuide", MEMBER(StateTopicGuide), kWindow));
    d.push_back(Value<WindowPlacementCodec>("StateESI", MEMBER(StateESI), kWindow));
    d.push_back(Value<WindowPlacementCodec>("StateImageView", MEMBER(StateImageView), kWindow));
    d.push_back(Value<WindowPlacementCodec>("StateBigSearch", MEMBER(StateBigSearch), kWindow));
    d.push_back(Value<IntegerCodec>("BigSearchTreeHeight", MEMBER(BigSearchTreeHeight), kWindow));
    d.push_back(Value<BooleanCodec>("BigSearchCase", MEMBER(BigSearchCase)));
    d.push_back(Value<BooleanCodec>("BigSearchSetType", MEMBER(BigSearchSetType)));
    d.push_back(Value<IntegerCodec>("BigSearchRefSet", MEMBER(BigSearchRefSet)));
    d.push_back(Value<IntegerCodec>("BigSearchSingleModule", MEMBER(BigSearchSingleModule)));
    d.push_back(Value<BooleanCodec>("BigSearchSubstring", MEMBER(BigSearchSubstring)));
    d.push_back(Value<BooleanCodec>("ImageShrinkToFit", MEMBER(ImageShrinkToFit)));
    d.push_back(Value<DocPosCodec>("DocPosBible", MEMBER(DocPosBible)));
    d.push_back(Value<DocPosCodec>("DocPosBook", MEMBER(DocPosBook)));
    d.push_back(Value<DocPosCodec>("DocPosCommentary", MEMBER(DocPosCommentary)));
    d.push_back(Value<IntegerCodec>("HelpVer", MEMBER(HelpVer)));
    d.push_back(Value<DoubleCodec>("PrintPageWidth", MEMBER(PrintPage.Width)));
    d.push_back(Value<DoubleCodec>("PrintPageHeight", MEMBER(PrintPage.Height)));
    d.push_back(Value<BooleanCodec>("PrintLandscape", MEMBER(PrintPage.Landscape)));
    d.push_back(Value<DoubleCodec>("PrintMarginLeft", MEMBER(PrintPage.MarginLeft)));
    d.push_back(Value<DoubleCodec>("PrintMarginTop", MEMBER(PrintPage.MarginTop)));
    d.push_back(Value<DoubleCodec>("PrintMarginRight", MEMBER(PrintPage.MarginRight)));
    d.push_back(Value<DoubleCodec>("PrintMarginBottom", MEMBER(PrintPage.MarginBottom)));
    // Reads and writes RefSets and the numbered RefSet values through its own Load and Save.
    d.push_back(ReferenceSetsValue());
    // The store name is this exact string, which differs in spelling from the member's name.
    d.push_back(Value<TitlesCodec>("BookMarkTitles", MEMBER(BookmarkTitles)));
    d.push_back(Value<StringCodec>("ReadingPlan", MEMBER(ReadingPlan)));
    d.push_back(Value<IntegerCodec>("ReadingPlanFirstBook", MEMBER(ReadingPlanFirstBook)));
    d.push_back(Value<IntegerCodec>("ReadingPlanLastBook", MEMBER(ReadingPlanLastBook)));
    d.push_back(Value<IntegerCodec>("ReadingPlanDays", MEMBER(ReadingPlanDays)));
    d.push_back(Value<DoubleCodec>("ReadingPlanStart", MEMBER(ReadingPlanStart)));
    d.push_back(Value<StringCodec>("ReadingPlanRead", MEMBER(ReadingPlanRead)));
    d.push_back(Value<BooleanCodec>("UpdateReminder", MEMBER(UpdateReminder)));
    d.push_back(Value<IntegerCodec>("UpdateReminderInterval", MEMBER(UpdateReminderInterval)));
    d.push_back(Value<StringCodec>("UpdateCheckHost", MEMBER(UpdateCheckHost)));
    d.push_back(Value<DoubleCodec>("LastUpdateCheckDate", MEMBER(LastUpdateCheckDate)));
    return d;
}

#undef MEMBER

} // namespace

const std::vector<TSettingDescriptor>& SettingDescriptors() {
    // Built once on first call and returned by reference; the lambdas it holds last as long as the
    // program.
    static const std::vector<TSettingDescriptor> descriptors = BuildDescriptors();
    return descriptors;
}

void LoadProperties(TQMProperties& properties, const TSettingsStore& store) {
    // Descriptors load in list order. Each one that finds no usable value leaves its member
    // untouched, so members keep whatever properties held before the call.
    for (const TSettingDescriptor& descriptor : SettingDescriptors()) {
        // "SaveWindowStates" precedes the window states, so its stored value already counts.
        if (descriptor.WindowState && !properties.SaveWindowStates) continue;
        descriptor.Load(properties, store);
    }
    // A ratio is a share of the window or of a column: 0 or anything outside 0..1 would
    // collapse a pane for good, so it reads as the default.
    const auto keepInRange = [](double& ratio, double fallback) {
        // Written as a negated range test so that a NaN also fails it. For example, 0.35 stays,
        // while 0, 1.0 and -0.2 become the fallback.
        if (!(ratio > 0 && ratio < 1)) ratio = fallback;
    };
    keepInRange(properties.RightBottomPct, TQMProperties::kDefaultRightBottomPct);
    keepInRange(properties.LeftTopPct, TQMProperties::kDefaultLeftTopPct);
    keepInRange(properties.LeftPanelPct, TQMProperties::kDefaultLeftPanelPct);
}

void SaveProperties(const TQMProperties& properties, TSettingsStore& store) {
    // Every descriptor writes its value, window states included, regardless of SaveWindowStates.
    for (const TSettingDescriptor& descriptor : SettingDescriptors())
        descriptor.Save(properties, store);
    // Removes the section named by kHistorySection, the same constant that THistoryComboBox
    // prefixes its history keys with. This runs after the writes above.
    if (properties.ClearMRUs) store.RemoveSection(kHistorySection);
}
