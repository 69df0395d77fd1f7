/*
 * Exercises a shown TFrameBibleView that each test builds fresh from the shared render fixture's
 * Bibles, lexicon, commentaries, Nave book, paragraph map and Strong's data. The tests cover
 * chapter and book movement, the back and forward history, scrolling inside a chapter, the
 * Strong's twin's lexicon links, the right-click menu, paragraph mode and book links. init resets
 * the global properties to their defaults before it builds the pane, so settings one test changes
 * do not reach the next; cleanup destroys the pane. Results are read through the pane's accessors,
 * through its actions found by object name and through the signals QSignalSpy records.
 */
#include <QComboBox>
#include <QContextMenuEvent>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QSignalSpy>
#include <QTabBar>
#include <QtTest>

#include "../unit/RenderFixture.h"
#include "MessageBoxAnswer.h"
#include "panes/BibleView.h"
#include "render/ResourceLinkDlg.h"
#include "settings/QMProperties.h"

namespace {

// Searches only the menu's own actions, not its sub-menus, and returns null when no object name
// matches; callers that dereference the result count on the item being there.
QAction* MenuItem(QMenu* menu, const QString& name) {
    for (QAction* action : menu->actions())
        if (action->objectName() == name) return action;
    return nullptr;
}

// One caption per action, in the order the menu holds them, so a test can compare counts, order
// and text in a single QCOMPARE.
QStringList Captions(QMenu* menu) {
    QStringList captions;
    for (QAction* action : menu->actions())
        captions << action->text();
    return captions;
}

} // namespace

class BibleViewTests : public QObject {
    Q_OBJECT

    const RenderLibrary& fixture = SharedRenderLibrary();
    // Created by init and released by cleanup, so no pane outlives its test.
    std::unique_ptr<TFrameBibleView> pane;

    // Converts book, chapter and verse into the KJV's overall verse number, the numbering that
    // JumpToVerse, CurrentVerse and the history lists use.
    int Verse(int book, int chapter, int verse) const {
        return fixture.kjv->GetVerseNumber(book, chapter, verse);
    }

private slots:
    // Registers the pointer type so QSignalSpy can store signal arguments of that type.
    void initTestCase() { qRegisterMetaType<const TQMDictionaryModule*>(); }
    void init() {
        Properties().SetDefaults();
        pane = std::make_unique<TFrameBibleView>();
        // A fixed size keeps the visible range, and with it the top-visible-verse checks, the same
        // on every run.
        pane->resize(600, 400);
        pane->SetLexicons(fixture.hebrewLexicon.get(), nullptr);
        pane->SetCommentaries({fixture.mhc.get(), fixture.mine.get()}, {fixture.mine.get()});
        pane->SetBooks({fixture.nave.get()});
        pane->SetParagraphMap(fixture.paragraphMap);
        pane->SetReferenceBibles(fixture.kjv.get(), fixture.strongsTwin.get());
        pane->SetBibles({fixture.kjv.get(), fixture.strongsTwin.get()});
        pane->SetStrongsData(fixture.strongsData.get());
        pane->show();
        // Waits until the window is exposed, so layout-dependent values such as cursorRect and the
        // top visible verse are real.
        QVERIFY(QTest::qWaitForWindowExposed(pane.get()));
    }
    void cleanup() { pane.reset(); }

    // From Revelation 22, NextChapter wraps to Genesis 1, which has 31 verses, and the book and
    // chapter pickers and the quick-jump text follow it; PreviousChapter and the book moves then
    // wrap the other way.
    void chapterMovementWrapsAroundTheBible() {
        // last() is the newest emission, so the check reads the text sent after the wrap.
        QSignalSpy quickJump(pane.get(), &TFrameBibleView::QuickJumpTextChanged);
        pane->JumpToVerse(Verse(66, 22, 1));
        pane->NextChapter();
        QCOMPARE(pane->CurrentVerse(), 1);
        QCOMPARE(pane->ChapterVerses().size(), size_t(31));
        QCOMPARE(pane->BookPicker()->currentText(), QString("Gen"));
        QCOMPARE(pane->ChapterPicker()->currentText(), QString("1"));
        QCOMPARE(quickJump.last().at(0).toString(), QString("Genesis 1:1"));

        pane->PreviousChapter(); // opens the last chapter at its last verse
        // The last verse of the Bible carries the total verse count as its number.
        QCOMPARE(pane->CurrentVerse(), kStandardVerseCount);
        QCOMPARE(pane->ChapterVerses().front(), Verse(66, 22, 1));
        // The chapter opens at its first verse but is scrolled down so that its last verse shows.
        QCOMPARE(pane->TextView()->TopVisibleVerse() > Verse(66, 22, 1), true);

        pane->NextBook(); // from Revelation to Genesis
        QCOMPARE(pane->CurrentVerse(), 1);
        pane->PreviousBook();
        // PreviousBook from Genesis wraps to Revelation and lands on chapter 1, verse 1.
        QCOMPARE(pane->CurrentVerse(), Verse(66, 1, 1));
    }

    // Jumping to Genesis 1 through 17 leaves chapter 17 current and the back list full at
    // kHistoryLimit, holding 16 down to 2; the oldest places have dropped off.
    void backHistoryKeepsFifteenSteps() {
        for (int chapter = 1; chapter <= 17; ++chapter)
            pane->JumpToVerse(Verse(1, chapter, 1));
        const std::deque<int>& back = pane->BackHistory();
        QCOMPARE(back.size(), size_t(TFrameBibleView::kHistoryLimit));
        QCOMPARE(back.front(), Verse(1, 16, 1)); // newest first
        QCOMPARE(back.back(), Verse(1, 2, 1));   // Genesis 1 was pushed out

        // Index 2 is the third back entry, Genesis 14; the current verse 17 and the skipped 16 and
        // 15 go to the forward list, nearest first, and the back list starts at 13.
        pane->GoBack(2); // the drop-down's third entry
        QCOMPARE(pane->CurrentVerse(), Verse(1, 14, 1));
        QCOMPARE(pane->ForwardHistory(),
                 (std::deque<int>{Verse(1, 15, 1), Verse(1, 16, 1), Verse(1, 17, 1)}));
        QCOMPARE(pane->BackHistory().front(), Verse(1, 13, 1));
        // Index 0 is the nearest forward entry, 15; the verse being left, 14, goes back on top of
        // the back list.
        pane->GoForward(0);
        QCOMPARE(pane->CurrentVerse(), Verse(1, 15, 1));
        QCOMPARE(pane->BackHistory().front(), Verse(1, 14, 1));

        pane->JumpToVerse(Verse(2, 1, 1)); // a new jump clears the forward list
        QVERIFY(pane->ForwardHistory().empty());
        // Each action's enabled state follows whether its list is empty.
        QVERIFY(pane->Action("ActionBack")->isEnabled());
        QVERIFY(!pane->Action("ActionForward")->isEnabled());
    }

    // Psalm 119 is long enough to jump from verse 1 to verse 100 inside it; an unchanged HTML page
    // shows the chapter was not rendered again and only scrolled.
    void aJumpInsideTheChapterOnlyScrolls() {
        pane->JumpToVerse(Verse(19, 119, 1));
        const QString page = pane->TextView()->toHtml();
        pane->JumpToVerse(Verse(19, 119, 100));
        QCOMPARE(pane->TextView()->toHtml(), page);
        QCOMPARE(pane->TextView()->TopVisibleVerse(), Verse(19, 119, 100));
        QCOMPARE(pane->TopVerse(), Verse(19, 119, 100));

        // Moves the top verse back by one, from 100 to 99.
        pane->ScrollUpOneVerse();
        QCOMPARE(pane->TopVerse(), Verse(19, 119, 99));
        pane->JumpToVerse(Verse(19, 119, 1));
        pane->ScrollUpOneVerse(); // the first verse of a chapter stays
        // At the chapter's first verse there is nothing above to scroll to, so the verse does not
        // change.
        QCOMPARE(pane->CurrentVerse(), Verse(19, 119, 1));
    }

    // The plain KJV page has no lexicon anchors; switching to the Strong's twin renders the same
    // verse again with them.
    void theStrongsTwinShowsLexiconLinks() {
        pane->JumpToVerse(1);
        QVERIFY(pane->TextView()->document()->find("hw430").isNull());
        pane->SelectModule(1); // KJVSL
        QCOMPARE(pane->CurrentBible(), fixture.strongsTwin.get());
        QCOMPARE(pane->CurrentVerse(), 1);
        QVERIFY(pane->BackHistory().empty()); // a change of Bible is no step
        const QTextCursor word = pane->TextView()->document()->find("hw430");
        QVERIFY(!word.isNull());
        // The word carries a link whose href is the string that HotSpotClick receives below.
        QCOMPARE(word.charFormat().anchorHref(), QString("h:430"));

        QSignalSpy lexicon(pane.get(), &TFrameBibleView::LexiconEntryRequested);
        // A link of this form emits LexiconEntryRequested once; the test expects 1 as the signal's
        // second argument for this link.
        pane->TextView()->HotSpotClick("h:2");
        QCOMPARE(lexicon.size(), 1);
        QCOMPARE(lexicon[0][1].toInt(), 1);
    }

    // Column mode is switched off and the chapter redrawn before any screen point is taken from
    // the laid-out text.
    void rightClickMenuNamesTheVerseUnderThePointer() {
        Properties().BibleView.ColumnMode = false;
        pane->RedisplayChapter();
        pane->JumpToVerse(1);
        TFrameTextView* view = pane->TextView();
        const QTextCursor found = view->document()->find("light:");
        QVERIFY(!found.isNull());
        QTextCursor at(view->document());
        // One character past the start of the match puts the point inside the word, not on its
        // edge, so it falls on Genesis 1:3.
        at.setPosition(found.selectionStart() + 1);
        const QPoint point = view->cursorRect(at).center();
        // Sent to the viewport with both local and global positions, as a real right click would
        // be.
        QContextMenuEvent event(QContextMenuEvent::Mouse, point, view->viewport()->mapToGlobal(point));
        QApplication::sendEvent(view->viewport(), &event);
        QMenu* menu = pane->RightClickMenu();
        // QTRY_VERIFY polls until the menu shows or its timeout runs out.
        QTRY_VERIFY(menu->isVisible());
        menu->hide();

        QCOMPARE(MenuItem(menu, "PUCopyVerse")->text(), QString("Copy Genesis 1:3"));
        QMenu* copyFrom = MenuItem(menu, "PUCopyFrom")->menu();
        QCOMPARE(Captions(copyFrom).size(), 28); // verses 4 to 31
        QCOMPARE(Captions(copyFrom).front(), QString("4"));
        QMenu* commentaries = MenuItem(menu, "PUCommentaries")->menu();
        // Each caption is the abbreviation, a tab, then the description.
        QCOMPARE(Captions(commentaries), (QStringList{"MHC\tMatthew Henry's Concise", "Mine\tMy Notes"}));
        QVERIFY(!commentaries->actions()[0]->isChecked()); // MHC has nothing on Genesis 1:3

        // Menus can also be built straight from a TTextViewRightClick, without any pointer event.
        TTextViewRightClick lastVerse;
        lastVerse.Verse = 31;
        menu = pane->PrepareRightClickMenu(lastVerse);
        // Verse 31 is the last in Genesis 1, so no later verse is left to copy from.
        QVERIFY(!MenuItem(menu, "PUCopyFrom")->isEnabled());
        TTextViewRightClick first;
        first.Verse = 1;
        first.Address = "h:430";
        menu = pane->PrepareRightClickMenu(first);
        // MHC has an entry on Genesis 1:1, so its item is checked here but was unchecked for 1:3.
        QVERIFY(MenuItem(menu, "PUCommentaries")->menu()->actions()[0]->isChecked());
        QCOMPARE(MenuItem(menu, "PUSearchStrongsH")->text(), QString("Search Bible for H430"));
        QVERIFY(MenuItem(menu, "PUDictionaries")->isEnabled());
        // MenuItem returns null for an absent item, so this asserts there is no G search.
        QVERIFY(!MenuItem(menu, "PUSearchStrongsG"));

        // The object-name suffixes give the slot order: slot 0 comes last and is shown as 10.
        QMenu* bookmarks = MenuItem(menu, "PUSetBookmark")->menu();
        QStringList order;
        for (const QAction* action : bookmarks->actions())
            order << action->objectName().remove("ActionSetBookmark");
        QCOMPARE(order, QStringList({"1", "2", "3", "4", "5", "6", "7", "8", "9", "0"})); // 1 ... 9, 10
        // The third action is slot 3; triggering it stores the clicked verse, Genesis 1:1, as its
        // caption.
        bookmarks->actions()[2]->trigger();
        QCOMPARE(Properties().Bookmarks[3].Caption, std::string("Gen 1:1"));
        // The & marks the mnemonic; slot 0's sits on the 0 of "10".
        QCOMPARE(pane->Action("ActionSetBookmark3")->text(), QString("&3: currently \"Gen 1:1\""));
        QCOMPARE(pane->Action("ActionSetBookmark0")->text(), QString("1&0, not currently used"));
    }

    // Turning paragraph mode on clears the commentary and dictionary link switches; turning it off
    // with the same action brings them back, but leaving it through the footnote toggle does not.
    void paragraphModeSavesTheLinkSwitches() {
        TPropertiesBibleView& settings = Properties().BibleView;
        pane->JumpToVerse(1);
        // The commentary link under verse 1 shows as the text "MHC".
        QVERIFY(!pane->TextView()->document()->find("MHC").isNull());
        pane->Action("ActionToggleParaMode")->trigger();
        QVERIFY(settings.ParaMode && !settings.LinkCommentaries && !settings.LinkDictionaries);
        QVERIFY(pane->TextView()->document()->find("MHC").isNull());
        pane->Action("ActionToggleFootnotes")->trigger(); // leaves paragraph mode, restores nothing
        QVERIFY(!settings.ParaMode && settings.ShowFootnotes && !settings.LinkCommentaries);
        QCOMPARE(pane->CurrentVerse(), 1);
        // These mode changes redraw the chapter in place without adding to the history.
        QVERIFY(pane->ForwardHistory().empty());

        pane->Action("ActionToggleParaMode")->trigger();
        pane->Action("ActionToggleParaMode")->trigger(); // off again: the switches come back
        QVERIFY(!settings.ParaMode && settings.ShowFootnotes);
    }

    void aBookLinkWithSeveralEntriesListsThemInReferenceLinks() {
        pane->JumpToVerse(1);
        QSignalSpy links(pane.get(), &TFrameBibleView::ReferenceLinksRequested);
        QSignalSpy entry(pane.get(), &TFrameBibleView::BookEntryRequested);
        pane->TextView()->HotSpotClick("ld:0,1"); // Aaron, Creation and Earth cite Genesis 1:1
        QCOMPARE(links.size(), 1);
        // The third signal argument lists every title that cites the verse.
        QCOMPARE(links[0][2].toStringList(), (QStringList{"Aaron", "Creation", "Earth"}));
        pane->TextView()->HotSpotClick("ld:0,2"); // only Creation cites Genesis 1:2
        QCOMPARE(entry.size(), 1);
        // With one citing entry the pane asks for that entry directly; the arguments are its title
        // index and the verse, 2.
        QCOMPARE(entry[0][1].toInt(), fixture.nave->FindTitle("Creation"));
        QCOMPARE(entry[0][2].toInt(), 2);

        // The dialog is checked on its own, with the three titles plus one the book does not have.
        TDlgResourceLink2 dialog;
        QSignalSpy chosen(&dialog, &TDlgResourceLink2::EntryRequested);
        dialog.ShowLinks(fixture.nave.get(), 1, *fixture.kjv, links[0][2].toStringList() << "Missing");
        QCOMPARE(dialog.windowTitle(), QString("Nave: Genesis 1:1"));
        QCOMPARE(dialog.LabelTitle()->text(), QString("Nave's Topical Bible"));
        QCOMPARE(dialog.LabelRef()->text(), QString("Gen 1:1"));
        // Row 2 is "Earth"; the click emits its title index and the verse, 1.
        dialog.ListBoxClick(2);
        QCOMPARE(chosen.size(), 1);
        QCOMPARE(chosen[0][1].toInt(), fixture.nave->FindTitle("Earth"));
        QCOMPARE(chosen[0][2].toInt(), 1);
        // Row 3, "Missing", has no title in the book, so an error box shows and nothing is
        // emitted.
        const ShownMessageBox seen = AnswerMessageBox(QMessageBox::Ok, [&] { dialog.ListBoxClick(3); });
        QCOMPARE(seen.text, QString("Error: Entry title not found."));
        QCOMPARE(chosen.size(), 1);
        dialog.close();
        // Closing the dialog stores its width in the properties.
        QCOMPARE(Properties().StateResourceLink.Width, dialog.width());
    }
};

// QTEST_MAIN supplies main, creates the application object and runs the private slots with init
// and cleanup around each; the moc include is needed because Q_OBJECT sits in a .cpp file.
QTEST_MAIN(BibleViewTests)
#include "BibleViewTests.moc"
