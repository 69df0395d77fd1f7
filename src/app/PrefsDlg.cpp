/*
 * Builds and runs the modal preferences dialog: five tab pages of widgets that mirror the shared
 * properties and the per-module flags of the module library. Each showing reloads every widget
 * from Properties() and the library, so edits left by a cancelled session are gone on the next
 * opening. Apply and OK both call StoreToSettings, which writes the widgets back and compares them
 * with the stored values. It records in a TPrefsChanges which panes need redrawing and which kinds
 * of module tab changed, and Applied carries that to listeners. The tab-appearance controls redraw
 * a sample tab bar live, and the check lists keep pointers to module flags so that storing writes
 * straight into the modules.
 */
#include "app/PrefsDlg.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFontDatabase>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <algorithm>
#include <cstdlib>
#include <type_traits>

#include "app/ColorBox.h"
#include "core/Cp1252.h"
#include "modules/ModuleLibrary.h"
#include "render/PageDecoding.h"

namespace {

// Each colour box offers the setting's own default.
const TQMProperties& DefaultSettings() {
    // A default-constructed properties record, built once on first use, whose fields give each
    // colour box its default colour.
    static const TQMProperties defaults;
    return defaults;
}

constexpr int kSampleTabCount = 6;
// In the sample strip, the tab this far from the selected one shows the corresponding colour.
constexpr int kSampleCorrespondingDistance = 3;

// Offers every installed font family; the minimum contents length keeps the combo box narrow
// however long the longest family name is.
QComboBox* NewFontList(QWidget* parent) {
    auto* list = new QComboBox(parent);
    list->addItems(QFontDatabase::families());
    list->setMaxVisibleItems(20);
    list->setMinimumContentsLength(14);
    list->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    return list;
}

// A font that is not installed here is still offered, so that OK keeps it.
void SelectFont(QComboBox* list, const QString& family) {
    // findText needs an exact match. When nothing matches, the loop walks to the first item that
    // sorts after the family in locale order and inserts it there, which keeps an already ordered
    // list in order: with Arial, Courier, Times, an unknown Garamond goes in at index 2, before
    // Times.
    int index = list->findText(family);
    if (index < 0) {
        index = 0;
        while (index < list->count() && QString::localeAwareCompare(list->itemText(index), family) < 0)
            ++index;
        list->insertItem(index, family);
    }
    list->setCurrentIndex(index);
}

std::string FontName(const QComboBox* list) {
    // Turns the shown UTF-8 name into CP-1252 text, the encoding the settings store font names in.
    return cp1252::FromUtf8(list->currentText().toStdString());
}

// Items run from kSmallestFontSize up to largest inclusive, so index i always means size
// kSmallestFontSize + i; SelectSize, ChosenSize and the index copy in SetAllFrom all rely on this.
QComboBox* NewSizeList(int largest, QWidget* parent) {
    auto* list = new QComboBox(parent);
    for (int size = TDlgPrefs::kSmallestFontSize; size <= largest; ++size)
        list->addItem(QString::number(size));
    return list;
}

// The list index is the size - 6; a size outside the list shows its nearest end.
void SelectSize(QComboBox* list, int size) {
    // With 6 as the smallest size, a stored size of 4 selects index 0 (size 6), and a size past
    // the end selects the last item.
    list->setCurrentIndex(std::clamp(size - TDlgPrefs::kSmallestFontSize, 0, list->count() - 1));
}

int ChosenSize(const QComboBox* list) {
    // Inverse of SelectSize: index 4 gives size 10 when the smallest size is 6.
    return list->currentIndex() + TDlgPrefs::kSmallestFontSize;
}

// Button ids equal caption positions 0, 1, 2 and so on, so the stored settings can be used
// directly as ids by CheckItem and CheckedItem.
QButtonGroup* NewRadioGroup(QGroupBox* box, const QStringList& captions) {
    auto* group = new QButtonGroup(box);
    auto* layout = new QVBoxLayout(box);
    for (int id = 0; id < captions.size(); ++id) {
        auto* button = new QRadioButton(captions[id], box);
        group->addButton(button, id);
        layout->addWidget(button);
    }
    return group;
}

// Checks the item `id`; a stored value that names no item leaves none checked.
void CheckItem(QButtonGroup* group, int id) {
    if (QAbstractButton* button = group->button(id)) {
        button->setChecked(true);
        return;
    }
    // An exclusive group will not let its checked button be unchecked, so exclusivity is turned
    // off while every button is cleared and then turned back on.
    group->setExclusive(false);
    for (QAbstractButton* button : group->buttons())
        button->setChecked(false);
    group->setExclusive(true);
}

// The checked item, or the stored value while none is checked.
int CheckedItem(const QButtonGroup* group, int stored) {
    // checkedId is -1 when no button is checked, which follows a CheckItem call with an unknown
    // id; the stored value then passes through storing unchanged.
    return group->checkedId() >= 0 ? group->checkedId() : stored;
}

QLabel* NewExplanation(const QString& text, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    label->setWordWrap(true);
    return label;
}

// Column 0 holds the abbreviation and column 1 the title; only heading items have children, so no
// root decoration is drawn.
QTreeWidget* NewCheckList(QWidget* parent) {
    auto* list = new QTreeWidget(parent);
    list->setColumnCount(2);
    list->setHeaderHidden(true);
    list->setRootIsDecorated(false);
    list->setSelectionMode(QAbstractItemView::SingleSelection);
    return list;
}

template <typename Record> bool StoreIfChanged(Record& stored, const Record& shown) {
    // Relies on Record's operator==; the return value tells the caller whether to mark the pane
    // for redrawing.
    if (stored == shown) return false;
    stored = shown;
    return true;
}

// The stored record with the font, size, text and background colour the group shows.
template <typename Record> Record ShownFontAndColors(const TDlgPrefs::TDisplayGroup& group, Record record) {
    // The record arrives by value as a copy of the stored one, so fields the dialog does not show
    // keep their stored values.
    record.MainFont = FontName(group.Font);
    record.MainSize = ChosenSize(group.Size);
    record.TextColor = group.Text->Color();
    record.BackgroundColor = group.Background->Color();
    return record;
}

} // namespace

// Pages must be added in the order of the Page enum, because SetPage and CurrentPage convert
// directly between a Page and a tab index, and the help lookup indexes kHelpTopics with that same
// number.
TDlgPrefs::TDlgPrefs(ModuleLibrary& library, QWidget* parent) : QDialog(parent), library_(library) {
    setObjectName("DlgPrefs");
    setWindowTitle(tr("Quillmere Preferences"));
    setModal(true);

    pages_ = new QTabWidget(this);
    pages_->setObjectName("PageControl");
    pages_->addTab(CreateFontsPage(), tr("Fonts and Colors"));
    pages_->addTab(CreateTabsPage(), tr("Tab Appearance"));
    pages_->addTab(CreateOptionsPage(), tr("Options"));
    pages_->addTab(CreateLinksPage(), tr("Commentary/Book Links"));
    pages_->addTab(CreateVisibleTabsPage(), tr("Visible Tabs"));

    buttons_ = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel | QDialogButtonBox::Help |
                                        QDialogButtonBox::Apply,
                                    this);
    buttons_->button(QDialogButtonBox::Help)->setText(tr("&Help"));
    buttons_->button(QDialogButtonBox::Apply)->setText(tr("&Apply"));
    // OK stores and then closes; Apply stores and leaves the dialog open; Cancel only rejects, so
    // nothing is written.
    connect(buttons_, &QDialogButtonBox::accepted, this, [this] {
        Apply();
        accept();
    });
    connect(buttons_, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(buttons_->button(QDialogButtonBox::Apply), &QPushButton::clicked, this, &TDlgPrefs::Apply);
    connect(buttons_, &QDialogButtonBox::helpRequested, this,
            [this] { emit HelpRequested(kHelpTopics[size_t(CurrentPage())]); });

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(pages_);
    layout->addWidget(buttons_);
}

void TDlgPrefs::SetPage(Page page) {
    pages_->setCurrentIndex(int(page));
}

TDlgPrefs::Page TDlgPrefs::CurrentPage() const {
    return Page(pages_->currentIndex());
}

// --- Pages ------------------------------------------------------------------------------------

QWidget* TDlgPrefs::CreateFontsPage() {
    auto* page = new QWidget(this);
    auto* grid = new QGridLayout(page);
    grid->addWidget(CreateDisplayGroup(TPane::VerseList, tr(" Verse List ")), 0, 0);
    grid->addWidget(CreateDisplayGroup(TPane::Bible, tr(" Bible ")), 0, 1);
    grid->addWidget(CreateDisplayGroup(TPane::Book, tr(" Book ")), 1, 0);
    grid->addWidget(CreateDisplayGroup(TPane::Commentary, tr(" Commentary ")), 1, 1);
    return page;
}

QGroupBox* TDlgPrefs::CreateDisplayGroup(TPane pane, const QString& title) {
    // The widgets are kept in groups_, indexed by pane, so loading, storing and Set All can all
    // reach a group through its pane.
    TDisplayGroup& group = groups_[size_t(pane)];
    group.Box = new QGroupBox(title, this);
    auto* form = new QFormLayout(group.Box);
    auto* fontRow = new QHBoxLayout;
    group.Font = NewFontList(group.Box);
    group.Size = NewSizeList(kLargestFontSize, group.Box);
    fontRow->addWidget(group.Font, 1);
    fontRow->addWidget(group.Size);
    form->addRow(tr("Font:"), fontRow);
    const auto colorRow = [&](const QString& label, TColor defaultColor) {
        auto* box = new TColorBox(defaultColor, group.Box);
        form->addRow(label, box);
        return box;
    };
    const TQMProperties& defaults = DefaultSettings();
    // The text and background boxes of every group, the book and commentary groups included, take
    // the Bible view's default colours.
    group.Text = colorRow(tr("Color:"), defaults.BibleView.TextColor);
    group.Background = colorRow(tr("Background:"), defaults.BibleView.BackgroundColor);
    // Only the verse list and Bible groups get the four link-colour boxes, and only the verse list
    // gets Key Highlight; the book and commentary groups get a single Links box. Loading, storing
    // and Set All touch each box only for the panes that have it.
    if (pane == TPane::VerseList || pane == TPane::Bible) {
        group.CommentLink = colorRow(tr("Cmt. Link:"), defaults.BibleView.CommentLinkColor);
        group.DictLink = colorRow(tr("Book Ref. Link:"), defaults.BibleView.DictLinkColor);
        group.Footnotes = colorRow(tr("Footnotes:"), defaults.BibleView.FootnotesColor);
        group.StrongsLink = colorRow(tr("Strong's Link:"), defaults.BibleView.StrongsLinkColor);
        if (pane == TPane::VerseList)
            group.KeyHighlight = colorRow(tr("Key Highlight:"), defaults.KeyHiLightColor);
    } else {
        group.Links = colorRow(tr("Links:"), defaults.DictView.LinkColor);
    }
    group.SetAll = new QPushButton(tr("Set All"), group.Box);
    form->addRow(QString(), group.SetAll);
    // The pane is captured by value, so each Set All button copies from its own group.
    connect(group.SetAll, &QPushButton::clicked, this, [this, pane] { SetAllFrom(pane); });
    return group.Box;
}

QWidget* TDlgPrefs::CreateTabsPage() {
    auto* page = new QWidget(this);
    auto* layout = new QGridLayout(page);
    layout->addWidget(NewExplanation(tr("The module tabs above the Bible, verse list, book and commentary "
                                        "displays take these settings. The sample tabs show them before "
                                        "you apply them; click a sample tab to see it selected."),
                                     page),
                      0, 0, 1, 2);

    auto* text = new QGroupBox(tr(" Tab Text "), page);
    auto* textForm = new QFormLayout(text);
    auto* fontRow = new QHBoxLayout;
    tabs_.Font = NewFontList(text);
    // The tab size list uses its own upper limit, kLargestTabFontSize, not the display one.
    tabs_.Size = NewSizeList(kLargestTabFontSize, text);
    fontRow->addWidget(tabs_.Font, 1);
    fontRow->addWidget(tabs_.Size);
    textForm->addRow(tr("Font:"), fontRow);
    const TQMProperties& defaults = DefaultSettings();
    tabs_.TextColor = new TColorBox(defaults.RzTabsTextColor, text);
    textForm->addRow(tr("Color:"), tabs_.TextColor);
    tabs_.Bold = new QCheckBox(tr("Bold"), text);
    textForm->addRow(QString(), tabs_.Bold);
    layout->addWidget(text, 1, 0);

    auto* colors = new QGroupBox(tr(" Tab Colors "), page);
    auto* colorForm = new QFormLayout(colors);
    colorForm->setRowWrapPolicy(QFormLayout::WrapLongRows);
    tabs_.ActiveColor = new TColorBox(defaults.RzTabsActiveColor, colors);
    tabs_.InactiveColor = new TColorBox(defaults.RzTabsInactiveColor, colors);
    tabs_.CorrespondingColor = new TColorBox(defaults.RzTabsCorrespondingColor, colors);
    colorForm->addRow(tr("Active Tab:"), tabs_.ActiveColor);
    colorForm->addRow(tr("Inactive Tabs:"), tabs_.InactiveColor);
    auto* correspondingLabel =
        new QLabel(tr("Inactive tabs with corresponding entries (Books and Commentaries):"), colors);
    correspondingLabel->setWordWrap(true);
    colorForm->addRow(correspondingLabel, tabs_.CorrespondingColor);
    layout->addWidget(colors, 1, 1);

    auto* sample = new QGroupBox(tr(" Sample Tabs "), page);
    auto* sampleLayout = new QVBoxLayout(sample);
    tabs_.Sample = new TResourceTabBar(sample);
    tabs_.Sample->setObjectName("SampleTabs");
    // Six sample tabs; with a corresponding distance of 3, selecting Item A marks Tab A, Item B
    // marks Tab B, and so on.
    for (const QString& caption :
         {tr("Item A"), tr("Item B"), tr("Item C"), tr("Tab A"), tr("Tab B"), tr("Tab C")})
        tabs_.Sample->addTab(caption);
    sampleLayout->addWidget(tabs_.Sample);
    layout->addWidget(sample, 2, 0, 1, 2);

    auto* shape = new QGroupBox(tr(" Tab Shape "), page);
    tabs_.Shape =
        NewRadioGroup(shape, {tr("Single Slant"), tr("Double Slant"), tr("Cut Corner"), tr("Round Corners")});
    layout->addWidget(shape, 3, 0);

    auto* alignment = new QGroupBox(tr(" Tab Alignment "), page);
    auto* alignmentLayout = new QVBoxLayout(alignment);
    tabs_.Align = new QCheckBox(tr("Align Tabs"), alignment);
    alignmentLayout->addWidget(tabs_.Align);
    alignmentLayout->addStretch();
    layout->addWidget(alignment, 3, 1);
    layout->setRowStretch(4, 1);

    // Every tab control, and a click on another sample tab, redraws the sample from the values
    // shown, before anything is stored.
    const auto refresh = [this] { RefreshTabSample(); };
    connect(tabs_.Font, &QComboBox::currentIndexChanged, this, refresh);
    connect(tabs_.Size, &QComboBox::currentIndexChanged, this, refresh);
    for (TColorBox* box : {tabs_.TextColor, tabs_.ActiveColor, tabs_.InactiveColor, tabs_.CorrespondingColor})
        connect(box, &TColorBox::ColorChanged, this, refresh);
    connect(tabs_.Bold, &QCheckBox::toggled, this, refresh);
    connect(tabs_.Shape, &QButtonGroup::idToggled, this, refresh);
    connect(tabs_.Align, &QCheckBox::toggled, this, refresh);
    connect(tabs_.Sample, &QTabBar::currentChanged, this, refresh);
    return page;
}

QWidget* TDlgPrefs::CreateOptionsPage() {
    auto* page = new QWidget(this);
    auto* layout = new QVBoxLayout(page);
    // Each group box is appended to the page's column as it is created, so the order of the calls
    // below is the order on the page.
    const auto newGroup = [page, layout](const QString& title) {
        auto* box = new QGroupBox(title, page);
        layout->addWidget(box);
        return box;
    };
    options_.SearchBibleDefault =
        NewRadioGroup(newGroup(tr(" Search Bible Default ")),
                      {tr("Last Searched Bible Version"), tr("Active Bible Version")});
    options_.HyperlinkingStyle = NewRadioGroup(
        newGroup(tr(" Verse Hyperlinking Style ")),
        {tr("Multiple: Link consecutive verse references; click loads verses in Verse List."),
         tr("Individual: Link verse references individually; click sets Bible View to verse.")});
    options_.StartupVerse =
        NewRadioGroup(newGroup(tr(" Startup Verse ")), {tr("Last viewed passage"), tr("Daily Proverb")});

    // Each pair holds the address of an options_ member, so every new checkbox is stored in its
    // own field.
    const auto newChecks = [](QGroupBox* box, const std::vector<std::pair<QCheckBox**, QString>>& checks) {
        auto* boxLayout = new QVBoxLayout(box);
        for (const auto& [check, caption] : checks) {
            *check = new QCheckBox(caption, box);
            boxLayout->addWidget(*check);
        }
    };
    newChecks(newGroup(tr(" Bible Display Chapter Links")),
              {{&options_.PreviousChapterLink, tr("Include \"Previous Chapter\" link")},
               {&options_.NextChapterLink, tr("Include \"Next Chapter\" link")}});
    newChecks(newGroup(tr(" User Editor (Changes effective on next edit)  ")),
              {{&options_.EditorStayOnTop, tr("Stay on top")},
               {&options_.EditorRawHtml, tr("Edit raw HTML (for advanced users, disables WYSIWYG editor)")}});
    newChecks(newGroup(tr(" Misc. ")),
              {{&options_.SaveWindowPositions, tr("Save window positions  (Main window, Topic Guide, etc)")},
               {&options_.ClearHistoryLists, tr("Clear history lists from search, etc boxes on exit.")},
               {&options_.VersePasteHotKey,
                tr("Use system-wide hotkey for auto verse copy+paste in other applications (Ctrl+Alt+V).")},
               {&options_.PlainTextCopy, tr("Use plain-text clipboard copy with marked text in displays")}});

    QGroupBox* updates = newGroup(tr(" Checking for Updates "));
    auto* updatesRow = new QHBoxLayout(updates);
    options_.UpdateReminder = new QCheckBox(tr("Remind me to check for updates every"), updates);
    options_.UpdateReminderInterval = new QSpinBox(updates);
    // A stored interval outside this range is clamped by QSpinBox::setValue when the page is
    // loaded.
    options_.UpdateReminderInterval->setRange(kShortestReminderInterval, kLongestReminderInterval);
    updatesRow->addWidget(options_.UpdateReminder);
    updatesRow->addWidget(options_.UpdateReminderInterval);
    updatesRow->addWidget(new QLabel(tr("days."), updates));
    updatesRow->addStretch();
    layout->addStretch();
    return page;
}

QWidget* TDlgPrefs::CheckListButtons(QTreeWidget* list) {
    auto* row = new QWidget(this);
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* checkAll = new QPushButton(tr("Check All"), row);
    auto* uncheckAll = new QPushButton(tr("Uncheck All"), row);
    checkAll->setObjectName("CheckAll");
    uncheckAll->setObjectName("UncheckAll");
    // CheckAll needs no dialog state, so the lambdas capture only the list they act on.
    connect(checkAll, &QPushButton::clicked, this, [list] { CheckAll(list, true); });
    connect(uncheckAll, &QPushButton::clicked, this, [list] { CheckAll(list, false); });
    layout->addWidget(checkAll);
    layout->addWidget(uncheckAll);
    layout->addStretch();
    return row;
}

QWidget* TDlgPrefs::CreateLinksPage() {
    auto* page = new QWidget(this);
    auto* layout = new QVBoxLayout(page);
    layout->addWidget(NewExplanation(tr("Under each verse of the Bible and verse list displays, the checked "
                                        "books and commentaries are linked when they have something on "
                                        "that verse."),
                                     page));
    layout->addWidget(NewExplanation(tr("Uncheck the ones you do not want linked. Their tabs and menus stay "
                                        "as they are."),
                                     page));
    // Empty until the dialog is shown; FillLinksList rebuilds it from the library on each showing.
    linksList_ = NewCheckList(page);
    linksList_->setObjectName("LinksList");
    layout->addWidget(linksList_, 1);
    layout->addWidget(CheckListButtons(linksList_));
    return page;
}

QWidget* TDlgPrefs::CreateVisibleTabsPage() {
    auto* page = new QWidget(this);
    auto* layout = new QVBoxLayout(page);
    layout->addWidget(NewExplanation(tr("The checked modules are your selected tabs: \"Show Only Selected "
                                        "Tabs\" in the Tabs menu shows just these, \"Show All Tabs\" shows "
                                        "every tab. The tab of the King James Version always stays."),
                                     page));
    // Rebuilt by FillVisibleTabsList on each showing; the reference Bible's row is locked and
    // checked there.
    tabsList_ = NewCheckList(page);
    tabsList_->setObjectName("VisibleTabsList");
    layout->addWidget(tabsList_, 1);
    layout->addWidget(CheckListButtons(tabsList_));
    auto* startup = new QGroupBox(tr(" When Quillmere Starts, "), page);
    // Id 0 means "only my selected tabs", which is StartupFavTabs true both when loading and when
    // storing.
    options_.StartupTabs = NewRadioGroup(startup, {tr("Show only my selected tabs."), tr("Show all tabs.")});
    layout->addWidget(startup);
    return page;
}

// --- Loading ----------------------------------------------------------------------------------

void TDlgPrefs::showEvent(QShowEvent* event) {
    // Loading before the dialog appears means each opening starts from the current settings and
    // library, dropping edits from a session that was cancelled.
    LoadFromSettings();
    QDialog::showEvent(event);
}

void TDlgPrefs::LoadFromSettings() {
    const TQMProperties& settings = Properties();
    // A generic lambda, so that it serves both the Bible-view and the resource-view records
    // through their shared font and colour fields.
    const auto loadCommon = [](const TDisplayGroup& group, const auto& record) {
        SelectFont(group.Font, FromPageText(record.MainFont));
        SelectSize(group.Size, record.MainSize);
        group.Text->SetColor(record.TextColor);
        group.Background->SetColor(record.BackgroundColor);
    };
    for (TPane pane : {TPane::VerseList, TPane::Bible}) {
        const TDisplayGroup& group = groups_[size_t(pane)];
        const TPropertiesBibleView& record =
            pane == TPane::Bible ? settings.BibleView : settings.VerseListView;
        loadCommon(group, record);
        group.CommentLink->SetColor(record.CommentLinkColor);
        group.DictLink->SetColor(record.DictLinkColor);
        group.Footnotes->SetColor(record.FootnotesColor);
        group.StrongsLink->SetColor(record.StrongsLinkColor);
    }
    // The key highlight is a single setting outside the view records, and only the verse list
    // group has a box for it.
    groups_[size_t(TPane::VerseList)].KeyHighlight->SetColor(settings.KeyHiLightColor);
    for (TPane pane : {TPane::Book, TPane::Commentary}) {
        const TDisplayGroup& group = groups_[size_t(pane)];
        const TPropertiesResourceView& record =
            pane == TPane::Book ? settings.DictView : settings.CommentView;
        loadCommon(group, record);
        group.Links->SetColor(record.LinkColor);
    }

    SelectFont(tabs_.Font, FromPageText(settings.RzTabsFont));
    SelectSize(tabs_.Size, settings.RzTabsFontSize);
    tabs_.TextColor->SetColor(settings.RzTabsTextColor);
    tabs_.Bold->setChecked(settings.RzTabsTextBold);
    tabs_.ActiveColor->SetColor(settings.RzTabsActiveColor);
    tabs_.InactiveColor->SetColor(settings.RzTabsInactiveColor);
    tabs_.CorrespondingColor->SetColor(settings.RzTabsCorrespondingColor);
    // The shape buttons' ids are values of the shape enum derived from the stored style; a shape
    // with no button leaves none checked.
    CheckItem(tabs_.Shape, int(TResourceTabBar::ShapeFromStyle(settings.RzTabsStyle)));
    tabs_.Align->setChecked(settings.RzTabsAlign);

    CheckItem(options_.SearchBibleDefault, settings.SearchBibleDefault);
    // Radio id 0 is "Multiple", so true maps to 0 and false to 1; StoreToSettings applies the same
    // mapping in reverse.
    CheckItem(options_.HyperlinkingStyle, settings.LinkMultipleVerses ? 0 : 1);
    CheckItem(options_.StartupVerse, settings.StartupVerse);
    options_.PreviousChapterLink->setChecked(settings.IncChPrev);
    options_.NextChapterLink->setChecked(settings.IncChNext);
    options_.EditorStayOnTop->setChecked(settings.EditorStayOnTop);
    options_.EditorRawHtml->setChecked(settings.EditorRawHTML);
    options_.SaveWindowPositions->setChecked(settings.SaveWindowStates);
    options_.ClearHistoryLists->setChecked(settings.ClearMRUs);
    options_.VersePasteHotKey->setChecked(settings.HookVersePasteHotKey);
    options_.PlainTextCopy->setChecked(settings.ForcePlainTextCopy);
    options_.UpdateReminder->setChecked(settings.UpdateReminder);
    options_.UpdateReminderInterval->setValue(settings.UpdateReminderInterval);
    CheckItem(options_.StartupTabs, settings.StartupFavTabs ? 0 : 1);

    // The lists are rebuilt on every load, so they always show the library as it is now; the
    // sample is refreshed last so it reads the values just loaded.
    FillLinksList();
    FillVisibleTabsList();
    RefreshTabSample();
}

QTreeWidgetItem* TDlgPrefs::AddGroupHeading(QTreeWidget* list, const QString& title) {
    // Headings are enabled but neither checkable nor selectable, and they span both columns;
    // CheckAll only walks their children.
    auto* heading = new QTreeWidgetItem(list, {title});
    heading->setFlags(Qt::ItemIsEnabled);
    QFont bold = heading->font(0);
    bold.setBold(true);
    heading->setFont(0, bold);
    heading->setFirstColumnSpanned(true);
    heading->setExpanded(true);
    return heading;
}

template <typename Module>
void TDlgPrefs::AddModuleItems(QTreeWidget* list, const QString& heading, const std::vector<Module*>& modules,
                               bool Module::*flag, TFlagItem::Kind kind, std::vector<TFlagItem>& items) {
    // An empty module list adds no heading at all.
    if (modules.empty()) return;
    QTreeWidgetItem* group = AddGroupHeading(list, heading);
    for (Module* module : modules) {
        auto* item = new QTreeWidgetItem(
            group, {FromPageText(module->GetAbbreviation()), FromPageText(module->GetTitle())});
        bool locked = false;
        // Only Bibles can be locked, and only the reference Bible. Its row is shown checked and,
        // lacking ItemIsEnabled, cannot be toggled by the user or by CheckAll; StoreToSettings
        // skips it.
        if constexpr (std::is_same_v<Module, TQMBibleModule>) locked = module == library_.ReferenceBible;
        item->setFlags(locked ? Qt::ItemIsUserCheckable
                              : Qt::ItemIsUserCheckable | Qt::ItemIsEnabled | Qt::ItemIsSelectable);
        item->setCheckState(0, locked || module->*flag ? Qt::Checked : Qt::Unchecked);
        // Keeps a pointer to the module's own flag, so storing writes straight into the module;
        // these pointers stay valid only while the library holds these modules.
        items.push_back({item, &(module->*flag), kind, locked});
    }
    group->setExpanded(true);
}

void TDlgPrefs::FillLinksList() {
    linksList_->clear();
    linkItems_.clear();
    AddModuleItems(linksList_, tr("Books"), library_.Books, &TQMDictionaryModule::LinkingEnabled,
                   TFlagItem::Book, linkItems_);
    AddModuleItems(linksList_, tr("Commentaries"), library_.Commentaries,
                   &TQMCommentaryModule::LinkingEnabled, TFlagItem::Commentary, linkItems_);
    // The links page is disabled when the library has neither books nor commentaries to list.
    pages_->setTabEnabled(Links, !library_.Books.empty() || !library_.Commentaries.empty());
    linksList_->resizeColumnToContents(0);
}

void TDlgPrefs::FillVisibleTabsList() {
    tabsList_->clear();
    tabItems_.clear();
    AddModuleItems(tabsList_, tr("Bibles"), library_.Bibles, &TQMBibleModule::TabVisible, TFlagItem::Bible,
                   tabItems_);
    AddModuleItems(tabsList_, tr("Books"), library_.Books, &TQMDictionaryModule::TabVisible, TFlagItem::Book,
                   tabItems_);
    AddModuleItems(tabsList_, tr("Commentaries"), library_.Commentaries, &TQMCommentaryModule::TabVisible,
                   TFlagItem::Commentary, tabItems_);
    tabsList_->resizeColumnToContents(0);
}

// --- Editing ----------------------------------------------------------------------------------

TTabAppearance TDlgPrefs::ShownTabAppearance() const {
    // The settings are read only for the fallback shape when no shape button is checked; the other
    // values come from the widgets, in the order TTabAppearance takes them.
    const TQMProperties& settings = Properties();
    return {FontName(tabs_.Font),
            ChosenSize(tabs_.Size),
            tabs_.TextColor->Color(),
            tabs_.Bold->isChecked(),
            CheckedItem(tabs_.Shape, settings.RzTabsStyle),
            tabs_.Align->isChecked(),
            tabs_.ActiveColor->Color(),
            tabs_.InactiveColor->Color(),
            tabs_.CorrespondingColor->Color()};
}

void TDlgPrefs::RefreshTabSample() {
    TResourceTabBar* sample = tabs_.Sample;
    // Marks each tab exactly three positions from the selected one as corresponding: selecting
    // index 1 marks index 4, and selecting 5 marks 2. The appearance is applied afterwards, so the
    // new marks are drawn with it.
    const int selected = sample->currentIndex();
    for (int index = 0; index < sample->count(); ++index)
        sample->SetCorrespondingEntry(index, std::abs(index - selected) == kSampleCorrespondingDistance);
    sample->ApplyAppearance(ShownTabAppearance());
}

void TDlgPrefs::SetAllFrom(TPane pane) {
    const TDisplayGroup& from = groups_[size_t(pane)];
    // The font, size, text and background go to all three other groups; the link colours go only
    // to the partner of the same kind, because the other kind has different boxes.
    for (const TDisplayGroup& to : groups_) {
        if (&to == &from) continue;
        SelectFont(to.Font, from.Font->currentText());
        // Copying the index is enough because every display group's size list is built with the
        // same limits.
        to.Size->setCurrentIndex(from.Size->currentIndex());
        to.Background->SetColor(from.Background->Color());
        to.Text->SetColor(from.Text->Color());
    }
    const bool bibleText = pane == TPane::VerseList || pane == TPane::Bible;
    const TDisplayGroup& partner = groups_[size_t(pane == TPane::VerseList ? TPane::Bible
                                                  : pane == TPane::Bible   ? TPane::VerseList
                                                  : pane == TPane::Book    ? TPane::Commentary
                                                                           : TPane::Book)];
    if (bibleText) {
        partner.Footnotes->SetColor(from.Footnotes->Color());
        partner.DictLink->SetColor(from.DictLink->Color());
        partner.CommentLink->SetColor(from.CommentLink->Color());
        partner.StrongsLink->SetColor(from.StrongsLink->Color());
    } else {
        partner.Links->SetColor(from.Links->Color());
    }
}

void TDlgPrefs::CheckAll(QTreeWidget* list, bool checked) {
    for (int group = 0; group < list->topLevelItemCount(); ++group) {
        QTreeWidgetItem* heading = list->topLevelItem(group);
        for (int child = 0; child < heading->childCount(); ++child) {
            QTreeWidgetItem* item = heading->child(child);
            // Skips items that are not enabled, such as the locked reference Bible, so that row
            // stays checked.
            if (item->flags() & Qt::ItemIsEnabled)
                item->setCheckState(0, checked ? Qt::Checked : Qt::Unchecked);
        }
    }
}

// --- Storing ----------------------------------------------------------------------------------

TPrefsChanges TDlgPrefs::StoreToSettings() {
    // Plain options are stored outright. Each view record is compared as a whole, so a changed
    // font or colour marks only that pane for redrawing.
    TQMProperties& settings = Properties();
    TPrefsChanges changes;
    const auto mark = [&changes](TPane pane) { changes.Redraw[size_t(pane)] = true; };

    settings.UpdateReminder = options_.UpdateReminder->isChecked();
    settings.UpdateReminderInterval = options_.UpdateReminderInterval->value();
    settings.ClearMRUs = options_.ClearHistoryLists->isChecked();
    settings.ForcePlainTextCopy = options_.PlainTextCopy->isChecked();
    settings.HookVersePasteHotKey = options_.VersePasteHotKey->isChecked();
    settings.SaveWindowStates = options_.SaveWindowPositions->isChecked();
    // When no startup button is checked, the fallback keeps the current value.
    settings.StartupFavTabs = CheckedItem(options_.StartupTabs, settings.StartupFavTabs ? 0 : 1) == 0;

    for (TPane pane : {TPane::VerseList, TPane::Bible}) {
        const TDisplayGroup& group = groups_[size_t(pane)];
        TPropertiesBibleView& stored = pane == TPane::Bible ? settings.BibleView : settings.VerseListView;
        // Begins from the stored record: if only the Bible text colour differs, StoreIfChanged
        // overwrites the Bible record and sets Redraw for the Bible pane alone.
        TPropertiesBibleView shown = ShownFontAndColors(group, stored);
        shown.CommentLinkColor = group.CommentLink->Color();
        shown.DictLinkColor = group.DictLink->Color();
        shown.FootnotesColor = group.Footnotes->Color();
        shown.StrongsLinkColor = group.StrongsLink->Color();
        if (StoreIfChanged(stored, shown)) mark(pane);
    }
    if (const TColor key = groups_[size_t(TPane::VerseList)].KeyHighlight->Color();
        key != settings.KeyHiLightColor) {
        settings.KeyHiLightColor = key;
        mark(TPane::VerseList);
    }
    // A change to either chapter link redraws only the Bible pane.
    if (options_.PreviousChapterLink->isChecked() != settings.IncChPrev ||
        options_.NextChapterLink->isChecked() != settings.IncChNext) {
        settings.IncChPrev = options_.PreviousChapterLink->isChecked();
        settings.IncChNext = options_.NextChapterLink->isChecked();
        mark(TPane::Bible);
    }
    for (TPane pane : {TPane::Book, TPane::Commentary}) {
        const TDisplayGroup& group = groups_[size_t(pane)];
        TPropertiesResourceView& stored = pane == TPane::Book ? settings.DictView : settings.CommentView;
        TPropertiesResourceView shown = ShownFontAndColors(group, stored);
        shown.LinkColor = group.Links->Color();
        if (StoreIfChanged(stored, shown)) mark(pane);
    }

    settings.SearchBibleDefault = CheckedItem(options_.SearchBibleDefault, settings.SearchBibleDefault);
    const bool linkMultiple =
        CheckedItem(options_.HyperlinkingStyle, settings.LinkMultipleVerses ? 0 : 1) == 0;
    // A change of hyperlinking style marks both the book and the commentary panes.
    if (linkMultiple != settings.LinkMultipleVerses) {
        settings.LinkMultipleVerses = linkMultiple;
        mark(TPane::Book);
        mark(TPane::Commentary);
    }

    for (const TFlagItem& link : linkItems_) {
        // Linking choices decide what is linked under verses in the Bible and verse list displays,
        // so any changed flag redraws both of them.
        const bool checked = link.Item->checkState(0) == Qt::Checked;
        if (checked == *link.Flag) continue;
        *link.Flag = checked;
        mark(TPane::VerseList);
        mark(TPane::Bible);
    }
    for (const TFlagItem& tab : tabItems_) {
        const bool checked = tab.Item->checkState(0) == Qt::Checked;
        // Locked rows are skipped. Each changed flag sets the change flag for its module kind, so
        // changes among Bibles set only BibleTabs.
        if (tab.Locked || checked == *tab.Flag) continue;
        *tab.Flag = checked;
        (tab.ModuleKind == TFlagItem::Bible  ? changes.BibleTabs
         : tab.ModuleKind == TFlagItem::Book ? changes.BookTabs
                                             : changes.CommentaryTabs) = true;
    }

    settings.StartupVerse = CheckedItem(options_.StartupVerse, settings.StartupVerse);
    settings.EditorRawHTML = options_.EditorRawHtml->isChecked();
    settings.EditorStayOnTop = options_.EditorStayOnTop->isChecked();
    // The tab appearance is always written, and it is not reported in the change set.
    ShownTabAppearance().StoreIn(settings);
    return changes;
}

void TDlgPrefs::Apply() {
    const TPrefsChanges changes = StoreToSettings();
    // Listeners receive the change set only after every setting has been written.
    emit Applied(changes);
}

void TDlgPrefs::done(int result) {
    // The next opening starts on Cancel, the one button that changes nothing.
    buttons_->button(QDialogButtonBox::Cancel)->setFocus();
    QDialog::done(result);
}
