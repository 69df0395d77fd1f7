// The commentary pane on a fixture program folder: empty verses and their links, the entry
// picker, history with scroll positions, clearing a user comment, bookmarks and the
// right-click menu.
#include <QComboBox>
#include <QLineEdit>
#include <QMenu>
#include <QScrollBar>
#include <QSignalSpy>
#include <QtTest>
#include <memory>

#include "MessageBoxAnswer.h"
#include "modules/CommentaryWriter.h"
#include "modules/ModuleLibrary.h"
#include "modules/TQMBible.h"
#include "modules/TQMCommentary.h"
#include "panes/CommentView.h"
#include "panes/ResourceTabBar.h"
#include "render/PageDecoding.h"
#include "render/ResourceView.h"
#include "settings/QMProperties.h"
#include "support/TestSupport.h"

namespace {

// Verse indexes of the user commentary's entries: Genesis 1:3, 1:5 and 1:7.
constexpr int kGen1v3 = 2, kGen1v5 = 4, kGen1v7 = 6;

// Long enough to scroll in a small pane.
std::string LongEntry(const std::string& name) {
    std::string text;
    for (int line = 1; line <= 80; ++line)
        text += "<p>" + name + " line " + std::to_string(line) + "</p>";
    return text;
}

// WriteProgramFolder's library ("MHCC" comments on Genesis 1:1 and John 3:16) and the user
// commentary "MINE" in "User/".
struct ProgramFolder {
    // Any failure in building the fixture stops the whole run with qFatal instead of failing one
    // test, because no test can run without this library.
    ProgramFolder() {
        WriteProgramFolder(dir.Path());
        const TQMBibleModule kjv(dir.File("Bibles/KJV.qmb"));
        // The verse titles come from the KJV module that WriteProgramFolder writes, so each
        // entry's title is that Bible's reference, such as "Genesis 1:5".
        CommentaryModuleSource mine{"My Notes", "MINE", "USER", false, {}, CommentaryVerseTitles(kjv)};
        // Entries are indexed by 0-based verse index, so the vector covers every verse. Only the
        // three fixture verses get text, and every other index stays an empty string.
        mine.entries.resize(kStandardVerseCount);
        for (int verse : {kGen1v3, kGen1v5, kGen1v7})
            mine.entries[size_t(verse)] = LongEntry("Verse " + std::to_string(verse));
        std::string error;
        if (!WriteCommentaryModule(dir.File("User/MINE.qmc"), mine, &error)) qFatal("%s", error.c_str());
        // The user file is written before Load, so the library reads MINE together with MHCC.
        if (library.Load(dir.Path(), {}) != LibraryLoadResult::Loaded) qFatal("fixture library did not load");
    }
    // dir is declared before library, so it is built first and destroyed last, outliving the
    // library that was loaded from it.
    TempDir dir;
    ModuleLibrary library;
};

} // namespace

// init gives each test a fresh folder, a fresh pane and fresh global properties. mhcc and mine
// hold the positions of the two commentaries in library.Commentaries, which the tests use as tab
// indexes.
class CommentViewTests : public QObject {
    Q_OBJECT

    std::unique_ptr<ProgramFolder> folder;
    std::unique_ptr<TFrameCommentView> pane;
    // Both stay -1 until init finds the two commentaries.
    int mhcc = -1, mine = -1;

    // The plain text of the whole page, which includes the visible text of the header note.
    QString PageText() const { return pane->ResourceView()->toPlainText(); }
    // The header note is raw HTML. It is empty when the verse has an entry, and for an empty verse
    // it holds the edit link and the neighbour links.
    QString HeaderNote() const { return QString::fromStdString(pane->ResourceView()->HeaderNote); }
    // The picker's items are the titles of the current commentary's entries, in verse order.
    QStringList PickerTitles() const {
        QStringList titles;
        for (int i = 0; i < pane->EntryPicker()->count(); ++i)
            titles << pane->EntryPicker()->itemText(i);
        return titles;
    }
    // The maximum of the vertical scroll bar, which is 0 when the page fits the pane.
    int ScrollBottom() const { return pane->ResourceView()->verticalScrollBar()->maximum(); }
    void ScrollTo(int value) { pane->ResourceView()->verticalScrollBar()->setValue(value); }
    int Scroll() const { return pane->ResourceView()->verticalScrollBar()->value(); }

private slots:
    // Resetting Properties() first stops bookmarks and options set by an earlier test from
    // carrying into this one.
    void init() {
        Properties() = TQMProperties();
        folder = std::make_unique<ProgramFolder>();
        pane = std::make_unique<TFrameCommentView>();
        // The pane is kept small so that an 80-line entry scrolls.
        pane->resize(420, 320);
        pane->SetLibrary(folder->library);
        pane->show();
        // The test waits for the window to be exposed so the scroll bar has real geometry before
        // any scroll position is set or read.
        QVERIFY(QTest::qWaitForWindowExposed(pane.get()));
        const TQMCommentaryModuleArray& all = folder->library.Commentaries;
        for (int i = 0; i < int(all.size()); ++i)
            (all[size_t(i)]->GetAbbreviation() == "MINE" ? mine : mhcc) = i;
        QVERIFY(mhcc >= 0 && mine >= 0);
    }
    void cleanup() {
        // The pane is destroyed first because it was handed the folder's library in init.
        pane.reset();
        folder.reset();
    }

    // Verse indexes here are 0-based. Index 1 (Genesis 1:2) lies between MHCC's Genesis 1:1 and
    // John 3:16. Index 30000 lies after John 3:16. Index 0 comes before MINE's first entry,
    // Genesis 1:3. Index 3 (Genesis 1:4) lies between 1:3 and 1:5. Index 7 (Genesis 1:8) lies
    // after 1:7.
    void emptyVersesShowTheNoTextSentenceAndTheirNeighbours_data() {
        QTest::addColumn<bool>("user");
        QTest::addColumn<int>("verseIndex");
        QTest::addColumn<QString>("sentence");
        QTest::addColumn<QString>("preceeding"); // empty: no Preceeding link
        QTest::addColumn<QString>("next");       // empty: no Next link
        QTest::newRow("read-only, between entries") << false << 1 << "No MHCC text on this verse."
                                                    << "Genesis 1:1"
                                                    << "John 3:16";
        QTest::newRow("read-only, after the last") << false << 30000 << "No MHCC text on this verse."
                                                   << "John 3:16"
                                                   << "";
        QTest::newRow("user, before the first") << true << 0 << "No MINE text on this verse."
                                                << ""
                                                << "Genesis 1:3";
        QTest::newRow("user, between entries") << true << 3 << "No MINE text on this verse."
                                               << "Genesis 1:3"
                                               << "Genesis 1:5";
        QTest::newRow("user, after the last") << true << 7 << "No MINE text on this verse."
                                              << "Genesis 1:7"
                                              << "";
    }
    void emptyVersesShowTheNoTextSentenceAndTheirNeighbours() {
        QFETCH(bool, user);
        QFETCH(int, verseIndex);
        QFETCH(QString, sentence);
        QFETCH(QString, preceeding);
        QFETCH(QString, next);
        pane->ShowCommentaryAt(user ? mine : mhcc, verseIndex);
        QVERIFY2(PageText().contains(sentence), qPrintable(PageText()));
        const QString note = HeaderNote();
        // A user commentary's empty verse offers its edit link before anything else.
        QCOMPARE(note.startsWith(QString("<a href=\"editc:%1\">Edit this comment</a><br>").arg(verseIndex)),
                 user);
        // A read-only commentary has no editc link anywhere in its note.
        QCOMPARE(note.contains("editc:"), user);
        QCOMPARE(PageText().contains("Edit this comment"), user);
        QCOMPARE(note.contains("Preceeding in this commentary: "), !preceeding.isEmpty());
        QCOMPARE(note.contains("Next in this commentary: "), !next.isEmpty());
        // The visible neighbour links put "Cmt. on " before the neighbouring entry's title.
        if (!preceeding.isEmpty())
            QVERIFY(PageText().contains("Preceeding in this commentary: Cmt. on " + preceeding));
        if (!next.isEmpty()) QVERIFY(PageText().contains("Next in this commentary: Cmt. on " + next));
        // An empty verse has no entry in the picker, so nothing is selected there.
        QCOMPARE(pane->EntryPicker()->currentIndex(), -1);
    }

    void aCommentedVerseShowsItsEntryAndMarksTheTabs() {
        pane->ShowCommentaryAt(mine, kGen1v5);
        // A commented verse gets no header note: no edit link and no neighbour links.
        QVERIFY(HeaderNote().isEmpty());
        QVERIFY(PageText().startsWith("Genesis 1:5"));
        // The last paragraph is present, so the whole 80-line entry was rendered, not just its
        // start.
        QVERIFY(PageText().contains("Verse 4 line 80"));
        QCOMPARE(pane->EntryPicker()->currentText(), QString("Genesis 1:5"));
        QCOMPARE(pane->CurrentCommentary()->GetAbbreviation(), std::string("MINE"));
        // Tabs whose commentary comments on the verse take the corresponding colour.
        QVERIFY(pane->TabBar()->HasCorrespondingEntry(mine));
        QVERIFY(!pane->TabBar()->HasCorrespondingEntry(mhcc));
        // MHCC has no entry at Genesis 1:5, so after the switch the page shows MHCC's no-text
        // sentence. The picker now lists MHCC's two titles.
        pane->SelectModule(mhcc); // another tab keeps the verse
        QCOMPARE(pane->CurrentVerseIndex(), kGen1v5);
        QVERIFY(PageText().contains("No MHCC text on this verse."));
        QCOMPARE(PickerTitles().size(), 2);
    }

    // Return in the picker's line edit reads the text as a reference instead of choosing a title.
    void enterInThePickerReadsAReference() {
        pane->ShowCommentaryAt(mine, kGen1v3);
        QLineEdit* edit = pane->EntryPicker()->lineEdit();
        edit->setText("xyz");
        ShownMessageBox seen =
            AnswerMessageBox(QMessageBox::Ok, [&] { QTest::keyClick(edit, Qt::Key_Return); });
        QVERIFY(seen.shown);
        QCOMPARE(seen.text, QString("Unrecognized reference."));
        QCOMPARE(pane->CurrentVerseIndex(), kGen1v3);
        // The rejected text leaves the verse unchanged and adds no history stop in either
        // direction.
        QVERIFY(pane->ForwardHistory().empty() && pane->BackHistory().empty());

        // Surrounding blanks and lower case are accepted: "gen 1:6" goes to index 5, where MINE
        // has no entry.
        edit->setText("  gen 1:6 ");
        seen = AnswerMessageBox(QMessageBox::Ok, [&] { QTest::keyClick(edit, Qt::Key_Return); });
        QVERIFY(!seen.shown);
        QCOMPARE(pane->CurrentVerseIndex(), 5);
        QVERIFY(PageText().contains("No MINE text on this verse."));
        // After the jump the whole text is selected, so the next keystrokes replace it.
        QCOMPARE(edit->selectedText(), edit->text());
    }

    // Typed text is never completed from the titles: "Genesis 1" is the chapter, not the
    // title "Genesis 1:3" that starts with it.
    void typedReferencesAreNotCompletedFromTheTitles() {
        pane->ShowCommentaryAt(mine, kGen1v5);
        // Genesis 1:3 is the first title, so any completion of "Genesis 1" from the titles would
        // produce it.
        QCOMPARE(PickerTitles().first(), QString("Genesis 1:3"));
        QLineEdit* edit = pane->EntryPicker()->lineEdit();
        edit->selectAll();
        // The text is typed one key at a time, so a completer would get a chance after every
        // character.
        QTest::keyClicks(edit, "Genesis 1");
        QCOMPARE(edit->text(), QString("Genesis 1"));
        QTest::keyClick(edit, Qt::Key_Return);
        // "Genesis 1" read as a chapter goes to its first verse, Genesis 1:1, which is index 0.
        QCOMPARE(pane->CurrentVerseIndex(), 0);
    }

    void spinButtonsStepThroughTheEntriesAndWrap() {
        pane->ShowCommentaryAt(mine, kGen1v7);
        const struct {
            int step;
            int verseIndex;
        } steps[] = {{+1, kGen1v3}, {+1, kGen1v5}, {-1, kGen1v3}, {-1, kGen1v7}};
        for (const auto& step : steps) {
            pane->StepEntry(step.step);
            QCOMPARE(pane->CurrentVerseIndex(), step.verseIndex);
        }
        // From an empty verse the step starts at an end of the list.
        pane->ShowCommentAtVerse(100);
        // Index 100 lies after all three entries, yet +1 lands on the first entry, Genesis 1:3,
        // not on an entry after the verse.
        pane->StepEntry(+1);
        QCOMPARE(pane->CurrentVerseIndex(), kGen1v3);
    }

    void backAndForwardReturnToEntriesAndScrollPositions() {
        pane->ShowCommentaryAt(mine, kGen1v3);
        // The range must exceed 100 so that position 40 and the bottom are distinct non-zero
        // positions that can be told apart.
        QVERIFY(ScrollBottom() > 100);
        ScrollTo(40);
        // Leaving Genesis 1:3 records it together with its scroll position of 40.
        pane->ShowCommentAtVerse(kGen1v5);
        ScrollTo(ScrollBottom());
        // The actual value is read back rather than assumed, because that value is what a return
        // to the entry must restore.
        const int bottom = Scroll();
        pane->ShowCommentAtVerse(1); // an empty verse adds no stop
        pane->ShowCommentAtVerse(kGen1v7);
        // Only Genesis 1:3 and 1:5 are recorded. The front of the list is the most recent stop.
        QCOMPARE(int(pane->BackHistory().size()), 2);
        QCOMPARE(pane->BackHistory().front().VerseIndex, kGen1v5);

        pane->GoBack();
        QCOMPARE(pane->CurrentVerseIndex(), kGen1v5);
        QVERIFY(PageText().contains("Verse 4 line 1"));
        // Going back restores the scroll position the entry had when it was left, here the bottom
        // of Genesis 1:5.
        QCOMPARE(Scroll(), bottom);
        pane->GoBack();
        QCOMPARE(pane->CurrentVerseIndex(), kGen1v3);
        QCOMPARE(Scroll(), 40);
        QVERIFY(pane->BackHistory().empty());
        // The two stops passed on the way back, Genesis 1:5 and 1:7, are now in the forward
        // history.
        QCOMPARE(int(pane->ForwardHistory().size()), 2);

        pane->GoForward(1); // straight to the newest
        QCOMPARE(pane->CurrentVerseIndex(), kGen1v7);
        // Jumping ahead two stops puts Genesis 1:3 and 1:5 back into the back history.
        QCOMPARE(int(pane->BackHistory().size()), 2);
        QVERIFY(pane->ForwardHistory().empty());
        // A new visit after going back drops the forward stops.
        pane->GoBack();
        pane->ShowCommentAtVerse(kGen1v3);
        QVERIFY(pane->ForwardHistory().empty());
    }

    void historyKeepsFifteenStops() {
        pane->ShowCommentaryAt(mine, kGen1v3);
        // The visits alternate so that no visit repeats the verse already shown. Together with the
        // first page they would make 20 back stops, but the list stops at the limit.
        for (int i = 0; i < 20; ++i)
            pane->ShowCommentAtVerse(i % 2 ? kGen1v3 : kGen1v5);
        QCOMPARE(int(pane->BackHistory().size()), TFrameCommentView::kHistoryLimit);
    }

    void reloadingKeepsTheCurrentCommentary() {
        pane->ShowCommentaryAt(mine, kGen1v3);
        pane->ShowCommentAtVerse(kGen1v5);
        TQMCommentaryModule* user = folder->library.Commentaries[size_t(mine)];
        // Reloading with only MINE leaves a single tab. It keeps the current commentary and verse
        // but clears the history.
        pane->ReloadCommentaries({user}); // as when the other commentary is deleted
        QCOMPARE(pane->TabBar()->count(), 1);
        QCOMPARE(pane->CurrentCommentary(), user);
        QVERIFY(pane->BackHistory().empty());
        QCOMPARE(pane->CurrentVerseIndex(), kGen1v5);
        QVERIFY(PageText().contains("Verse 4 line 1"));
        pane->ReloadCommentaries(folder->library.Commentaries);
        QCOMPARE(pane->TabBar()->count(), 2);
        QCOMPARE(pane->CurrentCommentary(), user);
        // After the full reload MINE is again current, at the tab matching its position in the
        // library.
        QCOMPARE(pane->TabBar()->currentIndex(), mine);
    }

    void clearingACommentRemovesItsTitle() {
        // MHCC has an entry at index 0 (Genesis 1:1), so the disabled action below comes from the
        // read-only commentary, not from a missing entry.
        pane->ShowCommentaryAt(mhcc, 0);
        // Action states are checked only after UpdateActions has recalculated them.
        pane->UpdateActions();
        QVERIFY2(!pane->Action("ActionClearComment")->isEnabled(),
                 "a read-only commentary cannot be cleared");

        pane->ShowCommentaryAt(mine, kGen1v5);
        pane->UpdateActions();
        QVERIFY(pane->Action("ActionClearComment")->isEnabled());
        // The spy counts CommentaryChanged. Answering No must leave the entry, the picker and the
        // signal count untouched.
        QSignalSpy changed(pane.get(), &TFrameCommentView::CommentaryChanged);
        ShownMessageBox seen = AnswerMessageBox(QMessageBox::No, [&] { pane->ClearComment(); });
        QCOMPARE(seen.caption, QString("Confirmation"));
        QCOMPARE(
            seen.text,
            QString("Are you sure you want to permanently delete Genesis 1:5 from user commentary MINE?"));
        QVERIFY(PickerTitles().contains("Genesis 1:5"));
        QCOMPARE(changed.count(), 0);

        seen = AnswerMessageBox(QMessageBox::Yes, [&] { pane->ClearComment(); });
        QVERIFY(seen.shown);
        // Answering Yes removes the title from the picker. The verse then shows like any empty
        // verse of MINE, with its edit link for index 4.
        QCOMPARE(PickerTitles(), QStringList({"Genesis 1:3", "Genesis 1:7"}));
        QVERIFY(PageText().contains("No MINE text on this verse."));
        QVERIFY(HeaderNote().startsWith("<a href=\"editc:4\">"));
        QCOMPARE(changed.count(), 1);
        pane->UpdateActions();
        // A verse without an entry has nothing to clear, so the action is disabled again.
        QVERIFY(!pane->Action("ActionClearComment")->isEnabled());
        // The file itself no longer holds the comment; the others stay.
        const TQMCommentaryModule reopened(folder->dir.File("User/MINE.qmc"));
        QVERIFY(!reopened.HasEntry(kGen1v5));
        QVERIFY(reopened.HasEntry(kGen1v3) && reopened.HasEntry(kGen1v7));
    }

    void pageLinksMoveThePane() {
        // Index 3 (Genesis 1:4) has no entry, so the page carries both neighbour links.
        pane->ShowCommentaryAt(mine, 3);
        // "Next in this commentary" names entry 1, Genesis 1:5.
        QVERIFY(HeaderNote().contains("cen:$1"));
        // The cen link points to entry 1, which is the second of MINE's entries (Genesis 1:5), and
        // the picker selects that same position.
        pane->ResourceView()->HotSpotClick("cen:$1");
        QCOMPARE(pane->CurrentVerseIndex(), kGen1v5);
        QCOMPARE(pane->EntryPicker()->currentIndex(), 1);

        pane->ShowCommentAtVerse(3);
        // The edit link asks for the entry editor on this verse of this commentary.
        QSignalSpy edit(pane.get(), &TFrameCommentView::EditorRequested);
        pane->ResourceView()->HotSpotClick("editc:3");
        QCOMPARE(edit.count(), 1);
        // The request carries the commentary shown and the verse index taken from the link.
        QCOMPARE(edit.first().at(0).value<TQMCommentaryModule*>(), pane->Commentaries()[size_t(mine)]);
        QCOMPARE(edit.first().at(1).toInt(), 3);
    }

    void bookmarksNameTheCommentaryAndVerse() {
        pane->ShowCommentaryAt(mine, kGen1v7);
        pane->UpdateActions();
        QAction* slot3 = pane->Action("ActionSetBookmark3");
        QVERIFY(slot3->isEnabled());
        // Slot 3 records a commentary bookmark as Kind 1. Its Number is the verse index (6 for
        // Genesis 1:7) and its Caption is the entry title.
        slot3->trigger();
        const TBookmark& bookmark = Properties().Bookmarks[3];
        QCOMPARE(bookmark.Kind, 1);
        QCOMPARE(bookmark.Abbreviation, std::string("MINE"));
        QCOMPARE(bookmark.Number, kGen1v7);
        QCOMPARE(bookmark.Caption, std::string("Genesis 1:7"));
        // The action's caption is rebuilt from the bookmark as "MINE: Genesis 1:7", and "&3" gives
        // it the mnemonic 3.
        QCOMPARE(slot3->text(), QString("&3: currently \"MINE: Genesis 1:7\""));
        pane->ShowCommentAtVerse(1); // no entry selected in the picker
        // Index 1 has no entry, so there is nothing to bookmark and the action is disabled.
        QVERIFY(!pane->Action("ActionSetBookmark3")->isEnabled());
    }

    void rightClickOnAVerseListOffersItsPassages() {
        pane->ShowCommentaryAt(mine, kGen1v3);
        TResourceViewRightClick click;
        // Genesis 1:1-3 and John 3:16; the page's text, links included, is Windows-1252.
        click.Address = "vrl:" + FromPageText(VerseItem(1, 2) + "," + VerseItem(26137));
        // For a vrl address, the PUGoBible submenu gets one action per verse item, captioned with
        // the reference where the item starts.
        QMenu* menu = pane->PrepareRightClickMenu(click);
        QMenu* goBible = menu->findChild<QMenu*>("PUGoBible");
        QVERIFY(goBible);
        QCOMPARE(goBible->actions().size(), 2);
        QCOMPARE(goBible->actions()[0]->text(), QString("Genesis 1:1"));
        QCOMPARE(goBible->actions()[1]->text(), QString("John 3:16"));
        QSignalSpy verse(pane.get(), &TFrameCommentView::VerseRequested);
        goBible->actions()[1]->trigger();
        QCOMPARE(verse.count(), 1);
        // The request carries the 1-based verse number 26137 (John 3:16), not the 0-based index
        // 26136.
        QCOMPARE(verse.first().at(0).toInt(), 26137);
        QVERIFY(verse.first().at(1).toBool());

        click.Address = "vr:" + FromPageText(VerseItem(1));
        menu = pane->PrepareRightClickMenu(click);
        // Without this, a submenu built by the first call could still be found as a child of the
        // menu by the check below.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); // the last menu's submenus
        QVERIFY(!menu->findChild<QMenu*>("PUGoBible"));
        // A single vr verse gets no PUGoBible submenu, but does get a Topic Guide action whose
        // object name contains the verse number.
        QAction* topic = menu->findChild<QAction*>("OpenTopicGuideforverse1");
        QVERIFY(topic);
        QCOMPARE(topic->text(), QString("Topic Guide for Genesis 1:3"));
    }
};

// QTEST_MAIN runs every private slot as a test, calling init before each one and cleanup after it.
QTEST_MAIN(CommentViewTests)
#include "CommentViewTests.moc"
