#include "tools/SearchBibleDlg.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QToolButton>
#include <QVBoxLayout>
#include <QWidgetAction>
#include <algorithm>

#include "core/Cp1252.h"
#include "modules/TQMBible.h"
#include "render/PageDecoding.h"
#include "settings/HistoryComboBox.h"
#include "settings/QMProperties.h"
#include "settings/SettingsStorage.h"
#include "tools/SelectVerseRange.h"
#include "tools/WordListDlg.h"

namespace {

// Each caption's index becomes its radio button's id in matchType_, so the index is the value
// MatchType() returns; the fifth caption is the query type, 4.
constexpr const char* kMatchTypeCaptions[] = {"All of the words", "Any of the words", "Only one of the words",
                                              "The exact phrase", "Query"};

// The settings value that keeps the Bibles checked besides the selected one.
const char kAlsoSearchedKey[] = "SearchAlsoBibles";

// Chapter or verse 255 stands for the last one of its book or chapter.
constexpr int kLast = 255;

// The Book... chooser breaks into columns before these books; the New Testament column
// also gets a separator bar.
constexpr int kColumnStarts[] = {21, 40, 60};
// The bar is drawn only inside the column-break branch of FillBookMenu, so this value must also
// appear in kColumnStarts.
constexpr int kSeparatedColumnStart = 40;

// Used to filter the word list: an empty word gives 0 here and is left out.
bool StartsWithAsciiLetter(std::string_view word) {
    const char first = word.empty() ? 0 : word[0];
    return (first >= 'a' && first <= 'z') || (first >= 'A' && first <= 'Z');
}

} // namespace

// The range starts at 0..0 and is clamped to the whole Bible when the dialog is first shown.
TSearchBibleDlg::TSearchBibleDlg(QWidget* parent) : QDialog(parent) {
    setObjectName("SearchBibleDlg");
    setWindowTitle(tr("Search Bible Text"));

    query_ = new THistoryComboBox("SearchBible", this);
    query_->setObjectName("ComboBoxQuery");
    query_->setMinimumContentsLength(30);
    auto* buttonWordList = new QPushButton(tr("Word &List..."), this);
    buttonWordList->setObjectName("ButtonWordList");
    buttonWordList->setAutoDefault(false);
    connect(buttonWordList, &QPushButton::clicked, this, [this] { AddWordFromList(); });

    comboVersion_ = new QComboBox(this);
    comboVersion_->setObjectName("ComboBoxVersion");
    // FillVersionBox blocks this signal while it refills the box, so showEvent calls BibleChanged
    // itself afterwards.
    connect(comboVersion_, &QComboBox::currentIndexChanged, this, [this] { BibleChanged(); });
    auto* labelVersion = new QLabel(tr("Search in Bible:"), this);
    labelVersion->setBuddy(comboVersion_);
    listBibles_ = new QListWidget(this);
    listBibles_->setObjectName("CheckListBibles");
    // The list is as tall as four text lines plus 8 pixels, whatever the number of Bibles.
    listBibles_->setMaximumHeight(4 * listBibles_->fontMetrics().height() + 8);
    connect(listBibles_, &QListWidget::itemChanged, this, [this] { BiblesListChanged(); });
    auto* labelBibles = new QLabel(tr("And in:"), this);
    labelBibles->setBuddy(listBibles_);

    auto* groupType = new QGroupBox(tr("Find verses with:"), this);
    groupType->setObjectName("RadioGroupType");
    matchType_ = new QButtonGroup(this);
    auto* typeLayout = new QVBoxLayout(groupType);
    for (int type = 0; type < int(std::size(kMatchTypeCaptions)); ++type) {
        auto* radio = new QRadioButton(tr(kMatchTypeCaptions[type]), groupType);
        matchType_->addButton(radio, type);
        typeLayout->addWidget(radio);
    }
    // setChecked does not emit idClicked, so this default starts no live search.
    matchType_->button(0)->setChecked(true);

    checkCaseSensitive_ = new QCheckBox(tr("Case Sensitive"), this);
    checkCaseSensitive_->setObjectName("CheckBoxCaseSensitive");
    checkExcludeFootnotes_ = new QCheckBox(tr("Exclude Footnotes"), this);
    checkExcludeFootnotes_->setObjectName("CheckBoxExcludeFootnotes");
    checkSubstring_ = new QCheckBox(tr("Substring Search"), this);
    checkSubstring_->setObjectName("CheckBoxSubstring");
    checkSearchAsYouType_ = new QCheckBox(tr("Search as I type"), this);
    checkSearchAsYouType_->setObjectName("CheckBoxSearchAsYouType");
    // While searching as the user types, every change of what the search would be is one.
    connect(query_, &QComboBox::editTextChanged, this, [this] { SearchChanged(); });
    connect(matchType_, &QButtonGroup::idClicked, this, [this] { SearchChanged(); });
    for (QCheckBox* box :
         {checkCaseSensitive_, checkExcludeFootnotes_, checkSubstring_, checkSearchAsYouType_})
        connect(box, &QCheckBox::toggled, this, [this] { SearchChanged(); });

    auto* groupRange = new QGroupBox(tr("Search range:"), this);
    labelRange_ = new QLabel(groupRange);
    labelRange_->setObjectName("LabelRange");
    auto* rangeLayout = new QGridLayout(groupRange);
    rangeLayout->addWidget(labelRange_, 0, 0, 1, 5);
    // Each range button goes in row 1 of the grid, below the range label, and is not auto-default,
    // so Enter still means OK. The button is returned so "Book..." can be kept as the anchor of
    // its menu.
    const auto rangeButton = [&](const char* name, const QString& caption, int column,
                                 std::function<void()> run) {
        auto* button = new QPushButton(caption, groupRange);
        button->setObjectName(name);
        button->setAutoDefault(false);
        connect(button, &QPushButton::clicked, this, run);
        rangeLayout->addWidget(button, 1, column);
        return button;
    };
    rangeButton("ButtonOT", tr("&O. T."), 0, [this] { SetOldTestamentRange(); });
    rangeButton("ButtonNT", tr("&N. T."), 1, [this] { SetNewTestamentRange(); });
    rangeButton("ButtonAll", tr("&All"), 2, [this] { SetWholeBibleRange(); });
    buttonBook_ = rangeButton("ButtonBook", tr("&Book..."), 3, [this] { OpenBookMenu(); });
    rangeButton("ButtonCustom", tr("&Custom..."), 4, [this] { ChooseCustomRange(); });
    bookMenu_ = new QMenu(this);
    bookMenu_->setObjectName("PopupBooks");

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    // Not auto-default, so Enter in the query box does not open help.
    QPushButton* help = buttons->addButton(tr("&Help"), QDialogButtonBox::HelpRole);
    help->setAutoDefault(false);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(buttons, &QDialogButtonBox::helpRequested, this, [this] { emit HelpRequested(kHelpTopic); });

    auto* queryRow = new QHBoxLayout;
    queryRow->addWidget(query_, 1);
    queryRow->addWidget(buttonWordList);
    auto* versionRow = new QGridLayout;
    versionRow->addWidget(labelVersion, 0, 0);
    versionRow->addWidget(comboVersion_, 0, 1);
    versionRow->addWidget(labelBibles, 1, 0, Qt::AlignTop);
    versionRow->addWidget(listBibles_, 1, 1);
    versionRow->setColumnStretch(1, 1);
    auto* switches = new QVBoxLayout;
    switches->addWidget(checkCaseSensitive_);
    switches->addWidget(checkExcludeFootnotes_);
    switches->addWidget(checkSubstring_);
    switches->addWidget(checkSearchAsYouType_);
    switches->addStretch(1);
    auto* optionsRow = new QHBoxLayout;
    optionsRow->addWidget(groupType, 1);
    optionsRow->addLayout(switches);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(queryRow);
    layout->addLayout(versionRow);
    layout->addLayout(optionsRow);
    layout->addWidget(groupRange);
    layout->addWidget(buttons);

    // Both dialogs are children of this one, created once and reused by AddWordFromList and
    // ChooseCustomRange.
    wordList_ = new TDlgWordList(this);
    rangeDialog_ = new TSetSearchRangeDlg(this);
}

// Only stores the pointers. The version box and the list are rebuilt from them at the next
// showEvent.
void TSearchBibleDlg::SetBibles(const TQMBibleModuleArray& bibles, const TQMBibleModule* referenceBible) {
    bibles_ = bibles;
    referenceBible_ = referenceBible;
}

void TSearchBibleDlg::SetActiveBibleSource(std::function<const TQMBibleModule*()> activeBible) {
    activeBible_ = std::move(activeBible);
}

QString TSearchBibleDlg::QueryText() const {
    return query_->currentText();
}

void TSearchBibleDlg::SetQueryText(const QString& text) {
    query_->setEditText(text);
}

// Gives nullptr when nothing is selected (index -1), so callers must check for it.
const TQMBibleModule* TSearchBibleDlg::SelectedBible() const {
    const int index = comboVersion_->currentIndex();
    return index >= 0 && index < int(bibles_.size()) ? bibles_[size_t(index)] : nullptr;
}

// Bibles are matched to alsoSearched_ by abbreviation and come out in bibles_ order. The selected
// Bible is left out even if its abbreviation is stored.
std::vector<const TQMBibleModule*> TSearchBibleDlg::MoreBibles() const {
    std::vector<const TQMBibleModule*> more;
    const TQMBibleModule* selected = SelectedBible();
    for (const TQMBibleModule* bible : bibles_)
        if (bible != selected && alsoSearched_.contains(FromPageText(bible->GetAbbreviation())))
            more.push_back(bible);
    return more;
}

// Does nothing for an unknown Bible, for the selected one, or while the list does not yet hold one
// item per Bible. The state change is not blocked, so itemChanged runs BiblesListChanged, which
// updates alsoSearched_.
void TSearchBibleDlg::SetAlsoSearched(const TQMBibleModule* bible, bool searched) {
    const auto found = std::find(bibles_.begin(), bibles_.end(), bible);
    if (found == bibles_.end() || bible == SelectedBible() || listBibles_->count() != int(bibles_.size()))
        return;
    listBibles_->item(int(found - bibles_.begin()))->setCheckState(searched ? Qt::Checked : Qt::Unchecked);
}

// The list shows the selected Bible checked and fixed, the others as the user checked them;
// what is checked is kept in the settings, as the selected Bible is.
void TSearchBibleDlg::RefreshBiblesList() {
    // Without the blocker, each setCheckState would run BiblesListChanged and rewrite
    // alsoSearched_ halfway through the refresh. Items are recreated only when their count differs
    // from bibles_.
    const QSignalBlocker quiet(listBibles_);
    if (listBibles_->count() != int(bibles_.size())) {
        listBibles_->clear();
        for (const TQMBibleModule* bible : bibles_)
            listBibles_->addItem(QString("%1 (%2)").arg(FromPageText(bible->GetAbbreviation()),
                                                        FromPageText(bible->GetTitle())));
    }
    const TQMBibleModule* selected = SelectedBible();
    for (size_t i = 0; i < bibles_.size(); ++i) {
        QListWidgetItem* item = listBibles_->item(int(i));
        const bool isSelected = bibles_[i] == selected;
        // The selected Bible's item lacks ItemIsEnabled, so it shows as checked but the user
        // cannot uncheck it.
        item->setFlags(isSelected ? Qt::ItemIsUserCheckable : Qt::ItemIsUserCheckable | Qt::ItemIsEnabled);
        const bool checked =
            isSelected || alsoSearched_.contains(FromPageText(bibles_[i]->GetAbbreviation()));
        item->setCheckState(checked ? Qt::Checked : Qt::Unchecked);
    }
}

// For each non-selected Bible, every copy of its abbreviation is removed and then one is added
// back if it is checked, so no duplicates build up. Abbreviations of Bibles not in bibles_ stay in
// the list.
void TSearchBibleDlg::BiblesListChanged() {
    const TQMBibleModule* selected = SelectedBible();
    for (size_t i = 0; i < bibles_.size() && int(i) < listBibles_->count(); ++i) {
        if (bibles_[i] == selected) continue;
        const QString abbreviation = FromPageText(bibles_[i]->GetAbbreviation());
        alsoSearched_.removeAll(abbreviation);
        if (listBibles_->item(int(i))->checkState() == Qt::Checked) alsoSearched_ << abbreviation;
    }
    SearchChanged();
}

int TSearchBibleDlg::MatchType() const {
    return matchType_->checkedId();
}

bool TSearchBibleDlg::CaseSensitive() const {
    return checkCaseSensitive_->isChecked();
}

bool TSearchBibleDlg::ExcludeFootnotes() const {
    return checkExcludeFootnotes_->isChecked();
}

bool TSearchBibleDlg::Substring() const {
    return checkSubstring_->isChecked();
}

// The query is converted from UTF-8 to Windows-1252. The footnote flag inverts the checkbox, which
// is read even when BibleChanged has disabled it.
BibleSearchRequest TSearchBibleDlg::Request() const {
    BibleSearchRequest request;
    request.bible = SelectedBible();
    request.moreBibles = MoreBibles();
    request.typed = cp1252::FromUtf8(QueryText().toStdString());
    request.matchType = MatchType();
    request.substring = Substring();
    request.caseSensitive = CaseSensitive();
    request.includeFootnotes = !ExcludeFootnotes();
    request.firstVerse = firstVerse_;
    request.lastVerse = lastVerse_;
    return request;
}

// Without a reference Bible, the range buttons fall back to kStandardVerseCount.
int TSearchBibleDlg::ReferenceVerseCount() const {
    return referenceBible_ ? referenceBible_->VerseCount() : kStandardVerseCount;
}

void TSearchBibleDlg::SetRange(int firstVerse, int lastVerse) {
    firstVerse_ = firstVerse;
    lastVerse_ = lastVerse;
    RefreshRangeLabel();
}

void TSearchBibleDlg::SetOldTestamentRange() {
    SetRange(1, kLastOldTestamentVerse);
}

void TSearchBibleDlg::SetNewTestamentRange() {
    // The New Testament starts right after kLastOldTestamentVerse and runs to the reference
    // Bible's last verse.
    SetRange(kLastOldTestamentVerse + 1, ReferenceVerseCount());
}

void TSearchBibleDlg::SetWholeBibleRange() {
    SetRange(1, ReferenceVerseCount());
}

// Uses the selected Bible's numbering. Chapter and verse kLast ask for the last verse of the
// book's last chapter. A book outside 1..BookCount is ignored.
void TSearchBibleDlg::SetBookRange(int book) {
    const TQMBibleModule* bible = SelectedBible();
    if (!bible || book < 1 || book > bible->BookCount()) return;
    SetRange(bible->GetVerseNumber(book, 1, 1), bible->GetVerseNumber(book, kLast, kLast));
}

// The range frame starts from the current range in the reference Bible's numbering. On Cancel the
// range stays as it was, but the label is still refreshed.
void TSearchBibleDlg::ChooseCustomRange() {
    if (!referenceBible_) return;
    TFrameSelectVerseRange* frame = rangeDialog_->Frame();
    frame->InitRange(referenceBible_, firstVerse_, lastVerse_);
    if (rangeDialog_->exec() == QDialog::Accepted)
        SetRange(frame->FirstVerseNumber(), frame->LastVerseNumber());
    else
        RefreshRangeLabel();
}

// Empty when no Bible is selected. Each end is turned into book, chapter and verse by the selected
// Bible.
QString TSearchBibleDlg::RangeText() const {
    const TQMBibleModule* bible = SelectedBible();
    if (!bible) return QString();
    const auto reference = [bible](int verse) {
        const VerseLocation at = bible->GetVerseLocation(verse);
        return QString("%1 %2:%3")
            .arg(FromPageText(bible->GetShortBookTitle(at.book)))
            .arg(at.chapter)
            .arg(at.verse);
    };
    return reference(firstVerse_) + " - " + reference(lastVerse_);
}

void TSearchBibleDlg::RefreshRangeLabel() {
    labelRange_->setText(RangeText());
    SearchChanged();
}

// The null check covers calls made before the checkbox exists.
void TSearchBibleDlg::SearchChanged() {
    if (checkSearchAsYouType_ && checkSearchAsYouType_->isChecked() && isVisible())
        emit LiveSearchRequested();
}

// The footnote switch is enabled only for a Bible that has footnotes. The range label is refreshed
// last, and its SearchChanged call covers the new Bible.
void TSearchBibleDlg::BibleChanged() {
    const TQMBibleModule* bible = SelectedBible();
    checkExcludeFootnotes_->setEnabled(bible && bible->HasFootnotes());
    RefreshBiblesList();
    RefreshRangeLabel();
}

// Order of choice: the preselected Bible; then, with SearchBibleDefault 1, the active Bible;
// otherwise the current selection if the box already matches bibles_; otherwise the Bible whose
// abbreviation equals LastSearchedVersion. Any branch that finds nothing falls back to the
// reference Bible.
const TQMBibleModule* TSearchBibleDlg::ChooseBibleToShow() const {
    if (PreselectBible) return PreselectBible;
    const TQMBibleModule* chosen = nullptr;
    if (Properties().SearchBibleDefault == 1) {
        if (activeBible_) chosen = activeBible_();
    } else if (comboVersion_->count() == int(bibles_.size()) && SelectedBible()) {
        chosen = SelectedBible();
    } else {
        for (const TQMBibleModule* bible : bibles_) {
            if (bible->GetAbbreviation() == Properties().LastSearchedVersion) {
                chosen = bible;
                break;
            }
        }
    }
    return chosen ? chosen : referenceBible_;
}

// The blocker keeps clear and setCurrentIndex from running BibleChanged. A Bible that is not in
// bibles_ leaves index -1, so nothing is selected.
void TSearchBibleDlg::FillVersionBox(const TQMBibleModule* selected) {
    const QSignalBlocker quiet(comboVersion_);
    comboVersion_->clear();
    int selectedIndex = -1;
    for (size_t i = 0; i < bibles_.size(); ++i) {
        const TQMBibleModule* bible = bibles_[i];
        comboVersion_->addItem(
            QString("%1 (%2)").arg(FromPageText(bible->GetAbbreviation()), FromPageText(bible->GetTitle())));
        if (bible == selected) selectedIndex = int(i);
    }
    comboVersion_->setCurrentIndex(selectedIndex);
}

void TSearchBibleDlg::showEvent(QShowEvent* event) {
    // alsoSearched_ must be loaded before FillVersionBox and BibleChanged, because
    // RefreshBiblesList reads it. It is loaded only on the first show, so later changes live in
    // memory until hideEvent saves them.
    if (!alsoSearchedLoaded_) {
        alsoSearched_ = OpenSettingsStore()->value(kAlsoSearchedKey).toStringList();
        alsoSearchedLoaded_ = true;
    }
    FillVersionBox(ChooseBibleToShow());
    PreselectBible = nullptr;
    const int count = ReferenceVerseCount();
    // Clamps the range to the reference numbering. For example, the initial 0..0 becomes 1..count,
    // and a last verse below the first is reset to count.
    if (firstVerse_ < 1 || firstVerse_ > count) firstVerse_ = 1;
    if (lastVerse_ < firstVerse_ || lastVerse_ > count) lastVerse_ = count;
    BibleChanged();
    QDialog::showEvent(event);
    query_->setFocus();
    // A marked place selects one character, clamped to the query length. It is reset to -1
    // afterwards, so the next opening selects the whole query again.
    if (markedPlace_ >= 0)
        query_->lineEdit()->setSelection(std::min(markedPlace_, int(QueryText().size())), 1);
    else
        query_->lineEdit()->selectAll();
    markedPlace_ = -1;
}

void TSearchBibleDlg::MarkQueryPlace(int position) {
    markedPlace_ = position;
}

// Runs on OK and on Cancel alike, so the query enters the history and the Bible list is saved
// either way.
void TSearchBibleDlg::hideEvent(QHideEvent* event) {
    query_->AddToHistory(QueryText());
    OpenSettingsStore()->setValue(kAlsoSearchedKey, alsoSearched_);
    QDialog::hideEvent(event);
}

// Rebuilt on each opening, so the book names and count follow the Bible selected at that moment.
void TSearchBibleDlg::FillBookMenu() {
    bookMenu_->clear(); // deletes the previous grid with its book items
    const TQMBibleModule* bible = SelectedBible();
    if (!bible) return;

    // One button per book in columns: a plain menu cannot break into columns.
    auto* grid = new QWidget(bookMenu_);
    auto* layout = new QGridLayout(grid);
    layout->setContentsMargins(2, 2, 2, 2);
    layout->setSpacing(0);
    // Books before 21 fill column 0. Book 21 starts column 1. At book 40 the column becomes 2 for
    // the bar, which spans all rows, and the books move to column 3. Book 60 starts column 4. The
    // row goes back to 0 at each break.
    int column = 0, row = 0;
    for (int book = 1; book <= bible->BookCount(); ++book) {
        if (std::find(std::begin(kColumnStarts), std::end(kColumnStarts), book) != std::end(kColumnStarts)) {
            ++column;
            row = 0;
            if (book == kSeparatedColumnStart) {
                auto* bar = new QFrame(grid);
                bar->setFrameShape(QFrame::VLine);
                bar->setFrameShadow(QFrame::Sunken);
                layout->addWidget(bar, 0, column, -1, 1);
                ++column;
            }
        }
        auto* item = new QAction(FromPageText(bible->GetShortBookTitle(book)), grid);
        item->setObjectName(QString("Book%1").arg(book));
        // The menu is closed first. SetBookRange then refreshes the label and may start a live
        // search.
        connect(item, &QAction::triggered, this, [this, book] {
            bookMenu_->close();
            SetBookRange(book);
        });
        auto* button = new QToolButton(grid);
        button->setDefaultAction(item);
        button->setAutoRaise(true);
        // StrongFocus lets the keyboard move between the book buttons inside the menu.
        button->setFocusPolicy(Qt::StrongFocus);
        button->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
        layout->addWidget(button, row++, column);
    }
    auto* holder = new QWidgetAction(bookMenu_);
    holder->setDefaultWidget(grid);
    bookMenu_->addAction(holder);
}

void TSearchBibleDlg::OpenBookMenu() {
    FillBookMenu();
    // Opens the menu 3 pixels right of and below the Book... button's top-left corner.
    bookMenu_->popup(buttonBook_->mapToGlobal(QPoint(3, 3)));
}

void TSearchBibleDlg::AddWordFromList() {
    const TQMBibleModule* bible = SelectedBible();
    if (!bible) return;
    const QString owner = FromPageText(bible->GetAbbreviation());
    // The word list is refilled only when it belongs to another Bible's abbreviation, so reopening
    // it for the same Bible reuses the loaded words.
    if (owner != wordList_->WordListOwner()) {
        QStringList words;
        for (std::string_view word : bible->Words())
            if (StartsWithAsciiLetter(word)) words << FromPageText(word);
        wordList_->FillWords(owner, owner + tr(" Word List"), words);
    }
    if (wordList_->exec() != QDialog::Accepted || wordList_->ChosenWord().isEmpty()) return;
    QString text = QueryText();
    // Adds a single blank before the chosen word unless the query is empty or already ends with a
    // blank.
    if (!text.isEmpty() && !text.endsWith(' ')) text += ' ';
    SetQueryText(text + wordList_->ChosenWord());
}
