// The reference set editor on a small program folder with two books: new sets and their
// names, the check tree's roots following their modules, deleting, what reaches the
// settings store, and the full search taking the set chosen there.
#include <QCheckBox>
#include <QComboBox>
#include <QInputDialog>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QSettings>
#include <QTemporaryDir>
#include <QTreeWidget>
#include <QtTest>

#include "MessageBoxAnswer.h"
#include "ModalSteps.h"
#include "modules/BookWriter.h"
#include "settings/HistoryComboBox.h"
#include "settings/SettingsStorage.h"
#include "support/TestSupport.h"
#include "tools/BigSearchForm.h"
#include "tools/UserSets.h"

namespace {

// The label text shown whenever the map holds no set; it is compared character for character,
// including the double space after the first sentence, in three tests.
const QString kNoSets = "No reference sets have been defined.  Click \"New\" to define a set.";
// Shown right after "New" while the new set is still empty; the first checkbox change clears it,
// as the test below checks.
const QString kNewSet =
    "Now add items to the new reference set by selecting checkboxes of references on the right.";

// Answers the name box with `name` (the proposal when null) and keeps what it proposed.
ModalStep Name(const QString& name, QString* proposed = nullptr) {
    // If the modal is not the name box, it is rejected so the run never waits on an unexpected
    // window; the comma expression lets one line both invoke and return void from the lambda.
    return [name, proposed](QWidget* modal) {
        auto* box = qobject_cast<QInputDialog*>(modal);
        if (!box) return QMetaObject::invokeMethod(modal, "reject"), void();
        if (proposed) *proposed = box->textValue();
        // A null name (from `{}`) keeps the editor's proposal, so accepting takes the suggested
        // name; an empty but non-null string would replace it.
        if (!name.isNull()) box->setTextValue(name);
        box->accept();
    };
}

// `text` is written without a check, so every caller passes a real string; clicking the chosen
// button, rather than accepting, lets the editor see which answer was given.
ModalStep Press(QMessageBox::StandardButton button, QString* text) {
    return [button, text](QWidget* modal) {
        auto* box = qobject_cast<QMessageBox*>(modal);
        if (!box) return QMetaObject::invokeMethod(modal, "reject"), void();
        *text = box->text();
        box->button(button)->click();
    };
}

} // namespace

// The library and program folder are built once for the run; each test gets a fresh editor over
// the test-owned `sets_`, which the editor changes in place.
class UserSetsTests : public QObject {
    Q_OBJECT

    QTemporaryDir settingsFolder_;
    TempDir dir_;
    ModuleLibrary library_;
    // Owned here and lent to the editor by pointer, so tests can inspect it directly and hand it
    // to the settings store.
    TReferenceSets sets_;
    std::unique_ptr<TFormUserSets> editor_;

    // Null when the caption is missing or appears more than once, so each caption a test looks up
    // must be unique across categories and modules.
    QTreeWidgetItem* Node(const QString& caption) const {
        const QList<QTreeWidgetItem*> found =
            editor_->Tree()->findItems(caption, Qt::MatchExactly | Qt::MatchRecursive);
        return found.size() == 1 ? found[0] : nullptr;
    }

    // `at` throws if no set has that exact name.
    std::vector<std::string> Members(const std::string& set) const { return sets_.at(set).Items(); }

    // Adds a set through "New", answered with `steps`.
    void New(std::deque<ModalStep> steps) {
        // A QCOMPARE failure inside this helper returns only from the helper; QtTest still records
        // it against the running test.
        QCOMPARE(RunModalSteps([this] { editor_->NewSet(); }, steps), 0);
    }

private slots:
    // Settings are redirected to a temporary folder before anything writes, so the save in the
    // second test stays out of the user's real settings; the extra "Topics" book gives the Books
    // root two children.
    void initTestCase() {
        QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, settingsFolder_.path());
        WriteProgramFolder(dir_.Path()); // KJV (and its Strong's-links twin), Nave, MHCC
        BookModuleSource topics;
        topics.title = "Study Topics";
        topics.abbreviation = "Topics";
        topics.entries = {{"Charity", "On love."}};
        std::string error;
        QVERIFY2(WriteBookModule(dir_.File("Books/Topics.qmk"), topics, &error), error.c_str());
        // The library loads after Topics is written, so the new book shows in the tree.
        QCOMPARE(int(library_.Load(dir_.Path(), {})), int(LibraryLoadResult::Loaded));
    }

    // The map is cleared before the new editor gets its pointer, and Refresh runs after both
    // setters so list and tree start from an empty map.
    void init() {
        sets_.clear();
        editor_ = std::make_unique<TFormUserSets>();
        editor_->SetLibrary(&library_);
        editor_->SetReferenceSets(&sets_);
        editor_->Refresh();
        editor_->show();
    }

    void withoutSetsNothingCanBeChecked() {
        QCOMPARE(editor_->InfoLabel()->text(), kNoSets);
        QVERIFY(!editor_->Tree()->isEnabled());
        QVERIFY(!editor_->DeleteButton()->isEnabled());
        QCOMPARE(editor_->SetList()->count(), 0);
        // Every module by its name under its category; the Strong's-links Bible is left out.
        QTreeWidget* tree = editor_->Tree();
        // Three roots: Bibles, Books, Commentaries.
        QCOMPARE(tree->topLevelItemCount(), 3);
        QStringList captions;
        for (int i = 0; i < tree->topLevelItemCount(); ++i) {
            captions << tree->topLevelItem(i)->text(0);
            for (int k = 0; k < tree->topLevelItem(i)->childCount(); ++k)
                captions << "  " + tree->topLevelItem(i)->child(k)->text(0);
        }
        QCOMPARE(captions,
                 (QStringList{"Bibles", "  King James Version", "Books", "  Nave's Topical Bible",
                              "  Study Topics", "Commentaries", "  Matthew Henry's Concise Commentary"}));
    }

    void newSetIsNamedCheckedAndSaved() {
        // A module's abbreviation or an existing set's name is refused, and the same
        // proposal comes back.
        QString refused, proposed, again;
        // First run: "kjv" clashes with a module abbreviation, the message is dismissed, the box
        // returns with the same proposal, and accepting that creates "Reference Set 1".
        New({Name("kjv", &proposed), Press(QMessageBox::Ok, &refused), Name({}, &again)});
        QCOMPARE(proposed, QString("Reference Set 1"));
        QCOMPARE(refused,
                 QString("That name is already in use in Quillmere.\nPlease use a unique name for the set."));
        QCOMPARE(again, proposed);
        // Differs from set 1 only in case and is still refused, so the name check ignores case;
        // the retry creates "My Study Set".
        New({Name("reference SET 1"), Press(QMessageBox::Ok, &refused), Name("My Study Set")});
        New({Name({}, &proposed)});
        // With two sets already present, the proposed number is 3.
        QCOMPARE(proposed, QString("Reference Set 3"));
        QCOMPARE(editor_->SetList()->count(), 3);
        QCOMPARE(editor_->SetList()->currentItem()->text(), QString("Reference Set 3"));
        QCOMPARE(editor_->InfoLabel()->text(), kNewSet);
        QVERIFY(editor_->Tree()->isEnabled() && editor_->DeleteButton()->isEnabled());

        // Checking the Books root checks both books; unchecking one leaves the root partly
        // checked, which keeps the other book but not the category.
        Node("Books")->setCheckState(0, Qt::Checked);
        QCOMPARE(editor_->InfoLabel()->text(), QString());
        QCOMPARE(Node("Study Topics")->checkState(0), Qt::Checked);
        Node("King James Version")->setCheckState(0, Qt::Checked);
        // Members are kept as "?" category markers for fully checked roots plus each checked
        // module's name: here ?BIBLES and ?BOOKS from the two full roots.
        editor_->SetList()->setCurrentRow(0); // "My Study Set": the tree goes into set 3 first
        QCOMPARE(Members("Reference Set 3"),
                 (std::vector<std::string>{"?BIBLES", "?BOOKS", "King James Version", "Nave's Topical Bible",
                                           "Study Topics"}));
        // "My Study Set" has no members, so its tree shows nothing checked.
        QCOMPARE(Node("Books")->checkState(0), Qt::Unchecked);
        editor_->SetList()->setCurrentRow(2);
        QCOMPARE(Node("Books")->checkState(0), Qt::Checked);
        QCOMPARE(Node("Nave's Topical Bible")->checkState(0), Qt::Checked);
        Node("Study Topics")->setCheckState(0, Qt::Unchecked);
        QCOMPARE(Node("Books")->checkState(0), Qt::PartiallyChecked);
        Node("Matthew Henry's Concise Commentary")->setCheckState(0, Qt::Checked);
        QCOMPARE(Node("Commentaries")->checkState(0), Qt::Checked);
        // Accepting commits the tree into the current set: Books is only partial now, so ?BOOKS
        // goes while Nave stays, and Commentaries, full with its single module, adds
        // ?COMMENTARIES.
        editor_->accept();
        QCOMPARE(editor_->ChosenSet(), std::string("Reference Set 3"));
        QCOMPARE(Members("Reference Set 3"),
                 (std::vector<std::string>{"?BIBLES", "?COMMENTARIES", "King James Version",
                                           "Matthew Henry's Concise Commentary", "Nave's Topical Bible"}));

        // What the store keeps comes back after a restart, the name with its blanks.
        Properties() = TQMProperties();
        Properties().ReferenceSets = sets_;
        QVERIFY(SaveSettings(Properties(), false));
        TQMProperties loaded;
        LoadSettings(loaded);
        QCOMPARE(loaded.ReferenceSets.size(), size_t(3));
        QVERIFY(loaded.ReferenceSets == sets_);
        QVERIFY(loaded.ReferenceSets.at("My Study Set").Empty());
    }

    // Each run has a single step, so neither a cancel nor an all-blank name may open a second
    // dialog.
    void cancelledOrBlankNameMakesNoSet() {
        New({[](QWidget* modal) { QMetaObject::invokeMethod(modal, "reject"); }});
        New({Name("   ")});
        QVERIFY(sets_.empty());
        QCOMPARE(editor_->InfoLabel()->text(), kNoSets);
    }

    // Alpha holds a whole category and Beta one of the two books, so Beta's Books root shows
    // partly checked.
    void deleteAsksFirst() {
        sets_["Alpha"].Add("?BIBLES");
        sets_["Beta"].Add("Study Topics");
        editor_->Refresh();
        QCOMPARE(editor_->SetList()->currentRow(), 0);
        QCOMPARE(Node("Bibles")->checkState(0), Qt::Checked);
        editor_->SetList()->setCurrentRow(1);
        QCOMPARE(Node("Books")->checkState(0), Qt::PartiallyChecked);

        QString question;
        QCOMPARE(RunModalSteps([this] { editor_->DeleteSet(); }, {Press(QMessageBox::No, &question)}), 0);
        QCOMPARE(question, QString("Are you sure you wish to delete reference set \"Beta?\""));
        // Answering No leaves both sets.
        QCOMPARE(sets_.size(), size_t(2));
        QCOMPARE(RunModalSteps([this] { editor_->DeleteSet(); }, {Press(QMessageBox::Yes, &question)}), 0);
        QCOMPARE(sets_.size(), size_t(1));
        QCOMPARE(editor_->SetList()->count(), 1);
        // After Beta goes, the remaining set becomes current and its checks are shown again.
        QCOMPARE(editor_->SetList()->currentItem()->text(), QString("Alpha"));
        QCOMPARE(Node("Bibles")->checkState(0), Qt::Checked);
        QCOMPARE(RunModalSteps([this] { editor_->DeleteSet(); }, {Press(QMessageBox::Yes, &question)}), 0);
        QVERIFY(sets_.empty());
        // Deleting the last set returns the editor to the no-set state of the first test.
        QVERIFY(!editor_->DeleteButton()->isEnabled() && !editor_->Tree()->isEnabled());
        QCOMPARE(editor_->InfoLabel()->text(), kNoSets);
    }

    // "Define Sets..." of the full search opens the editor; the set chosen there is the one
    // the search then uses, and it searches what the set admits.
    void fullSearchTakesTheChosenSet() {
        // Hidden so the form can open it itself as a modal dialog.
        editor_->hide();
        sets_["Alpha"].Add("?BIBLES");
        TFormBigSearch form;
        form.SetLibrary(&library_);
        form.SetReferenceSets(&sets_);
        form.SetSetEditor(editor_.get());
        form.show();
        // Starting from the single-module radio shows that accepting the editor switches the form
        // to the set radio.
        form.SingleRadio()->click();
        // Runs while the editor is open modally: Beta is added straight to the map, Refresh lists
        // it after Alpha at row 1, and accept makes it the chosen set.
        const auto makeBeta = [this](QWidget* modal) {
            QCOMPARE(modal, static_cast<QWidget*>(editor_.get()));
            QVERIFY(editor_->isModal());
            sets_["Beta"].Add("?COMMENTARIES");
            sets_["Beta"].Add("Study Topics");
            editor_->Refresh();
            editor_->SetList()->setCurrentRow(1);
            editor_->accept();
        };
        QCOMPARE(RunModalSteps([&form] { form.DefineSetsButton()->click(); }, {makeBeta}), 0);
        QVERIFY(form.SetRadio()->isChecked() && form.RefSetBox()->isEnabled());
        QCOMPARE(form.RefSetBox()->currentText(), QString("Beta"));

        form.QueryBox()->setCurrentText("love");
        form.SubstringBox()->setChecked(true);
        form.RunFullSearch();
        QStringList searched;
        for (const TBigSearchNode& node : form.Nodes())
            searched << QString::fromStdString(BigSearchModuleAbbreviation(node.Module));
        // Only Beta's modules are searched: Study Topics and the commentary, with no Bible and not
        // Nave.
        QCOMPARE(searched, (QStringList{"Topics", "MHCC"}));
        QCOMPARE(form.Tree()->topLevelItemCount(), 2); // "Books" and "Commentaries": both have hits
    }
};

QTEST_MAIN(UserSetsTests)
#include "UserSetsTests.moc"
