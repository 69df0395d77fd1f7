// The main window's search tools in a started program: Find in Active Book / Commentary
// (the query dialog in its loop, Find First and Find Next, the occurrence selected in the
// pane, wrap-around and the messages) and the verse list's topic guide and indexer items.
#include <QAction>
#include <QCheckBox>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QSettings>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTextBrowser>
#include <QTreeWidget>
#include <QtTest>

#include "ModalSteps.h"
#include "app/MainForm.h"
#include "modules/BookWriter.h"
#include "modules/CommentaryWriter.h"
#include "panes/BibleView.h"
#include "panes/CommentView.h"
#include "panes/DictView.h"
#include "panes/VerseListView.h"
#include "render/ResourceView.h"
#include "settings/HistoryComboBox.h"
#include "support/TestSupport.h"
#include "tools/EnglishStrongsForm.h"
#include "tools/SearchResourceDlg.h"
#include "tools/TopicGuideForm.h"

namespace {

const QString kHelpText =
    "If you are having difficulty performing a search,\nplease click help for search instructions.";

// What the pane showed when the dialog came back.
struct Shown {
    int item;
    QString selected;
    int selectionStart;
};

} // namespace

class SearchToolsWindowTests : public QObject {
    Q_OBJECT

    QTemporaryDir settingsFolder_;
    TempDir dir_;
    std::unique_ptr<TMain> main_;
    std::vector<Shown> shown_;
    QStringList messages_;

    Shown State(bool commentary) const {
        QTextBrowser* view = commentary ? static_cast<QTextBrowser*>(main_->CommentaryPane()->ResourceView())
                                        : static_cast<QTextBrowser*>(main_->BookPane()->ResourceView());
        const QTextCursor cursor = view->textCursor();
        return {commentary ? main_->CommentaryPane()->CurrentVerseIndex() : main_->BookPane()->CurrentEntry(),
                cursor.selectedText(), cursor.selectionStart()};
    }

    // A turn of the dialog: notes what the pane shows, then types `query` and presses a
    // button (null: Cancel).
    ModalStep Dialog(bool commentary, const QString& query, bool first, bool caseSensitive = false) {
        return [=, this](QWidget* modal) {
            auto* dialog = qobject_cast<TDlgSearchResource*>(modal);
            if (!dialog) {
                if (auto* box = qobject_cast<QMessageBox*>(modal)) messages_ << "unexpected: " + box->text();
                return QMetaObject::invokeMethod(modal, "reject"), void();
            }
            shown_.push_back(State(commentary));
            if (query.isNull()) return dialog->reject();
            dialog->QueryBox()->setCurrentText(query);
            dialog->CaseBox()->setChecked(caseSensitive);
            (first ? dialog->FindFirstButton() : dialog->FindNextButton())->click();
        };
    }
    ModalStep Answer(QMessageBox::StandardButton button) {
        return [button, this](QWidget* modal) {
            auto* box = qobject_cast<QMessageBox*>(modal);
            if (!box) return QMetaObject::invokeMethod(modal, "reject"), void();
            messages_ << box->text();
            box->button(button)->click();
        };
    }

private slots:
    void initTestCase() {
        QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, settingsFolder_.path());
        WriteProgramFolder(dir_.Path());
        BookModuleSource book;
        book.title = "Find Topics";
        book.abbreviation = "Nave";
        book.entries = {{"E0", "<b>Grace</b> and peace."}, {"E1", "Nothing here."},
                        {"E2", "grace upon grace."},       {"E3", "Mercy."},
                        {"E4", "Only mercy again."},       {"E5", "End."}};
        std::string error;
        QVERIFY2(WriteBookModule(dir_.File("Books/Nave.qmk"), book, &error), error.c_str());
        CommentaryModuleSource commentary;
        commentary.title = "Find Notes";
        commentary.abbreviation = "MHCC";
        commentary.entries.resize(kStandardVerseCount);
        commentary.entries[0] = "In the beginning.";
        commentary.entries[100] = "Loved ones.";
        commentary.entries[26136] = "God so loved the world.";
        commentary.verseTitles.resize(kStandardVerseCount, "verse");
        QVERIFY2(WriteCommentaryModule(dir_.File("Commentaries/MHCC.qmc"), commentary, &error),
                 error.c_str());

        qputenv("QUILLMERE_PROGRAM_FOLDER", QByteArray::fromStdString(dir_.Path()));
        Properties() = TQMProperties();
        main_ = std::make_unique<TMain>();
        QVERIFY(main_->RunStartup(nullptr));
        main_->show();
        // The commands follow the library once the window is idle.
        QTRY_VERIFY(main_->Action("ActionSearchDictionary")->isEnabled());
        QVERIFY(main_->Action("ActionSearchCommentary")->isEnabled());
    }

    void init() {
        shown_.clear();
        messages_.clear();
    }

    void findInBook() {
        main_->BookPane()->ShowBookEntry(5);
        const int unused = RunModalSteps([this] { main_->Action("ActionSearchDictionary")->trigger(); },
                                         {
                                             Dialog(false, "   ", true),
                                             Answer(QMessageBox::Ok),
                                             Dialog(false, "GRACE", true),
                                             Dialog(false, "GRACE", false),
                                             Dialog(false, "GRACE", false),
                                             Dialog(false, "GRACE", false),
                                             Answer(QMessageBox::Yes),
                                             Dialog(false, "grace", true, true),
                                             Dialog(false, "zebra", false),
                                             Answer(QMessageBox::No),
                                             Dialog(false, "zebra", true),
                                             Answer(QMessageBox::Ok),
                                             Dialog(false, " mercy", true),
                                             Dialog(false, {}, true),
                                         });
        QCOMPARE(unused, 0);
        QCOMPARE(main_->SearchResourceDialog()->windowTitle(), QString("Find in Find Topics"));
        // Each dialog turn shows what the search before it left in the pane.
        const std::vector<std::pair<int, QString>> expected = {
            {5, ""},       // the pane as it was
            {5, ""},       // blanks only: nothing searched
            {0, "Grace"},  // Find First, case ignored
            {2, "grace"},  // Find Next: the entry on show has no other, the next entry has
            {2, "grace"},  // ... and its second occurrence before any other entry
            {0, "Grace"},  // none after it: searched again from the beginning
            {2, "grace"},  // case-sensitive
            {2, "grace"},  // not found after entry 2, and not searched again
            {2, "grace"},  // not found at all
            {4, " mercy"}, // the leading blank is part of the query
        };
        QCOMPARE(shown_.size(), expected.size());
        for (size_t i = 0; i < expected.size(); ++i) {
            QCOMPARE(shown_[i].item, expected[i].first);
            QCOMPARE(shown_[i].selected, expected[i].second);
        }
        QVERIFY(shown_[4].selectionStart > shown_[3].selectionStart);
        QCOMPARE(messages_,
                 (QStringList{"You did not enter any search words.\n" + kHelpText,
                              "Search text not found.\nWould you like to search again from the beginning?",
                              "Search text not found.\nWould you like to search again from the beginning?",
                              "Search text not found in this dictionary.\n" + kHelpText}));
        QCOMPARE(main_->SearchResourceDialog()->QueryBox()->History().first(), QString(" mercy"));
        QVERIFY(main_->statusBar()->currentMessage().isEmpty());
    }

    void findInCommentary() {
        main_->CommentaryPane()->ShowCommentAtVerse(0);
        const int unused = RunModalSteps([this] { main_->Action("ActionSearchCommentary")->trigger(); },
                                         {
                                             Dialog(true, "absent", false),
                                             Answer(QMessageBox::Ok),
                                             Dialog(true, "loved", true),
                                             Dialog(true, "loved", false),
                                             Dialog(true, "loved", false),
                                             Answer(QMessageBox::No),
                                             Dialog(true, {}, true),
                                         });
        QCOMPARE(unused, 0);
        QCOMPARE(main_->SearchResourceDialog()->windowTitle(), QString("Find in Find Notes"));
        // Find Next on the first slot says at once that nothing was found; slots without
        // an entry are passed over.
        const std::vector<std::pair<int, QString>> expected = {
            {0, ""}, {0, ""}, {100, "Loved"}, {26136, "loved"}, {26136, "loved"}};
        QCOMPARE(shown_.size(), expected.size());
        for (size_t i = 0; i < expected.size(); ++i) {
            QCOMPARE(shown_[i].item, expected[i].first);
            QCOMPARE(shown_[i].selected, expected[i].second);
        }
        QCOMPARE(messages_,
                 (QStringList{"Search text not found in this commentary.\n" + kHelpText,
                              "Search text not found.\nWould you like to search again from the beginning?"}));
    }

    // The verse list's right-click items open the guide and the indexer on what was clicked.
    void verseListItemsOpenTheGuideAndTheIndexer() {
        TFrameVerseListView* pane = main_->VerseListPane();
        const int john316 = main_->ReferenceBible->GetVerseNumber(43, 3, 16);
        pane->LoadVerses({uint16_t(john316)}, {}, "References", false);
        QTextCursor selection = pane->TextView()->document()->find("loved");
        QVERIFY(!selection.isNull());
        pane->TextView()->setTextCursor(selection);
        TTextViewRightClick click;
        click.Verse = john316;
        click.Word = "loved";
        const auto item = [](QMenu* menu, const QString& caption) -> QAction* {
            for (QAction* action : menu->actions())
                if (action->text() == caption && action->isVisible()) return action;
            return nullptr;
        };
        QMenu* menu = pane->PrepareRightClickMenu(click);
        QAction* guideVerse = item(menu, "Topic Guide for John 3:16");
        QAction* guideSelection = item(menu, "Topic Guide for Selected Text");
        QAction* indexer = item(menu, "Open English-Strong's Indexer for \"loved\"");
        QVERIFY(guideVerse && guideVerse->isEnabled());
        QVERIFY(guideSelection && guideSelection->isEnabled());
        QVERIFY(indexer && indexer->isEnabled());

        guideVerse->trigger();
        TTopicGuideForm* guide = main_->TopicGuideWindow();
        QVERIFY(guide->isVisible());
        // The guide looked the verse up as if the reference had been typed.
        QVERIFY(
            !guide->TreeView()->findItems("Find Notes", Qt::MatchContains | Qt::MatchRecursive).isEmpty());
        const QString lookedUp = guide->EditTopic()->text();
        guide->SearchFor("John 3:16");
        QCOMPARE(guide->EditTopic()->text(), lookedUp);
        guideSelection->trigger();
        QCOMPARE(guide->EditTopic()->text(), QString("loved"));

        indexer->trigger();
        TFormEnglishStrongs* esi = main_->EnglishStrongsWindow();
        QVERIFY(esi->isVisible());
        QCOMPARE(esi->WordBox()->currentText(), QString("loved"));
        QCOMPARE(esi->WordBox()->History().first(), QString("loved"));
        QCOMPARE(esi->LastIndexedWord(), std::string("loved"));

        // Without the guide's command its items are not offered.
        main_->Action("ActionTopicGuide")->setEnabled(false);
        pane->SetTopicGuideAvailable(false);
        menu = pane->PrepareRightClickMenu(click);
        QVERIFY(!item(menu, "Topic Guide for John 3:16") && !item(menu, "Topic Guide for Selected Text"));
        main_->Action("ActionTopicGuide")->setEnabled(true);
    }

    // The Bible, commentary and book panes open the guide and the indexer on what they show.
    void theOtherPanesOpenTheGuideAndTheIndexer() {
        const int john316 = main_->ReferenceBible->GetVerseNumber(43, 3, 16);
        TTopicGuideForm* guide = main_->TopicGuideWindow();
        const auto guideGot = [guide] { return guide->isVisible() ? guide->EditTopic()->text() : QString(); };

        TFrameBibleView* bible = main_->BiblePane();
        bible->JumpToVerse(john316);
        TTextViewRightClick click;
        click.Verse = john316;
        click.Word = "Loved";
        click.Selection = " loved ";
        QMenu* menu = bible->PrepareRightClickMenu(click);
        const auto item = [&menu](const char* name) { return menu->findChild<QAction*>(name); };
        QVERIFY(item("PUTopicVerse") && item("PUTopicText") && item("PUEngStrIndexer"));
        QCOMPARE(item("PUTopicVerse")->text(), QString("Topic Guide for John 3:16"));
        QVERIFY(item("PUTopicText")->isEnabled() && item("PUEngStrIndexer")->isVisible());
        item("PUTopicVerse")->trigger();
        // The guide looked the verse up as if "John 3:16" had been typed (it shows the
        // reference in its own form).
        const QString lookedUp = guideGot();
        QVERIFY(!lookedUp.isEmpty());
        guide->SearchFor(QString::fromStdString(main_->ReferenceBible->GetLongBookTitle(43)) + " 3:16");
        QCOMPARE(guideGot(), lookedUp);
        guide->hide();
        item("PUTopicText")->trigger();
        QCOMPARE(guideGot(), QString("loved"));
        item("PUEngStrIndexer")->trigger();
        QCOMPARE(main_->EnglishStrongsWindow()->LastIndexedWord(), std::string("loved"));

        guide->hide();
        main_->CommentaryPane()->ShowCommentaryAt(0, john316 - 1);
        QAction* commentaryGuide = main_->CommentaryPane()->Action("ActionTopicGuideCmt");
        QVERIFY(commentaryGuide->text().startsWith("Topic Guide for J"));
        commentaryGuide->trigger();
        QCOMPARE(guideGot(), lookedUp);

        guide->hide();
        main_->BookPane()->ShowBookEntry(2);
        QAction* bookGuide = main_->BookPane()->Action("ActionTopicGuideDct");
        QVERIFY(bookGuide->isEnabled());
        QCOMPARE(bookGuide->text(), QString("Topic Guide for \"E2\""));
        bookGuide->trigger();
        QCOMPARE(guideGot(), QString("E2"));

        // Without a book or a commentary the guide's command and its items are not offered.
        bible->SetTopicGuideAvailable(false);
        menu = bible->PrepareRightClickMenu(click);
        QVERIFY(!item("PUTopicVerse") && !item("PUTopicText"));
        bible->SetTopicGuideAvailable(true);
    }
};

QTEST_MAIN(SearchToolsWindowTests)
#include "SearchToolsWindowTests.moc"
