// The User menu on a copy of a small program folder: creating, renaming, deleting and
// exporting user modules through their dialogs, copying ranges, and importing a note set;
// the library, menus, tabs and panes follow every change without a restart.
#include <QClipboard>
#include <QComboBox>
#include <QFileDialog>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QSettings>
#include <QStringDecoder>
#include <QTemporaryDir>
#include <QtTest>
#include <filesystem>

#include "MessageBoxAnswer.h"
#include "ModalSteps.h"
#include "app/MainForm.h"
#include "core/Base205.h"
#include "modules/BookWriter.h"
#include "modules/CommentaryWriter.h"
#include "panes/CommentView.h"
#include "panes/DictView.h"
#include "panes/ResourceTabBar.h"
#include "settings/QMProperties.h"
#include "support/NoteSetFixture.h"
#include "support/TestSupport.h"
#include "usermodules/ImportNameDlg.h"
#include "usermodules/ImportProgressForm.h"
#include "usermodules/NotesExportDlg.h"
#include "tools/SelectVerseRange.h"
#include "usermodules/UserModuleText.h"

namespace fs = std::filesystem;

namespace {

// Verse numbers count from 1 at Genesis 1:1. Commentary entries are stored at verse minus one, so
// John 3:16 is entry 26136.
constexpr int kGenesis1v1 = 1, kJohn3v16 = 26137, kRomans5v8 = 28056;

// An inline reference is the encoded verse number between two marker bytes.
// exportWritesEachReferenceAsScripref shows it turning into a scripref with the book name.
std::string Ref(int verse) {
    return "\x05" + EncodeNumber(uint32_t(verse)) + "\x08";
}

// Only the items above the first separator are collected, so the tests see just the module list at
// the top of a menu. A menu that starts with a separator, or has no items, gives an empty list.
QStringList ItemTexts(QMenu* menu) {
    QStringList texts;
    for (QAction* item : menu->actions()) {
        if (item->isSeparator()) break;
        texts.append(item->text());
    }
    return texts;
}

// Returns the first item whose text matches exactly, or nullptr so the caller can report what the
// menu held.
QAction* ItemNamed(QMenu* menu, const QString& text) {
    for (QAction* item : menu->actions())
        if (item->text() == text) return item;
    return nullptr;
}

// Steps that answer the name dialog, a message box, an input box or a file dialog.
ModalStep FillNames(const QString& title, const QString& abbreviation, QString* topLine = nullptr,
                    QStringList* proposed = nullptr) {
    // The proposed names and the top line are recorded before they are overwritten. accept is
    // queued so it runs from the dialog's own event loop after the step returns. A name it refuses
    // then leaves the dialog open for the next step, as nameChecksKeepTheDialogOpen relies on.
    return [=](QWidget* modal) {
        auto* dialog = qobject_cast<TImportNameDlg*>(modal);
        QVERIFY2(dialog, modal->metaObject()->className());
        if (topLine) *topLine = dialog->TopLine()->text();
        if (proposed) *proposed = {dialog->TitleEdit()->text(), dialog->AbbreviationEdit()->text()};
        dialog->TitleEdit()->setText(title);
        dialog->AbbreviationEdit()->setText(abbreviation);
        QMetaObject::invokeMethod(dialog, "accept", Qt::QueuedConnection);
    };
}

// The box's text is recorded before the click, so a test can compare the exact message after the
// operation ends.
ModalStep Press(QMessageBox::StandardButton button, QString* text = nullptr) {
    return [=](QWidget* modal) {
        auto* box = qobject_cast<QMessageBox*>(modal);
        QVERIFY(box);
        if (text) *text = box->text();
        box->button(button)->click();
    };
}

// reject is queued, as accept is in FillNames, so it works on any dialog once the step has
// returned.
ModalStep Reject() {
    return [](QWidget* modal) { QMetaObject::invokeMethod(modal, "reject", Qt::QueuedConnection); };
}

// The text already in the box is recorded before it is replaced. This lets a test see what a
// reopened input box shows after a refused entry.
ModalStep Type(const QString& text, QString* shown = nullptr) {
    return [=](QWidget* modal) {
        auto* box = qobject_cast<QInputDialog*>(modal);
        QVERIFY(box);
        if (shown) *shown = box->textValue();
        box->setTextValue(text);
        box->accept();
    };
}

ModalStep ChooseFile(const QString& path) {
    return [=](QWidget* modal) {
        auto* dialog = qobject_cast<QFileDialog*>(modal);
        QVERIFY(dialog);
        // The whole path typed into the name box: what the folder view lists meanwhile, which
        // the dialog loads in the background, does not matter then.
        auto* name = dialog->findChild<QLineEdit*>("fileNameEdit");
        QVERIFY(name);
        name->setText(path);
        // done(Accepted) is queued so the file dialog closes from its own event loop with the
        // typed path as its choice.
        QMetaObject::invokeMethod(dialog, "done", Qt::QueuedConnection, Q_ARG(int, QDialog::Accepted));
    };
}

} // namespace

// Each test gets a new program folder in init, a window in Start, and a closed, destroyed window
// in cleanup. Only the settings folder lasts across the tests.
class UserModuleTests : public QObject {
    Q_OBJECT

    QTemporaryDir settingsFolder_;
    // The folder is held by pointer so init can replace it with a fresh copy, removing the last
    // test's files.
    std::unique_ptr<TempDir> program_;
    std::unique_ptr<TMain> window_;

    // Called with no name it returns the User folder itself; fs::is_empty uses this to check that
    // no file was created.
    std::string User(const std::string& name = {}) const { return program_->File("User/" + name); }

    void Start() {
        // The program folder variable must be set before TMain is built, so the new window loads
        // this test's folder.
        qputenv("QUILLMERE_PROGRAM_FOLDER", QByteArray::fromStdString(program_->Path()));
        window_ = std::make_unique<TMain>();
        QVERIFY(window_->RunStartup(nullptr));
        // A fixed size keeps the panes and any screenshot the same from run to run.
        window_->resize(1000, 700);
        window_->show();
        // Pending events from showing the window are processed before the test triggers any
        // command.
        QApplication::processEvents();
    }

    // A user commentary "My Notes" (MYN) already in the User folder before the start.
    void WriteUserCommentary(const std::map<int, std::string>& entries) {
        // The verse titles are taken from the fixture's KJV module, so the user commentary matches
        // the Bible it sits beside.
        TQMBibleModule kjv(program_->File("Bibles/KJV.qmb"));
        CommentaryModuleSource source{"My Notes", "MYN", "USER", false, {}, CommentaryVerseTitles(kjv)};
        // The entries are sized to the full standard verse count and indexed at verse minus one.
        // Verses missing from the map stay empty strings.
        source.entries.resize(kStandardVerseCount);
        for (const auto& [verse, markup] : entries)
            source.entries[size_t(verse - 1)] = markup;
        std::string error;
        QVERIFY2(WriteCommentaryModule(User("MYN.qmc"), source, &error), error.c_str());
    }

    // Runs a User sub-menu item, which starts its operation once the menu has closed.
    int RunMenuItem(const char* menu, const QString& text, std::deque<ModalStep> steps) {
        QAction* item = ItemNamed(window_->Menu(menu), text);
        // A missing item gives -100 and a warning listing the items present, so the caller's
        // compare with 0 fails with the cause in the log.
        if (!item) {
            qWarning() << "no item" << text << "in" << ItemTexts(window_->Menu(menu));
            return -100;
        }
        return RunModalSteps(
            [&] {
                item->trigger();
                // The item starts its operation only after the menu closes. The 50 ms wait lets
                // that start happen inside RunModalSteps, so the dialogs it opens meet the
                // prepared steps.
                QTest::qWait(50);
            },
            std::move(steps));
    }

    int Trigger(const char* action, std::deque<ModalStep> steps) {
        // Unlike RunMenuItem, the action is triggered directly with no wait after it.
        return RunModalSteps([&] { window_->Action(action)->trigger(); }, std::move(steps));
    }

    QStringList TabTexts() const {
        QStringList texts;
        // Only the commentary pane's tab bar is read, since the tab checks here are all about user
        // commentaries.
        TResourceTabBar* tabs = window_->CommentaryPane()->TabBar();
        for (int i = 0; i < tabs->count(); ++i)
            texts.append(tabs->tabText(i));
        return texts;
    }

private slots:
    void initTestCase() {
        QVERIFY(settingsFolder_.isValid());
        // All tests share one settings folder, set once before any window is built.
        QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, settingsFolder_.path());
    }

    void init() {
        // Properties are reset before each test, so a window never inherits a change an earlier
        // test made.
        Properties() = TQMProperties();
        program_ = std::make_unique<TempDir>();
        WriteProgramFolder(program_->Path());
    }

    // The window is closed before it is destroyed, so its close handling runs as it would for a
    // user.
    void cleanup() {
        if (window_) window_->close();
        window_.reset();
    }

    // Creating a commentary writes MYN.qmc in the User folder. It then lists the module in the
    // commentary menu and in the rename, delete and export menus, adds a tab, makes it the pane's
    // current commentary and shows the pane, all without a restart.
    void createdCommentaryJoinsMenusTabsAndPanes() {
        Start();
        QCOMPARE(Trigger("ActionNewCommentary", {FillNames("My Notes", "MYN")}), 0);
        QVERIFY(fs::exists(User("MYN.qmc")));
        // Sorted by abbreviation: "MHCC" < "MYN".
        QCOMPARE(ItemTexts(window_->Menu("MenuCommentary")),
                 QStringList({"MHCC - Matthew Henry's Concise Commentary", "MYN - My Notes"}));
        QCOMPARE(ItemTexts(window_->Menu("MenuRenameUserCommentary")),
                 QStringList({"Rename MYN (My Notes)"}));
        QCOMPARE(ItemTexts(window_->Menu("MenuDeleteUserCommentary")),
                 QStringList({"Delete MYN (My Notes)"}));
        QCOMPARE(ItemTexts(window_->Menu("MenuExportUserCommentary")),
                 QStringList({"Export MYN (My Notes)"}));
        QVERIFY(window_->Menu("MenuRenameUserCommentary")->isEnabled());
        QVERIFY(TabTexts().contains("MYN"));
        QCOMPARE(window_->CommentaryPane()->CurrentCommentary()->GetAbbreviation(), std::string("MYN"));
        QVERIFY(window_->PaneVisible(TPane::Commentary));
        QVERIFY(window_->Library.ResourceNames.Contains("my notes"));
        QCOMPARE(window_->Library.UserCommentaries.size(), size_t(1));

        // Screenshots are saved only when QM_SCREENSHOT_DIR is set; otherwise this block is
        // skipped.
        const QString shots = qEnvironmentVariable("QM_SCREENSHOT_DIR");
        if (!shots.isEmpty()) {
            QVERIFY(window_->grab().save(shots + "/user-commentary-panes.png"));
            TImportNameDlg* dialog = window_->NameDialog();
            dialog->Prepare("Create User Commentary", 140, "Specify commentary title and abbreviation.",
                            "My Notes", "MYN", {});
            dialog->show();
            QApplication::processEvents();
            QVERIFY(dialog->grab().save(shots + "/new-user-commentary-dialog.png"));
            dialog->hide();
        }

        // An abbreviation that sorts first comes first in the menus.
        QCOMPARE(Trigger("ActionNewBook", {FillNames("Alpha Book", "AAA")}), 0);
        QCOMPARE(ItemTexts(window_->Menu("MenuBook")).first(), QString("AAA - Alpha Book"));
        QCOMPARE(ItemTexts(window_->Menu("MenuRenameUserBook")), QStringList({"Rename AAA (Alpha Book)"}));
        QVERIFY(window_->PaneVisible(TPane::Book));
        QCOMPARE(window_->BookPane()->CurrentBook()->GetAbbreviation(), std::string("AAA"));
    }

    // Each row gives a title, an abbreviation, the message expected and the box that should hold
    // the focus. Titles and abbreviations are compared with existing ones regardless of case
    // ("mhcc", "kjv", "king james version"). When both names are empty, the two messages are
    // joined by a blank line.
    void nameChecksKeepTheDialogOpen_data() {
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("abbreviation");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("mend"); // the box that has the focus afterwards
        const QString invalid =
            "Abbreviations may not contain spaces or the following characters: ?*<>:\"/\\|.,&&";
        QTest::newRow("empty") << ""
                               << ""
                               << "Please specify a title.\n\nPlease specify an abbreviation."
                               << "title";
        QTest::newRow("title is an abbreviation") << "mhcc"
                                                  << "NEW"
                                                  << "A module with the title or abbreviation mhcc already "
                                                     "exists. Please specify a different title."
                                                  << "title";
        QTest::newRow("title is a title")
            << "king james version"
            << "NEW"
            << "A module with the title or abbreviation king james version already exists. Please specify a "
               "different title."
            << "title";
        QTest::newRow("abbreviation is an abbreviation")
            << "New"
            << "kjv"
            << "A module with the title or abbreviation kjv already exists. Please specify a different "
               "abbreviation."
            << "abbreviation";
        QTest::newRow("no abbreviation") << "New"
                                         << ""
                                         << "Please specify an abbreviation."
                                         << "abbreviation";
        // "../x", "a/b" and "a\\b" all break the character rule, so each gets the same
        // invalid-characters message.
        QTest::newRow("parent folder") << "Escape"
                                       << "../x" << invalid << "abbreviation";
        QTest::newRow("slash") << "Escape"
                               << "a/b" << invalid << "abbreviation";
        QTest::newRow("backslash") << "Escape"
                                   << "a\\b" << invalid << "abbreviation";
        QTest::newRow("control character") << "Escape"
                                           << "a\x01"
                                              "b"
                                           << "Titles and abbreviations may not contain control characters."
                                           << "abbreviation";
        QTest::newRow("device name")
            << "Escape"
            << "nul"
            << "The abbreviation nul is a name reserved for devices. Please specify a "
               "different abbreviation."
            << "abbreviation";
    }

    // The step order shows the dialog stays open after a refused name: the names are filled, the
    // message is answered with Ok, and seeFocus then finds the same dialog and rejects it.
    // Afterwards the User folder must be empty and only the fixture's commentary loaded.
    void nameChecksKeepTheDialogOpen() {
        QFETCH(QString, title);
        QFETCH(QString, abbreviation);
        QFETCH(QString, message);
        QFETCH(QString, mend);
        Start();
        QString shown;
        QWidget* focused = nullptr;
        QWidget* expected = nullptr;
        const ModalStep seeFocus = [&](QWidget* modal) {
            auto* dialog = qobject_cast<TImportNameDlg*>(modal);
            QVERIFY(dialog);
            focused = dialog->focusWidget();
            expected = mend == "title" ? dialog->TitleEdit() : dialog->AbbreviationEdit();
            // Reject is queued, so the focus has already been read before the dialog closes.
            Reject()(modal);
        };
        QCOMPARE(Trigger("ActionNewCommentary",
                         {FillNames(title, abbreviation), Press(QMessageBox::Ok, &shown), seeFocus}),
                 0);
        QCOMPARE(shown, message);
        QVERIFY2(focused && focused == expected, qPrintable("the focus is not in the " + mend + " box"));
        QVERIFY2(fs::is_empty(User()), "a refused name creates no file");
        QCOMPARE(window_->Library.Commentaries.size(), size_t(1));
    }

    void sevenCharacterAbbreviationIsTheLimit() {
        Start();
        // "ABCDEFGH" has eight characters; only the first seven are kept, giving ABCDEFG.qmc and
        // the abbreviation ABCDEFG.
        QCOMPARE(Trigger("ActionNewCommentary", {FillNames("Long One", "ABCDEFGH")}), 0);
        QVERIFY(fs::exists(User("ABCDEFG.qmc")));
        QCOMPARE(window_->CommentaryPane()->CurrentCommentary()->GetAbbreviation(), std::string("ABCDEFG"));
    }

    void existingFilesAreNeverOverwritten() {
        // A file the library could not open still keeps its name from new and renamed modules.
        WriteFileBytes(User("TAKEN.qmc"), "not a module");
        WriteUserCommentary({{kJohn3v16, "Loved."}});
        // The start-up names the file it left out before the window opens.
        const ShownMessageBox report = AnswerMessageBox(QMessageBox::Ok, [this] { Start(); });
        QVERIFY(report.text.contains(QString::fromStdString(User("TAKEN.qmc"))));
        QString told;
        // TAKEN.qmc is already in the User folder, so creating a module with that abbreviation
        // fails and leaves the file alone.
        QCOMPARE(Trigger("ActionNewCommentary", {FillNames("Taken", "TAKEN"), Press(QMessageBox::Ok, &told)}),
                 0);
        QCOMPARE(told, QString("Error creating user commentary."));
        QCOMPARE(RunMenuItem("MenuRenameUserCommentary", "Rename MYN (My Notes)",
                             {FillNames("Taken", "TAKEN"), Press(QMessageBox::Ok, &told)}),
                 0);
        QCOMPARE(told, QString("Renaming failed -- it may be necessary to restart Quillmere."));
        // After both refusals the unreadable file still holds its bytes and MYN keeps its entry
        // and its menu item.
        QCOMPARE(ReadFileBytes(User("TAKEN.qmc")), std::string("not a module"));
        QCOMPARE(window_->Library.Commentaries.back()->GetEntryText(kJohn3v16 - 1), std::string("Loved."));
        QCOMPARE(ItemTexts(window_->Menu("MenuRenameUserCommentary")),
                 QStringList({"Rename MYN (My Notes)"}));
    }

    void renameKeepsTheEntriesAndFollowsEverywhere() {
        WriteUserCommentary({{kJohn3v16, "Loved."}});
        Start();
        // Its own names in another case pass the checks; then new names.
        QCOMPARE(
            RunMenuItem("MenuRenameUserCommentary", "Rename MYN (My Notes)", {FillNames("My Notes", "myn")}),
            0);
        QCOMPARE(window_->Library.Commentaries.back()->GetAbbreviation(), std::string("myn"));
        QCOMPARE(RunMenuItem("MenuRenameUserCommentary", "Rename myn (My Notes)",
                             {FillNames("Study Notes", "SN")}),
                 0);
        QVERIFY(fs::exists(User("SN.qmc")));
        // Both spellings are checked, because on a file system that ignores case they name the
        // same file.
        QVERIFY(!fs::exists(User("MYN.qmc")) && !fs::exists(User("myn.qmc")));
        const TQMCommentaryModule* renamed = window_->Library.Commentaries.back();
        QCOMPARE(renamed->GetTitle(), std::string("Study Notes"));
        QCOMPARE(renamed->GetEntryText(kJohn3v16 - 1), std::string("Loved."));
        QCOMPARE(ItemTexts(window_->Menu("MenuCommentary")).last(), QString("SN - Study Notes"));
        QCOMPARE(ItemTexts(window_->Menu("MenuDeleteUserCommentary")),
                 QStringList({"Delete SN (Study Notes)"}));
        QVERIFY(TabTexts().contains("SN"));
        QVERIFY(!window_->Library.ResourceNames.Contains("My Notes"));
        QVERIFY(window_->Library.ResourceNames.Contains("Study Notes"));
        QVERIFY(window_->Library.LoadedFileNames.Contains("SN.qmc"));

        // While the editor edits, renaming and deleting wait.
        window_->EditorEditing = [] { return true; };
        QString told;
        QCOMPARE(RunMenuItem("MenuRenameUserCommentary", "Rename SN (Study Notes)",
                             {Press(QMessageBox::Ok, &told)}),
                 0);
        QCOMPARE(told, QString("Please close the editor before renaming a user module."));
        QCOMPARE(RunMenuItem("MenuDeleteUserCommentary", "Delete SN (Study Notes)",
                             {Press(QMessageBox::Ok, &told)}),
                 0);
        QCOMPARE(told, QString("Please close the editor before deleting a user module."));
        QVERIFY(fs::exists(User("SN.qmc")));
    }

    // "No" keeps the file. "Yes" deletes it, switches the pane to the remaining MHCC, and empties
    // and disables the delete menu.
    void deleteShowsTheFirstRemainingOrHidesThePane() {
        WriteUserCommentary({{kJohn3v16, "Loved."}});
        Start();
        window_->ShowCommentaryPane();
        QString asked;
        QCOMPARE(RunMenuItem("MenuDeleteUserCommentary", "Delete MYN (My Notes)",
                             {Press(QMessageBox::No, &asked)}),
                 0);
        QCOMPARE(asked, QString("Are you sure you wish to delete the entire user module MYN (My Notes)?"));
        QVERIFY(fs::exists(User("MYN.qmc")));
        QCOMPARE(RunMenuItem("MenuDeleteUserCommentary", "Delete MYN (My Notes)", {Press(QMessageBox::Yes)}),
                 0);
        QVERIFY(!fs::exists(User("MYN.qmc")));
        QCOMPARE(window_->CommentaryPane()->CurrentCommentary()->GetAbbreviation(), std::string("MHCC"));
        QCOMPARE(TabTexts(), QStringList({"MHCC"}));
        QVERIFY(window_->Menu("MenuDeleteUserCommentary")->isEmpty());
        QVERIFY(!window_->Menu("MenuDeleteUserCommentary")->isEnabled());
        QVERIFY(!window_->Library.ResourceNames.Contains("My Notes"));
    }

    void deletingTheOnlyCommentaryHidesThePane() {
        // Removing the fixture's commentary makes MYN the only commentary, so deleting it leaves
        // nothing to show.
        fs::remove(program_->File("Commentaries/MHCC.qmc"));
        WriteUserCommentary({{kJohn3v16, "Loved."}});
        Start();
        window_->ShowCommentaryPane();
        QVERIFY(window_->PaneVisible(TPane::Commentary));
        QCOMPARE(RunMenuItem("MenuDeleteUserCommentary", "Delete MYN (My Notes)", {Press(QMessageBox::Yes)}),
                 0);
        QVERIFY(!window_->PaneVisible(TPane::Commentary));
        QVERIFY(window_->Library.Commentaries.empty());
        QCOMPARE(window_->CommentaryPane()->TabBar()->count(), 0);
        QVERIFY(ItemTexts(window_->Menu("MenuCommentary")).isEmpty());
        // UpdateActions runs by hand so the commands reflect the empty library before their state
        // is checked.
        window_->UpdateActions();
        QVERIFY(!window_->Action("ActionViewComment")->isEnabled());
        QVERIFY(!window_->Action("ActionCopyCommentRange")->isEnabled());
    }

    // The export is UTF-8 with the platform's line ends; Hebrew written in the entry's Hebrew
    // span becomes Unicode letters, as on the clipboard.
    void exportWritesEachReferenceAsScripref() {
        // The entry holds two inline references, a single 0x92 byte and a span between 0x01 and
        // 0x08 bytes. The export must show the byte as U+2019 and the span as the Hebrew letters
        // checked below.
        WriteUserCommentary({{kGenesis1v1, "See " + Ref(kJohn3v16) + " and " + Ref(kRomans5v8) +
                                               ". God\x92s name: \x01\xE0\xEC\xE4\xE9\xED\x08."}});
        Start();
        const QString file = QString::fromStdString(program_->File("export.txt"));
        QCOMPARE(RunMenuItem("MenuExportUserCommentary", "Export MYN (My Notes)", {ChooseFile(file)}), 0);
        const std::string text = ReadFileBytes(file.toStdString());
        QVERIFY2(text.find("; Title: My Notes\n; Abbreviation: MYN\n\n$VERSECOMMENT$ Genesis 1:1\n"
                           "See <scripref>John 3:16</scripref> and <scripref>Romans 5:8</scripref>. "
                           "God\u2019s name: ") != std::string::npos,
                 text.c_str());
        QVERIFY2(text.find("\u05D0\u05DC\u05D4\u05D9\u05DD") != std::string::npos, text.c_str());
        // No carriage return is allowed, so every line of the export must end in a bare newline.
        QVERIFY(text.find('\r') == std::string::npos);
        // The whole file is decoded as UTF-8 only to find out whether any byte sequence is
        // invalid.
        QStringDecoder utf8(QStringDecoder::Utf8);
        (void)utf8.decode(QByteArray::fromStdString(text));
        QVERIFY(!utf8.hasError());

        // An empty module exports nothing.
        QCOMPARE(Trigger("ActionNewBook", {FillNames("Empty Book", "EB")}), 0);
        QString told;
        QCOMPARE(RunMenuItem("MenuExportUserBook", "Export EB (Empty Book)", {Press(QMessageBox::Ok, &told)}),
                 0);
        QCOMPARE(told, QString("This user-created module does not have any entries to export."));
    }

    // "Export Notes...": the dialog offers the user modules and a verse range; the file holds
    // the notes of that range in Bible order, each under its reference with the verse text,
    // and a reference to an exported note links to it.
    void exportNotesWritesTheChosenRangeInBibleOrder() {
        // The range John 3:16 to Romans 5:8 takes in two of the three notes and leaves out Genesis
        // 1:1.
        WriteUserCommentary({{kRomans5v8, "<b>Commended</b>."},
                             {kJohn3v16, "Loved; see " + Ref(kRomans5v8) + " and " + Ref(kGenesis1v1) + "."},
                             {kGenesis1v1, "Beginning."}});
        Start();
        QVERIFY(window_->Action("ActionExportNotes")->isEnabled());
        QVERIFY(ItemNamed(window_->Menu("MenuUser"), "Export Notes..."));
        const QString file = QString::fromStdString(program_->File("notes.html"));
        QStringList offered;
        QString proposedMarkdown;
        const auto fill = [&](QWidget* modal) {
            auto* dialog = qobject_cast<TNotesExportDlg*>(modal);
            QVERIFY2(dialog, modal->metaObject()->className());
            for (int i = 0; i < dialog->ModuleBox()->count(); ++i)
                offered.append(dialog->ModuleBox()->itemText(i));
            // Choosing Markdown changes the proposed file to MYN.md. Index 0 then switches back to
            // HTML before the real path is set.
            dialog->FormatBox()->setCurrentIndex(1); // Markdown: the proposed file follows
            proposedMarkdown = dialog->FileEdit()->text();
            dialog->FormatBox()->setCurrentIndex(0);
            dialog->RangeButton()->setChecked(true);
            dialog->RangeFrame()->SetFirstVerse(kJohn3v16);
            dialog->RangeFrame()->SetLastVerse(kRomans5v8);
            dialog->FileEdit()->setText(file);
            QMetaObject::invokeMethod(dialog, "accept", Qt::QueuedConnection);
        };
        QCOMPARE(Trigger("ActionExportNotes", {fill}), 0);
        QCOMPARE(offered, QStringList({"MYN - My Notes"}));
        QVERIFY2(proposedMarkdown.endsWith("/MYN.md"), qPrintable(proposedMarkdown));

        const std::string html = ReadFileBytes(file.toStdString());
        QVERIFY2(html.find("<meta charset=\"utf-8\">") != std::string::npos, html.c_str());
        // Each heading's anchor is "v" followed by the verse number, which is the target a link
        // inside the export points to.
        const size_t john = html.find("<h2><a name=\"v26137\">John 3:16</a></h2>");
        const size_t romans = html.find("<h2><a name=\"v28056\">Romans 5:8</a></h2>");
        QVERIFY2(john != std::string::npos && romans != std::string::npos && john < romans, html.c_str());
        QVERIFY2(html.find("Genesis 1:1</a></h2>") == std::string::npos, html.c_str());
        QVERIFY2(html.find("For God so loved the world.") != std::string::npos, html.c_str());
        // Romans 5:8 is in the export, Genesis 1:1 is not: only the first is a link.
        QVERIFY2(html.find("see <a href=\"#v28056\">Romans 5:8</a> and Genesis 1:1.") != std::string::npos, html.c_str());
        QVERIFY2(html.find("<b>Commended</b>") != std::string::npos, html.c_str());

        // A range without notes writes nothing and says so.
        QString told;
        const auto emptyRange = [&](QWidget* modal) {
            auto* dialog = qobject_cast<TNotesExportDlg*>(modal);
            QVERIFY(dialog);
            dialog->RangeButton()->setChecked(true);
            // Verses 2 to 6 have no notes, so this range exports nothing.
            dialog->RangeFrame()->SetFirstVerse(kGenesis1v1 + 1);
            dialog->RangeFrame()->SetLastVerse(kGenesis1v1 + 5);
            dialog->FileEdit()->setText(file);
            QMetaObject::invokeMethod(dialog, "accept", Qt::QueuedConnection);
        };
        QCOMPARE(Trigger("ActionExportNotes", {emptyRange, Press(QMessageBox::Ok, &told)}), 0);
        QCOMPARE(told, QString("There are no notes in that range."));
        // The refused export leaves the earlier HTML file exactly as it was.
        QCOMPARE(ReadFileBytes(file.toStdString()), html);
    }

    void copyRangesPutTheEntriesOnTheClipboard() {
        WriteUserCommentary({{kJohn3v16, "Loved."}, {kRomans5v8, "Commended."}});
        BookModuleSource book{
            "Word Book", "WB", "USER", false, {{"alpha", "First"}, {"Beta", "Second"}, {"Gamma", "Third"}}};
        std::string error;
        QVERIFY2(WriteBookModule(User("WB.qmk"), book, &error), error.c_str());
        Start();
        // Commentary tab 1 is MYN, shown at John 3:16's zero-based entry, so the copy range
        // command works on the user commentary.
        window_->CommentaryPane()->ShowCommentaryAt(1, kJohn3v16 - 1);
        QCOMPARE(window_->CommentaryPane()->CurrentCommentary()->GetAbbreviation(), std::string("MYN"));

        QString message, kept, emptied;
        // An unrecognized reference reopens the input box with the typed text. After "Gen 1:1" and
        // its message, the box reopens empty. The last entry, two references joined by a
        // semicolon, is copied.
        QCOMPARE(Trigger("ActionCopyCommentRange",
                         {Type("no such book"), Press(QMessageBox::Ok, &message), Type("Gen 1:1", &kept),
                          Press(QMessageBox::Ok), Type("John 3:16; Rom 5:8", &emptied)}),
                 0);
        QCOMPARE(message, QString("Unrecognized reference."));
        QCOMPARE(kept, QString("no such book"));
        QCOMPARE(emptied, QString());
        // Each copied entry is "[[ abbreviation REFERENCE ]]", then a blank line, then the text,
        // then three line ends, all using CRLF.
        QCOMPARE(QApplication::clipboard()->text(),
                 QString("[[ MYN JOHN 3:16 ]]\r\n\r\nLoved.\r\n\r\n\r\n[[ MYN ROMANS 5:8 "
                         "]]\r\n\r\nCommended.\r\n\r\n\r\n"));

        window_->BookPane()->SelectBook(window_->Library.Books.back());
        QCOMPARE(window_->BookPane()->CurrentBook()->GetAbbreviation(), std::string("WB"));
        QString forward;
        // The range is copied once from entry 0 to 2 and once from 2 to 0. Both must give the same
        // clipboard text, starting at "alpha".
        for (const auto& [from, through] : {std::pair{0, 2}, std::pair{2, 0}}) {
            QCOMPARE(Trigger("ActionCopyBookRange", {[from, through](QWidget* modal) {
                                 QCOMPARE(modal->windowTitle(), QString("Copy range of entries: WB"));
                                 const QList<QComboBox*> lists = modal->findChildren<QComboBox*>();
                                 QCOMPARE(lists.size(), 2);
                                 lists[0]->setCurrentIndex(from);
                                 lists[1]->setCurrentIndex(through);
                                 QMetaObject::invokeMethod(modal, "accept", Qt::QueuedConnection);
                             }}),
                     0);
            const QString copied = QApplication::clipboard()->text();
            QVERIFY(copied.startsWith("[[ WB - alpha ]]\r\n\r\nFirst"));
            QVERIFY(copied.contains("[[ WB - Gamma ]]"));
            if (forward.isEmpty()) forward = copied;
            QCOMPARE(copied, forward);
        }
    }

    // A long import runs beside the window: the progress window shows each stage while the
    // window takes events, and Abort pressed during the conversion of a long note ends it
    // there, with nothing written.
    void abortStopsALongImport() {
        Start();
        fs::create_directories(program_->File("notes"));
        std::map<int, std::string> notes = SampleNotes();
        // A 256 KiB note at Genesis 1:1 makes the formatting stage long enough to be aborted while
        // it runs.
        notes[kGenesis1v1] = std::string(256 * 1024, '#');
        WriteNoteSet(program_->File("notes/Long"), notes);
        TFormImportProgress* progress = window_->ImportProgressWindow();
        QStringList stages;
        const QMetaObject::Connection watch =
            connect(progress, &TFormImportProgress::StatusShown, progress, [&](const QString& stage) {
                // Repeated reports of one stage are kept once, and Abort is clicked as soon as
                // formatting starts.
                if (stages.isEmpty() || stages.back() != stage) stages << stage;
                if (stage == "Formatting and parsing...") progress->AbortButton()->click();
            });
        QCOMPARE(
            Trigger("ActionImport3x", {Press(QMessageBox::Ok),
                                       ChooseFile(QString::fromStdString(program_->File("notes/Long.nmi"))),
                                       FillNames("Long Notes", "LN")}),
            0);
        QCOMPARE(stages, QStringList({"Loading Note Set index...", "Loading Note Set entries...",
                                      "Formatting and parsing..."}));
        QVERIFY(!fs::exists(User("LN.qmc")));
        // After the abort the import command is enabled again and the progress window is hidden.
        QVERIFY(window_->Action("ActionImport3x")->isEnabled());
        QVERIFY(!progress->isVisible());

        // Without Abort the same set imports whole, its long note as it was.
        disconnect(watch);
        QString success;
        QCOMPARE(
            Trigger("ActionImport3x", {Press(QMessageBox::Ok),
                                       ChooseFile(QString::fromStdString(program_->File("notes/Long.nmi"))),
                                       FillNames("Long Notes", "LN"), Press(QMessageBox::Ok, &success)}),
            0);
        QVERIFY(success.startsWith("Conversion successful."));
        // The long note is kept whole, with CRLF added at its end.
        QCOMPARE(TQMCommentaryModule(User("LN.qmc")).GetEntryText(0), std::string(256 * 1024, '#') + "\r\n");
    }

    void importMakesACommentaryForTheNextStart() {
        Start();
        fs::create_directories(program_->File("notes"));
        WriteNoteSet(program_->File("notes/My Notes"), SampleNotes());
        // Abort as soon as the first step shows: nothing is written and the command is back.
        TFormImportProgress* progress = window_->ImportProgressWindow();
        const QMetaObject::Connection abort = connect(progress, &TFormImportProgress::StatusShown, progress,
                                                      [progress] { progress->AbortButton()->click(); });
        QCOMPARE(Trigger("ActionImport3x",
                         {Press(QMessageBox::Ok),
                          ChooseFile(QString::fromStdString(program_->File("notes/My Notes.nmi"))),
                          FillNames("My Notes", "MN")}),
                 0);
        disconnect(abort);
        QVERIFY(!fs::exists(User("MN.qmc")));
        QVERIFY(window_->Action("ActionImport3x")->isEnabled());
        QVERIFY(!progress->isVisible());

        QString topLine, success;
        QStringList proposed;
        QCOMPARE(
            Trigger("ActionImport3x",
                    {Press(QMessageBox::Ok),
                     ChooseFile(QString::fromStdString(program_->File("notes/My Notes.nmi"))),
                     FillNames("My Notes", "MN", &topLine, &proposed), Press(QMessageBox::Ok, &success)}),
            0);
        QCOMPARE(topLine, QString("Old Title: My Notes"));
        QCOMPARE(proposed, QStringList({"My Notes", "MN"}));
        QVERIFY(success.startsWith("Conversion successful."));
        QVERIFY(fs::exists(User("MN.qmc")));
        QVERIFY(window_->Action("ActionImport3x")->isEnabled());
        QVERIFY(!window_->ImportProgressWindow()->isVisible());
        // Available at the next start, not in this run.
        QCOMPARE(window_->Library.Commentaries.size(), size_t(1));
        const TQMCommentaryModule imported(User("MN.qmc"));
        QCOMPARE(imported.Titles().size(), size_t(3));

        // A second import to the same abbreviation is refused.
        QString refused;
        // MN.qmc now exists, so a second import to MN is refused whatever title is given.
        QCOMPARE(Trigger("ActionImport3x",
                         {Press(QMessageBox::Ok),
                          ChooseFile(QString::fromStdString(program_->File("notes/My Notes.nmi"))),
                          FillNames("Other Notes", "MN"), Press(QMessageBox::Ok, &refused)}),
                 0);
        QCOMPARE(refused, QString("File already exists. Please try a different abbreviation."));
    }
};

QTEST_MAIN(UserModuleTests)
#include "UserModuleTests.moc"
