// The Strong's search from the Bible pane's right-click menu on the default library.
#include <QContextMenuEvent>
#include <QMenu>
#include <QSettings>
#include <QTemporaryDir>
#include <QTextBlock>
#include <QtTest>
#include <algorithm>
#include <filesystem>

#include "LibraryFolder.h"
#include "ModalSteps.h"
#include "app/MainForm.h"
#include "modules/TQMBible.h"
#include "panes/BibleView.h"
#include "panes/VerseListView.h"
#include "settings/QMProperties.h"
#include "support/TestSupport.h"
#include "tools/SearchBibleDlg.h"

namespace {

// Document position inside the first link with this address; -1 when the page has none.
int LinkPosition(const QTextDocument& document, const QString& address) {
    // Walks every block and each fragment within it, and returns the middle of the first fragment
    // whose anchor target matches, so a cursor placed there sits inside the link and not on its
    // edge: a fragment at 40 of length 5 gives 42.
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next())
        for (auto fragment = block.begin(); !fragment.atEnd(); ++fragment)
            if (fragment.fragment().charFormat().anchorHref() == address)
                return fragment.fragment().position() + fragment.fragment().length() / 2;
    return -1;
}

} // namespace

// The two cases share one copied library and one settings folder, both prepared in initTestCase,
// and each builds and starts its own main window.
class SearchBibleLibraryTest : public QObject {
    Q_OBJECT

    QTemporaryDir settingsFolder_;
    TempDir copy_; // start-up may update verse links: it runs on a copy of the library

private slots:
    void initTestCase() {
        QString whyNot;
        const std::string library = BuiltLibraryFolder(whyNot);
        // An empty folder from BuiltLibraryFolder comes with its reason in whyNot, and the whole
        // test case is then skipped.
        if (library.empty()) QSKIP(qPrintable(whyNot));
        std::filesystem::copy(library, copy_.Path(), std::filesystem::copy_options::recursive);
        // Start-up reads the program folder from this variable, so it must be set before any TMain
        // runs RunStartup.
        qputenv("QUILLMERE_PROGRAM_FOLDER", QByteArray::fromStdString(copy_.Path()));
        QVERIFY(settingsFolder_.isValid());
        // INI-format user settings are read from and written to the temporary folder for the rest
        // of the run.
        QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, settingsFolder_.path());
    }

    void searchingG26FromAStrongsLinkListsItsVerses() {
        TMain window;
        QVERIFY(window.RunStartup(nullptr));
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        TFrameBibleView* pane = window.BiblePane();
        pane->ShowTab(window.Library.StrongsBible);
        pane->JumpToVerse(window.ReferenceBible->GetVerseNumber(62, 4, 8)); // "God is love"

        TFrameTextView* view = pane->TextView();
        // The verse must render a Strong's link whose address is "g:26"; the position returned
        // lands inside it.
        const int position = LinkPosition(*view->document(), "g:26");
        QVERIFY(position >= 0);
        QTextCursor at(view->document());
        at.setPosition(position);
        view->setTextCursor(at);
        // The cursor is scrolled into view first so that cursorRect yields a point on the visible
        // viewport, where the context-menu event is then delivered synchronously.
        view->ensureCursorVisible();
        const QPoint point = view->cursorRect(at).center();
        QContextMenuEvent event(QContextMenuEvent::Mouse, point, view->viewport()->mapToGlobal(point));
        QApplication::sendEvent(view->viewport(), &event);
        QMenu* menu = pane->RightClickMenu();
        // Polled, since the menu may become visible only after the event has returned.
        QTRY_VERIFY(menu->isVisible());
        QAction* search = menu->findChild<QAction*>("PUSearchStrongsG");
        QVERIFY(search);
        QCOMPARE(search->text(), QString("Search Bible for G26"));
        menu->hide();

        QString query;
        // Records the query the Strong's action filled in, then accepts the dialog so the search
        // runs.
        const ModalStep accept = [&query](QWidget* modal) {
            auto* dialog = qobject_cast<TSearchBibleDlg*>(modal);
            QVERIFY(dialog);
            query = dialog->QueryText();
            dialog->accept();
        };
        // The action opens the search dialog modally; RunModalSteps hands it to the accept step,
        // and its result must be 0.
        QCOMPARE(RunModalSteps([search] { search->trigger(); }, {accept}), 0);
        QCOMPARE(query, QString("G26"));
        // The result list's size and its title, which joins the module abbreviation with the
        // query, come from the search just accepted.
        QCOMPARE(window.VerseListPane()->Verses().size(), size_t(106));
        QCOMPARE(window.VerseListPane()->Title(), std::string("KJVSL search: G26"));
        window.close();
    }

    // Psalm 23:1 begins with its title in small print; the highlight of "The LORD is my
    // shepherd" that follows it must leave the title's end to the title.
    void strongsHighlightsAfterAPsalmTitleStayOutOfItsSmallPrint() {
        TMain window;
        QVERIFY(window.RunStartup(nullptr));
        const ModalStep search = [&window](QWidget* modal) {
            auto* dialog = qobject_cast<TSearchBibleDlg*>(modal);
            QVERIFY(dialog);
            // Two Strong's numbers in one query; Psalm 23:1 is expected among the verses found.
            dialog->SetQueryText("H3068 H7462");
            dialog->accept();
        };
        QCOMPARE(RunModalSteps([&] { window.SearchBibleFor("", window.Library.StrongsBible); }, {search}), 0);
        const int psalm23 = window.ReferenceBible->GetVerseNumber(19, 23, 1);
        TFrameVerseListView* list = window.VerseListPane();
        QVERIFY(list->Verses().size() > 1);
        // Shows the page holding Psalm 23:1, chosen by that verse's index in the result list.
        list->TextView()->ShowPageAt(
            int(std::find(list->Verses().begin(), list->Verses().end(), psalm23) - list->Verses().begin()));
        QTextDocument* page = list->TextView()->document();
        const QTextCursor label = page->find("Psalms 23:1");
        QVERIFY(!label.isNull());
        // Each find starts at the "Psalms 23:1" label, so matches from verses earlier on the same
        // page are not taken.
        const auto format = [&](const QString& text) { return page->find(text, label).charFormat(); };
        const auto small = [](const QTextCharFormat& f) {
            // Small print is detected as a negative font size adjustment.
            return f.intProperty(QTextFormat::FontSizeAdjustment) < 0;
        };
        QVERIFY(small(format("A Psalm")));
        const QTextCharFormat shepherd = format("my shepherd");
        QVERIFY(!small(shepherd));
        // The matched words are painted red, in a format that is not small.
        QCOMPARE(shepherd.foreground().color(), QColor(Qt::red));
        QVERIFY(!small(format("I shall not")));
        window.close();
    }
};

// The moc include is needed because the Q_OBJECT class is declared in this source file.
QTEST_MAIN(SearchBibleLibraryTest)
#include "SearchBibleLibraryTest.moc"
