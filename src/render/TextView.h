#pragma once
#include <QPoint>
#include <QString>
#include <vector>

#include "render/BibleTextPage.h"
#include "render/LinkViewer.h"
#include "render/LinkSchemes.h"

class TFrameTextView;

// What a right click on a Bible text page found.
struct TTextViewRightClick {
    QString Address;   // the link under the pointer, exactly as written; empty when none
    QString Target;    // that link's target frame; generated pages name none
    int Verse = 0;     // the verse under the caret; 0 when the page shows none
    QString Selection; // the selected text
    QString Word;      // the word under the pointer
    QPoint GlobalPos;  // where the menu opens
};

// The pane that embeds a text frame: it carries out the links that leave the frame and
// reacts to right and double clicks. Paging links the frame handles itself.
class TTextViewOwner {
public:
    virtual ~TTextViewOwner() = default;
    virtual void TextViewLinkClicked(TFrameTextView& view, const TextViewLinkAction& action) = 0;
    virtual void TextViewRightClick(TFrameTextView& view, const TTextViewRightClick& click) = 0;
    // Only called when text is selected.
    virtual void TextViewDoubleClick(TFrameTextView& view, const QString& selection) = 0;
};

// The Bible text frame: shows a list of verses (a chapter, or a page of a verse list) built
// by BibleTextPage, and turns pointing, clicking, right and double clicks on it into the
// owning pane's operations.
class TFrameTextView : public TLinkViewer {
    Q_OBJECT
public:
    // A link tooltip appears after this pause and stays while the pointer rests on the link.
    static constexpr int kHintPause = 300;

    explicit TFrameTextView(QWidget* parent = nullptr);

    void SetOwner(TTextViewOwner* owner) { owner_ = owner; }

    // The page builder: the owning pane sets its properties, library, paging and chapter
    // links before showing verses.
    BibleTextPage& Page() { return page_; }
    const BibleTextPage& Page() const { return page_; }

    void SetBible(const TQMBibleModule* bible) { page_.SetBible(bible); }
    void SetCompareBible(const TQMBibleModule* bible) { page_.SetCompareBible(bible); }

    // Renders and shows the verses; returns how many the page shows (0 without a Bible).
    int ShowVerses(const TVerseList& verses, const TKeyArray& keys = {}, bool verseLinkMode = false,
                   bool caseSensitiveKeys = false);
    // Shows the stored list again from another first entry.
    int ShowPageAt(int pageStart);

    // Scrolls the verse's label to the top of the view.
    void GoToVerse(int verse);
    // Selects the verse's label and scrolls only when its line is not comfortably in view.
    void SelectVerse(int verse);
    // The first verse of the list, in list order, whose line lies at or below the top of
    // the visible area; -1 when none.
    int TopVisibleVerse() const;
    // The verse whose text holds the document position; 0 when the page shows none.
    int VerseAtPosition(int position) const;
    // Document position of a verse's label; -1 when the page does not show it.
    int VersePosition(int verse) const;

    // A click on a link.
    void HotSpotClick(const QString& address) override;

    // The most of the view's width that the note column beside the verses may take; its
    // notes wrap within it. A column whose notes need less takes only what they need.
    static constexpr double kNoteColumnShare = 0.3;

protected:
    QString LinkHint(const QString& address) const override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    // Keeps the verse at the top in place while the lines wrap anew.
    void resizeEvent(QResizeEvent* event) override;

private:
    void Display();
    void ApplyDisplayProperties();
    void IndexVerseAnchors();
    int LineTop(int position) const;
    // The note column (the last of the page's verse table) gets the width its widest note
    // line needs, at most kNoteColumnShare of the view. Left to itself the layout would share
    // the width evenly between the text and the notes, so that one long note halves the
    // text of a whole chapter.
    void MeasureNoteColumn();
    void FitNoteColumn();

    BibleTextPage page_;
    TTextViewOwner* owner_ = nullptr;
    // Document position of each shown verse's label, indexed by verse number; -1 elsewhere.
    std::vector<int> anchorPositions_;
    // The verse a run of resizes keeps at the top; 0 when the page is at its start or the
    // reader has scrolled since.
    int keptTopVerse_ = 0;
    bool keepingPlace_ = false;
    double noteColumnNeed_ = 0; // pixels; 0 when the page has no notes beside its verses
};
