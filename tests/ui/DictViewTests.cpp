// The book pane in the main window, on a small program folder: lexicon links, switching
// books, history, look-ups, user book entries, the module-link dispatcher and the pane's
// saved state.
#include <QClipboard>
#include <QComboBox>
#include <QInputDialog>
#include <QMenu>
#include <QScrollBar>
#include <QSettings>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTextBrowser>
#include <QtTest>

#include "MessageBoxAnswer.h"
#include "ModalSteps.h"
#include "app/MainForm.h"
#include "modules/BookWriter.h"
#include "panes/BibleView.h"
#include "panes/CommentView.h"
#include "panes/DictView.h"
#include "panes/ResourceTabBar.h"
#include "panes/VerseListView.h"
#include "render/PageDecoding.h"
#include "render/ResourceView.h"
#include "settings/SettingsStorage.h"
#include "support/TestSupport.h"
#include "tools/SearchBibleDlg.h"

// Declaring the metatype, together with the qRegisterMetaType call in initTestCase, lets Qt's
// meta-type system handle a const TQMBibleModule* value.
Q_DECLARE_METATYPE(const TQMBibleModule*)

namespace {

// The book's title is its abbreviation followed by " Book", which is why the deletion prompt says
// "Mine Book". A failed write throws, ending the test.
void WriteBook(const std::string& path, const std::string& abbreviation, const std::string& tag,
               std::vector<BookEntrySource> entries) {
    BookModuleSource book;
    book.title = abbreviation + " Book";
    book.abbreviation = abbreviation;
    book.tag = tag;
    book.entries = std::move(entries);
    std::string error;
    if (!WriteBookModule(path, book, &error)) throw std::runtime_error(error);
}

// What the modal dialogs of a command showed, answered in turn: an input box gets the next
// text (an empty one cancels it), a message box the next button.
struct DialogScript {
    // The texts are used in order. An empty text, or running out of texts, cancels the input box.
    QStringList texts;
    // When no buttons are left a message box gets Ok. If the box has no such button, it is
    // rejected.
    QList<QMessageBox::StandardButton> buttons;
    QStringList seen; // "input: <title>" or "box: <text>"
};

// A command's modal dialog runs its own event loop, so this 10 ms timer still fires while action()
// is blocked. Each tick answers at most one dialog, whichever is the active modal widget. The
// timer is a local, so polling ends when the function returns.
void RunWithDialogs(DialogScript& script, const std::function<void()>& action) {
    QTimer poll;
    poll.setInterval(10);
    QObject::connect(&poll, &QTimer::timeout, [&] {
        QWidget* modal = QApplication::activeModalWidget();
        if (auto* input = qobject_cast<QInputDialog*>(modal)) {
            script.seen << "input: " + input->windowTitle();
            const QString text = script.texts.isEmpty() ? QString() : script.texts.takeFirst();
            if (text.isEmpty()) return input->reject();
            input->setTextValue(text);
            input->accept();
        } else if (auto* box = qobject_cast<QMessageBox*>(modal)) {
            script.seen << "box: " + box->text();
            const auto answer = script.buttons.isEmpty() ? QMessageBox::Ok : script.buttons.takeFirst();
            if (QAbstractButton* button = box->button(answer))
                button->click();
            else
                box->reject();
        }
    });
    poll.start();
    action();
}

} // namespace

// init gives every test a fresh program folder, cleared settings and a new main window, so no test
// depends on another test's state.
class DictViewTests : public QObject {
    Q_OBJECT

    QTemporaryDir settingsFolder_;
    std::unique_ptr<TempDir> library_;
    std::unique_ptr<TMain> window_;
    TFrameDictView* pane_ = nullptr;

    // A linear search of the library's books. It returns nullptr when no book has the
    // abbreviation.
    TQMDictionaryModule* Book(const std::string& abbreviation) const {
        for (TQMDictionaryModule* book : window_->Library.Books)
            if (book->GetAbbreviation() == abbreviation) return book;
        return nullptr;
    }
    QString ShownTitle() const {
        const TQMDictionaryModule* book = pane_->CurrentBook();
        // This is empty when no book is shown or the entry index is negative.
        if (!book || pane_->CurrentEntry() < 0) return {};
        return QString::fromStdString(book->Titles()[size_t(pane_->CurrentEntry())]);
    }
    QString ShownAbbreviation() const {
        return pane_->CurrentBook() ? QString::fromStdString(pane_->CurrentBook()->GetAbbreviation())
                                    : QString();
    }
    int TabOf(const std::string& abbreviation) const {
        const auto& books = pane_->Books();
        // The result is the book's position in the pane's list, which the tests use as its tab
        // index. A book that is missing gives the list's size.
        return int(std::find(books.begin(), books.end(), Book(abbreviation)) - books.begin());
    }
    void Start() {
        qputenv("QUILLMERE_PROGRAM_FOLDER", QByteArray::fromStdString(library_->Path()));
        window_ = std::make_unique<TMain>();
        const ShownMessageBox seen =
            AnswerMessageBox(QMessageBox::Ok, [&] { QVERIFY(window_->RunStartup(nullptr)); });
        QVERIFY(!seen.shown);
        pane_ = window_->BookPane();
        window_->show();
        QVERIFY(QTest::qWaitForWindowExposed(window_.get()));
    }
    void Open(const std::string& abbreviation, const std::string& title) {
        pane_->SelectBook(Book(abbreviation));
        // FindTitle's result is passed straight to ShowBookEntry as the entry index.
        pane_->ShowBookEntry(pane_->CurrentBook()->FindTitle(title), NoVerse, 0);
    }

private slots:
    void initTestCase() {
        qRegisterMetaType<const TQMBibleModule*>();
        QVERIFY(settingsFolder_.isValid());
        // The settings path is set once, since every window built in this class should use the
        // same temporary folder.
        QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, settingsFolder_.path());
    }

    void init() {
        // Deleting the settings file lets each new window start from defaults, not from what the
        // previous test saved.
        QFile::remove(OpenSettingsStore()->fileName());
        Properties() = TQMProperties();
        library_ = std::make_unique<TempDir>();
        WriteProgramFolder(library_->Path());
        const std::string books = library_->Path() + "/Books/";
        std::vector<BookEntrySource> hebrew;
        for (int n = 1; n <= 500; ++n) {
            char title[8];
            // The titles run "00001" to "00500", and 8 bytes hold the five digits plus the
            // terminator. Title "00430" is at index 429, and its text cites verse 1.
            std::snprintf(title, sizeof title, "%05d", n);
            hebrew.push_back({title, n == 430 ? "God, gods " + ScriptureRef({VerseItem(1)})
                                              : "word " + std::to_string(n)});
        }
        WriteBook(books + "StrHeb.qmk", "StrHeb", "StrHeb", hebrew);
        // BookA's "Aaron" and BookB's "aaron" differ only in case, and BookC has neither. The
        // tab-marking and book-switching tests rely on this.
        WriteBook(books + "BookA.qmk", "BookA", "", {{"Aaron", "Brother of Moses."}, {"Zion", "The hill."}});
        WriteBook(books + "BookB.qmk", "BookB", "", {{"aaron", "The priest."}, {"Bethel", "House of God."}});
        WriteBook(books + "BookC.qmk", "BookC", "",
                  {{"Cana", "A town."}, {"Dan", "A tribe \xBB of Israel."}});
        // The two volumes split the alphabet between them, so a word missing from one can be
        // looked up in the other.
        WriteBook(books + "WebAJ.qmk", "WebAJ", "W-AJ", {{"Abide", "To stay."}, {"Joy", "Gladness."}});
        WriteBook(books + "WebKZ.qmk", "WebKZ", "W-KZ", {{"Kindness", "Goodwill."}, {"Zeal", "Fervour."}});
        // Mine is kept under User/ with the tag USER. Its one entry, "grace", has empty text.
        WriteBook(library_->Path() + "/User/Mine.qmk", "Mine", "USER", {{"grace", ""}});
        Start();
    }
    void cleanup() {
        window_.reset();
        library_.reset();
    }

    // Strong's Hebrew 430 from the Bible pane opens lexicon entry 429 under the link that
    // searches the Strong's Bible for H430.
    void strongsNumberOpensItsLexiconEntry() {
        // Strong's number 430 is entry index 429, titled "00430". The entry's page begins with its
        // title and a link to search KJVSL for H430.
        window_->BiblePane()->TextView()->HotSpotClick("h:430");
        QCOMPARE(pane_->CurrentBook(), window_->Library.HebrewLexicon);
        QCOMPARE(pane_->CurrentEntry(), 429);
        QVERIFY2(pane_->ResourceView()->toPlainText().startsWith("00430\nSearch for H430 in KJVSL\n"),
                 qPrintable(pane_->ResourceView()->toPlainText()));
        // The link opens the search dialog on the Strong's Bible with the number as its query.
        QString query;
        const TQMBibleModule* bible = nullptr;
        // This step reads the query and the chosen Bible from the search dialog, then rejects it
        // so the command returns.
        const ModalStep look = [&](QWidget* modal) {
            auto* dialog = qobject_cast<TSearchBibleDlg*>(modal);
            QVERIFY(dialog);
            query = dialog->QueryText();
            bible = dialog->SelectedBible();
            dialog->reject();
        };
        QCOMPARE(RunModalSteps([this] { pane_->ResourceView()->HotSpotClick("stgsrch:H430"); }, {look}), 0);
        QCOMPARE(query, QString("H430"));
        QCOMPARE(bible, window_->Library.StrongsBible);
        // A Strong's link inside an entry leads to the lexicon as well.
        pane_->ResourceView()->HotSpotClick("h:2");
        // The h:2 link leads to Strong's 2, which is entry index 1.
        QCOMPARE(pane_->CurrentEntry(), 1);
    }

    // Another book opens at the entry of the same title, or at its first; Back and Forward
    // retrace the steps.
    void switchingBooksKeepsTheTitleAndRecordsHistory() {
        Open("BookA", "Aaron");
        QCOMPARE(ShownTitle(), QString("Aaron"));
        // BookB's tab is marked because its title "aaron" matches "Aaron" in a different case.
        // BookC has no such entry, so its tab is not marked.
        QVERIFY(pane_->TabBar()->HasCorrespondingEntry(TabOf("BookB")));
        QVERIFY(!pane_->TabBar()->HasCorrespondingEntry(TabOf("BookC")));
        pane_->TabBar()->setCurrentIndex(TabOf("BookB"));
        QCOMPARE(ShownAbbreviation(), QString("BookB"));
        QCOMPARE(ShownTitle(), QString("aaron"));
        pane_->TabBar()->setCurrentIndex(TabOf("BookC"));
        // BookC has no Aaron, so it opens at its first entry, Cana.
        QCOMPARE(ShownTitle(), QString("Cana"));
        QCOMPARE(pane_->Picker()->currentText(), QString("Cana"));

        // The most recent stop is captioned in the form "book - title".
        QCOMPARE(pane_->HistoryCaption(pane_->BackHistory().front()), QString("BookB - aaron"));
        pane_->GoBack();
        QCOMPARE(ShownAbbreviation(), QString("BookB"));
        QCOMPARE(ShownTitle(), QString("aaron"));
        pane_->GoBack();
        QCOMPARE(ShownAbbreviation(), QString("BookA"));
        QVERIFY(pane_->BackHistory().empty());
        QCOMPARE(pane_->ForwardHistory().size(), size_t(2));
        // With two forward stops, GoForward(1) lands on the newer one, BookC, and leaves none.
        pane_->GoForward(1);
        QCOMPARE(ShownAbbreviation(), QString("BookC"));
        QVERIFY(pane_->ForwardHistory().empty());
    }

    // After user books change the tabs are rebuilt, history starts afresh and the tab
    // position shown before is shown again.
    void reloadingTheBooksKeepsTheTabPosition() {
        Open("BookA", "Zion");
        Open("BookC", "Dan");
        QVERIFY(!pane_->BackHistory().empty());
        pane_->ReloadBooks(window_->Library.Books);
        // The reload keeps BookC's tab but not its entry: Dan gives way to the book's first entry,
        // Cana.
        QCOMPARE(ShownAbbreviation(), QString("BookC"));
        QCOMPARE(ShownTitle(), QString("Cana"));
        QCOMPARE(pane_->TabBar()->count(), int(window_->Library.Books.size()));
        QVERIFY(pane_->BackHistory().empty());
        QVERIFY(pane_->ForwardHistory().empty());
    }

    void stepButtonsWrapAround() {
        Open("BookA", "Zion");
        // From the last of the two entries, +1 wraps to the first, and -1 wraps back.
        pane_->StepEntry(+1);
        QCOMPARE(ShownTitle(), QString("Aaron"));
        pane_->StepEntry(-1);
        QCOMPARE(ShownTitle(), QString("Zion"));
    }

    void lookUpTriesTheOtherWebsterVolume_data() {
        QTest::addColumn<QString>("shownBook");
        QTest::addColumn<QString>("word");
        QTest::addColumn<QString>("book");
        QTest::addColumn<QString>("title");
        // Lookups ignore case and a trailing blank. A word that is missing from one Webster volume
        // is tried in the other volume. For any other book, a missing word leaves the entry
        // unchanged.
        QTest::newRow("in the book shown") << "WebAJ"
                                           << "joy"
                                           << "WebAJ"
                                           << "Joy";
        QTest::newRow("A-J shown, word in K-Z") << "WebAJ"
                                                << "zeal "
                                                << "WebKZ"
                                                << "Zeal";
        QTest::newRow("K-Z shown, word in A-J") << "WebKZ"
                                                << "Abide"
                                                << "WebAJ"
                                                << "Abide";
        QTest::newRow("no second try elsewhere") << "BookA"
                                                 << "zeal"
                                                 << "BookA"
                                                 << "Aaron";
    }
    void lookUpTriesTheOtherWebsterVolume() {
        QFETCH(QString, shownBook);
        QFETCH(QString, word);
        QFETCH(QString, book);
        QFETCH(QString, title);
        pane_->SelectBook(Book(shownBook.toStdString()));
        // Starting at entry 0 means that a failed lookup shows the first title, such as BookA's
        // Aaron.
        pane_->ShowBookEntry(0, NoVerse, 0);
        pane_->LookUpWord(word);
        QCOMPARE(ShownAbbreviation(), book);
        QCOMPARE(ShownTitle(), title);
    }

    // Adding "Grace" where "grace" exists is refused and asked again.
    void addingATakenTitleAsksAgain() {
        pane_->SelectBook(Book("Mine"));
        // Mine is a user book, so after UpdateActions the New Entry action is enabled.
        window_->UpdateActions();
        QVERIFY(window_->Action("ActionNewEntry")->isEnabled());
        // "Grace" is refused because "grace" already exists in another case. The second answer's
        // surrounding blanks are trimmed, which gives the title "Mercy".
        DialogScript script{{"Grace", "  Mercy "}, {}, {}};
        RunWithDialogs(script, [&] { window_->Action("ActionNewEntry")->trigger(); });
        QCOMPARE(script.seen, (QStringList{"input: Create New Entry: Mine",
                                           "box: Mine already contains an entry by that title. Please "
                                           "enter a different title.",
                                           "input: Create New Entry: Mine"}));
        QCOMPARE(ShownTitle(), QString("Mercy"));
        QCOMPARE(pane_->Picker()->count(), 2);
        // On disk, too.
        TQMDictionaryModule reopened(Book("Mine")->FileName());
        // The file keeps the new title after the existing one.
        QCOMPARE(reopened.Titles(), (std::vector<std::string>{"grace", "Mercy"}));

        // An empty entry of a user book offers its edit link; a read-only book never.
        QVERIFY(pane_->ResourceView()->PageSource().find("<a href=\"editd:1\">Edit this entry</a>") !=
                std::string::npos);
        Open("BookA", "Aaron");
        window_->UpdateActions();
        // BookA is read-only, so neither New Entry nor Delete Entry is offered.
        QVERIFY(!window_->Action("ActionNewEntry")->isEnabled());
        QVERIFY(!window_->Action("ActionDeleteEntry")->isEnabled());
    }

    void deletingAnEntryAsksFirst() {
        Open("Mine", "grace");
        DialogScript no{{}, {QMessageBox::No}, {}};
        // A No answer makes DeleteEntry return false and keeps the entry. The prompt names the
        // entry and the book's title.
        RunWithDialogs(no, [&] { QVERIFY(!pane_->DeleteEntry()); });
        QCOMPARE(no.seen, QStringList{"box: Delete grace from Mine Book:\n\nAre you sure?"});
        QCOMPARE(Book("Mine")->EntryCount(), 1);

        DialogScript yes{{}, {QMessageBox::Yes}, {}};
        RunWithDialogs(yes, [&] { QVERIFY(pane_->DeleteEntry()); });
        QCOMPARE(Book("Mine")->EntryCount(), 0);
        QCOMPARE(pane_->Picker()->count(), 0);
        QVERIFY(!pane_->ResourceView()->HasEntry());
        // After deleting the only entry, the picker is empty and the view holds no entry and no
        // text.
        QVERIFY(pane_->ResourceView()->toPlainText().isEmpty());
    }

    void moduleLinksShowEntriesOrSayWhatIsWrong_data() {
        QTest::addColumn<QString>("address");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("book");
        QTest::addColumn<QString>("title");
        // The book name comes before the bar and the title after it. With no book, the shown book
        // is used. Scheme, book and title are all matched regardless of case. Error messages
        // repeat the names in lower case, and after a failure the shown entry stays at BookA's
        // Zion.
        QTest::newRow("current book, bar first") << "qmbook:|Aaron"
                                                 << ""
                                                 << "BookA"
                                                 << "Aaron";
        QTest::newRow("current book, no bar") << "qmbook:ZION"
                                              << ""
                                              << "BookA"
                                              << "Zion";
        QTest::newRow("named book") << "QMBOOK:bookc|dan"
                                    << ""
                                    << "BookC"
                                    << "Dan";
        // A bar with nothing after it leaves no title, so the link is rejected as badly formed.
        QTest::newRow("bar last") << "qmbook:xyz|"
                                  << "Error: badly formed link."
                                  << "BookA"
                                  << "Zion";
        QTest::newRow("unknown book") << "qmbook:XYZ|Aaron"
                                      << "Error: \"xyz\" book not available."
                                      << "BookA"
                                      << "Zion";
        QTest::newRow("unknown title") << "qmbook:|Moses"
                                       << "Error: \"moses\" not found in \"BookA\""
                                       << "BookA"
                                       << "Zion";
        QTest::newRow("unknown commentary") << "qmcmt:ABC|jn 3:16"
                                            << "Error: \"abc\" commentary not available."
                                            << "BookA"
                                            << "Zion";
        QTest::newRow("no such reference") << "qmcmt:mhcc|xyz"
                                           << "Error: \"xyz\" not a valid reference."
                                           << "BookA"
                                           << "Zion";
        QTest::newRow("image") << "qmimage:map"
                               << "Error: Image not found."
                               << "BookA"
                               << "Zion";
    }
    void moduleLinksShowEntriesOrSayWhatIsWrong() {
        QFETCH(QString, address);
        QFETCH(QString, message);
        QFETCH(QString, book);
        QFETCH(QString, title);
        Open("BookA", "Zion");
        const ShownMessageBox seen =
            AnswerMessageBox(QMessageBox::Ok, [&] { window_->OpenModuleLink(address); });
        QCOMPARE(seen.shown, !message.isEmpty());
        QCOMPARE(seen.text, message);
        QCOMPARE(ShownAbbreviation(), book);
        QCOMPARE(ShownTitle(), title);
    }

    void commentaryLinksGoToTheCommentaryPane() {
        QSignalSpy requested(window_.get(), &TMain::CommentaryLinkRequested);
        window_->OpenModuleLink("qmcmt:MHCC|jn 3:16");
        QCOMPARE(requested.count(), 1);
        // The signal carries the 0-based index, 26136 for John 3:16, and the commentary pane opens
        // MHCC there.
        QCOMPARE(requested.at(0).at(1).toInt(), 26136); // the verse index of John 3:16
        QCOMPARE(window_->CommentaryPane()->CurrentCommentary()->GetAbbreviation(), std::string("MHCC"));
        QCOMPARE(window_->CommentaryPane()->CurrentVerseIndex(), 26136);
        // A Strong's link in a comment opens the lexicon in the book pane.
        window_->CommentaryPane()->ResourceView()->HotSpotClick("h:430");
        QCOMPARE(pane_->CurrentBook(), window_->Library.HebrewLexicon);
        QCOMPARE(pane_->CurrentEntry(), 429);
    }

    // A book link under a verse with one referring entry opens it, marking the verse; the
    // entry's own verse links move the Bible pane and fill the verse list.
    void verseLinksLeadInAndOut() {
        const int nave = TabOf("Nave");
        // The ld link carries Nave's tab index and the 1-based verse number. Only one Nave entry,
        // LOVE, cites the verse here, so it opens directly with the verse anchored.
        window_->BiblePane()->TextView()->HotSpotClick(QString("ld:%1,26137").arg(nave));
        QCOMPARE(ShownAbbreviation(), QString("Nave"));
        QCOMPARE(ShownTitle(), QString("LOVE"));
        QVERIFY(pane_->ResourceView()->PageSource().find("<a name=\"v26137\"></a>") != std::string::npos);

        const QString item = FromPageText(VerseItem(26137));
        // vr moves the Bible pane. vrl, given the same item, fills the verse list under the title
        // "References".
        pane_->ResourceView()->HotSpotClick("vr:" + item);
        QCOMPARE(window_->BiblePane()->CurrentVerse(), 26137);
        pane_->ResourceView()->HotSpotClick("vrl:" + item);
        QCOMPARE(window_->VerseListPane()->Verses(), TVerseList{26137});
        QCOMPARE(window_->VerseListPane()->Title(), std::string("References"));
    }

    // Over a grouped verse link the menu offers each item's passage and the link's verses;
    // a bookmark names the book and the entry.
    void rightClickMenuAndBookmarks() {
        Properties().LinkMultipleVerses = true;
        Open("Nave", "ABBA");
        const std::string content = VerseItem(1) + "," + VerseItem(26137, 1);
        TResourceViewRightClick click;
        click.Address = "vrl:" + FromPageText(content);
        // The Go submenu holds one action per item, and triggering the second moves the Bible pane
        // to John 3:16.
        QMenu* menu = pane_->PrepareRightClickMenu(click);
        auto* go = menu->findChild<QMenu*>("PUGoBible");
        QVERIFY(go);
        QCOMPARE(go->actions().size(), 2);
        QCOMPARE(go->actions()[1]->text(), QString("John 3:16"));
        go->actions()[1]->trigger();
        QCOMPARE(window_->BiblePane()->CurrentVerse(), 26137);
        QAction* copy = nullptr;
        for (QAction* item : menu->actions())
            if (item->objectName() == "PUCopyLinkedVerse") copy = item;
        // PUCopyLinkedVerse is searched for among the menu's top-level actions. It copies the
        // verses' text together with references such as "Gen 1:1".
        QVERIFY(copy && copy->isEnabled());
        copy->trigger();
        const QString copied = QApplication::clipboard()->text();
        QVERIFY2(copied.contains("For God so loved the world.") && copied.contains("Gen 1:1"),
                 qPrintable(copied));

        // With no link under the pointer, the menu has no Go submenu.
        click.Address.clear();
        menu = pane_->PrepareRightClickMenu(click);
        QVERIFY(!menu->findChild<QMenu*>("PUGoBible"));
        pane_->Action("ActionSetBookmark3")->trigger();
        const TBookmark& bookmark = Properties().Bookmarks[3];
        // A book bookmark is Kind 2 with Number -1, and its Caption is the entry's title.
        QCOMPARE(bookmark.Kind, 2);
        QCOMPARE(bookmark.Abbreviation, std::string("Nave"));
        QCOMPARE(bookmark.Number, -1);
        QCOMPARE(bookmark.Caption, std::string("ABBA"));
        Properties().LinkMultipleVerses = false;
    }

    // The selection is searched as the other panes search it: only ASCII letters, digits,
    // blanks and "-", a line break becoming a blank.
    void searchingTheSelectionKeepsOnlyWhatTheSearchReads() {
        Open("BookC", "Dan");
        QTextBrowser* view = pane_->ResourceView();
        const QTextCursor found = view->document()->find("of Israel.");
        QVERIFY(!found.isNull());
        QTextCursor selection(view->document());
        // The selection runs from the start of the document to the end of "of Israel.", taking in
        // the title "Dan".
        selection.setPosition(found.selectionEnd(), QTextCursor::KeepAnchor); // from the title on
        view->setTextCursor(selection);
        QVERIFY(pane_->Action("ActionSearchSelected")->isEnabled());
        QString query;
        const ModalStep look = [&](QWidget* modal) {
            auto* dialog = qobject_cast<TSearchBibleDlg*>(modal);
            QVERIFY(dialog);
            query = dialog->QueryText();
            dialog->reject();
        };
        QCOMPARE(RunModalSteps([this] { pane_->Action("ActionSearchSelected")->trigger(); }, {look}), 0);
        // The line break after "Dan" becomes a blank. The non-ASCII byte is dropped, which leaves
        // two blanks. The closing "." is dropped too.
        QCOMPARE(query, QString("Dan A tribe  of Israel"));
    }

    // "ActiveResources" items 3 and 4 bring back the book and entry of the last run.
    void theBookAndEntryComeBackAfterARestart() {
        Open("BookB", "Bethel");
        // Closing the window saves the settings. Item 3 holds the book's abbreviation and item 4
        // holds the entry index as text, so Bethel, BookB's second entry, is "1".
        window_->close();
        TQMProperties saved;
        LoadSettings(saved);
        QVERIFY(saved.ActiveResources.size() >= 5);
        QCOMPARE(saved.ActiveResources[3], std::string("BookB"));
        QCOMPARE(saved.ActiveResources[4], std::string("1"));

        window_.reset();
        Properties() = TQMProperties();
        Start();
        QCOMPARE(ShownAbbreviation(), QString("BookB"));
        QCOMPARE(ShownTitle(), QString("Bethel"));

        // An entry index beyond the book shows its first entry.
        Properties().ActiveResources = {"KJV", "", "", "bookc", "7"};
        QVERIFY(SaveSettings(Properties(), false));
        window_.reset();
        Properties() = TQMProperties();
        Start();
        QCOMPARE(ShownAbbreviation(), QString("BookC"));
        QCOMPARE(ShownTitle(), QString("Cana"));
    }
};

QTEST_MAIN(DictViewTests)
#include "DictViewTests.moc"
