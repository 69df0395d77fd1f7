#pragma once
#include <QPoint>
#include <QString>
#include <QUrl>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "core/VerseTypes.h"
#include "render/EntryPage.h"
#include "render/LinkViewer.h"

class TQMBibleModule;
class TQMCommentaryModule;
class TQMDictionaryModule;
struct TPropertiesResourceView;

// What a right click on an entry page found.
struct TResourceViewRightClick {
    QString Address;   // the link under the pointer, exactly as written; empty when none
    QString Target;    // that link's target frame; generated pages name none
    QString Selection; // the selected text
    QString Word;      // the word under the pointer
    QPoint GlobalPos;  // where the menu opens
};

// The entry frame of the commentary and book panes: shows one entry built by EntryPage and
// turns pointing, clicking and right clicks on it into requests. Links into the owning pane
// ("cen:") and the right click go to the pane's handlers; links that lead elsewhere leave as
// signals, which the main window routes; web addresses go to the desktop.
class TFrameResourceView : public TLinkViewer {
    Q_OBJECT
public:
    // A link tooltip appears after this pause and stays while the pointer rests on the link.
    static constexpr int kHintPause = 50;
    // "No verse to highlight": fails every highlight test and matches no anchor.
    static constexpr int kNoVerse = NoVerse;

    explicit TFrameResourceView(QWidget* parent = nullptr);
    ~TFrameResourceView() override;

    // --- Set-up ---------------------------------------------------------------------------
    // The Bible whose book names and verse numbers every rendered reference uses.
    void SetReferenceBible(const TQMBibleModule* referenceBible);
    // The Bible of the tooltips and verse clicks: the Bible pane's current one, asked anew
    // each time.
    std::function<const TQMBibleModule*()> CurrentBible;
    void SetLexicons(const TQMDictionaryModule* hebrewLexicon, const TQMDictionaryModule* greekLexicon);
    // Font, size, colours of the owning pane's settings record.
    void ApplyDisplayProperties(const TPropertiesResourceView& properties);

    // HTML shown in small print above the entry; set by the owning pane before each page.
    std::string HeaderNote;
    // Set by the commentary pane, cleared by the book pane.
    bool IsCommentaryView = false;
    // The module of the page shown, set by the owning pane after each page.
    void SetShownModule(const TQMDictionaryModule* book);
    void SetShownModule(const TQMCommentaryModule* commentary);
    const TQMDictionaryModule* ShownBook() const { return shownBook_; }
    const TQMCommentaryModule* ShownCommentary() const { return shownCommentary_; }

    // The owning pane's handler of "cen:" links, given the entry index.
    std::function<void(int entryIndex)> OnEntryLink;
    // The owning pane's right-click handler; called only while an entry is shown.
    std::function<void(const TResourceViewRightClick& click)> OnEntryRightClick;
    // Opens http:, mailto: and (confirmed) file: addresses; the desktop's handler unless a
    // test replaces it.
    std::function<bool(const QUrl& url)> OpenUrl;

    // --- The page -------------------------------------------------------------------------
    // Renders entry markup under its title. highlightStart 0 means no highlight and no
    // scrolling; kNoVerse highlights nothing. `titles` is the module's entry title list.
    void ShowEntry(std::string_view markup, std::string_view title, int highlightEnd, int highlightStart,
                   const std::vector<std::string>& titles);
    // An empty page (no entry shown).
    void ClearPage();
    bool HasEntry() const { return hasEntry_; }
    const QString& EntryTitle() const { return title_; }
    std::string FormatScriptureRef(std::string_view content, int highlightStart, int highlightEnd);
    // Every verse inside a rendered scripture reference of the page, ascending.
    TVerseList ReferencedVerses() const;
    // The generated page (Windows-1252), for "Copy HTML Source".
    std::string PageSource() const;

    // --- Pointing and clicking ------------------------------------------------------------
    // A click on a link.
    void HotSpotClick(const QString& address) override;

signals:
    void VerseRequested(int verse); // the Bible pane goes to the verse and selects it
    void VerseListRequested(const TVerseList& verses, const QString& title);
    void LexiconEntryRequested(const TQMDictionaryModule* lexicon, int entry);
    void EditEntryRequested();
    void EditCommentRequested();
    // A Bible search of the Strong's Bible for `text` ("H430").
    void StrongsSearchRequested(const QString& text);
    // qmbook:, qmcmt: and qmimage: addresses, whole, for the main window's dispatcher.
    void ModuleLinkRequested(const QString& address);

protected:
    QString LinkHint(const QString& address) const override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    void OpenAddress(const QString& address);

    const TQMBibleModule* referenceBible_ = nullptr;
    std::unique_ptr<EntryPage> page_;
    const TQMDictionaryModule* hebrewLexicon_ = nullptr;
    const TQMDictionaryModule* greekLexicon_ = nullptr;
    const TQMDictionaryModule* shownBook_ = nullptr;
    const TQMCommentaryModule* shownCommentary_ = nullptr;
    bool hasEntry_ = false;
    QString title_;
};
