// The entry editor in a started program on a copy of a program folder with a user
// commentary and a user book: typing references, saving, what the panes then show,
// reopening, links sent to the editor, and failed saves that must keep the text.
#include <QAction>
#include <QMenu>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QTemporaryDir>
#include <QTextBlock>
#include <QTextEdit>
#include <QtTest>
#include <cerrno>
#include <cstring>
#include <filesystem>

#include "MessageBoxAnswer.h"
#include "ModalSteps.h"
#include "app/MainForm.h"
#include "core/SafeFileWriter.h"
#include "modules/TQMCommentary.h"
#include "modules/TQMDictionary.h"
#include "panes/BibleView.h"
#include "panes/CommentView.h"
#include "panes/DictView.h"
#include "render/DisplayLimits.h"
#include "render/ResourceView.h"
#include "render/TextView.h"
#include "settings/SettingsStorage.h"
#include "support/TestSupport.h"
#include "usermodules/EditorForm.h"
#include "usermodules/EditorHtml.h"

namespace {

// Presses `button` of the message box that is up, and remembers its text.
ModalStep Press(QMessageBox::StandardButton button, QString* text = nullptr) {
    // The returned step runs on whatever modal widget is up; anything that is not a message box is
    // rejected so the test cannot hang, and text is then left unchanged. The comma expression lets
    // the reject call and the void return share one line.
    return [button, text](QWidget* modal) {
        auto* box = qobject_cast<QMessageBox*>(modal);
        if (!box) return QMetaObject::invokeMethod(modal, "reject"), void();
        if (text) *text = box->text();
        box->button(button)->click();
    };
}

} // namespace

class EntryEditorTests : public QObject {
    Q_OBJECT

    QTemporaryDir settingsFolder_;
    // folder_ and window_ are rebuilt in init for every test; cleanup resets the window first, so
    // the program has let go of the module files before their folder is removed.
    std::unique_ptr<TempDir> folder_;
    std::unique_ptr<TMain> window_;
    // Non-owning pointers into window_->Library, valid only while window_ lives; init sets them
    // again for each new window.
    TQMCommentaryModule* mine_ = nullptr;
    TQMDictionaryModule* notes_ = nullptr;
    // Zero-based: init subtracts 1 from GetVerseNumber's one-based result. EditCommentary,
    // GetEntryText and SaveEntry take it as it is, while JumpToVerse and VerseItem are given
    // john316_ + 1.
    int john316_ = 0; // verse index

    TEditorForm* Editor() const { return window_->Editor(); }

    // Opens through the window's own command, the same path the panes use; while another editing
    // session is open this would bring up the refusal box instead.
    void OpenEditorOnJohn316() {
        window_->EditCommentary(mine_, john316_);
        QVERIFY(Editor() && Editor()->isVisible() && Editor()->Editing());
    }

    // Saves through the window's command, answering any message box with OK.
    ShownMessageBox SaveInEditor() {
        // shown is false only when the save raised no box at all, which these tests treat as a
        // save that succeeded.
        return AnswerMessageBox(QMessageBox::Ok, [this] { Editor()->Action("ActionSave")->trigger(); });
    }

    void CloseEditorWithout() {
        // A changed editor asks whether to save on close; No throws the changes away so the next
        // test starts from an untouched module.
        RunModalSteps([this] { Editor()->close(); }, {Press(QMessageBox::No)});
        QVERIFY(!Editor()->isVisible());
    }

    // "@REF@" in a stored entry stands for a verse reference to John 3:16.
    std::string WithReference(const QByteArray& construct) const {
        // Only the first "@REF@" is replaced, and 5 is its length; the reference is built from
        // john316_ + 1 because VerseItem takes the one-based number.
        std::string text = construct.toStdString();
        if (const size_t at = text.find("@REF@"); at != std::string::npos)
            text.replace(at, 5, ScriptureRef({VerseItem(john316_ + 1)}));
        return text;
    }

private slots:
    void initTestCase() {
        // An invalid temporary folder would leave settings pointing nowhere usable, so the test
        // stops at once.
        QVERIFY(settingsFolder_.isValid());
        QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, settingsFolder_.path());
    }

    void init() {
        // Each test starts with no stored settings file and default Properties, so an option such
        // as EditorRawHTML, set by one test, never reaches the next.
        QFile::remove(OpenSettingsStore()->fileName());
        Properties() = TQMProperties();
        folder_ = std::make_unique<TempDir>();
        WriteProgramFolder(folder_->Path());
        const std::string user = folder_->File("User");
        // The user commentary and the user book are created in the folder's User subfolder before
        // the window exists, so startup finds and loads them.
        QVERIFY(TQMCommentaryModule::CreateUserCommentary("My Notes", "MINE", user));
        QVERIFY(TQMDictionaryModule::CreateUserBook("Study Notes", "NOTES", user));
        {
            TQMDictionaryModule book(user + "/NOTES.qmk");
            QVERIFY(book.AddEntry("Grace"));
        }
        qputenv("QUILLMERE_PROGRAM_FOLDER", QByteArray::fromStdString(folder_->Path()));
        window_ = std::make_unique<TMain>();
        bool started = false;
        // Startup may raise a message box, which is answered OK; started records what RunStartup
        // returned.
        AnswerMessageBox(QMessageBox::Ok, [&] { started = window_->RunStartup(nullptr); });
        QVERIFY(started);
        window_->resize(1000, 700);
        window_->show();
        // Only one user commentary is created, so the first one must be MINE.
        mine_ = window_->Library.UserCommentaries.empty() ? nullptr : window_->Library.UserCommentaries[0];
        QVERIFY(mine_ && mine_->GetAbbreviation() == "MINE");
        for (TQMDictionaryModule* book : window_->Library.Books)
            if (book->GetAbbreviation() == "NOTES") notes_ = book;
        QVERIFY(notes_);
        // GetVerseNumber is one-based; subtracting 1 gives the zero-based index the editor and
        // modules use.
        john316_ = window_->ReferenceBible->GetVerseNumber(43, 3, 16) - 1;
    }

    void cleanup() {
        if (Editor() && Editor()->isVisible()) CloseEditorWithout();
        window_.reset();
        folder_.reset();
    }

    void typedReferenceIsSavedLinkedShownAndReopened() {
        // The Bible pane's edit link opens the editor on that verse.
        TFrameBibleView* bible = window_->BiblePane();
        bible->JumpToVerse(john316_ + 1);
        // The hotspot carries the zero-based verse index, while JumpToVerse just above was given
        // the one-based number.
        bible->TextView()->HotSpotClick(QString("ec:0,%1").arg(john316_));
        QVERIFY(Editor() && Editor()->isVisible());
        QCOMPARE(Editor()->windowTitle(), QString("Editing MINE on John 3:16"));
        // Save stays disabled until the text changes.
        QVERIFY(!Editor()->Action("ActionSave")->isEnabled());

        // "#Rom 8:28|" is the editor's reference form: it is stored as a ScriptureRef, shown in
        // the commentary pane as a verse link, and on reopening comes back with the full book name
        // as "#Romans 8:28|".
        QTest::keyClicks(Editor()->HtmlEditor(), "For this see #Rom 8:28|.");
        QVERIFY(Editor()->Action("ActionSave")->isEnabled());
        QVERIFY(!SaveInEditor().shown);

        const std::string entry = mine_->GetEntryText(john316_);
        // Used with VerseItem as it is, because VerseItem takes the one-based number.
        const int rom828 = window_->ReferenceBible->GetVerseNumber(45, 8, 28);
        QVERIFY2(entry.find("For this see " + ScriptureRef({VerseItem(rom828)}) + ".") != std::string::npos,
                 entry.c_str());
        QVERIFY(!Editor()->Action("ActionSave")->isEnabled());
        // The Bible pane links the verse to the user commentary...
        const int index =
            int(std::find(window_->Library.Commentaries.begin(), window_->Library.Commentaries.end(), mine_) -
                window_->Library.Commentaries.begin());
        const std::string link = "lc:" + std::to_string(index) + "," + std::to_string(john316_);
        QVERIFY(bible->TextView()->Page().Page().find(link) != std::string::npos);
        // ...and the commentary pane shows the entry with the reference as a verse link.
        TFrameCommentView* commentary = window_->CommentaryPane();
        QCOMPARE(commentary->CurrentCommentary(), mine_);
        QCOMPARE(commentary->CurrentVerseIndex(), john316_);
        const std::string page = commentary->ResourceView()->PageSource();
        QVERIFY2(page.find("For this see <a href=\"vr:") != std::string::npos &&
                     page.find("<b>Romans</b> 8:28</a>.") != std::string::npos,
                 page.c_str());

        CloseEditorWithout();
        OpenEditorOnJohn316();
        QVERIFY2(Editor()->HtmlEditor()->toPlainText().contains("For this see #Romans 8:28|."),
                 qPrintable(Editor()->HtmlEditor()->toPlainText()));

        // Saved again unchanged, the module's bytes stay as they are.
        const std::string before = ReadFileBytes(mine_->FileName());
        // Marking the document modified turns Save on without changing the text; identical file
        // bytes afterwards show that writing the same entry again is stable.
        Editor()->HtmlEditor()->document()->setModified(true);
        QVERIFY(!SaveInEditor().shown);
        QVERIFY(ReadFileBytes(mine_->FileName()) == before);
    }

    void formattedEntryIsCleanAndStable() {
        OpenEditorOnJohn316();
        QTextEdit* edit = Editor()->HtmlEditor();
        QTest::keyClicks(edit, "Red words");
        QTextCursor cursor = edit->textCursor();
        // Selecting back to the start of the block makes the colour, bold and centring apply to
        // the typed words.
        cursor.movePosition(QTextCursor::StartOfBlock, QTextCursor::KeepAnchor);
        edit->setTextCursor(cursor);
        QTextCharFormat red;
        red.setForeground(QColor(0xFF, 0, 0));
        edit->mergeCurrentCharFormat(red);
        Editor()->Action("ActionBold")->trigger();
        Editor()->Action("ActionCenter")->trigger();
        // The cursor moves to the end before the rule, so the rule and the new text come after the
        // formatted paragraph.
        cursor.movePosition(QTextCursor::End);
        edit->setTextCursor(cursor);
        Editor()->Action("ActionHR")->trigger();
        QTest::keyClicks(edit, "after the line #John 3:16|");
        // The new paragraph took the red bold of the first; it loses it again.
        cursor = edit->textCursor();
        cursor.movePosition(QTextCursor::StartOfBlock, QTextCursor::KeepAnchor);
        edit->setTextCursor(cursor);
        Editor()->Action("ActionRemoveFormatting")->trigger();
        Editor()->Action("ActionBulleted")->trigger();
        // The bulleted list is applied to the last paragraph only, which is why a single list item
        // is expected below.
        QVERIFY(!SaveInEditor().shown);

        const std::string entry = mine_->GetEntryText(john316_);
        // The saved entry keeps each applied format as plain markup, and none of the document
        // boilerplate or style sheet that a rich-text document would otherwise carry.
        for (const char* part : {"<font color=\"#FF0000\">", "<b>Red words</b>", "align=\"center\"", "<hr>",
                                 "<ul>", "<li>after the line "})
            QVERIFY2(entry.find(part) != std::string::npos, entry.c_str());
        for (const char* boilerplate :
             {"DOCTYPE", "<meta", "<style", "margin", "qrichtext", "<html", "<body"})
            QVERIFY2(entry.find(boilerplate) == std::string::npos, entry.c_str());
        QVERIFY(entry.find('\x05') != std::string::npos);

        // Opened and saved again, the entry stays byte for byte.
        CloseEditorWithout();
        OpenEditorOnJohn316();
        Editor()->HtmlEditor()->document()->setModified(true);
        QVERIFY(!SaveInEditor().shown);
        // The entry read back after this second save is compared whole with the first save, not
        // just searched for fragments.
        QCOMPARE(QString::fromStdString(mine_->GetEntryText(john316_)), QString::fromStdString(entry));
    }

    void entriesFromElsewhereSettleAfterOneSave() {
        // Markup of the kind other writers leave: saved without an edit it stays as it came;
        // the editor's own form of it (what an edit writes) reads back as that same form.
        const std::string stored =
            "a<p>b <font size=\"5\" face=\"Arial\">c</font><br>d<blockquote>e</blockquote>"
            "<ol><li>f</li></ol><p align=\"right\"><i>g</i>  h &amp; \x80 <a "
            "href=\"qmbook:NOTES|Grace\">Grace</a></p><p></p>";
        QString own;
        for (int round = 0; round < 2; ++round) {
            const std::string entry = round == 0 ? stored : EntryBytes(own);
            QVERIFY(mine_->SaveEntry(entry, john316_, *window_->ReferenceBible));
            OpenEditorOnJohn316();
            const QString html = EditorDocumentHtml(*Editor()->HtmlEditor()->document());
            if (round == 0) own = html;
            QCOMPARE(html, own);
            Editor()->HtmlEditor()->document()->setModified(true);
            QVERIFY(!SaveInEditor().shown);
            QCOMPARE(QString::fromLatin1(mine_->GetEntryText(john316_)), QString::fromLatin1(entry));
            CloseEditorWithout();
        }
        // The editor's own form differs from the stored one: face comes before size, blockquote
        // text is wrapped in a paragraph, and the double space before "h" becomes one.
        const std::string first = EntryBytes(own);
        for (const char* part :
             {"<font face=\"Arial\" size=\"5\">c</font><br>d", "<blockquote><p>e</p></blockquote>", "<ol>",
              "<i>g</i> h &amp; \x80 <a href=\"qmbook:NOTES|Grace\">Grace</a></p>"})
            QVERIFY2(first.find(part) != std::string::npos, first.c_str());
    }

    // Lists inside list items stay inside them: the editor's own form of a list (what an
    // edit writes) nests as the stored one does and reads back as itself, and an entry
    // saved without an edit keeps its bytes.
    void nestedListsStayNested_data() {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("saved");
        // The editor's own form starts a new line before each item of a list and keeps each inner
        // list inside its item.
        const QString own = "<ul>\n<li>a<ul>\n<li>b</li>\n<li>c</li></ul></li>\n<li>d</li></ul>";
        QTest::newRow("bulleted in bulleted") << own << own;
        const QString deep =
            "<p>before</p>\n<ol>\n<li>one<ul>\n<li>two<ol>\n<li>three</li></ol></li></ul></li>\n"
            "<li>four</li></ol>\n<p>after</p>";
        QTest::newRow("three levels, both kinds") << deep << deep;
        // Here the stored and the saved forms differ: the markup from elsewhere has no line
        // breaks, and the editor's form adds them.
        QTest::newRow("written elsewhere") << "<ul><li>a<ul><li>b</li></ul></li><li>c</li></ul>"
                                           << "<ul>\n<li>a<ul>\n<li>b</li></ul></li>\n<li>c</li></ul>";
    }

    void nestedListsStayNested() {
        QFETCH(QString, stored);
        QFETCH(QString, saved);
        // Both the stored and the saved form open to the saved form, and each one, saved
        // unchanged, keeps its own bytes.
        for (const QString& entry : {stored, saved}) {
            QVERIFY(mine_->SaveEntry(entry.toStdString(), john316_, *window_->ReferenceBible));
            OpenEditorOnJohn316();
            QCOMPARE(EditorDocumentHtml(*Editor()->HtmlEditor()->document()), saved);
            Editor()->HtmlEditor()->document()->setModified(true);
            QVERIFY(!SaveInEditor().shown);
            QCOMPARE(QString::fromStdString(mine_->GetEntryText(john316_)), entry);
            CloseEditorWithout();
        }
    }

    // Markup of every kind a stored entry may hold, written as other authors write it. The
    // user types "X" at the very end (Ctrl+End) and saves: only the last paragraph changes,
    // everything before it is stored as it was.
    void constructsKeepTheirMarkupThroughAnEditElsewhere_data() {
        QTest::addColumn<QByteArray>("construct");
        QTest::newRow("heading") << QByteArray("<h3>The Law</h3>");
        QTest::newRow("table") << QByteArray(
            "<table border=\"1\" cellpadding=\"4\"><tr><th>Hebrew</th><th>Greek</th>"
            "</tr><tr><td>chesed</td><td>agape</td></tr></table>");
        QTest::newRow("preformatted") << QByteArray("<pre>In the beginning\n    was the Word</pre>");
        QTest::newRow("small capitals")
            << QByteArray("<p>The <span style=\"font-variant:small-caps\">Lord</span> is my shepherd</p>");
        QTest::newRow("other styles") << QByteArray(
            "<p style=\"text-indent:2em\">Set <span style=\"letter-spacing:2px\">apart</span></p>");
        QTest::newRow("anchor") << QByteArray("<p><a name=\"top\">Top</a> of the note</p>");
        QTest::newRow("image") << QByteArray(
            "<p><img src=\"qmimage:jerusalem.jpg\" width=\"120\" height=\"80\" alt=\"\"> Jerusalem</p>");
        QTest::newRow("sub- and superscript") << QByteArray("<p>H<sub>2</sub>O and x<sup>2</sup></p>");
        QTest::newRow("blockquote") << QByteArray("<blockquote>Blessed are the meek</blockquote>");
        QTest::newRow("nested lists")
            << QByteArray("<ul><li>faith<ol><li>hope</li></ol></li><li>love</li></ul>");
        QTest::newRow("reference in a cell")
            << QByteArray("<table><tr><td>See @REF@ and #FF0000</td></tr></table>");
        QTest::newRow("comment and spacing") << QByteArray("<P>One</P>\n\n<!-- kept -->\n<p>\n  Two\n</p>");
    }
    void constructsKeepTheirMarkupThroughAnEditElsewhere() {
        QFETCH(QByteArray, construct);
        // The closing paragraph comes last, so Ctrl+End puts the typed "X" at its end and leaves
        // the construct before it alone.
        const std::string before = WithReference(construct) + "\n<p>Closing words</p>";
        QVERIFY(mine_->SaveEntry(before, john316_, *window_->ReferenceBible));
        OpenEditorOnJohn316();
        QTextEdit* edit = Editor()->HtmlEditor();
        QTest::keyClick(edit, Qt::Key_End, Qt::ControlModifier);
        QTest::keyClicks(edit, "X");
        QVERIFY(!SaveInEditor().shown);
        // Only the closing paragraph gains the "X"; every byte of the construct, including the
        // reference and the comment, is kept.
        QCOMPARE(QString::fromLatin1(mine_->GetEntryText(john316_)),
                 QString::fromLatin1(WithReference(construct) + "\n<p>Closing wordsX</p>"));
    }

    // Opened and saved with no change (a letter typed and taken back), an entry of every
    // kind of markup, references, Hebrew and Windows-1252 letters stays byte for byte.
    void unchangedEntryIsSavedByteForByte() {
        // High bytes and control bytes are mixed with the markup so that the check covers more
        // than plain ASCII; everything is compared as raw bytes through fromLatin1.
        std::string before = "\x93Quoted\x94 \x01\xF9\xEC\xE5\xED\x08 (H\x03"
                             "7965\x08)\n";
        before +=
            "<h3>The Law</h3><table border=\"1\"><tr><td>chesed</td></tr></table>\n"
            "<pre>In the beginning\n    was the Word</pre><p>The <span style=\"font-variant:small-caps\">"
            "Lord</span></p><p><a name=\"top\">Top</a> <img src=\"qmimage:map.png\" width=\"40\"> "
            "H<sub>2</sub>O</p><blockquote>meek</blockquote><ul><li>faith<ol><li>hope</li></ol></li></ul>"
            "<p>See " +
            WithReference("@REF@") + ".</p>  <!-- end -->  ";
        QVERIFY(mine_->SaveEntry(before, john316_, *window_->ReferenceBible));
        OpenEditorOnJohn316();
        QTextEdit* edit = Editor()->HtmlEditor();
        QTest::keyClick(edit, Qt::Key_End, Qt::ControlModifier);
        QTest::keyClicks(edit, "X");
        // Typing and then deleting leaves the document marked as modified, so Save is enabled even
        // though the text is the same.
        QTest::keyClick(edit, Qt::Key_Backspace);
        QVERIFY(Editor()->Action("ActionSave")->isEnabled());
        QVERIFY(!SaveInEditor().shown);
        QCOMPARE(QString::fromLatin1(mine_->GetEntryText(john316_)), QString::fromLatin1(before));
    }

    // An entry of more text than can be laid out at once is edited in its beginning; the rest
    // is kept as it is and saved after it, and the status line says so.
    void aLongEntryIsEditedInItsBeginningAndSavedWhole() {
        // 3u << 20 is 3,145,728 '#' bytes, which the status line reports as 3.0 MB, against the
        // 512 KB that are shown.
        const std::string rest = std::string(3u << 20, '#') + "</p><p>Last words</p>";
        const std::string before = "<p>First " + rest;
        QVERIFY(mine_->SaveEntry(before, john316_, *window_->ReferenceBible));
        OpenEditorOnJohn316();
        QTextEdit* edit = Editor()->HtmlEditor();
        // Only the beginning is loaded into the editor, so the last paragraph is not in it.
        QVERIFY(edit->toPlainText().size() <= qsizetype(kMaxShownEntryBytes));
        QVERIFY(!edit->toPlainText().contains("Last words"));
        QVERIFY2(Editor()->StatusText().contains("Only the first 512 KB of this entry are shown: it holds 3.0 MB"),
                 qPrintable(Editor()->StatusText()));
        // Ctrl+Home then Ctrl+Right places the cursor just after "First ", so "new " goes in front
        // of the run of '#'.
        QTest::keyClick(edit, Qt::Key_Home, Qt::ControlModifier);
        QTest::keyClick(edit, Qt::Key_Right, Qt::ControlModifier);
        QTest::keyClicks(edit, "new ");
        QVERIFY(!SaveInEditor().shown);
        const std::string after = mine_->GetEntryText(john316_);
        QVERIFY(after.starts_with("<p>First new ###"));
        // Every '#' is still there: the part that was shown and the part that was kept together
        // make up the whole run.
        QCOMPARE(std::count(after.begin(), after.end(), '#'), std::ptrdiff_t(3u << 20));
        QVERIFY(after.ends_with("<p>Last words</p>"));
    }

    // A new entry has nothing to keep: all of it is written, empty paragraphs included.
    void newEntryIsWrittenWhole() {
        OpenEditorOnJohn316();
        QTextEdit* edit = Editor()->HtmlEditor();
        QTest::keyClicks(edit, "First");
        QTest::keyClick(edit, Qt::Key_Return);
        QTest::keyClick(edit, Qt::Key_Return);
        QTest::keyClicks(edit, "Second");
        QVERIFY(!SaveInEditor().shown);
        // An empty paragraph is written as "<p><br></p>", and paragraphs are joined with newlines.
        QCOMPARE(QString::fromLatin1(mine_->GetEntryText(john316_)),
                 QString("<p>First</p>\n<p><br></p>\n<p>Second</p>"));
    }

    // An edit inside a construct writes it anew in the editor's own form, which keeps its
    // kind (a heading stays a heading, cells stay cells) and reads back as the same form;
    // the paragraph after it stays as stored.
    void editedConstructsKeepTheirKind_data() {
        QTest::addColumn<QByteArray>("construct");
        QTest::addColumn<QString>("before"); // "X" is typed in front of this text
        QTest::addColumn<QString>("written");
        QTest::newRow("heading") << QByteArray("<h3>The Law</h3>") << "Law"
                                 << "<h3>The XLaw</h3>";
        QTest::newRow("table")
            << QByteArray("<table border=\"1\" cellpadding=\"4\"><tr><th>Hebrew</th><th>Greek</th>"
                          "</tr><tr><td>chesed</td><td bgcolor=\"#FFFF00\">agape</td></tr></table>")
            << "chesed"
            << "<table border=\"1\" cellpadding=\"4\">\n<tr><th>Hebrew</th><th>Greek</th></tr>\n"
               "<tr><td>Xchesed</td><td bgcolor=\"#FFFF00\">agape</td></tr>\n</table>";
        QTest::newRow("preformatted") << QByteArray("<pre>In the beginning\n    was the Word</pre>") << "Word"
                                      << "<pre>In the beginning\n    was the XWord</pre>";
        QTest::newRow("small capitals")
            << QByteArray("<p>The <span style=\"font-variant:small-caps\">Lord</span> is my shepherd</p>")
            << "ord"
            << "<p>The <span style=\"font-variant:small-caps\">LXord</span> is my shepherd</p>";
        // In the editor's form a named anchor becomes empty and its text follows it.
        QTest::newRow("anchor") << QByteArray("<p><a name=\"top\">Top</a> of the note</p>") << "note"
                                << "<p><a name=\"top\"></a>Top of the Xnote</p>";
        QTest::newRow("image")
            << QByteArray("<p><img src=\"qmimage:jerusalem.jpg\" width=\"120\" height=\"80\"> "
                          "Jerusalem</p>")
            << "Jerusalem"
            << "<p><img src=\"qmimage:jerusalem.jpg\" width=\"120\" height=\"80\"> XJerusalem</p>";
        QTest::newRow("sub- and superscript")
            << QByteArray("<p>H<sub>2</sub>O and x<sup>2</sup></p>") << "and"
            << "<p>H<sub>2</sub>O Xand x<sup>2</sup></p>";
        QTest::newRow("blockquote") << QByteArray("<blockquote>Blessed are the meek</blockquote>") << "meek"
                                    << "<blockquote><p>Blessed are the Xmeek</p></blockquote>";
        QTest::newRow("nested lists")
            << QByteArray("<ul><li>faith<ol><li>hope</li></ol></li><li>love</li></ul>") << "hope"
            << "<ul>\n<li>faith<ol>\n<li>Xhope</li></ol></li>\n<li>love</li></ul>";
    }
    void editedConstructsKeepTheirKind() {
        QFETCH(QByteArray, construct);
        QFETCH(QString, before);
        QFETCH(QString, written);
        QVERIFY(mine_->SaveEntry(construct.toStdString() + "\n<p>Closing words</p>", john316_,
                                 *window_->ReferenceBible));
        OpenEditorOnJohn316();
        QTextEdit* edit = Editor()->HtmlEditor();
        // find selects the first match; collapsing the cursor to the start of that selection makes
        // the "X" go in front of the text.
        QVERIFY(edit->find(before));
        QTextCursor cursor = edit->textCursor();
        cursor.setPosition(cursor.selectionStart());
        edit->setTextCursor(cursor);
        QTest::keyClicks(edit, "X");
        QVERIFY(!SaveInEditor().shown);
        QCOMPARE(QString::fromLatin1(mine_->GetEntryText(john316_)), written + "\n<p>Closing words</p>");
        // Reading the written form back through the same preparation and serialization gives the
        // same form again, so a second edit would not change it further.
        QTextDocument reread;
        reread.setHtml(written);
        PrepareEditorDocument(reread);
        QCOMPARE(EditorDocumentHtml(reread), written);
    }

    void rawModeSavesTheSourceAsTyped() {
        // Raw mode shows the plain source box instead of the rich editor and disables the
        // formatting actions; the source is saved as typed, except that the reference form is
        // turned into a ScriptureRef.
        Properties().EditorRawHTML = true;
        OpenEditorOnJohn316();
        QVERIFY(Editor()->TextBox()->isVisible());
        QVERIFY(!Editor()->HtmlEditor()->isVisible());
        QCOMPARE(Editor()->StatusText(), QString("Using raw HTML text editor."));
        QVERIFY(!Editor()->Action("ActionBold")->isEnabled());
        QTest::keyClicks(Editor()->TextBox(), "<font color=\"#FF0000\">x</font> #John 3:16|");
        QVERIFY(!SaveInEditor().shown);
        const int john = window_->ReferenceBible->GetVerseNumber(43, 3, 16);
        QCOMPARE(QString::fromLatin1(mine_->GetEntryText(john316_)),
                 QString::fromLatin1("<font color=\"#FF0000\">x</font> " + ScriptureRef({VerseItem(john)})));
    }

    void linksSentFromThePanesAreInserted() {
        TFrameBibleView* bible = window_->BiblePane();
        TTextViewRightClick click;
        click.Verse = john316_ + 1;
        // With no editor open there is nothing to send a link to, so the action is disabled.
        QVERIFY(!bible->PrepareRightClickMenu(click)->findChild<QAction*>("PUSendLinkToEditor")->isEnabled());
        OpenEditorOnJohn316();
        QAction* send = bible->PrepareRightClickMenu(click)->findChild<QAction*>("PUSendLinkToEditor");
        QVERIFY(send->isEnabled());
        send->trigger();
        // The link is inserted in the reference form with a space on each side.
        QCOMPARE(Editor()->HtmlEditor()->toPlainText(), QString(" #John 3:16| "));
        // The commentary and book panes send links to what they show.
        TFrameCommentView* commentary = window_->CommentaryPane();
        // The pane's first commentary is shown and its abbreviation is read back rather than
        // assumed.
        commentary->ShowCommentaryAt(0, john316_);
        const QString shown = QString::fromStdString(commentary->CurrentCommentary()->GetAbbreviation());
        commentary->PrepareRightClickMenu({})->findChild<QAction*>("PUSendLinkToEditor")->trigger();
        TFrameDictView* books = window_->BookPane();
        books->SelectBook(notes_);
        books->ShowBookEntry(notes_->FindTitle("Grace"), NoVerse, 0);
        books->PrepareRightClickMenu({})->findChild<QAction*>("PUSendLinkToEditor")->trigger();
        const QString html = EditorDocumentHtml(*Editor()->HtmlEditor()->document());
        QVERIFY2(html.contains(QString("<a href=\"qmcmt:%1|John 3:16\">%1: John 3:16</a>").arg(shown)) &&
                     html.contains("<a href=\"qmbook:NOTES|Grace\">NOTES: Grace</a>"),
                 qPrintable(html));
        // A second entry cannot be opened while this one is edited.
        QString refused;
        // Opening a second entry is refused with a box, and the title shows that the first session
        // is still the one open.
        RunModalSteps([this] { window_->EditCommentary(mine_, john316_ + 1); },
                      {Press(QMessageBox::Ok, &refused)});
        QCOMPARE(refused,
                 QString("You are already using the editor. You must finish your current editing before "
                         "editing something else."));
        QCOMPARE(Editor()->windowTitle(), QString("Editing MINE on John 3:16"));
    }

    void bookEntryIsEditedAndFoundByTitle() {
        TFrameDictView* books = window_->BookPane();
        books->SelectBook(notes_);
        books->ShowBookEntry(notes_->FindTitle("Grace"), NoVerse, 0);
        // The empty entry's header offers the edit link.
        books->ResourceView()->HotSpotClick(QString("editd:%1").arg(notes_->FindTitle("Grace")));
        QVERIFY(Editor() && Editor()->isVisible());
        QCOMPARE(Editor()->windowTitle(), QString("Editing Grace in NOTES"));
        QTest::keyClicks(Editor()->HtmlEditor(), "Unmerited favour, #Eph 2:8|.");
        QVERIFY(!SaveInEditor().shown);
        CloseEditorWithout();

        books->SelectBook(window_->Library.Books.front());
        // The link's title is lower case yet still opens the "Grace" entry, switching the pane
        // away from the first book to NOTES.
        window_->OpenModuleLink("qmbook:NOTES|grace");
        QCOMPARE(books->CurrentBook(), notes_);
        const std::string page = books->ResourceView()->PageSource();
        QVERIFY2(page.find("Unmerited favour, ") != std::string::npos, page.c_str());
        QVERIFY2(page.find("<b>Ephesians</b> 2:8</a>") != std::string::npos, page.c_str());
        const int eph28 = window_->ReferenceBible->GetVerseNumber(49, 2, 8);
        // Saving the entry recorded exactly one verse link, looked up at the zero-based index of
        // Ephesians 2:8.
        QCOMPARE(int(notes_->GetVerseLinks(eph28 - 1).size()), 1);
    }

    // The editor holds its book entry by title: entries added or deleted around it while it
    // is open never make it write into another entry, and an entry deleted under it is
    // reported with the text kept. The book pane refuses to delete while it is open.
    void bookEntryStaysTheEditorsWhateverChangesUnderIt_data() {
        QTest::addColumn<QString>("change");
        QTest::newRow("an entry added before it") << "add aardvark";
        QTest::newRow("an entry deleted before it") << "delete alpha";
        QTest::newRow("the entry itself deleted") << "delete beta";
        QTest::newRow("the book renamed") << "rename";
    }
    void bookEntryStaysTheEditorsWhateverChangesUnderIt() {
        QFETCH(QString, change);
        QVERIFY(notes_->AddEntry("alpha") && notes_->AddEntry("beta"));
        QVERIFY(notes_->SaveEntry(notes_->FindTitle("alpha"), "<p>first</p>"));
        TFrameDictView* books = window_->BookPane();
        books->SelectBook(notes_);
        books->ShowBookEntry(notes_->FindTitle("beta"), NoVerse, 0);
        // UpdateActions refreshes the pane's action states before they are checked.
        books->UpdateActions();
        QVERIFY(books->Action("ActionDeleteEntry")->isEnabled());
        books->Action("ActionEditEntry")->trigger();
        QVERIFY(Editor() && Editor()->isVisible());
        QCOMPARE(Editor()->windowTitle(), QString("Editing beta in NOTES"));

        // Delete Entry is off while the editor is open, and refuses when run anyway.
        books->UpdateActions();
        QVERIFY(!books->Action("ActionDeleteEntry")->isEnabled());
        // DeleteEntry returns false without asking the user, so no box is shown and the entry
        // count stays the same.
        QVERIFY(!AnswerMessageBox(QMessageBox::Yes, [&] { QVERIFY(!books->DeleteEntry()); }).shown);
        QCOMPARE(notes_->EntryCount(), 3); // Grace, alpha, beta

        // Exactly one change is made to the module directly, behind the editor's back, for each
        // data row.
        if (change == "add aardvark") QVERIFY(notes_->AddEntry("aardvark"));
        if (change == "delete alpha") QVERIFY(notes_->DeleteEntry(notes_->FindTitle("alpha")));
        if (change == "delete beta") QVERIFY(notes_->DeleteEntry(notes_->FindTitle("beta")));
        if (change == "rename") QVERIFY(notes_->Rename("Study Notes Renamed", "NOTES2"));
        // Titles and texts are captured after the change, so the only difference allowed after the
        // save is beta's text.
        const std::vector<std::string> titles = notes_->Titles();
        std::vector<std::string> textsBefore;
        for (int entry = 0; entry < notes_->EntryCount(); ++entry)
            textsBefore.push_back(notes_->GetEntryText(entry));

        QTest::keyClicks(Editor()->HtmlEditor(), "Written for beta");
        const ShownMessageBox seen = SaveInEditor();
        QCOMPARE(notes_->Titles(), titles);
        for (int entry = 0; entry < notes_->EntryCount(); ++entry) {
            const std::string& title = titles[size_t(entry)];
            // When beta was deleted no title matches, so every remaining entry must be exactly as
            // it was.
            const std::string expected =
                title == "beta" ? "<p>Written for beta</p>" : textsBefore[size_t(entry)];
            QCOMPARE(QString::fromStdString(notes_->GetEntryText(entry)), QString::fromStdString(expected));
        }
        if (change == "delete beta") {
            QVERIFY(seen.shown);
            QVERIFY2(seen.text.contains("\"beta\" is no longer in NOTES") &&
                         seen.text.contains("Your text is still in the editor"),
                     qPrintable(seen.text));
            QVERIFY(Editor()->isVisible() && Editor()->Editing());
            QCOMPARE(Editor()->HtmlEditor()->toPlainText(), QString("Written for beta"));
            // Closing with Yes keeps the window and the text when the entry cannot be found.
            const int left = RunModalSteps([this] { Editor()->close(); },
                                           {Press(QMessageBox::Yes), Press(QMessageBox::Ok)});
            QCOMPARE(left, 0);
            QVERIFY(Editor()->isVisible());
        } else {
            QVERIFY2(!seen.shown, qPrintable(seen.text));
            // Otherwise the pane follows beta to wherever its index now is.
            QCOMPARE(books->CurrentEntry(), notes_->FindTitle("beta"));
        }
    }

    void failedSaveKeepsTheTextAndTheWindow() {
        OpenEditorOnJohn316();
        QTest::keyClicks(Editor()->HtmlEditor(), "Words worth keeping");
        // The user folder goes away behind the program's back.
        const std::string user = folder_->File("User"), away = folder_->File("Away");
        // Renaming the User folder makes every save of the commentary fail until it is put back.
        std::filesystem::rename(user, away);

        QString error;
        // Closing asks whether to save: Yes tries the save, and the error box that follows is
        // answered OK and its text kept.
        const int left = RunModalSteps([this] { Editor()->close(); },
                                       {Press(QMessageBox::Yes), Press(QMessageBox::Ok, &error)});
        QCOMPARE(left, 0);
        QVERIFY2(error.startsWith("Unable to save changes.") && error.contains("User/MINE.qmc") &&
                     error.contains("your text is still in the editor"),
                 qPrintable(error));
        QVERIFY(Editor()->isVisible() && Editor()->Editing());
        QCOMPARE(Editor()->HtmlEditor()->toPlainText(), QString("Words worth keeping"));

        // Closing the program asks too; Cancel keeps both windows and the text.
        RunModalSteps([this] { window_->close(); }, {Press(QMessageBox::Cancel)});
        QVERIFY(window_->isVisible() && Editor()->isVisible());

        // With the folder back in place the same text saves with no box.
        std::filesystem::rename(away, user);
        QVERIFY(!SaveInEditor().shown);
        QCOMPARE(QString::fromStdString(mine_->GetEntryText(john316_)),
                 QString("<p>Words worth keeping</p>"));
    }

    // A full disk or a folder that refuses writes: the reason is named, the module is
    // unchanged and the text stays in the editor.
    void diskFaultsKeepTheTextAndTheModule_data() {
        QTest::addColumn<int>("fault");
        QTest::newRow("full disk") << ENOSPC;
        QTest::newRow("read-only folder") << EROFS;
        QTest::newRow("no permission") << EACCES;
    }
    void diskFaultsKeepTheTextAndTheModule() {
        QFETCH(int, fault);
        OpenEditorOnJohn316();
        QTest::keyClicks(Editor()->HtmlEditor(), "Words worth keeping");
        const std::string before = ReadFileBytes(mine_->FileName());
        // The hook fails only the temp-file write step, with the given errno value, and is removed
        // right after the save so no later write is affected.
        SetSafeWriteFaultHook(
            [fault](SafeWriteStep step) { return step == SafeWriteStep::WriteTemp ? fault : 0; });
        const ShownMessageBox seen = SaveInEditor();
        SetSafeWriteFaultHook(nullptr);
        // The message names the cause through strerror of the injected errno value.
        QVERIFY2(seen.text.startsWith("Unable to save changes.") &&
                     seen.text.contains(std::strerror(fault)) &&
                     seen.text.contains("your text is still in the editor"),
                 qPrintable(seen.text));
        // A failure at the temp-file step leaves the module file's bytes as they were.
        QVERIFY(ReadFileBytes(mine_->FileName()) == before);
        QVERIFY(Editor()->isVisible() && Editor()->Editing());
        QCOMPARE(Editor()->HtmlEditor()->toPlainText(), QString("Words worth keeping"));
        CloseEditorWithout();
    }
};

QTEST_MAIN(EntryEditorTests)
#include "EntryEditorTests.moc"
