/*
 * Drives the Bible text view as a real, shown widget. It covers page HTML decoding, colour changes
 * for a dark palette, mixed-direction layout, scrolling to and selecting verses, link tooltips,
 * and how mouse and keyboard events reach the owner. Before every test slot, init builds a fresh
 * 500 by 300 view. That view is wired to the shared render library fixture and to a
 * RecordingOwner, which keeps every link, right click and double click the view reports for the
 * test to inspect. The free helpers turn a document position, a link address or a piece of text
 * into a viewport point, so simulated mouse events land on the intended character.
 */
#include <QAbstractTextDocumentLayout>
#include <QContextMenuEvent>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>
#include <QTextTable>
#include <QToolTip>
#include <QtTest>

#include "../unit/RenderFixture.h"
#include "modules/TQMBible.h"
#include "render/PageDecoding.h"
#include "render/TextView.h"
#include "support/TestSupport.h"

namespace {

// Records what the frame hands its pane.
class RecordingOwner : public TTextViewOwner {
public:
    void TextViewLinkClicked(TFrameTextView&, const TextViewLinkAction& action) override {
        links.push_back(action);
    }
    void TextViewRightClick(TFrameTextView&, const TTextViewRightClick& click) override {
        rightClicks.push_back(click);
    }
    void TextViewDoubleClick(TFrameTextView&, const QString& selection) override {
        doubleClicks.push_back(selection);
    }
    // Each list is appended in arrival order; init assigns a fresh RecordingOwner, so every test
    // slot starts with all three lists empty.
    std::vector<TextViewLinkAction> links;
    std::vector<TTextViewRightClick> rightClicks;
    QStringList doubleClicks;
};

// Builds consecutive global verse numbers from the module's number for verse 1 of the chapter. For
// example, a 31-verse chapter whose verse 1 is 100 gives 100 to 130. Each number is narrowed to
// uint16_t, so it must fit that range.
TVerseList ChapterVerses(const TQMBibleModule& bible, int book, int chapter) {
    TVerseList verses;
    const int first = bible.GetVerseNumber(book, chapter, 1);
    for (int v = 0; v < bible.GetVerseCount(book, chapter); ++v)
        verses.push_back(uint16_t(first + v));
    return verses;
}

// The middle of the character at document position `position`, in viewport coordinates.
QPoint PointOfPosition(const TFrameTextView& view, int position) {
    // The x halfway between the cursor rectangles before and after the character lies inside the
    // glyph, not on its edge, so hit tests and anchorAt pick that character.
    QTextCursor before(view.document()), after(view.document());
    before.setPosition(position);
    after.setPosition(position + 1);
    const QRect a = view.cursorRect(before), b = view.cursorRect(after);
    return {(a.left() + b.left()) / 2, a.center().y()};
}

// The middle of the first character of the link to `address`.
QPoint PointOfLink(const TFrameTextView& view, const QString& address) {
    // Visits every fragment of every block in document order; the first fragment whose anchor
    // matches wins.
    for (QTextBlock block = view.document()->begin(); block.isValid(); block = block.next())
        for (auto it = block.begin(); !it.atEnd(); ++it)
            if (it.fragment().charFormat().anchorHref() == address)
                return PointOfPosition(view, it.fragment().position());
    // A negative point means no match; callers either check x >= 0 or let the event miss.
    return {-1, -1};
}

// The middle of the first character of `text` in the view.
QPoint PointOfText(const TFrameTextView& view, const QString& text) {
    // find starts at the document's beginning with default flags, so the first occurrence is used
    // and case is ignored.
    const QTextCursor found = view.document()->find(text);
    if (found.isNull()) return {-1, -1};
    return PointOfPosition(view, found.selectionStart());
}

} // namespace

// QtTest runs each private slot as a test, with init before and cleanup after each one; a slot
// ending in _data supplies the rows for the slot of the same name.
class TextViewTests : public QObject {
    Q_OBJECT

    const RenderLibrary& fixture = SharedRenderLibrary();
    // Recreated for every test so scroll position, page settings and selection never carry over
    // between tests.
    std::unique_ptr<TFrameTextView> view;
    RecordingOwner owner;

    // Sets the module before showing the chapter's verses; the rendering tests all go through this
    // pair.
    void ShowChapter(const TQMBibleModule& bible, int book, int chapter) {
        view->SetBible(&bible);
        view->ShowVerses(ChapterVerses(bible, book, chapter));
    }

private slots:
    void init() {
        view = std::make_unique<TFrameTextView>();
        view->resize(500, 300);
        view->Page().Library = fixture.Library();
        // With this on, a rendered chapter ends with a "Next Chapter" link, which the click and
        // right-click tests aim at.
        view->Page().NextChapterLink = true;
        view->SetOwner(&owner);
        // The view keeps the owner's address from SetOwner; assigning a fresh object in place
        // clears the recorded lists without changing that address.
        owner = RecordingOwner();
        view->show();
        // Layout and cursor rectangles only reflect real geometry once the window is exposed, and
        // the tests measure both.
        QVERIFY(QTest::qWaitForWindowExposed(view.get()));
    }
    void cleanup() { view.reset(); }

    // Each row pairs raw page bytes as a module stores them with the exact HTML PageToDisplayHtml
    // must return: special font faces become DejaVu Sans with the text converted, and the rest of
    // the markup is kept.
    void pagesDecodeOriginalScriptAndWindows1252_data() {
        QTest::addColumn<QByteArray>("page");
        QTest::addColumn<QString>("shown");
        // The expected output wraps the Hebrew run in Unicode directional marks, so it reads right
        // to left without turning the surrounding line around.
        QTest::newRow("Hebrew letters, right to left")
            << QByteArray("<font face=\"Basic Hebrew\" color=\"008000\">\xE0\xE1\xF9</font> x")
            << QString::fromUtf8("<font face=\"DejaVu Sans\" "
                                 "color=\"#008000\">\u200E\u2067\u05D0\u05D1\u05E9\u2069</font> x");
        QTest::newRow("Greek in the Symbol layout, final sigma")
            << QByteArray("<font face=\"Symbol\">logoV</font> logoV")
            << QString::fromUtf8("<font face=\"DejaVu Sans\">\u03BB\u03BF\u03B3\u03BF\u03C2</font> logoV");
        QTest::newRow("entities and nested tags inside a span stay")
            << QByteArray("<FONT FACE=Symbol size=+1>a&amp;<b>b</b><font color=red>g</font>d</FONT>e")
            << QString::fromUtf8("<FONT FACE=DejaVu Sans size=+1>\u03B1&amp;<b>\u03B2</b><font "
                                 "color=red>\u03B3</font>\u03B4</FONT>e");
        // Only the quoted six-digit value gains a '#'; a named colour and an already hashed one
        // pass through unchanged.
        QTest::newRow("bare link colours get their hash")
            << QByteArray(
                   "<font color=\"008080\">a</font><font color=red>b</font><font color=#00FF00>c</font>")
            << QString(
                   "<font color=\"#008080\">a</font><font color=red>b</font><font color=#00FF00>c</font>");
        // Bytes 0x80 to 0x9F are printable characters in Windows-1252 but control codes in
        // Latin-1, so this row tells the two encodings apart.
        QTest::newRow("Windows-1252, not Latin-1")
            << QByteArray("\x93quoted\x94 \xB6 caf\xE9")
            << QString::fromUtf8("\u201Cquoted\u201D \u00B6 caf\u00E9");
    }
    void pagesDecodeOriginalScriptAndWindows1252() {
        QFETCH(QByteArray, page);
        QFETCH(QString, shown);
        // The string_view takes its length from the QByteArray, so the view never depends on a
        // terminating zero.
        QCOMPARE(PageToDisplayHtml(std::string_view(page.constData(), size_t(page.size()))), shown);
    }

    // A dark desktop theme gives the pages a dark background: the text colours still at their
    // defaults, made for white pages, are lightened to read on it; a colour the user chose
    // stays as it is.
    void defaultColoursReadOnADarkPage_data() {
        QTest::addColumn<bool>("dark");
        QTest::addColumn<uint>("chosen"); // 0: the default
        QTest::addColumn<uint>("shown");
        // The light row expects exactly the default colour of a default-constructed properties
        // object.
        QTest::newRow("light page, default") << false << 0u << uint(TPropertiesBibleView().StrongsLinkColor);
        QTest::newRow("dark page, default, lightened") << true << 0u << 0x7FFF7Fu;
        QTest::newRow("dark page, the user's colour") << true << 0x000080u << 0x000080u;
    }
    void defaultColoursReadOnADarkPage() {
        QFETCH(bool, dark);
        QFETCH(uint, chosen);
        QFETCH(uint, shown);
        const QPalette light = QApplication::palette();
        // The dark palette is swapped in only around ShowChapter and restored before any check.
        // The comparisons can still pass only if the adjustment happened while the chapter was
        // shown. Restoring first also keeps later tests on the light palette.
        if (dark) {
            QPalette palette = light;
            palette.setColor(QPalette::Base, QColor(0x2d, 0x2d, 0x2d));
            palette.setColor(QPalette::Text, QColor(0xee, 0xee, 0xee));
            QApplication::setPalette(palette);
        }
        // A nonzero value stands for a colour the user picked; zero keeps the default, which is
        // what the dark row expects to be lightened.
        if (chosen) view->Page().Properties.StrongsLinkColor = chosen;
        ShowChapter(*fixture.kjv, 43, 3);
        QApplication::setPalette(light);
        QCOMPARE(uint(view->Page().Properties.StrongsLinkColor), shown);
        // In every row the text colour stays the theme's symbolic window-text value rather than a
        // fixed RGB colour.
        QCOMPARE(uint(view->Page().Properties.TextColor), uint(clWindowText)); // the theme's own
    }

    // A lexicon heading starts with the Hebrew word: the line still reads left to right, only
    // the word runs right to left.
    void hebrewWordRunsRightToLeftInALeftToRightLine() {
        // A raw lexicon heading: a run in the Hebrew font followed by an italic transliteration
        // and a pronunciation.
        const std::string page = "<p><font face=\"Basic Hebrew\" size=+1>\xE0\xEC\xE4\xE9\xED</font> "
                                 "<i>el\xF4h\xEEym</i> (el-o-heem')";
        QTextDocument document;
        document.setTextWidth(600);
        document.setHtml(PageToDisplayHtml(page));
        const QTextBlock block = document.begin();
        QCOMPARE(block.textDirection(), Qt::LeftToRight);
        // Asking for the bounding rectangle forces this block's layout; without it, block.layout()
        // has no lines yet and lineAt(0) would be invalid.
        document.documentLayout()->blockBoundingRect(block);
        const QTextLine line = block.layout()->lineAt(0);
        const QString text = block.text();
        // Gives the x position of the first occurrence of a character on the first line.
        const auto x = [&](QChar ch) { return line.cursorToX(text.indexOf(ch)); };
        // Inside the word the cursor moves leftwards (lamed is written before the final mem);
        // the transliteration follows on the right.
        QVERIFY(x(QChar(0x05DC)) > x(QChar(0x05DD)));
        // The transliteration's first 'e' sits to the right of the Hebrew word, and the
        // parenthesis to the right of that, so the line as a whole still runs left to right.
        QVERIFY(x('e') > x(QChar(0x05DC)));
        QVERIFY(x('(') > x('e'));
    }

    void goToVerseBringsTheVerseToTheTop_data() {
        QTest::addColumn<bool>("columnMode");
        QTest::newRow("column mode") << true;
        QTest::newRow("running text") << false;
    }
    void goToVerseBringsTheVerseToTheTop() {
        QFETCH(bool, columnMode);
        view->Page().Properties.ColumnMode = columnMode;
        const TQMBibleModule& kjv = *fixture.kjv;
        ShowChapter(kjv, 19, 119); // 176 verses
        const int first = kjv.GetVerseNumber(19, 119, 1);
        // A freshly shown chapter starts with verse 1 at the top.
        QCOMPARE(view->TopVisibleVerse(), first);
        // The jumps go down, further down, then back up, so both scroll directions are checked;
        // each must put exactly that verse at the top.
        for (int v : {first + 40, first + 100, first + 3}) {
            view->GoToVerse(v);
            QCOMPARE(view->TopVisibleVerse(), v);
        }
    }

    // Rewrapping at narrower and wider widths moves every verse's y position; the view must
    // re-anchor on the same top verse each time, ending back at the original 500 width.
    void resizingKeepsTheVerseAtTheTop() {
        const TQMBibleModule& kjv = *fixture.kjv;
        ShowChapter(kjv, 19, 119);
        const int first = kjv.GetVerseNumber(19, 119, 1);
        view->GoToVerse(first + 40);
        for (int width : {260, 900, 420, 500}) {
            view->resize(width, 300);
            QCOMPARE(view->TopVisibleVerse(), first + 40);
        }
        // Once the reader scrolls, the place is where he scrolled to.
        view->GoToVerse(first + 90);
        view->resize(300, 300);
        QCOMPARE(view->TopVisibleVerse(), first + 90);
    }

    void selectVerseScrollsOnlyWhenNeeded() {
        const TQMBibleModule& kjv = *fixture.kjv;
        ShowChapter(kjv, 19, 119);
        const int first = kjv.GetVerseNumber(19, 119, 1);
        QScrollBar* bar = view->verticalScrollBar();

        // first + 2 is verse 3, since first is verse 1.
        view->SelectVerse(first + 2); // on screen: selected, nothing moves
        QCOMPARE(bar->value(), 0);
        // The selection covers the verse label, whose book name and chapter:verse are joined by a
        // no-break space.
        QCOMPARE(view->textCursor().selectedText(), QString::fromUtf8("Psalms\u00A0119:3"));

        view->SelectVerse(first + 90); // far below: brought to the middle
        QVERIFY(bar->value() > 0);
        QTextCursor label(view->document());
        label.setPosition(view->VersePosition(first + 90));
        const int top = view->cursorRect(label).top();
        // Allows 2 pixels of rounding when the label's top is centred in the viewport.
        QVERIFY2(qAbs(top - view->viewport()->height() / 2) <= 2, qPrintable(QString::number(top)));
        QCOMPARE(view->textCursor().selectedText(), QString::fromUtf8("Psalms\u00A0119:91"));
    }

    void strongsLinkTooltipStaysWhileThePointerRests() {
        ShowChapter(*fixture.strongsTwin, 1, 1);
        // The link is located by its shown text; anchorAt then confirms the text at that point
        // carries the h:430 address.
        const QPoint link = PointOfText(*view, "hw430");
        QVERIFY(link.x() >= 0);
        QCOMPARE(view->anchorAt(link), QString("h:430"));
        QTest::mouseMove(view->viewport(), link);
        QVERIFY(view->Hint().startsWith("ht430 (hs430)\nStrong's Hebrew Definition #430\n\n"));
        QTRY_VERIFY(QToolTip::isVisible());
        // The tooltip may escape the apostrophe as an HTML entity, so both spellings are accepted.
        QVERIFY(QToolTip::text().contains("Strong&#x27;s Hebrew Definition #430") ||
                QToolTip::text().contains("Strong's Hebrew Definition #430"));
        QTest::qWait(600); // longer than the usual hide pause for a short tip
        QVERIFY(QToolTip::isVisible());

        // Moving onto plain text clears the hint, and the tooltip must then disappear.
        QTest::mouseMove(view->viewport(), PointOfText(*view, "created"));
        QVERIFY(view->Hint().isEmpty());
        QTRY_VERIFY(!QToolTip::isVisible());
    }

    void linkTooltipsName_data() {
        QTest::addColumn<QString>("address");
        QTest::addColumn<QString>("hint");
        QTest::newRow("lexicon entry")
            << "h:1"
            << "ht1 (hs1)\nStrong's Hebrew Definition #1\n\nab\n\nfather & chief\na  word";
        QTest::newRow("missing lexicon")
            << "g:3"
            << "gt3 (gs3)\nStrong's Greek Definition #3\n\n[Greek lexicon not loaded.]";
        QTest::newRow("commentary") << "lc:0,0"
                                    << "Matthew Henry's Concise";
        QTest::newRow("book") << "ld:0,1"
                              << "Nave's Topical Bible\nreferences this verse in:\n\nAaron\nCreation\nEarth";
        // A chapter link has no hint, so the expected string is empty.
        QTest::newRow("chapter link") << "lp:5"
                                      << "";
    }
    void linkTooltipsName() {
        QFETCH(QString, address);
        QFETCH(QString, hint);
        ShowChapter(*fixture.strongsTwin, 1, 1);
        // The address is handed to HotSpotCovered directly, so no point on screen has to be found
        // for each link kind.
        view->HotSpotCovered(address);
        QCOMPARE(view->Hint(), hint);
    }

    void rightClickReportsTheVerseAndWordUnderThePointer() {
        view->Page().Properties.ColumnMode = false;
        const TQMBibleModule& kjv = *fixture.kjv;
        ShowChapter(kjv, 1, 1);
        const QPoint point = PointOfText(*view, "light:");
        QContextMenuEvent event(QContextMenuEvent::Mouse, point, view->viewport()->mapToGlobal(point));
        QApplication::sendEvent(view->viewport(), &event);
        // A click on plain text reports one event with verse 3 and the word under the pointer, and
        // no link address.
        QCOMPARE(owner.rightClicks.size(), size_t(1));
        QCOMPARE(owner.rightClicks[0].Verse, 3);
        QCOMPARE(owner.rightClicks[0].Word, QString("light"));
        QVERIFY(owner.rightClicks[0].Address.isEmpty());

        const QPoint nextChapter = PointOfText(*view, "Next Chapter");
        QContextMenuEvent onLink(QContextMenuEvent::Mouse, nextChapter,
                                 view->viewport()->mapToGlobal(nextChapter));
        QApplication::sendEvent(view->viewport(), &onLink);
        QCOMPARE(owner.rightClicks.back().Address, QString("lp:32")); // Genesis 2:1
        QCOMPARE(owner.rightClicks.back().Verse, 31);                 // the chapter's last verse
    }

    void clicksReachThePaneExceptPagingLinks() {
        const TQMBibleModule& kjv = *fixture.kjv;
        ShowChapter(kjv, 1, 1);
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, PointOfText(*view, "Next Chapter"));
        QCOMPARE(owner.links.size(), size_t(1));
        QCOMPARE(int(owner.links[0].kind), int(TextViewLinkAction::Kind::GoToVerse));
        QCOMPARE(owner.links[0].verse, 32);
        QVERIFY(!owner.links[0].selectVerse); // the Bible pane's own chapter link

        // A paged list: the "Next 100" link renders the next page in place.
        TVerseList list;
        // 250 verses with Paged on and PageStart 0 render the first 100 plus a link to the next
        // page.
        for (int v = 1; v <= 250; ++v)
            list.push_back(uint16_t(v));
        view->Page().Paged = true;
        view->Page().PageStart = 0;
        view->Page().NextChapterLink = false;
        view->ShowVerses(list, {}, true);
        QVERIFY(!view->document()->find("Showing 1 to 100 of 250.").isNull());
        // Clicking "Next" renders the following page in place. The owner's count stays at 1, so
        // the paging link never reached the pane.
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, PointOfText(*view, "Next"));
        QVERIFY(!view->document()->find("Showing 101 to 200 of 250.").isNull());
        QCOMPARE(owner.links.size(), size_t(1));
        // After paging, the first verse of the new page is at the top.
        QCOMPARE(view->TopVisibleVerse(), 101);
    }

    void enterFollowsTheFocusedLinkNotTheLastClickedOne() {
        view->Page().NextChapterLink = false;
        TPropertiesBibleView& shown = view->Page().Properties;
        shown.LinkCommentaries = shown.LinkDictionaries = shown.ShowEditLinks = false; // labels only
        view->SetBible(fixture.kjv.get());
        view->ShowVerses({kGen1v1, kGen2v4, kGen3v1}, {}, true); // verse labels are "lp:" links
        // A mouse click on the first verse label is reported like any other link and becomes the
        // last clicked link, which the keyboard steps must not reuse.
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, PointOfLink(*view, "lp:1"));
        QCOMPARE(owner.links.size(), size_t(1));
        QCOMPARE(owner.links[0].verse, kGen1v1);

        view->setFocus();
        // Tab moves focus to the 2:4 label, Tab again to 3:1, and Shift+Tab back to 2:4; Return
        // after each must report the focused link's verse.
        const struct {
            Qt::KeyboardModifiers modifiers;
            int verse;
        } steps[] = {{Qt::NoModifier, kGen2v4}, {Qt::NoModifier, kGen3v1}, {Qt::ShiftModifier, kGen2v4}};
        for (const auto& step : steps) {
            QTest::keyClick(view.get(), Qt::Key_Tab, step.modifiers); // the next (previous) link
            QTest::keyClick(view.get(), Qt::Key_Return);
            QCOMPARE(owner.links.back().verse, step.verse);
        }
        // One click plus three Returns make exactly four reports, so no key press was reported
        // twice or lost.
        QCOMPARE(owner.links.size(), size_t(4));
    }

    void doubleClickHandsTheSelectedWordToThePane() {
        ShowChapter(*fixture.kjv, 1, 1);
        QTest::mouseDClick(view->viewport(), Qt::LeftButton, {}, PointOfText(*view, "beginning"));
        // Exactly one double-click report arrives, holding just the word that the double click
        // selected.
        QCOMPARE(owner.doubleClicks, QStringList{"beginning"});
    }

    void theNoteColumnTakesOnlyTheRoomItsNotesNeed_data() {
        QTest::addColumn<QString>("note");
        QTest::addColumn<double>("largestShare"); // of the view's width, for the note column
        QTest::newRow("one long note") << QString("Or, the whole of this is said of the days before the "
                                                  "flood, and of the waters above them all")
                                       << TFrameTextView::kNoteColumnShare;
        // The long note is held to the view's fixed share of the width; the short note must fit
        // within a fifth of it.
        QTest::newRow("one short note") << "Or, became" << 0.2;
    }

    // A chapter whose only note is long keeps most of the width for its text; a short note
    // takes only its own width.
    void theNoteColumnTakesOnlyTheRoomItsNotesNeed() {
        QFETCH(QString, note);
        QFETCH(double, largestShare);
        TempDir folder;
        // A KJV-shaped source with footnotes on. Every verse of chapter 1 gets a long text, so the
        // text column presses for width.
        BibleModuleSource source = KjvShapedSource();
        source.hasFootnotes = true;
        for (int v = 0; v < 31; ++v)
            source.verses[size_t(v)].text =
                "And God saw every thing that he had made, and, behold, it was very "
                "good. And the evening and the morning were the sixth day. And God saw every thing that "
                "he had made, and, behold, it was very good.";
        // Verse 2 carries the note under test, in braces, and it is the chapter's only note.
        source.verses[1].text = "And the earth was {" + note.toStdString() + "} without form, and void.";
        WriteBibleFixture(folder.File("KJV.qmb"), source);
        TQMBibleModule bible(folder.File("KJV.qmb"));
        view->resize(800, 400);
        view->Page().Properties.ColumnMode = true;
        view->Page().Properties.ShowFootnotes = true;
        ShowChapter(bible, 1, 1);

        QTextTable* table = nullptr;
        // Column mode renders the chapter as a table among the root frame's children; the last
        // such table found is used.
        for (QTextFrame* frame : view->document()->rootFrame()->childFrames())
            if (auto* found = qobject_cast<QTextTable*>(frame)) table = found;
        QVERIFY(table);
        // The widths are measured in row 1, from column 1 (verse text) and column 3 (notes).
        QCOMPARE(table->columns(), 4);
        // The x of a cell's first block, from the document layout.
        const auto left = [&](int row, int column) {
            const QTextBlock block = table->cellAt(row, column).firstCursorPosition().block();
            return view->document()->documentLayout()->blockBoundingRect(block).left();
        };
        const double width = view->viewport()->width();
        // The text width is the span from column 1's start to column 3's start; the notes get
        // whatever remains of the viewport after column 3 starts.
        const double text = left(1, 3) - left(1, 1);
        const double notes = width - left(1, 3);
        // Beside its width, a column has its padding and the page its margin.
        QVERIFY2(notes <= largestShare * width + 12, qPrintable(QString("notes %1 of %2").arg(notes).arg(width)));
        // The text takes all the rest beside the verse labels.
        QVERIFY2(text >= (1 - largestShare) * width - left(1, 1) - 20,
                 qPrintable(QString("text %1 of %2").arg(text).arg(width)));
    }
};

// Creates the application object the widgets need and runs every slot; the moc include below
// supplies this file's Q_OBJECT code.
QTEST_MAIN(TextViewTests)
#include "TextViewTests.moc"
