#pragma once
#include <QDialog>
#include <array>
#include <vector>

#include "panes/PaneFrame.h"
#include "panes/ResourceTabBar.h"
#include "settings/QMProperties.h"

class ModuleLibrary;
class QAbstractButton;
class QButtonGroup;
class QCheckBox;
class QComboBox;
class QDialogButtonBox;
class QGroupBox;
class QPushButton;
class QSpinBox;
class QTabWidget;
class QTreeWidget;
class QTreeWidgetItem;
class TColorBox;

// What an Apply changed beyond the settings themselves: the panes to draw again and the
// tab strips whose choice of tabs to rebuild.
struct TPrefsChanges {
    std::array<bool, kPaneCount> Redraw{}; // indexed by TPane
    bool BibleTabs = false;
    bool BookTabs = false;
    bool CommentaryTabs = false;

    bool Redraws(TPane pane) const { return Redraw[size_t(pane)]; }
    bool operator==(const TPrefsChanges&) const = default;
};

// "Quillmere Preferences": the fonts and colours of the four panes, the look of the module
// tabs, the options, which books and commentaries are linked under verses and which module
// tabs are the user's selected ones. The controls are loaded from the settings each time
// the dialog opens; OK and Apply store what differs and report what the panes must redraw,
// Cancel stores nothing (what an earlier Apply stored stays).
class TDlgPrefs : public QDialog {
    Q_OBJECT
public:
    enum Page { FontsAndColors = 0, TabAppearance = 1, Options = 2, Links = 3, VisibleTabs = 4 };
    static constexpr std::array<int, 5> kHelpTopics = {170, 410, 190, 200, 430};
    static constexpr int kSmallestFontSize = 6;
    static constexpr int kLargestFontSize = 20;
    static constexpr int kLargestTabFontSize = 14;
    static constexpr int kShortestReminderInterval = 7;
    static constexpr int kLongestReminderInterval = 120;

    explicit TDlgPrefs(ModuleLibrary& library, QWidget* parent = nullptr);

    // The page the dialog shows; may be set before it opens.
    void SetPage(Page page);
    Page CurrentPage() const;

    // Every control from the settings and the library's module flags (done on each show).
    void LoadFromSettings();
    // Stores every control that differs from its setting or module flag (OK and Apply).
    TPrefsChanges StoreToSettings();

    // The controls, by page; the colour and font groups in pane order.
    struct TDisplayGroup {
        QGroupBox* Box = nullptr;
        QComboBox* Font = nullptr;
        QComboBox* Size = nullptr;
        TColorBox* Text = nullptr;
        TColorBox* Background = nullptr;
        TColorBox* CommentLink = nullptr; // verse list and Bible only
        TColorBox* DictLink = nullptr;
        TColorBox* Footnotes = nullptr;
        TColorBox* StrongsLink = nullptr;
        TColorBox* KeyHighlight = nullptr; // verse list only
        TColorBox* Links = nullptr;        // book and commentary only
        QPushButton* SetAll = nullptr;
    };
    const TDisplayGroup& DisplayGroup(TPane pane) const { return groups_[size_t(pane)]; }
    struct TTabControls {
        QComboBox* Font = nullptr;
        QComboBox* Size = nullptr;
        TColorBox* TextColor = nullptr;
        QCheckBox* Bold = nullptr;
        TColorBox* ActiveColor = nullptr;
        TColorBox* InactiveColor = nullptr;
        TColorBox* CorrespondingColor = nullptr;
        QButtonGroup* Shape = nullptr;
        QCheckBox* Align = nullptr;
        TResourceTabBar* Sample = nullptr;
    };
    const TTabControls& TabControls() const { return tabs_; }
    struct TOptionControls {
        QButtonGroup* SearchBibleDefault = nullptr;
        QButtonGroup* HyperlinkingStyle = nullptr; // id 0: multiple ("LinkMultipleVerses" on)
        QButtonGroup* StartupVerse = nullptr;
        QCheckBox* PreviousChapterLink = nullptr;
        QCheckBox* NextChapterLink = nullptr;
        QCheckBox* EditorStayOnTop = nullptr;
        QCheckBox* EditorRawHtml = nullptr;
        QCheckBox* SaveWindowPositions = nullptr;
        QCheckBox* ClearHistoryLists = nullptr;
        QCheckBox* VersePasteHotKey = nullptr;
        QCheckBox* PlainTextCopy = nullptr;
        QCheckBox* UpdateReminder = nullptr;
        QSpinBox* UpdateReminderInterval = nullptr;
        QButtonGroup* StartupTabs = nullptr; // on the Visible Tabs page; id 0: only the selected
    };
    const TOptionControls& OptionControls() const { return options_; }
    QTreeWidget* LinksList() const { return linksList_; }
    QTreeWidget* VisibleTabsList() const { return tabsList_; }
    QDialogButtonBox* Buttons() const { return buttons_; }
    QTabWidget* Pages() const { return pages_; }

    // "Set All" of a group: its font, size, background and text colour go to the other three
    // groups; the verse list and Bible groups share their link and footnote colours, the
    // book and commentary groups their link colour. The key highlight stays.
    void SetAllFrom(TPane pane);
    // "Check All" / "Uncheck All"; the reference Bible's tab cannot be unchecked.
    static void CheckAll(QTreeWidget* list, bool checked);

signals:
    // After OK or Apply stored the settings.
    void Applied(const TPrefsChanges& changes);
    void HelpRequested(int topic);

protected:
    void showEvent(QShowEvent* event) override;

public slots:
    void done(int result) override;

private:
    // A check list item and the module flag it edits.
    struct TFlagItem {
        QTreeWidgetItem* Item;
        bool* Flag;
        enum Kind { Bible, Book, Commentary } ModuleKind;
        bool Locked; // the reference Bible: always checked
    };

    QWidget* CreateFontsPage();
    QGroupBox* CreateDisplayGroup(TPane pane, const QString& title);
    QWidget* CreateTabsPage();
    QWidget* CreateOptionsPage();
    QWidget* CreateLinksPage();
    QWidget* CreateVisibleTabsPage();
    QWidget* CheckListButtons(QTreeWidget* list);
    void Apply();
    void RefreshTabSample();
    TTabAppearance ShownTabAppearance() const;
    void FillLinksList();
    void FillVisibleTabsList();
    QTreeWidgetItem* AddGroupHeading(QTreeWidget* list, const QString& title);
    template <typename Module>
    void AddModuleItems(QTreeWidget* list, const QString& heading, const std::vector<Module*>& modules,
                        bool Module::*flag, TFlagItem::Kind kind, std::vector<TFlagItem>& items);

    ModuleLibrary& library_;
    QTabWidget* pages_ = nullptr;
    QDialogButtonBox* buttons_ = nullptr;
    std::array<TDisplayGroup, kPaneCount> groups_{};
    TTabControls tabs_;
    TOptionControls options_;
    QTreeWidget* linksList_ = nullptr;
    QTreeWidget* tabsList_ = nullptr;
    std::vector<TFlagItem> linkItems_;
    std::vector<TFlagItem> tabItems_;
};
