// The Bible search from the window: the search dialog with its messages, Bible choice,
// ranges, word list and query history; the range picker; and the panes' search items.
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QRegularExpression>
#include <QSettings>
#include <QTemporaryDir>
#include <QTextBrowser>
#include <QtTest>

#include "ModalSteps.h"
#include "app/HelpWindow.h"
#include "app/MainForm.h"
#include "builder/KjvVersification.h"
#include "modules/TQMBible.h"
#include "panes/BibleView.h"
#include "panes/VerseListView.h"
#include "render/TextView.h"
#include "settings/HistoryComboBox.h"
#include "settings/SettingsStorage.h"
#include "support/TestSupport.h"
#include "tools/LiveSearch.h"
#include "tools/SearchBibleDlg.h"
#include "tools/SelectVerseRange.h"
#include "tools/WordListDlg.h"

namespace {

// Computed when asked: the verse table is not ready while globals are initialised.
int Galatians5_22() {
    return KjvVerseNumber(48, 5, 22);
}
int Leviticus19_18() {
    return KjvVerseNumber(3, 19, 18);
}
int Psalm16_11() {
    return KjvVerseNumber(19, 16, 11);
}
int FirstJohn4_8() {
    return KjvVerseNumber(62, 4, 8);
}
int FirstJohn4_16() {
    return KjvVerseNumber(62, 4, 16);
}

const QString kNoWordsMessage =
    "You did not enter any search words.\nIf you are having difficulty performing a "
    "search,\nplease click help for search instructions.";
const QString kNoVersesMessage = "No verses found matching search parameters.\nIf you are having difficulty "
                                 "performing a search,\nplease click help for search instructions.";

// "KJV" with Strong's numbers (so also "KJVSL") and "WEB" with footnotes, over the fixture
// program folder. Love, joy and peace stand together only in Galatians 5:22; in WEB's
// Psalm 16:11 "love" stands only in a footnote.
void WriteSearchLibrary(const std::string& folder) {
    WriteProgramFolder(folder);
    BibleModuleSource kjv = KjvShapedSource("KJV");
    kjv.title = "King James Version";
    kjv.hasStrongs = true;
    const auto set = [&kjv](int verse, const std::string& text) {
        kjv.verses[size_t(verse - 1)].text = text;
    };
    set(Leviticus19_18(), "thou shalt love thy neighbour as thyself");
    set(Psalm16_11(), "in thy presence is fulness of joy");
    set(Galatians5_22(), "But the fruit of the Spirit is love, joy, peace, longsuffering");
    set(FirstJohn4_8(), "He that loveth not knoweth not God; for God is love" + StrongsCode(3, 26) + ".");
    set(FirstJohn4_16(), "God is love" + StrongsCode(3, 26) + "; and he that dwelleth in love" +
                             StrongsCode(3, 26) + " dwelleth in God, and joy");
    WriteBibleFixture(folder + "/Bibles/KJV.qmb", kjv);

    BibleModuleSource web = KjvShapedSource("WEB");
    web.title = "World English Bible";
    web.hasFootnotes = true;
    web.verses[size_t(Leviticus19_18() - 1)].text = "you shall love your neighbor{Or, fellow} as yourself";
    web.verses[size_t(Psalm16_11() - 1)].text = "in your presence is fullness of joy{joy: or, love}";
    WriteBibleFixture(folder + "/Bibles/WEB.qmb", web);
}

QStringList Items(const QComboBox* box) {
    QStringList items;
    for (int i = 0; i < box->count(); ++i)
        items << box->itemText(i);
    return items;
}

} // namespace

class SearchBibleDialogTests : public QObject {
    Q_OBJECT

    QTemporaryDir settingsFolder_;
    std::unique_ptr<TempDir> library_;
    std::unique_ptr<TMain> window_;

    // The window's own search dialog, so the tests see the one instance that the search action
    // opens.
    TSearchBibleDlg* Dialog() const { return window_->SearchBibleDialog(); }
    // Looks up a loaded Bible by abbreviation. An unknown or empty name gives null, which the
    // preselect and NIV rows rely on.
    const TQMBibleModule* Bible(const std::string& abbreviation) const {
        for (const TQMBibleModule* bible : window_->Library.Bibles)
            if (bible->GetAbbreviation() == abbreviation) return bible;
        return nullptr;
    }
    TFrameVerseListView* VerseList() const { return window_->VerseListPane(); }

    // A dialog step: fills the dialog and presses OK.
    static ModalStep Search(const QString& query, int matchType = 0) {
        // Fills in the query and the match type button by id and accepts, as if the user pressed
        // OK.
        return [query, matchType](QWidget* modal) {
            auto* dialog = qobject_cast<TSearchBibleDlg*>(modal);
            QVERIFY(dialog);
            dialog->SetQueryText(query);
            dialog->MatchTypeGroup()->button(matchType)->setChecked(true);
            dialog->accept();
        };
    }
    static ModalStep Cancel(QString* queryLeft = nullptr) {
        // Records the query the dialog still shows, if asked, and then closes it with Cancel.
        return [queryLeft](QWidget* modal) {
            auto* dialog = qobject_cast<TSearchBibleDlg*>(modal);
            QVERIFY(dialog);
            if (queryLeft) *queryLeft = dialog->QueryText();
            dialog->reject();
        };
    }
    // A message step: records the text of an information box with OK and Help and answers it.
    static ModalStep Answer(QMessageBox::StandardButton answer, QString* text) {
        // The box must be an information box with just OK and Help. The answer's button is clicked
        // so its own handling runs.
        return [answer, text](QWidget* modal) {
            auto* box = qobject_cast<QMessageBox*>(modal);
            QVERIFY(box);
            *text = box->text();
            QCOMPARE(box->standardButtons(), QMessageBox::Ok | QMessageBox::Help);
            QCOMPARE(box->icon(), QMessageBox::Information);
            box->button(answer)->click();
        };
    }
    int RunSearchAction(std::deque<ModalStep> steps) {
        // Triggers the search action and hands each modal window that opens to the next step in
        // order.
        return RunModalSteps([this] { window_->Action("ActionSearchBible")->trigger(); }, std::move(steps));
    }

private slots:
    void initTestCase() {
        QVERIFY(settingsFolder_.isValid());
        // Keeps every settings file in a temporary folder, away from the user's own settings.
        QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, settingsFolder_.path());
        library_ = std::make_unique<TempDir>();
        WriteSearchLibrary(library_->Path());
        // Points program startup at the library written above in place of an installed program
        // folder.
        qputenv("QUILLMERE_PROGRAM_FOLDER", QByteArray::fromStdString(library_->Path()));
    }

    void init() {
        // Deletes the settings file so each test starts with an empty history and default
        // settings.
        QFile::remove(OpenSettingsStore()->fileName());
        Properties() = TQMProperties();
        window_ = std::make_unique<TMain>();
        // Startup loads the library's Bibles. The search action is enabled only once a Bible is
        // there.
        QVERIFY(window_->RunStartup(nullptr));
        QVERIFY(window_->Action("ActionSearchBible")->isEnabled());
    }

    void cleanup() { window_.reset(); }

    void aQueryOfBlanksIsRefusedAndTheDialogReopens() {
        QString message, queryLeft;
        // Blanks count as no words. Help answers the message, the dialog opens again, and Cancel
        // closes it.
        QCOMPARE(RunSearchAction({Search("   "), Answer(QMessageBox::Help, &message), Cancel(&queryLeft)}),
                 0);
        QCOMPARE(message, kNoWordsMessage);
        // The reopened dialog keeps the blanks as typed, not a trimmed query.
        QCOMPARE(queryLeft, QString("   "));
        QVERIFY(!VerseList()->HasList());
        // Help opened the search's help topic, whether or not the pages are installed here.
        THelpWindow* help = window_->HelpWindow();
        QVERIFY(help->isVisible());
        // Either the help page for the search is loaded or its placeholder text is shown.
        QVERIFY(help->Browser()->source().fileName() == "90.html" ||
                help->Browser()->toPlainText().contains("Help topic 90"));
    }

    void punctuationIsDroppedFromTheTermsButKeptInTheTitle() {
        QCOMPARE(RunSearchAction({Search("love, joy; peace.")}), 0);
        // Only Galatians 5:22 holds all three words, so the punctuation did not stick to "love",
        // "joy" or "peace".
        QCOMPARE(VerseList()->Verses(), TVerseList{uint16_t(Galatians5_22())});
        QCOMPARE(VerseList()->Title(), std::string("KJV search: love, joy; peace."));
        QCOMPARE(VerseList()->ListBible(), Bible("KJV"));
        // The query went to the top of the history, in the settings store too.
        QCOMPARE(Dialog()->QueryBox()->History().value(0), QString("love, joy; peace."));
        QCOMPARE(OpenSettingsStore()->value("MRUs/SearchBible").toStringList(),
                 QStringList{"love, joy; peace."});
    }

    // One row for each of the four match types, ids 0 to 3.
    void quotesMarkAPhraseInEveryMode_data() {
        QTest::addColumn<int>("matchType");
        for (int type = 0; type <= 3; ++type)
            QTest::addRow("match type %d", type) << type;
    }

    void quotesMarkAPhraseInEveryMode() {
        QFETCH(int, matchType);
        // The quoted phrase matches only Galatians 5:22, where "love, joy" stand side by side,
        // whatever the mode.
        QCOMPARE(RunSearchAction({Search("\"love, joy\"", matchType)}), 0);
        QCOMPARE(VerseList()->Verses(), TVerseList{uint16_t(Galatians5_22())});
        // The phrase is highlighted as one, where it stands.
        const QString page = QString::fromStdString(VerseList()->TextView()->Page().Page());
        // The whole phrase sits in one coloured font run closing just before the bold end, not one
        // run per word.
        QVERIFY2(page.contains(QRegularExpression("<font color=\"#[0-9A-F]{6}\">love, joy</font></b>")),
                 qPrintable(page));
    }

    void theQueryModeFindsByItsSyntaxAndPointsAtAMistake() {
        QString message;
        int markedAt = -1;
        QString marked;
        // Reads what the dialog selected in the query box after the error message, and then
        // cancels.
        const ModalStep checkMarkAndCancel = [&](QWidget* modal) {
            auto* dialog = qobject_cast<TSearchBibleDlg*>(modal);
            QVERIFY(dialog);
            markedAt = dialog->QueryBox()->lineEdit()->selectionStart();
            marked = dialog->QueryBox()->lineEdit()->selectedText();
            dialog->reject();
        };
        QCOMPARE(RunSearchAction({Search("love \"joy", TSearchBibleDlg::kMatchQuery),
                                  Answer(QMessageBox::Ok, &message), checkMarkAndCancel}),
                 0);
        // The message counts characters from 1, so the quote that is the sixth character gives 6.
        QCOMPARE(message, QString("Unclosed quote at character 6."));
        // The selection counts from 0, so the same quote starts at 5 and is the only thing
        // selected.
        QCOMPARE(markedAt, 5);
        QCOMPARE(marked, QString("\""));
        QVERIFY(!VerseList()->HasList());

        QCOMPARE(RunSearchAction({Search("love -joy", TSearchBibleDlg::kMatchQuery)}), 0);
        // Love without joy: Leviticus 19:18 and 1 John 4:8. Galatians 5:22 and 1 John 4:16 also
        // say joy.
        QCOMPARE(VerseList()->Verses(), (TVerseList{uint16_t(Leviticus19_18()), uint16_t(FirstJohn4_8())}));
        QCOMPARE(VerseList()->Title(), std::string("KJV search: love -joy"));
    }

    // "Search as I type": the verse list follows each letter; a query that cannot be read yet
    // ("love -") keeps the list that was shown.
    void theListFollowsTheQueryLetterByLetter() {
        QStringList shown;
        const ModalStep typeLetterByLetter = [&](QWidget* modal) {
            auto* dialog = qobject_cast<TSearchBibleDlg*>(modal);
            QVERIFY(dialog);
            // Query mode with search as you type. Each key sends a new search to the live search.
            dialog->MatchTypeGroup()->button(TSearchBibleDlg::kMatchQuery)->setChecked(true);
            dialog->SearchAsYouTypeBox()->setChecked(true);
            for (const char letter : std::string("love -joy")) {
                QTest::keyClick(dialog->QueryBox()->lineEdit(), letter);
                // Waits until the live search has finished, so the list read next belongs to this
                // letter.
                window_->LiveSearch()->WaitForIdle();
                shown << QString("%1:%2")
                             .arg(QString::fromStdString(VerseList()->Title()))
                             .arg(VerseList()->Verses().size());
            }
            dialog->reject();
        };
        QCOMPARE(RunSearchAction({typeLetterByLetter}), 0);
        // "l" to "lov" match no whole word, so none are found. "love" finds four. After "love -"
        // can't be read, the list and title stay at "love ", until "-joy" drops two.
        QCOMPARE(shown,
                 (QStringList{"KJV search: l:0", "KJV search: lo:0", "KJV search: lov:0",
                              "KJV search: love:4", "KJV search: love :4", "KJV search: love :4",
                              "KJV search: love -j:4", "KJV search: love -jo:4", "KJV search: love -joy:2"}));
        QCOMPARE(VerseList()->Verses(), (TVerseList{uint16_t(Leviticus19_18()), uint16_t(FirstJohn4_8())}));
    }

    void noResultTellsTheUserAndReopensTheDialogAsLeft() {
        QString message;
        bool kept = false;
        const ModalStep searchAnyCaseSensitive = [](QWidget* modal) {
            auto* dialog = qobject_cast<TSearchBibleDlg*>(modal);
            dialog->SetQueryText("Love Joy");
            // Match type 1 with case sensitivity: no verse has a capital Love, so nothing is
            // found.
            dialog->MatchTypeGroup()->button(1)->setChecked(true);
            dialog->CaseSensitiveBox()->setChecked(true);
            dialog->accept();
        };
        const ModalStep checkAndCancel = [&kept](QWidget* modal) {
            auto* dialog = qobject_cast<TSearchBibleDlg*>(modal);
            // The reopened dialog must keep the query, the match type and the case box as the user
            // left them.
            kept = dialog->QueryText() == "Love Joy" && dialog->MatchType() == 1 && dialog->CaseSensitive();
            dialog->reject();
        };
        QCOMPARE(RunSearchAction({searchAnyCaseSensitive, Answer(QMessageBox::Ok, &message), checkAndCancel}),
                 0);
        QCOMPARE(message, kNoVersesMessage);
        QVERIFY(kept);
        QVERIFY(!VerseList()->HasList());
    }

    void footnotesAreSwitchedOnAfterASearchThatIncludedThem_data() {
        QTest::addColumn<QString>("bible");
        QTest::addColumn<bool>("exclude");
        QTest::addColumn<TVerseList>("found");
        QTest::addColumn<bool>("footnotesShown");
        QTest::newRow("footnotes included")
            << "WEB" << false << TVerseList{uint16_t(Leviticus19_18()), uint16_t(Psalm16_11())} << true;
        QTest::newRow("footnotes excluded")
            << "WEB" << true << TVerseList{uint16_t(Leviticus19_18())} << false;
        // Its box is off because it cannot be chosen, not because the user chose footnotes.
        QTest::newRow("a Bible without footnotes")
            << "KJV" << false
            << TVerseList{uint16_t(Leviticus19_18()), uint16_t(Galatians5_22()), uint16_t(FirstJohn4_8()),
                          uint16_t(FirstJohn4_16())}
            << false;
    }
    void footnotesAreSwitchedOnAfterASearchThatIncludedThem() {
        QFETCH(QString, bible);
        QFETCH(bool, exclude);
        QFETCH(TVerseList, found);
        QFETCH(bool, footnotesShown);
        // Starts with footnotes hidden, so switching them on after the search can be seen.
        Properties().VerseListView.ShowFootnotes = false;
        bool footnoteBoxEnabled = false;
        const ModalStep search = [&](QWidget* modal) {
            auto* dialog = qobject_cast<TSearchBibleDlg*>(modal);
            // Version items read as abbreviation, blank, then title in brackets, so the regex
            // picks the item by abbreviation.
            const int index = Items(dialog->VersionBox()).indexOf(QRegularExpression(bible + " .*"));
            dialog->VersionBox()->setCurrentIndex(index);
            footnoteBoxEnabled = dialog->ExcludeFootnotesBox()->isEnabled();
            dialog->ExcludeFootnotesBox()->setChecked(exclude);
            dialog->SetQueryText("love");
            dialog->accept();
        };
        QCOMPARE(RunSearchAction({search}), 0);
        // The exclude box can be used only when the chosen Bible has footnotes.
        QCOMPARE(footnoteBoxEnabled, Bible(bible.toStdString())->HasFootnotes());
        QCOMPARE(VerseList()->Verses(), found);
        QCOMPARE(VerseList()->Title(), bible.toStdString() + " search: love");
        QCOMPARE(VerseList()->ListBible(), Bible(bible.toStdString()));
        // Footnotes are shown only when the search could match them, that is WEB with the box left
        // off.
        QCOMPARE(Properties().VerseListView.ShowFootnotes, footnotesShown);
    }

    void theBibleShownFollowsPreselectionAndTheDefaultSetting_data() {
        QTest::addColumn<int>("searchBibleDefault");
        QTest::addColumn<QString>("lastSearched");
        QTest::addColumn<QString>("preselect");
        QTest::addColumn<QString>("expected");
        // Default 0 picks the Bible searched last. A name that is not loaded falls back to KJV.
        QTest::newRow("last searched") << 0 << "WEB"
                                       << ""
                                       << "WEB";
        QTest::newRow("last searched not loaded") << 0 << "NIV"
                                                  << ""
                                                  << "KJV";
        // Default 1 picks the Bible on the Bible pane's active tab, KJVSL here, over the one
        // searched last.
        QTest::newRow("active Bible") << 1 << "WEB"
                                      << ""
                                      << "KJVSL";
        QTest::newRow("preselected wins") << 1 << "WEB"
                                          << "KJVSL"
                                          << "KJVSL";
    }
    void theBibleShownFollowsPreselectionAndTheDefaultSetting() {
        QFETCH(int, searchBibleDefault);
        QFETCH(QString, lastSearched);
        QFETCH(QString, preselect);
        QFETCH(QString, expected);
        Properties().SearchBibleDefault = searchBibleDefault;
        Properties().LastSearchedVersion = lastSearched.toStdString();
        window_->BiblePane()->ShowTab(Bible("KJVSL"));
        TSearchBibleDlg* dialog = Dialog();
        // Bible("") is null, so the rows with no preselection leave it unset.
        dialog->PreselectBible = Bible(preselect.toStdString());
        dialog->show();
        QCOMPARE(dialog->SelectedBible(), Bible(expected.toStdString()));
        // The preselection is used once and cleared when the dialog is shown.
        QCOMPARE(dialog->PreselectBible, nullptr);
        // Every loaded Bible is listed, KJVSL included.
        QCOMPARE(Items(dialog->VersionBox()).size(), int(window_->Library.Bibles.size()));
        dialog->hide();

        // Under "last searched" the dialog keeps the Bible the user chose while it is open.
        dialog->VersionBox()->setCurrentIndex(
            Items(dialog->VersionBox()).indexOf("WEB (World English Bible)"));
        dialog->show();
        // Under default 0 the choice made while the dialog was open, WEB, stays. Under 1 showing
        // it again goes back to the pane's KJVSL.
        const std::string reopened = searchBibleDefault == 0 ? "WEB" : "KJVSL";
        QCOMPARE(dialog->SelectedBible(), Bible(reopened));
        dialog->hide();

        // The Bible selected at shutdown is the one searched last time.
        window_->close();
        TQMProperties saved;
        LoadSettings(saved);
        QCOMPARE(saved.LastSearchedVersion, reopened);
    }

    void aRunWithoutSearchKeepsTheBibleSearchedLastTime() {
        Properties().LastSearchedVersion = "WEB";
        window_->close();
        TQMProperties saved;
        LoadSettings(saved);
        QCOMPARE(saved.LastSearchedVersion, std::string("WEB"));
    }

    void aDialogWithoutABibleSelectedFallsBackToTheKjv() {
        Properties().LastSearchedVersion = "WEB";
        // A dialog made but never shown has an empty version box and so no selected Bible.
        TSearchBibleDlg* dialog = Dialog(); // made, never shown: its version box is empty
        QCOMPARE(dialog->SelectedBible(), nullptr);
        window_->close();
        TQMProperties saved;
        LoadSettings(saved);
        // With nothing selected, shutdown writes KJV rather than the WEB set before.
        QCOMPARE(saved.LastSearchedVersion, std::string("KJV"));
    }

    void rangeButtonsSetTheRangeAndLimitTheSearch() {
        TSearchBibleDlg* dialog = Dialog();
        dialog->show();
        QCOMPARE(dialog->RangeText(), QString("Gen 1:1 - Rev 22:21"));

        dialog->findChild<QPushButton*>("ButtonOT")->click();
        // The Old Testament ends at verse 23145 and the New Testament starts at 23146.
        QCOMPARE(std::pair(dialog->FirstVerse(), dialog->LastVerse()), std::pair(1, 23145));
        QCOMPARE(dialog->RangeText(), QString("Gen 1:1 - Mal 4:6"));
        dialog->findChild<QPushButton*>("ButtonNT")->click();
        QCOMPARE(std::pair(dialog->FirstVerse(), dialog->LastVerse()), std::pair(23146, kStandardVerseCount));
        // The label shown in the dialog gives the same text as RangeText.
        QCOMPARE(dialog->findChild<QLabel*>("LabelRange")->text(), QString("Mt 1:1 - Rev 22:21"));

        dialog->findChild<QPushButton*>("ButtonBook")->click();
        QTRY_VERIFY(dialog->BookMenu()->isVisible());
        auto* john = dialog->BookMenu()->findChild<QAction*>("Book43");
        QVERIFY(john);
        QCOMPARE(john->text(), QString("Joh"));
        // The book menu has one action for each of the 66 books, named Book1 to Book66. Book43
        // reads "Joh".
        QCOMPARE(dialog->BookMenu()->findChildren<QAction*>(QRegularExpression("^Book\\d+$")).size(), 66);
        john->trigger();
        QVERIFY(!dialog->BookMenu()->isVisible());
        QCOMPARE(dialog->RangeText(), QString("Joh 1:1 - Joh 21:25"));

        dialog->findChild<QPushButton*>("ButtonNT")->click();
        dialog->hide();
        // The range from the New Testament button stays after the dialog is hidden, so Leviticus
        // 19:18 is not found.
        QCOMPARE(RunSearchAction({Search("love", 1)}), 0);
        QCOMPARE(VerseList()->Verses(), (TVerseList{uint16_t(Galatians5_22()), uint16_t(FirstJohn4_8()),
                                                    uint16_t(FirstJohn4_16())}));

        dialog->findChild<QPushButton*>("ButtonAll")->click();
        // The All button sets the range back to the whole Bible.
        QCOMPARE(std::pair(dialog->FirstVerse(), dialog->LastVerse()), std::pair(1, kStandardVerseCount));
    }

    void theCustomRangeDialogReturnsItsRangeOnlyOnOk() {
        TSearchBibleDlg* dialog = Dialog();
        dialog->show();
        const auto chooseFirstBook = [](int book, bool ok) -> ModalStep {
            return [book, ok](QWidget* modal) {
                auto* rangeDialog = qobject_cast<TSetSearchRangeDlg*>(modal);
                QVERIFY(rangeDialog);
                QComboBox* books = rangeDialog->Frame()->Box(TFrameSelectVerseRange::FirstBook);
                // setCurrentIndex does not emit activated, which only user actions emit, so the
                // signal the picker listens to is sent here by hand.
                books->setCurrentIndex(book - 1);
                emit books->activated(book - 1);
                ok ? rangeDialog->accept() : rangeDialog->reject();
            };
        };
        // Book 19 is index 18. Choosing it as the first book makes the range the whole of Psalms.
        QCOMPARE(RunModalSteps([dialog] { dialog->ChooseCustomRange(); }, {chooseFirstBook(19, true)}), 0);
        QCOMPARE(dialog->RangeText(), QString("Psalm 1:1 - Psalm 150:6"));
        // A cancelled pick of Genesis leaves the Psalms range as it was.
        QCOMPARE(RunModalSteps([dialog] { dialog->ChooseCustomRange(); }, {chooseFirstBook(1, false)}), 0);
        QCOMPARE(dialog->RangeText(), QString("Psalm 1:1 - Psalm 150:6"));
        dialog->hide();
    }

    void theRangePickerKeepsTheRangeInOrder() {
        const TQMBibleModule& kjv = *window_->ReferenceBible;
        const auto verse = [&kjv](int book, int chapter, int number) {
            return kjv.GetVerseNumber(book, chapter, number);
        };
        TFrameSelectVerseRange picker;
        const auto shown = [&picker](TFrameSelectVerseRange::List bookList) {
            // Reads book, chapter and verse from the three boxes that follow one another in the
            // List enum from the one given.
            return QStringList{picker.Box(bookList)->currentText(),
                               picker.Box(TFrameSelectVerseRange::List(bookList + 1))->currentText(),
                               picker.Box(TFrameSelectVerseRange::List(bookList + 2))->currentText()};
        };
        const auto choose = [&picker](TFrameSelectVerseRange::List list, int index) {
            picker.Box(list)->setCurrentIndex(index);
            emit picker.Box(list)->activated(index);
        };
        // Starts at the whole Bible, with every book in the first book box.
        picker.InitRange(&kjv, 1, kStandardVerseCount);
        QCOMPARE(picker.Box(TFrameSelectVerseRange::FirstBook)->count(), 66);
        QCOMPARE(shown(TFrameSelectVerseRange::LastBook), (QStringList{"Rev", "22", "21"}));

        // A first book makes the range that whole book.
        choose(TFrameSelectVerseRange::FirstBook, 42);
        QCOMPARE(std::pair(picker.FirstVerseNumber(), picker.LastVerseNumber()),
                 std::pair(verse(43, 1, 1), verse(43, 21, 25)));
        QCOMPARE(picker.Box(TFrameSelectVerseRange::FirstChapter)->count(), 21);

        // A last verse before the first moves the first to the start of the last verse's chapter.
        picker.SetFirstVerse(verse(43, 3, 16));
        // Index 2 is chapter 3, which puts the last verse at John 3's end.
        choose(TFrameSelectVerseRange::LastChapter, 2); // John 3, to its last verse
        // Index 9 makes the last verse John 3:10, before the first at 3:16, so the first moves to
        // 3:1.
        choose(TFrameSelectVerseRange::LastVerse, 9);   // John 3:10
        QCOMPARE(std::pair(picker.FirstVerseNumber(), picker.LastVerseNumber()),
                 std::pair(verse(43, 3, 1), verse(43, 3, 10)));
        QCOMPARE(shown(TFrameSelectVerseRange::FirstBook), (QStringList{"Joh", "3", "1"}));

        // A first verse after the last moves the last to the end of the first verse's chapter.
        choose(TFrameSelectVerseRange::FirstChapter, 4); // John 5:1
        QCOMPARE(std::pair(picker.FirstVerseNumber(), picker.LastVerseNumber()),
                 std::pair(verse(43, 5, 1), verse(43, 5, 47)));
        QCOMPARE(shown(TFrameSelectVerseRange::LastBook), (QStringList{"Joh", "5", "47"}));

        // A last book earlier than the first: its last verse, the first pulled to its chapter.
        choose(TFrameSelectVerseRange::LastBook, 0);
        QCOMPARE(std::pair(picker.FirstVerseNumber(), picker.LastVerseNumber()),
                 std::pair(verse(1, 50, 1), verse(1, 50, 26)));
    }

    void wordListAppendsTheChosenWordAndCancelChangesNothing_data() {
        QTest::addColumn<QString>("query");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<QString>("expected");
        QTest::newRow("cancel after highlighting") << "love" << false << "love";
        QTest::newRow("one blank before the word") << "love" << true << "love joy";
        QTest::newRow("a blank already there") << "love " << true << "love joy";
        // With an empty query the word stands alone, with no blank in front.
        QTest::newRow("empty query") << "" << true << "joy";
    }
    void wordListAppendsTheChosenWordAndCancelChangesNothing() {
        QFETCH(QString, query);
        QFETCH(bool, ok);
        QFETCH(QString, expected);
        TSearchBibleDlg* dialog = Dialog();
        dialog->show();
        dialog->SetQueryText(query);
        QString caption;
        bool onlyLetterWords = true;
        const ModalStep pickJoy = [&](QWidget* modal) {
            auto* wordList = qobject_cast<TDlgWordList*>(modal);
            QVERIFY(wordList);
            caption = wordList->windowTitle();
            QListWidget* list = wordList->List();
            for (int row = 0; row < list->count(); ++row)
                onlyLetterWords = onlyLetterWords && list->item(row)->text().at(0).isLetter();
            // Typing "joy" moves the list to the first word starting with those letters, which
            // becomes the chosen word.
            QTest::keyClicks(wordList->Edit(), "joy"); // moves to the first word beginning so
            QCOMPARE(wordList->ChosenWord(), QString("joy"));
            ok ? wordList->accept() : wordList->reject();
        };
        QCOMPARE(RunModalSteps([dialog] { dialog->AddWordFromList(); }, {pickJoy}), 0);
        QCOMPARE(dialog->QueryText(), expected);
        QCOMPARE(caption, QString("KJV Word List"));
        QVERIFY(onlyLetterWords);
        // The list belongs to the Bible selected in the search dialog, KJV here.
        QCOMPARE(dialog->WordListDialog()->WordListOwner(), QString("KJV"));
        dialog->hide();
    }

    void theQueryHistoryKeepsTheLatest25MostRecentFirst() {
        THistoryComboBox box("SearchBible");
        for (int n = 1; n <= 30; ++n)
            box.AddToHistory(QString("query %1").arg(n));
        // After 30 queries only 30 down to 6 are kept. Using 20 again moves it to the top without
        // a duplicate, which leaves 20, 30, 29, and so on down to 6.
        box.AddToHistory("query 20"); // used again: moves to the top
        box.AddToHistory("");         // not recorded
        const QStringList history = box.History();
        QCOMPARE(history.size(), 25);
        QCOMPARE(history.mid(0, 3), (QStringList{"query 20", "query 30", "query 29"}));
        QCOMPARE(history.last(), QString("query 6"));
        // A new box with the same key reads the saved history back from the settings store.
        QCOMPARE(THistoryComboBox("SearchBible").History(), history); // read back from the store
    }

    // A query put into the box by a pane is searched as it stands on Enter: the box's
    // completion of what the user typed before ("G26") must not replace it.
    void aQueryFilledInIsSearchedAsItStands_data() {
        QTest::addColumn<bool>("toLineEdit");
        QTest::newRow("keys to the box") << false;
        QTest::newRow("keys to its line edit") << true;
    }
    void aQueryFilledInIsSearchedAsItStands() {
        QFETCH(bool, toLineEdit);
        // Sends the keys either to the combo box or to its line edit, so both Enter paths are
        // tested.
        const auto target = [toLineEdit](QWidget* modal) -> QWidget* {
            THistoryComboBox* box = qobject_cast<TSearchBibleDlg*>(modal)->QueryBox();
            return toLineEdit ? static_cast<QWidget*>(box->lineEdit()) : box;
        };
        const ModalStep typeAndEnter = [&](QWidget* modal) {
            QTest::keyClicks(target(modal), "G26");
            QTest::keyClick(target(modal), Qt::Key_Return);
        };
        const ModalStep pressEnter = [&](QWidget* modal) { QTest::keyClick(target(modal), Qt::Key_Return); };
        // Searching "G26" here puts it in the history, ready to be offered as a completion later.
        QCOMPARE(RunSearchAction({typeAndEnter}), 0);
        QCOMPARE(VerseList()->Title(), std::string("KJV search: G26"));

        // SearchBibleFor fills in "joy" and KJVSL. Enter must search that text and not a
        // completion from the history.
        QCOMPARE(RunModalSteps([this] { window_->SearchBibleFor("joy", Bible("KJVSL")); }, {pressEnter}), 0);
        QCOMPARE(VerseList()->Title(), std::string("KJVSL search: joy"));
        QCOMPARE(VerseList()->Verses(),
                 (TVerseList{uint16_t(Psalm16_11()), uint16_t(Galatians5_22()), uint16_t(FirstJohn4_16())}));
        // Both searches were recorded, the newest first.
        QCOMPARE(Dialog()->QueryBox()->History(), (QStringList{"joy", "G26"}));

        // Typed text is still completed from the history, and Enter takes the completion
        // (whether that Enter also closes the dialog is the line edit's own rule).
        const ModalStep typeG2 = [&](QWidget* modal) {
            auto* dialog = qobject_cast<TSearchBibleDlg*>(modal);
            QTest::keyClicks(target(modal), "G2");
            // Typing "G2" is completed from the history to "G26".
            QCOMPARE(dialog->QueryText(), QString("G26"));
            QTest::keyClick(target(modal), Qt::Key_Return);
            // Accepts by hand only if Enter did not already close the dialog.
            if (dialog->isVisible()) dialog->accept();
        };
        QCOMPARE(RunSearchAction({typeG2}), 0);
        // The search runs with the completed text, in KJVSL, the Bible searched last.
        QCOMPARE(VerseList()->Title(), std::string("KJVSL search: G26"));
    }

    void panesSearchTheSelectionAndStrongsNumbers_data() {
        QTest::addColumn<QString>("pane");
        QTest::addColumn<QString>("address");
        QTest::addColumn<QString>("selection");
        QTest::addColumn<QString>("query");
        QTest::addColumn<QString>("bible");
        QTest::newRow("Bible pane, Strong's") << "bible"
                                              << "g:26"
                                              << ""
                                              << "G26"
                                              << "KJVSL";
        QTest::newRow("Bible pane, selection") << "bible"
                                               << ""
                                               << "God's love,\njoy\u2014and peace-offering!"
                                               << "Gods love joyand peace-offering"
                                               << "KJV";
        QTest::newRow("verse list, Strong's") << "list"
                                              << "g:26"
                                              << ""
                                              << "G26"
                                              << "KJVSL";
        QTest::newRow("verse list, selection") << "list"
                                               << ""
                                               << "knoweth not God;"
                                               << "knoweth not God"
                                               << "KJV";
    }
    void panesSearchTheSelectionAndStrongsNumbers() {
        QFETCH(QString, pane);
        QFETCH(QString, address);
        QFETCH(QString, selection);
        QFETCH(QString, query);
        QFETCH(QString, bible);
        // Searches of a selection open with the Bible searched last, KJV here. Strong's searches
        // use KJVSL.
        Properties().LastSearchedVersion = "KJV";
        window_->BiblePane()->JumpToVerse(FirstJohn4_8());
        // Loads 1 John 4:8 into the verse list pane so its viewer has text to select.
        VerseList()->LoadVerses({uint16_t(FirstJohn4_8())}, {}, "References", false);
        TTextViewRightClick click;
        click.Verse = FirstJohn4_8();
        click.Address = address;
        click.Selection = selection;
        QMenu* menu = pane == "bible" ? window_->BiblePane()->PrepareRightClickMenu(click)
                                      : VerseList()->PrepareRightClickMenu(click);
        QAction* item = nullptr;
        // A Strong's address names the number in the item's caption. A plain selection gets a
        // general caption.
        const QString caption =
            address.isEmpty() ? "Search Bible for Selected Text" : "Search Bible for " + query;
        for (QAction* action : menu->actions())
            if (action->text() == caption) item = action;
        QVERIFY2(item, qPrintable(caption));
        // The verse list item searches whatever its viewer has selected, so the text is selected
        // and the actions updated before the item can be used.
        if (pane == "list" && !selection.isEmpty()) { // the list's item searches its viewer's selection
            QTextBrowser* viewer = VerseList()->TextView();
            const QTextCursor found = viewer->document()->find(selection);
            QVERIFY(!found.isNull());
            viewer->setTextCursor(found);
            VerseList()->UpdateActions();
        }
        QVERIFY(item->isEnabled());

        QString shownQuery;
        const TQMBibleModule* shownBible = nullptr;
        const ModalStep look = [&](QWidget* modal) {
            auto* dialog = qobject_cast<TSearchBibleDlg*>(modal);
            shownQuery = dialog->QueryText();
            shownBible = dialog->SelectedBible();
            dialog->reject();
        };
        // Triggering the item opens the search dialog with the query and the Bible already filled
        // in.
        QCOMPARE(RunModalSteps([item] { item->trigger(); }, {look}), 0);
        QCOMPARE(shownQuery, query);
        QCOMPARE(shownBible, Bible(bible.toStdString()));
    }

    void aStrongsSearchListsTheVersesOfTheNumber() {
        const ModalStep pressEnter = [](QWidget* modal) {
            QTest::keyClick(qobject_cast<TSearchBibleDlg*>(modal)->QueryBox()->lineEdit(), Qt::Key_Return);
        };
        QCOMPARE(RunModalSteps([this] { window_->SearchBibleFor("G26", Bible("KJVSL")); }, {pressEnter}), 0);
        // G26 finds only the two verses written with StrongsCode(3, 26), 1 John 4:8 and 4:16.
        QCOMPARE(VerseList()->Verses(), (TVerseList{uint16_t(FirstJohn4_8()), uint16_t(FirstJohn4_16())}));
        QCOMPARE(VerseList()->Title(), std::string("KJVSL search: G26"));
        QCOMPARE(VerseList()->ListBible(), Bible("KJVSL"));
    }
};

QTEST_MAIN(SearchBibleDialogTests)
#include "SearchBibleDialogTests.moc"
