#pragma once
#include <QWidget>
#include <functional>

class QLabel;
class TQMBibleModule;
class QTextBrowser;
class TResourceTabBar;

// The four panes of the main window, in the order the window numbers them.
enum class TPane { VerseList = 0, Bible = 1, Book = 2, Commentary = 3 };
inline constexpr int kPaneCount = 4;

// What the main window needs of a pane: its HTML viewer (for focus and copying), the
// selected module and a re-render after a settings change. The panes themselves derive
// from this class; until a pane exists, TPaneFrame itself stands in its panel and shows
// only its title strip above an empty viewer.
class TPaneFrame : public QWidget {
    Q_OBJECT
public:
    TPaneFrame(const QString& title, const QString& viewerName, QWidget* parent = nullptr);

    QTextBrowser* Viewer() const { return viewer_; }

    // Index of the selected module in the pane's module array, -1 when none.
    int CurrentModuleIndex() const { return currentModule_; }
    virtual void SelectModule(int index);

    // The pane's module tabs, for the window's tab commands; none for a stand-in pane.
    virtual TResourceTabBar* TabBar() const { return nullptr; }

    // Lays the page out again with the current settings (font size included).
    virtual void Redisplay(int fontSize);
    int RedisplayCount() const { return redisplayCount_; }

    // Set by the main window: whether the entry editor is open and takes links.
    std::function<bool()> EditorAcceptsLinks;
    bool EditorOpen() const { return EditorAcceptsLinks && EditorAcceptsLinks(); }

signals:
    // "Send ... Link to Editor": `text` goes in at the entry editor's selection.
    void EditorInsertRequested(const QString& text);

protected:
    // For a pane that builds its own controls around its own viewer: no title strip; the
    // pane lays out its widgets in the frame's vertical layout.
    TPaneFrame(QTextBrowser* viewer, QWidget* parent);

private:
    QLabel* titleStrip_ = nullptr;
    QTextBrowser* viewer_ = nullptr;
    int currentModule_ = -1;
    int redisplayCount_ = 0;
};

// The reader's place in a viewer: the document position of the line at the top of the view;
// -1 at the very top of the page.
int TopTextPosition(const QTextBrowser& viewer);
// Scrolls the line holding `position` to the top of the view, once the page is laid out in
// full; at -1 to the very top.
void ScrollToTextPosition(QTextBrowser& viewer, int position);

// The Bible pane as the quick-jump box and the About box's timing test see it.
class TBibleNavigator {
public:
    virtual ~TBibleNavigator() = default;
    virtual const TQMBibleModule* CurrentBible() const = 0;
    virtual int TopVerse() const = 0;
    virtual void JumpToVerse(int verseNumber) = 0;
    // Marks the verse in the text, as a jump that names one verse does.
    virtual void SelectVerse(int verseNumber) = 0;
};
