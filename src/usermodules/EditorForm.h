#pragma once
#include <QHash>
#include <QMainWindow>
#include <QTextFormat>
#include <cstdint>
#include <string>

#include "usermodules/EditorHtml.h"
#include "usermodules/EditorSurface.h"

class QAction;
class QComboBox;
class QFontComboBox;
class QLabel;
class QPlainTextEdit;
class QTextEdit;
class QToolBar;
class TQMBibleModule;
class TQMCommentaryModule;
class TQMDictionaryModule;

// The entry editor: one entry of a user commentary (the comment on one verse) or of a
// user book at a time, in a rich-text editing surface or, in raw mode, as HTML source in
// a plain text box. Verse references are typed as "#reference|"; saving turns them into
// the entry's reference lists and writes the entry through the module. A non-modal
// window that lives for the rest of the run once created, and is only shown and hidden.
class TEditorForm : public QMainWindow {
    Q_OBJECT
public:
    static constexpr int kHelpTopic = 150;

    // `referenceBible` names verses in captions and reads the typed references.
    explicit TEditorForm(const TQMBibleModule& referenceBible, QWidget* mainWindow);

    // Opens the comment on a verse index, or a book's entry. False, after telling the user,
    // while another entry is being edited.
    bool EditCommentary(TQMCommentaryModule* commentary, int verseIndex);
    bool EditBookEntry(TQMDictionaryModule* book, int entry);

    // From opening until the window closes.
    bool Editing() const { return editing_; }
    // The visible surface holds changes not yet saved.
    bool Modified() const;
    bool RawMode() const { return rawMode_; }
    // Inserts at the selection: HTML in the rich surface (text without markup as it
    // stands, blanks included), the text itself in raw mode.
    void InsertAtSelection(const QString& text);
    // Saves the entry; on failure the user is told why and the text stays.
    bool Save();

    QTextEdit* HtmlEditor() const { return htmlEdit_; }
    QPlainTextEdit* TextBox() const { return textBox_; }
    QFontComboBox* FontNameBox() const { return fontName_; }
    QComboBox* FontSizeBox() const { return fontSize_; }
    QAction* Action(const QString& name) const { return actions_.value(name); }
    QString StatusText() const;

signals:
    // A saved entry: the panes that show it or link to it are to show it anew.
    void CommentarySaved(TQMCommentaryModule* commentary, int verseIndex);
    void BookEntrySaved(TQMDictionaryModule* book, int entry);
    void HelpTopicRequested(int topic);
    // The window closed: the entry is no longer being edited.
    void EditingFinished();

protected:
    // Asks before unsaved changes are dropped; stays open when they could not be saved.
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void CreateActions();
    void CreateMenusAndToolBars();
    void Open(const QString& caption, const std::string& markup, const std::string& mainFont, int mainSize,
              std::uint32_t background, std::uint32_t text);
    bool BeginOpening();
    // The book entry being edited, found by its title: entries added or deleted meanwhile
    // move it to another position. -1 when the book no longer has it.
    int BookEntryIndex() const;
    // Converts the visible surface's text and writes it into the module.
    bool WriteEntry(std::string& error, bool& tooLarge);
    void UpdateActions();
    void SelectionChanged();
    void ToggleCharFormat(QTextFormat::Property property);
    void SetAlignment(Qt::Alignment alignment);
    void ToggleList(bool numbered);
    void StepIndent(int step);
    void ChooseColor(bool background);
    void InsertHorizontalLine();
    void RemoveFormatting();
    void PastePlainText();
    void ApplyFontName(const QString& name);
    void ApplyFontSize(int index);
    void ShowContextMenu(const QPoint& pos);
    void UpdateKeyStates();

    const TQMBibleModule& referenceBible_;
    QWidget* mainWindow_ = nullptr;
    TQMCommentaryModule* commentary_ = nullptr;
    TQMDictionaryModule* book_ = nullptr;
    int index_ = -1;         // the commentary's verse index
    std::string entryTitle_; // the book entry's title, which names it whatever its position
    bool editing_ = false;
    bool rawMode_ = false;

    TEditorSurface* htmlEdit_ = nullptr;
    QPlainTextEdit* textBox_ = nullptr;
    QToolBar* formatBar_ = nullptr;
    QFontComboBox* fontName_ = nullptr;
    QComboBox* fontSize_ = nullptr;
    QLabel* modeLabel_ = nullptr;
    QLabel* capsLabel_ = nullptr;
    QLabel* insertLabel_ = nullptr;
    QHash<QString, QAction*> actions_;
    // The entry's HTML as opened, so that saving keeps what was not edited as it was.
    TEditorOriginalHtml originalHtml_;
    QString hiddenRest_; // of an entry too long to lay out: kept as it is, saved after the rest
};
