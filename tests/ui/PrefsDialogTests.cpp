// The preferences dialog on a started main window: what OK, Apply and Cancel do to the
// settings, the panes' pages and tabs and the settings file, and every control's value
// through the store and back.
#include <QAction>
#include <QButtonGroup>
#include <QCheckBox>
#include <QColorDialog>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFile>
#include <QPushButton>
#include <QSettings>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTextBrowser>
#include <QTreeWidget>
#include <QtTest>
#include <functional>
#include <memory>
#include <optional>

#include "MessageBoxAnswer.h"
#include "ModalSteps.h"
#include "app/ColorBox.h"
#include "app/HelpWindow.h"
#include "app/MainForm.h"
#include "app/PrefsDlg.h"
#include "modules/BookWriter.h"
#include "modules/CommentaryWriter.h"
#include "panes/BibleView.h"
#include "panes/ResourceTabBar.h"
#include "render/TextView.h"
#include "settings/SettingsStorage.h"
#include "support/TestSupport.h"

namespace {

// The RWP fixture stores its entry at index kJohn3_16 - 1, so verse numbers here count from 1;
// init opens the Bible pane at this verse.
constexpr int kJohn3_16 = 26137; // MHCC comments on it, so the Bible page links MHCC there

// A second book and commentary beside the program folder's own, so that hiding a tab that
// is not in view shows.
void AddSecondBookAndCommentary(const std::string& folder) {
    // Both modules go into the program folder beside its own ones, before the window starts, so
    // the window's library lists them.
    std::string error;
    BookModuleSource easton;
    easton.title = "Easton's Bible Dictionary";
    easton.abbreviation = "Easton";
    easton.entries = {{"AARON", "Brother of Moses."}};
    QVERIFY2(WriteBookModule(folder + "/Books/Easton.qmk", easton, &error), error.c_str());
    CommentaryModuleSource rwp;
    rwp.title = "Robertson's Word Pictures";
    rwp.abbreviation = "RWP";
    // Every verse gets an entry slot, but only John 3:16 has text; the titles list is sized the
    // same way.
    rwp.entries.resize(kStandardVerseCount);
    rwp.entries[kJohn3_16 - 1] = "So loved.";
    rwp.verseTitles.resize(kStandardVerseCount, "verse");
    QVERIFY2(WriteCommentaryModule(folder + "/Commentaries/RWP.qmc", rwp, &error), error.c_str());
}

// An installed font other than the one the list shows.
QString OtherFont(const QComboBox* list) {
    // The first item that is not the current one; an empty string when the list has no other item.
    for (int index = 0; index < list->count(); ++index)
        if (index != list->currentIndex()) return list->itemText(index);
    return {};
}

void SelectFont(QComboBox* list, const QString& family) {
    // A family not in the list gives index -1, which clears the selection instead of failing.
    list->setCurrentIndex(list->findText(family));
}

QTreeWidgetItem* ListItem(QTreeWidget* list, const QString& abbreviation) {
    // MatchRecursive also finds items under group items; only the first exact match is used.
    const QList<QTreeWidgetItem*> found =
        list->findItems(abbreviation, Qt::MatchExactly | Qt::MatchRecursive);
    return found.isEmpty() ? nullptr : found.front();
}

void Uncheck(QTreeWidget* list, const QString& abbreviation) {
    // Unknown abbreviations are ignored, so the list can lack a module without failing here.
    if (QTreeWidgetItem* item = ListItem(list, abbreviation)) item->setCheckState(0, Qt::Unchecked);
}

// A snapshot of each pane's redisplay counter, indexed by TPane value, for before-and-after
// comparisons.
std::array<int, kPaneCount> RedisplayCounts(const TMain& window) {
    std::array<int, kPaneCount> counts{};
    for (int pane = 0; pane < kPaneCount; ++pane)
        counts[size_t(pane)] = window.Pane(TPane(pane))->RedisplayCount();
    return counts;
}

} // namespace

class PrefsDialogTests : public QObject {
    Q_OBJECT

    QTemporaryDir settingsFolder_;
    // Set as XDG_CACHE_HOME so any cache the program writes lands in a temporary folder.
    QTemporaryDir cacheFolder_;
    // Recreated by init for each test, so deleting modules in one test does not affect the others.
    std::unique_ptr<TempDir> library_;
    std::unique_ptr<TMain> window_;

    // Any message box shown during startup is answered with OK so the start cannot block; the
    // result is RunStartup's own.
    bool StartWindow() {
        qputenv("QUILLMERE_PROGRAM_FOLDER", QByteArray::fromStdString(library_->Path()));
        window_ = std::make_unique<TMain>();
        bool started = false;
        AnswerMessageBox(QMessageBox::Ok, [&] { started = window_->RunStartup(nullptr); });
        return started;
    }

    // The dialog opened as the window opens it, without blocking the test.
    TDlgPrefs* OpenDialog() {
        // show() instead of exec() leaves the dialog open without a nested event loop, so the test
        // drives its controls directly.
        TDlgPrefs* dialog = window_->PrefsDialog();
        dialog->show();
        return dialog;
    }

    void Press(TDlgPrefs* dialog, QDialogButtonBox::StandardButton button) {
        // Clicks the button box's own button, so the dialog runs the same handler as a user's
        // click.
        dialog->Buttons()->button(button)->click();
    }

    // The settings as the next start reads them: the window closes (and saves), a fresh
    // settings object reads the file.
    TQMProperties SavedSettings() {
        // The window stays alive after closing, so a test may still inspect it; cleanup destroys
        // it.
        window_->close();
        TQMProperties saved;
        LoadSettings(saved);
        return saved;
    }

    // The page source of the Bible pane, searched for markup such as "\"123456\">MHCC".
    const std::string& BiblePage() const { return window_->BiblePane()->TextView()->Page().Page(); }

private slots:
    // Runs once: moves settings and cache into temporary folders before any window reads them.
    void initTestCase() {
        QVERIFY(settingsFolder_.isValid());
        QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, settingsFolder_.path());
        qputenv("XDG_CACHE_HOME", cacheFolder_.path().toLocal8Bit());
    }

    void init() {
        // Removing the settings file and resetting Properties makes each test start from default
        // settings.
        QFile::remove(OpenSettingsStore()->fileName());
        Properties() = TQMProperties();
        library_ = std::make_unique<TempDir>();
        WriteProgramFolder(library_->Path());
        AddSecondBookAndCommentary(library_->Path());
        QVERIFY(StartWindow());
        // John 3:16 is a verse MHCC comments on, so the Bible page shows its commentary link that
        // colour tests look for.
        window_->BiblePane()->JumpToVerse(kJohn3_16);
    }

    void cleanup() { window_.reset(); }

    // The real colour dialog answers the colour box; OK carries font and colour to the
    // Bible page at once and to the settings file at shutdown.
    void aFontAndAColourReachThePageAndTheSettingsFile() {
        // Uses the real colour dialog, driven as the modal window that ChooseColor opens.
        TDlgPrefs* dialog = OpenDialog();
        const TDlgPrefs::TDisplayGroup& bible = dialog->DisplayGroup(TPane::Bible);
        const QString font = OtherFont(bible.Font);
        QVERIFY(!font.isEmpty());
        SelectFont(bible.Font, font);
        // One step answers the colour dialog; a return of 0 means that step was used and no other
        // modal window appeared.
        const int unusedSteps = RunModalSteps([&] { bible.CommentLink->ChooseColor(); }, {[](QWidget* modal) {
                                                  auto* colors = qobject_cast<QColorDialog*>(modal);
                                                  QVERIFY(colors);
                                                  colors->setCurrentColor(QColor(0x12, 0x34, 0x56));
                                                  colors->accept();
                                              }});
        QCOMPARE(unusedSteps, 0);
        // Before OK the page does not yet carry the new colour.
        QVERIFY(BiblePage().find("\"123456\">MHCC") == std::string::npos);
        Press(dialog, QDialogButtonBox::Ok);

        QVERIFY(!dialog->isVisible());
        // The page writes the colour as RRGGBB "123456", while the settings keep it as 0x00563412,
        // red in the lowest byte.
        QVERIFY2(BiblePage().find("\"123456\">MHCC") != std::string::npos,
                 "the commentary link takes the colour");
        // The font reaches the text view at OK, before the window closes.
        QCOMPARE(window_->BiblePane()->TextView()->font().family(), font);
        const TQMProperties saved = SavedSettings();
        QCOMPARE(saved.BibleView.CommentLinkColor, TColor(0x00563412));
        QCOMPARE(QString::fromStdString(saved.BibleView.MainFont), font);
    }

    // Runs Cancel alone and Cancel after an Apply.
    void cancelAfterAnyApplyKeepsOnlyWhatWasApplied_data() {
        QTest::addColumn<bool>("applyFirst");
        QTest::newRow("Cancel alone") << false;
        QTest::newRow("Apply, then Cancel") << true;
    }
    void cancelAfterAnyApplyKeepsOnlyWhatWasApplied() {
        QFETCH(bool, applyFirst);
        const TQMProperties before = Properties();
        const std::string pageBefore = BiblePage();
        const auto redrawsBefore = RedisplayCounts(*window_);
        TDlgPrefs* dialog = OpenDialog();
        const TDlgPrefs::TDisplayGroup& bible = dialog->DisplayGroup(TPane::Bible);
        const QString font = OtherFont(bible.Font);
        SelectFont(bible.Font, font);
        // 0x00563412 is the same colour as in the test above, written as "123456" on the page.
        bible.CommentLink->SetColor(0x00563412);
        if (applyFirst) Press(dialog, QDialogButtonBox::Apply);
        // Apply keeps the dialog open, so further changes can still be cancelled.
        QVERIFY(dialog->isVisible());
        // These changes follow the last Apply and must be dropped by Cancel.
        bible.Footnotes->SetColor(0x00010203);
        dialog->DisplayGroup(TPane::Book).Background->SetColor(0x00070809);
        Press(dialog, QDialogButtonBox::Cancel);

        QVERIFY(!dialog->isVisible());
        TQMProperties expected = before;
        if (applyFirst) {
            expected.BibleView.MainFont = font.toStdString();
            expected.BibleView.CommentLinkColor = 0x00563412;
        }
        // Properties hold the values of the Apply only, or nothing new when there was none.
        QVERIFY(Properties() == expected);
        QCOMPARE(BiblePage().find("\"123456\">MHCC") != std::string::npos, applyFirst);
        if (!applyFirst) QCOMPARE(BiblePage(), pageBefore);
        // applyFirst adds 0 or 1: an Apply redraws the Bible pane once and Cancel adds no redraw.
        QCOMPARE(RedisplayCounts(*window_)[size_t(TPane::Bible)],
                 redrawsBefore[size_t(TPane::Bible)] + applyFirst);
        // The book background change was never applied, so the book pane is not redrawn.
        QCOMPARE(RedisplayCounts(*window_)[size_t(TPane::Book)], redrawsBefore[size_t(TPane::Book)]);
        // The settings file agrees with Properties after the window closes.
        const TQMProperties saved = SavedSettings();
        QCOMPARE(saved.BibleView.CommentLinkColor, expected.BibleView.CommentLinkColor);
        QCOMPARE(saved.BibleView.FootnotesColor, before.BibleView.FootnotesColor);
        QCOMPARE(saved.DictView.BackgroundColor, before.DictView.BackgroundColor);
    }

    // Each change redraws the panes it shows in and no other.
    void applyRedrawsOnlyTheAffectedPanes() {
        using Change = std::function<void(TDlgPrefs&)>;
        // Returns the dialog's display group of a pane; the case lambdas use it to reach that
        // pane's controls.
        const auto group = [](TDlgPrefs& d, TPane pane) -> const TDlgPrefs::TDisplayGroup& {
            return d.DisplayGroup(pane);
        };
        // Each case names one change and the panes its OK must redraw, in TPane order.
        const struct {
            const char* name;
            Change change;
            std::array<bool, kPaneCount> redrawn; // verse list, Bible, book, commentary
        } cases[] = {
            {"nothing changed", [](TDlgPrefs&) {}, {false, false, false, false}},
            {"key highlight",
             [&](TDlgPrefs& d) { group(d, TPane::VerseList).KeyHighlight->SetColor(0x00FF00FF); },
             {true, false, false, false}},
            {"Bible size",
             [&](TDlgPrefs& d) { group(d, TPane::Bible).Size->setCurrentIndex(8); },
             {false, true, false, false}},
            {"book links",
             [&](TDlgPrefs& d) { group(d, TPane::Book).Links->SetColor(0x00000080); },
             {false, false, true, false}},
            {"commentary background",
             [&](TDlgPrefs& d) { group(d, TPane::Commentary).Background->SetColor(0x00E0E0E0); },
             {false, false, false, true}},
            {"previous chapter link",
             [](TDlgPrefs& d) { d.OptionControls().PreviousChapterLink->toggle(); },
             {false, true, false, false}},
            {"hyperlinking style",
             [](TDlgPrefs& d) { d.OptionControls().HyperlinkingStyle->button(0)->click(); },
             {false, false, true, true}},
            {"MHCC no longer linked",
             [](TDlgPrefs& d) { Uncheck(d.LinksList(), "MHCC"); },
             {true, true, false, false}},
            {"tab text bold",
             [](TDlgPrefs& d) { d.TabControls().Bold->toggle(); },
             {false, false, false, false}},
        };
        // Each case reopens the dialog and presses OK, so changes pile up; the first case checks
        // that OK alone redraws nothing.
        for (const auto& c : cases) {
            TDlgPrefs* dialog = OpenDialog();
            const auto before = RedisplayCounts(*window_);
            c.change(*dialog);
            Press(dialog, QDialogButtonBox::Ok);
            const auto after = RedisplayCounts(*window_);
            // Each pane's counter must grow by exactly 1 when listed, otherwise by 0.
            for (int pane = 0; pane < kPaneCount; ++pane)
                QVERIFY2(after[size_t(pane)] - before[size_t(pane)] == int(c.redrawn[size_t(pane)]),
                         qPrintable(QString("%1: pane %2").arg(c.name).arg(pane)));
        }
        // After the "MHCC no longer linked" case the Bible page no longer carries the MHCC link.
        QVERIFY2(BiblePage().find(">MHCC<") == std::string::npos, "an unlinked commentary leaves the page");
        // The "tab text bold" case redrew no pane, yet the tab bar's font is bold.
        QVERIFY(window_->BiblePane()->TabBar()->font().bold());
    }

    // "Select Tabs to Show..." opens the fifth page; "Uncheck All" there hides every tab but
    // the reference Bible's and the ones in view, and the next start hides them too.
    void theVisibleTabsPageChangesTheTabBars() {
        // Results are carried out of the step in flags, because a failing QVERIFY inside the step
        // returns only from the step.
        bool openedAtVisibleTabs = false, referenceBibleChecked = false;
        const int unused =
            RunModalSteps([&] { window_->Action("ActionTabsConfigure")->trigger(); }, {[&](QWidget* modal) {
                              auto* dialog = qobject_cast<TDlgPrefs*>(modal);
                              QVERIFY(dialog);
                              openedAtVisibleTabs = dialog->CurrentPage() == TDlgPrefs::VisibleTabs;
                              // The "Uncheck All" button is found by object name on the page that
                              // holds the visible-tabs list.
                              QWidget* page = dialog->VisibleTabsList()->parentWidget();
                              page->findChild<QPushButton*>("UncheckAll")->click();
                              referenceBibleChecked =
                                  ListItem(dialog->VisibleTabsList(), "KJV")->checkState(0) == Qt::Checked;
                              // OK closes the dialog, ending the step and letting the trigger
                              // return.
                              dialog->Buttons()->button(QDialogButtonBox::Ok)->click();
                          }});
        QCOMPARE(unused, 0);
        QVERIFY(openedAtVisibleTabs);
        QVERIFY2(referenceBibleChecked, "Uncheck All leaves the reference Bible checked");

        // Captions of the tabs that are visible in a tab bar, in tab order.
        const auto shown = [](TResourceTabBar* tabs) {
            QStringList captions;
            for (int index = 0; index < tabs->count(); ++index)
                if (tabs->isTabVisible(index)) captions << tabs->tabText(index);
            return captions;
        };
        // Only the reference Bible's tab stays visible in the Bible pane.
        QCOMPARE(shown(window_->Pane(TPane::Bible)->TabBar()), QStringList{"KJV"});
        // The module in view keeps its tab, though it is no longer a selected one.
        const QStringList books = shown(window_->Pane(TPane::Book)->TabBar());
        const QStringList commentaries = shown(window_->Pane(TPane::Commentary)->TabBar());
        QCOMPARE(books.size(), 1);
        QCOMPARE(commentaries.size(), 1);
        // The commentary in view keeps a visible tab although its tab is no longer a selected one.
        QVERIFY(!window_->Pane(TPane::Commentary)
                     ->TabBar()
                     ->TabSelected(window_->Pane(TPane::Commentary)->TabBar()->currentIndex()));

        const TQMProperties saved = SavedSettings();
        // Every other book, commentary and Bible tab is stored as hidden; KJV is not.
        for (const char* hidden : {"KJVSL", "Nave", "Easton", "MHCC", "RWP"})
            QVERIFY2(saved.HiddenTabs.Contains(hidden), hidden);
        QVERIFY(!saved.HiddenTabs.Contains("KJV"));
    }

    // Every control set away from its default, stored, read back from the file by a new
    // start, and shown again by the dialog unchanged.
    void everyValueRoundTripsThroughTheSettingsFile() {
        // Every control is moved off its default, stored with one OK and checked in the file by
        // its own predicate.
        TDlgPrefs* dialog = OpenDialog();
        const TDlgPrefs::TOptionControls& o = dialog->OptionControls();
        const TDlgPrefs::TTabControls& t = dialog->TabControls();
        const auto& vl = dialog->DisplayGroup(TPane::VerseList);
        const auto& bible = dialog->DisplayGroup(TPane::Bible);
        const auto& book = dialog->DisplayGroup(TPane::Book);
        const auto& cmt = dialog->DisplayGroup(TPane::Commentary);
        const QString font = OtherFont(vl.Font);
        // The stored form of the chosen family, compared with the font fields of the saved
        // settings.
        const std::string stored = font.toStdString();
        using Check = std::function<bool(const TQMProperties&)>;
        // Each entry pairs a setter for the open dialog with a check of the saved settings.
        const struct {
            const char* name;
            std::function<void()> set;
            Check stored;
        } values[] = {
            {"verse list font", [&] { SelectFont(vl.Font, font); },
             [&](const TQMProperties& s) { return s.VerseListView.MainFont == stored; }},
            {"verse list size 20, the last item", [&] { vl.Size->setCurrentIndex(vl.Size->count() - 1); },
             [](const TQMProperties& s) { return s.VerseListView.MainSize == 20; }},
            {"verse list colours",
             [&] {
                 vl.Text->SetColor(1);
                 vl.Background->SetColor(2);
                 vl.CommentLink->SetColor(3);
                 vl.DictLink->SetColor(4);
                 vl.Footnotes->SetColor(5);
                 vl.StrongsLink->SetColor(6);
                 // The key highlight colour is set in the verse list group, though it is stored as
                 // a top-level setting.
                 vl.KeyHighlight->SetColor(7);
             },
             [](const TQMProperties& s) {
                 const TPropertiesBibleView& r = s.VerseListView;
                 return r.TextColor == 1 && r.BackgroundColor == 2 && r.CommentLinkColor == 3 &&
                        r.DictLinkColor == 4 && r.FootnotesColor == 5 && r.StrongsLinkColor == 6 &&
                        s.KeyHiLightColor == 7;
             }},
            {"Bible font, size, colours",
             [&] {
                 SelectFont(bible.Font, font);
                 // The size checks pair index 0 with 6, 3 with 9 and 12 with 18.
                 bible.Size->setCurrentIndex(0);
                 bible.Text->SetColor(11);
                 bible.Background->SetColor(12);
                 bible.CommentLink->SetColor(13);
                 bible.DictLink->SetColor(14);
                 bible.Footnotes->SetColor(15);
                 bible.StrongsLink->SetColor(16);
             },
             [&](const TQMProperties& s) {
                 const TPropertiesBibleView& r = s.BibleView;
                 return r.MainFont == stored && r.MainSize == 6 && r.TextColor == 11 &&
                        r.BackgroundColor == 12 && r.CommentLinkColor == 13 && r.DictLinkColor == 14 &&
                        r.FootnotesColor == 15 && r.StrongsLinkColor == 16;
             }},
            {"book",
             [&] {
                 SelectFont(book.Font, font);
                 book.Size->setCurrentIndex(3);
                 book.Text->SetColor(21);
                 book.Background->SetColor(22);
                 book.Links->SetColor(23);
             },
             [&](const TQMProperties& s) {
                 // The book group's values are stored under DictView.
                 const TPropertiesResourceView& r = s.DictView;
                 return r.MainFont == stored && r.MainSize == 9 && r.TextColor == 21 &&
                        r.BackgroundColor == 22 && r.LinkColor == 23;
             }},
            {"commentary",
             [&] {
                 SelectFont(cmt.Font, font);
                 cmt.Size->setCurrentIndex(12);
                 cmt.Text->SetColor(31);
                 cmt.Background->SetColor(32);
                 cmt.Links->SetColor(33);
             },
             [&](const TQMProperties& s) {
                 const TPropertiesResourceView& r = s.CommentView;
                 return r.MainFont == stored && r.MainSize == 18 && r.TextColor == 31 &&
                        r.BackgroundColor == 32 && r.LinkColor == 33;
             }},
            {"tab text: font, size 14 (the last item), colour, bold",
             [&] {
                 SelectFont(t.Font, font);
                 t.Size->setCurrentIndex(t.Size->count() - 1);
                 t.TextColor->SetColor(41);
                 t.Bold->setChecked(true);
             },
             [&](const TQMProperties& s) {
                 return s.RzTabsFont == stored && s.RzTabsFontSize == 14 && s.RzTabsTextColor == 41 &&
                        s.RzTabsTextBold;
             }},
            {"tab colours, shape, alignment",
             [&] {
                 t.ActiveColor->SetColor(42);
                 t.InactiveColor->SetColor(43);
                 t.CorrespondingColor->SetColor(44);
                 // Shape button 3 is stored as RzTabsStyle 3.
                 t.Shape->button(3)->click();
                 t.Align->setChecked(true);
             },
             [](const TQMProperties& s) {
                 return s.RzTabsActiveColor == 42 && s.RzTabsInactiveColor == 43 &&
                        s.RzTabsCorrespondingColor == 44 && s.RzTabsStyle == 3 && s.RzTabsAlign;
             }},
            {"search default, hyperlinking, start-up verse",
             [&] {
                 o.SearchBibleDefault->button(1)->click();
                 // Hyperlinking button 0 is stored as LinkMultipleVerses set to true.
                 o.HyperlinkingStyle->button(0)->click();
                 o.StartupVerse->button(1)->click();
             },
             [](const TQMProperties& s) {
                 return s.SearchBibleDefault == 1 && s.LinkMultipleVerses && s.StartupVerse == 1;
             }},
            {"chapter links, editor",
             [&] {
                 o.PreviousChapterLink->setChecked(true);
                 o.NextChapterLink->setChecked(false);
                 o.EditorStayOnTop->setChecked(false);
                 o.EditorRawHtml->setChecked(true);
             },
             [](const TQMProperties& s) {
                 return s.IncChPrev && !s.IncChNext && !s.EditorStayOnTop && s.EditorRawHTML;
             }},
            {"misc.",
             [&] {
                 o.SaveWindowPositions->setChecked(false);
                 o.ClearHistoryLists->setChecked(true);
                 o.VersePasteHotKey->setChecked(false);
                 o.PlainTextCopy->setChecked(true);
             },
             [](const TQMProperties& s) {
                 return !s.SaveWindowStates && s.ClearMRUs && !s.HookVersePasteHotKey && s.ForcePlainTextCopy;
             }},
            {"update reminder",
             [&] {
                 o.UpdateReminder->setChecked(false);
                 o.UpdateReminderInterval->setValue(120);
             },
             [](const TQMProperties& s) { return !s.UpdateReminder && s.UpdateReminderInterval == 120; }},
            {"linking", [&] { Uncheck(dialog->LinksList(), "Nave"); },
             [](const TQMProperties& s) {
                 // Unchecking Nave in the links list makes it the only excluded module.
                 return s.ExcludeFromLinking.Items() == std::vector<std::string>{"Nave"};
             }},
            {"visible tabs and start-up tabs",
             [&] {
                 Uncheck(dialog->VisibleTabsList(), "RWP");
                 // Start-up tabs button 1 is stored as StartupFavTabs false.
                 o.StartupTabs->button(1)->click();
             },
             [](const TQMProperties& s) {
                 return s.HiddenTabs.Items() == std::vector<std::string>{"RWP"} && !s.StartupFavTabs;
             }},
        };
        // All values are set before a single OK, so one store must carry every change.
        for (const auto& value : values)
            value.set();
        Press(dialog, QDialogButtonBox::Ok);
        const TQMProperties saved = SavedSettings();
        // The failing entry's name is the failure message.
        for (const auto& value : values)
            QVERIFY2(value.stored(saved), value.name);

        // A new start shows every stored value: OK on the untouched dialog changes nothing.
        window_.reset();
        Properties() = TQMProperties();
        QVERIFY(StartWindow());
        const TQMProperties started = Properties();
        // 120 is set only by this test, so finding it proves the file was read.
        QVERIFY2(started.UpdateReminderInterval == 120, "the new start read the file");
        dialog = OpenDialog();
        std::optional<TPrefsChanges> applied;
        // The Applied signal hands over what the OK changed; it is captured to be checked after
        // the click.
        connect(dialog, &TDlgPrefs::Applied, this, [&](const TPrefsChanges& changes) { applied = changes; });
        Press(dialog, QDialogButtonBox::Ok);
        QVERIFY(applied);
        // An empty TPrefsChanges means the dialog showed every stored value unchanged.
        QVERIFY2(*applied == TPrefsChanges(), "nothing to redraw");
        // OK on the untouched dialog leaves the started settings as they were.
        QVERIFY(Properties() == started);
    }

    void setAllCopiesFontsAndColoursAsItsGroupSays() {
        const TQMProperties before = Properties();
        TDlgPrefs* dialog = OpenDialog();
        const auto& vl = dialog->DisplayGroup(TPane::VerseList);
        const auto& bible = dialog->DisplayGroup(TPane::Bible);
        const auto& book = dialog->DisplayGroup(TPane::Book);
        const auto& cmt = dialog->DisplayGroup(TPane::Commentary);
        const QString font = OtherFont(vl.Font);
        SelectFont(vl.Font, font);
        vl.Size->setCurrentIndex(10);
        vl.Background->SetColor(0x00101010);
        vl.Text->SetColor(0x00202020);
        vl.Footnotes->SetColor(0x00303030);
        vl.KeyHighlight->SetColor(0x00404040);
        book.Links->SetColor(0x00505050);
        // The verse list's "set all" copies font, size, background and text colour to the other
        // three groups, and its footnote colour to the Bible group.
        vl.SetAll->click();
        for (const auto* group : {&bible, &book, &cmt}) {
            QCOMPARE(group->Font->currentText(), font);
            QCOMPARE(group->Size->currentIndex(), 10);
            QCOMPARE(group->Background->Color(), TColor(0x00101010));
            QCOMPARE(group->Text->Color(), TColor(0x00202020));
        }
        QCOMPARE(bible.Footnotes->Color(), TColor(0x00303030));
        // The commentary links keep 0x00FF0000 after the verse list's "set all".
        QCOMPARE(cmt.Links->Color(), TColor(0x00FF0000)); // the verse list has no entry links to give
        // The book's "set all" gives its link colour to the commentary but leaves the verse list's
        // footnotes and key highlight alone.
        book.SetAll->click();
        QCOMPARE(cmt.Links->Color(), TColor(0x00505050));
        QCOMPARE(vl.Footnotes->Color(), TColor(0x00303030)); // the book group has no footnotes to give
        QCOMPARE(vl.KeyHighlight->Color(), TColor(0x00404040));
        // "set all" changes only the dialog's controls; Cancel then discards them.
        QVERIFY2(Properties() == before, "nothing stored before OK");
        Press(dialog, QDialogButtonBox::Cancel);
    }

    // The sample strip shows the tab choices before they are stored.
    void theSampleTabsShowTheChoicesBeforeTheyAreStored() {
        TDlgPrefs* dialog = OpenDialog();
        const TDlgPrefs::TTabControls& t = dialog->TabControls();
        // Shape button 2 makes the sample a cut-corner strip.
        t.Shape->button(2)->click();
        t.Bold->setChecked(true);
        t.CorrespondingColor->SetColor(0x0000FF00);
        // Tab 1 is made the selected sample tab, so tab 4 is the one three places away.
        t.Sample->setCurrentIndex(1);
        QCOMPARE(t.Sample->Shape(), TTabShape::CutCorner);
        QVERIFY(t.Sample->font().bold());
        QCOMPARE(t.Sample->TabColor(4), QColor(0, 255, 0)); // three places from the selected tab
        QVERIFY(t.Sample->TabColor(3) != QColor(0, 255, 0));
        // The stored settings keep their defaults while the sample already shows the choices.
        QCOMPARE(Properties().RzTabsStyle, 0);
        QVERIFY(!Properties().RzTabsTextBold);
        Press(dialog, QDialogButtonBox::Cancel);
    }

    void helpOpensThePageTopic() {
        TDlgPrefs* dialog = OpenDialog();
        QSignalSpy asked(dialog, &TDlgPrefs::HelpRequested);
        // One help topic number for each of the dialog's five pages.
        const int topics[] = {170, 410, 190, 200, 430}; // in page order
        for (int page = 0; page < 5; ++page) {
            dialog->SetPage(TDlgPrefs::Page(page));
            dialog->Buttons()->button(QDialogButtonBox::Help)->click();
            // The first argument of the latest HelpRequested emission is the page's topic.
            QCOMPARE(asked.back().front().toInt(), topics[page]);
        }
        // The help window itself must come up as well.
        QTRY_VERIFY(window_->HelpWindow()->isVisible()); // shown once the click has been handled
        Press(dialog, QDialogButtonBox::Cancel);
    }

    void withoutBooksAndCommentariesTheLinksPageIsDisabled() {
        // The window is destroyed first; each QVERIFY then requires the module file to exist and
        // be deleted, leaving only Bibles for the new start.
        window_.reset();
        for (const char* file :
             {"Books/Nave.qmk", "Books/Easton.qmk", "Commentaries/MHCC.qmc", "Commentaries/RWP.qmc"})
            QVERIFY(QFile::remove(QString::fromStdString(library_->File(file))));
        QVERIFY(StartWindow());
        TDlgPrefs* dialog = OpenDialog();
        QVERIFY(!dialog->Pages()->isTabEnabled(TDlgPrefs::Links));
        // With no books or commentaries the links list is empty and its page disabled.
        QCOMPARE(dialog->LinksList()->topLevelItemCount(), 0);
        QCOMPARE(dialog->VisibleTabsList()->topLevelItemCount(), 1); // Bibles only
        Press(dialog, QDialogButtonBox::Ok);
        // OK with the disabled page stores an empty exclusion list.
        QVERIFY(Properties().ExcludeFromLinking.Empty());
    }
};

// Creates the QApplication and runs every private slot, with init and cleanup around each test.
QTEST_MAIN(PrefsDialogTests)
#include "PrefsDialogTests.moc"
