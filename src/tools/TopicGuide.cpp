/*
 * Answers one typed line with a tree of result nodes over a flat list of items. GuideBuilder::Run
 * trims and lowercases the input, then either parses it as a verse reference and runs
 * ReferenceMode, or treats it as a word and runs TopicMode. Both modes append TGuideItem records
 * with AddItem, and each TGuideNode stores the index that AddItem returns. Both modes also collect
 * book entries under topic titles in topics_, which Run turns into upper-case roots placed after
 * any reference-mode roots. A builder serves one Run only, since Run moves its result out.
 */
#include "tools/TopicGuide.h"

#include <algorithm>
#include <cstdio>
#include <map>

#include "core/Base205.h"
#include "core/Cp1252.h"
#include "core/ReferenceParser.h"
#include "tools/ToolText.h"

namespace {

using tooltext::Format;
using tooltext::Trimmed;

// The input is already trimmed, so it needs a letter, a digit and an inner space: "john 3:16"
// qualifies, while "love" and "3:16" do not. The parser still has the last word on whether it is a
// reference.
bool LooksLikeReference(const std::string& input) {
    const auto has = [&](auto test) { return std::any_of(input.begin(), input.end(), test); };
    return has([](char c) { return IsLetter(c); }) && has([](char c) { return IsDigit(c); }) &&
           input.find(' ') != std::string::npos;
}

// Picks one of four shapes by how far the range reaches, with T the first book's short title and U
// the last book's: one verse "T 1:1", one chapter "T 1:1-5", one book "T 1:31-2:3", two books "T
// 50:26 - U 1:1".
std::string NormalForm(const TQMBibleModule& bible, int first, int last) {
    const VerseLocation f = bible.GetVerseLocation(first), l = bible.GetVerseLocation(last);
    const std::string fb = bible.GetShortBookTitle(f.book);
    if (first == last) return Format("%s %d:%d", fb.c_str(), f.chapter, f.verse);
    if (f.book == l.book && f.chapter == l.chapter)
        return Format("%s %d:%d-%d", fb.c_str(), f.chapter, f.verse, l.verse);
    if (f.book == l.book) return Format("%s %d:%d-%d:%d", fb.c_str(), f.chapter, f.verse, l.chapter, l.verse);
    return Format("%s %d:%d - %s %d:%d", fb.c_str(), f.chapter, f.verse,
                  bible.GetShortBookTitle(l.book).c_str(), l.chapter, l.verse);
}

// "Genesis 1:1" for a verse number, with the canon Bible's long book titles.
std::string LongReference(const TQMBibleModule& bible, int verse) {
    const VerseLocation at = bible.GetVerseLocation(verse);
    return Format("%s %d:%d", bible.GetLongBookTitle(at.book).c_str(), at.chapter, at.verse);
}

// True when `word` occurs in `title` (both lower case) with no ASCII letter on either side.
bool HoldsWord(std::string title, const std::string& word) {
    // `title` is a copy, so blotting leaves the caller's string alone. Example: "love" in "beloved
    // love" is first found at 2 with 'e' before it, is blotted to "be+oved love", and is then
    // found at 9 between a space and the end, so the result is true.
    size_t p = title.find(word);
    while (p != std::string::npos) {
        const bool letterBefore = p > 0 && IsLetter(title[p - 1]);
        const bool letterAfter = p + word.size() < title.size() && IsLetter(title[p + word.size()]);
        if (!letterBefore && !letterAfter) return true;
        title[p] = '+'; // blot the occurrence out and look again
        p = title.find(word);
    }
    return false;
}

// Orders topics_ through cp1252::CompareText, so titles that compare equal share one map entry and
// the spelling inserted first stays its key.
struct CaseInsensitiveLess {
    bool operator()(const std::string& a, const std::string& b) const {
        return cp1252::CompareText(a, b) < 0;
    }
};

class GuideBuilder {
public:
    GuideBuilder(const ModuleLibrary& library, const std::function<void(const std::string&)>& status)
        : library_(library), status_(status) {}

    TopicGuideResult Run(std::string_view input);

private:
    void Status(const std::string& text) const {
        if (status_) status_(text);
    }
    // The returned index is the position in result_.items, which is what node.item and kItemRole
    // later refer to.
    int AddItem(ModuleRef module, int index, int first, int last) {
        result_.items.push_back({module, index, first, last});
        return int(result_.items.size()) - 1;
    }
    void AddToTopic(const std::string& topic, int item) { topics_[topic].push_back(item); }
    void ReferenceMode(int first, int last);
    void TopicMode(const std::string& word);

    const ModuleLibrary& library_;
    // A reference to the caller's function, which RunTopicGuide keeps alive for the whole life of
    // the builder.
    const std::function<void(const std::string&)>& status_;
    TopicGuideResult result_;
    // Topic title -> its items in the order added; the first spelling of a title names it.
    std::map<std::string, std::vector<int>, CaseInsensitiveLess> topics_;
};

void GuideBuilder::ReferenceMode(int first, int last) {
    // Run calls this only when ReferenceBible is set. `first` and `last` are verse numbers, and
    // commentary lookups use the slot v - 1.
    const TQMBibleModule& canon = *library_.ReferenceBible;
    const std::string& reference = result_.referenceText;

    // This root is pushed even when no Bible has the verse, unlike the roots that follow. Only the
    // range's first verse is read, and empty or "-" text counts as absent.
    TGuideNode bibles{"BIBLES for " + reference, -1, {}};
    for (TQMBibleModule* bible : library_.Bibles) {
        const std::string text = Trimmed(bible->GetVerseText(first, false, true));
        if (text.empty() || text == "-") continue;
        bibles.children.push_back({bible->GetTitle(), AddItem(bible, first, 0, 0), {}});
    }
    result_.roots.push_back(std::move(bibles));

    TGuideNode on{"Commentaries ON " + reference, -1, {}};
    for (TQMCommentaryModule* commentary : library_.Commentaries) {
        for (int v = first; v <= last; ++v) {
            if (!commentary->HasEntry(v - 1)) continue;
            // The verse is named only for a multi-verse range, so that several entries of one
            // commentary can be told apart.
            const std::string caption = first == last
                                            ? commentary->GetTitle()
                                            : commentary->GetTitle() + " - " + LongReference(canon, v);
            on.children.push_back({caption, AddItem(commentary, v - 1, 0, 0), {}});
        }
    }
    if (!on.children.empty()) result_.roots.push_back(std::move(on));

    TGuideNode referencing{"Commentaries REFERENCING " + reference, -1, {}};
    for (TQMCommentaryModule* commentary : library_.Commentaries) {
        Status("Searching " + commentary->GetAbbreviation());
        // Links from every verse in the range are merged into one flag per standard slot. A slot
        // linked from several verses therefore gives one leaf, and slots out of range are dropped.
        // Leaves come out in slot order, each captioned with verse s + 1.
        std::vector<bool> slots(kStandardVerseCount, false);
        for (int v = first; v <= last; ++v)
            for (uint16_t slot : commentary->GetVerseLinks(v - 1))
                if (slot < kStandardVerseCount) slots[slot] = true;
        TGuideNode group{commentary->GetTitle(), -1, {}};
        for (int s = 0; s < kStandardVerseCount; ++s)
            if (slots[size_t(s)])
                group.children.push_back(
                    {LongReference(canon, s + 1), AddItem(commentary, s, first, last), {}});
        if (!group.children.empty()) referencing.children.push_back(std::move(group));
    }
    if (!referencing.children.empty()) result_.roots.push_back(std::move(referencing));

    for (TQMDictionaryModule* book : library_.Books) {
        // Per book, `taken` keeps an entry linked from several verses to one item and drops entry
        // numbers past EntryCount. Hyphens become spaces, so the title joins the same topic title
        // from other books.
        std::vector<bool> taken(size_t(book->EntryCount()), false);
        for (int v = first; v <= last; ++v) {
            if (!book->HasVerseLinks(v - 1)) continue;
            Status("Searching " + book->GetAbbreviation());
            for (uint16_t entry : book->GetVerseLinks(v - 1)) {
                if (entry >= taken.size() || taken[entry]) continue;
                taken[entry] = true;
                std::string topic = book->Titles()[entry];
                std::replace(topic.begin(), topic.end(), '-', ' ');
                AddToTopic(topic, AddItem(book, entry, first, last));
            }
        }
    }
}

void GuideBuilder::TopicMode(const std::string& word) {
    for (TQMDictionaryModule* book : library_.Books) {
        Status("Searching " + book->GetAbbreviation());
        const std::vector<std::string>& titles = book->Titles();
        for (size_t entry = 0; entry < titles.size(); ++entry) {
            std::string topic = titles[entry];
            // Unlike reference mode, hyphens are removed here rather than turned into spaces. The
            // lowered copy is matched, and the unlowered title keys topics_.
            topic.erase(std::remove(topic.begin(), topic.end(), '-'), topic.end());
            if (HoldsWord(cp1252::AsciiLower(topic), word))
                AddToTopic(topic, AddItem(book, int(entry), 0, 0));
        }
    }
}

TopicGuideResult GuideBuilder::Run(std::string_view typed) {
    // Empty input returns only the message, with no search and no status text.
    const std::string input = cp1252::AsciiLower(Trimmed(typed));
    if (input.empty()) {
        result_.message = "Please enter text.";
        return std::move(result_);
    }
    Status("Searching...");
    TVerseRangeList ranges;
    if (LooksLikeReference(input) && library_.ReferenceBible) {
        ParseReferences(input, *library_.ReferenceBible, ranges);
        // Reference mode needs the parser to yield at least one range, and only the first range is
        // used.
        result_.referenceMode = !ranges.empty();
    }
    std::string searchText = input;
    if (result_.referenceMode) {
        const int first = ranges[0].start, last = ranges[0].end;
        result_.referenceText = NormalForm(*library_.ReferenceBible, first, last);
        searchText = result_.referenceText;
        ReferenceMode(first, last);
    } else {
        TopicMode(input);
    }

    Status("Building result tree...");
    // Topics come out in CaseInsensitiveLess order. Every item filed under a topic came from a
    // book, so the std::get holds. preferredRoot takes the first topic whose lowered title equals
    // searchText, e.g. "Faith" for the input "faith".
    for (const auto& [topic, items] : topics_) {
        TGuideNode root{cp1252::ToUpper(topic), -1, {}};
        for (int item : items)
            root.children.push_back(
                {std::get<TQMDictionaryModule*>(result_.items[size_t(item)].module)->GetTitle(), item, {}});
        if (result_.preferredRoot < 0 && cp1252::AsciiLower(topic) == searchText)
            result_.preferredRoot = int(result_.roots.size());
        result_.roots.push_back(std::move(root));
    }
    result_.status = result_.items.empty() ? "No matches found."
                                           : Format("%d matches. Click on an item to load in viewer.",
                                                    int(result_.items.size()));
    return std::move(result_);
}

} // namespace

TopicGuideResult RunTopicGuide(const ModuleLibrary& library, std::string_view input,
                               const std::function<void(const std::string&)>& status) {
    return GuideBuilder(library, status).Run(input);
}

std::string GuideItemModuleAbbreviation(const TGuideItem& item) {
    if (auto* const* bible = std::get_if<TQMBibleModule*>(&item.module)) return (*bible)->GetAbbreviation();
    if (auto* const* book = std::get_if<TQMDictionaryModule*>(&item.module))
        return (*book)->GetAbbreviation();
    if (auto* const* commentary = std::get_if<TQMCommentaryModule*>(&item.module))
        return (*commentary)->GetAbbreviation();
    // Empty when the variant holds none of the three module pointer types.
    return {};
}
