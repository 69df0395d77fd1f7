// Verses leaving the program through the main window: Copy, Export, Print and Display
// Verse(s) with the verse dialog, the format dialog, and the copy commands of the panes, on a
// small program folder whose KJV has a Strong's-tagged John 3:16 and a John 3:17 with a
// supplied word and a footnote.
#include <QAction>
#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QPrintDialog>
#include <QPushButton>
#include <QSettings>
#include <QStatusBar>
#include <QStringDecoder>
#include <QStyleOption>
#include <QTemporaryDir>
#include <QtTest>
#include <cerrno>

#include "MessageBoxAnswer.h"
#include "ModalSteps.h"
#include "app/ExportVersesDlg.h"
#include "app/MainForm.h"
#include "app/VerseFormatDlg.h"
#include "core/SafeFileWriter.h"
#include "panes/BibleView.h"
#include "panes/CommentView.h"
#include "panes/VerseListView.h"
#include "render/PageDecoding.h"
#include "render/ResourceView.h"
#include "settings/HistoryComboBox.h"
#include "settings/SettingsStorage.h"
#include "support/TestSupport.h"

Q_DECLARE_METATYPE(TVerseExportFormat)

namespace {

constexpr int kJohn3v1 = 26122;
constexpr int kJohn3v16 = 26137;
constexpr int kJohn3v17 = 26138;
constexpr int kRomans1v1 = 27932;
constexpr int kRomans1v2 = 27933;

const QString kJohn3v17Plain = "For God sent not his Son into the world.";

// The standard fixture folder, its KJV with a supplied word and a footnote in John 3:17, a
// Hebrew and a Greek Strong's word and a curly apostrophe in Romans 1:2,
// and a KJV-shaped "WEB".
void WriteFolder(const std::string& folder) {
    WriteProgramFolder(folder);
    BibleModuleSource kjv = KjvShapedSource();
    kjv.title = "King James Version";
    kjv.hasStrongs = kjv.hasItalics = kjv.hasFootnotes = true;
    kjv.verses[kJohn3v16 - 1].text =
        "For God" + StrongsCode(3, 2316) + " so loved" + StrongsCode(3, 25) + " the world.";
    kjv.verses[kJohn3v17 - 1].text = "For God sent not his {Or, a note} [Son] into the world.";
    kjv.verses[kRomans1v2 - 1].text =
        "Nicodemus" + StrongsCode(2, 430) + " loved" + StrongsCode(3, 25) + " the rulers\x92 law.";
    std::string error;
    QVERIFY2(WriteBibleModule(folder + "/Bibles/KJV.qmb", kjv, &error), error.c_str());
    QVERIFY2(WriteBibleModule(folder + "/Bibles/WEB.qmb", KjvShapedSource("WEB"), &error), error.c_str());
}

// Answers the verse dialog with `references`, read from the Bible whose list entry starts
// with `bible` (the preselected one when empty). OK is pressed from the event loop, since
// an unreadable reference opens a message box of its own.
ModalStep AnswerVerseDialog(const QString& references, const QString& bible = {}, QString* caption = nullptr,
                            bool* outputControlsShown = nullptr) {
    return [=](QWidget* modal) {
        auto* dialog = qobject_cast<TDLGExportVerses*>(modal);
        QVERIFY(dialog);
        if (caption) *caption = dialog->windowTitle();
        if (outputControlsShown) *outputControlsShown = dialog->BibleBox()->isVisible();
        if (!bible.isEmpty()) {
            QComboBox* box = dialog->BibleBox();
            for (int i = 0; i < box->count(); ++i)
                if (box->itemText(i).startsWith(bible + " (")) box->setCurrentIndex(i);
        }
        dialog->ReferenceBox()->setEditText(references);
        QMetaObject::invokeMethod(dialog, "accept", Qt::QueuedConnection);
    };
}

ModalStep Reject() {
    return [](QWidget* modal) { QMetaObject::invokeMethod(modal, "reject", Qt::QueuedConnection); };
}

ModalStep AnswerMessage(QString* text) {
    return [=](QWidget* modal) {
        auto* box = qobject_cast<QMessageBox*>(modal);
        QVERIFY(box);
        *text = box->text();
        QMetaObject::invokeMethod(box, "accept", Qt::QueuedConnection);
    };
}

ModalStep ChooseExportFile(const QString& path, bool html) {
    return [=](QWidget* modal) {
        auto* dialog = qobject_cast<QFileDialog*>(modal);
        QVERIFY(dialog);
        dialog->selectNameFilter(html ? "HTML Files (*.htm *.html)" : "Text Files (*.txt)");
        dialog->findChild<QLineEdit*>("fileNameEdit")->setText(path);
        QMetaObject::invokeMethod(dialog, "done", Qt::QueuedConnection, Q_ARG(int, QDialog::Accepted));
    };
}

QString ClipboardText() {
    return QApplication::clipboard()->mimeData()->text();
}

QString ClipboardHtml() {
    return QApplication::clipboard()->mimeData()->html();
}

QAction* MenuItem(QMenu* menu, const QString& name) {
    for (QAction* item : menu->actions())
        if (item->objectName() == name) return item;
    return nullptr;
}

} // namespace

class VerseOutputTests : public QObject {
    Q_OBJECT

    QTemporaryDir settingsFolder_;
    std::unique_ptr<TempDir> library_;
    std::unique_ptr<TMain> window_;

private slots:
    void initTestCase() {
        QVERIFY(settingsFolder_.isValid());
        QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, settingsFolder_.path());
        library_ = std::make_unique<TempDir>();
        WriteFolder(library_->Path());
        qputenv("QUILLMERE_PROGRAM_FOLDER", QByteArray::fromStdString(library_->Path()));
    }

    void init() {
        QFile::remove(OpenSettingsStore()->fileName());
        Properties() = TQMProperties();
        window_ = std::make_unique<TMain>();
        QVERIFY(window_->RunStartup(nullptr));
        window_->show();
        QVERIFY(QTest::qWaitForWindowExposed(window_.get()));
        window_->BiblePane()->JumpToVerse(kJohn3v16);
        QApplication::clipboard()->setText("before");
    }
    void cleanup() { window_.reset(); }

    // Copy Verse(s): the references read with the KJV's names, the verses of the chosen
    // Bible in the copy format, as plain text and HTML.
    void copyVersesPutsTextAndHtmlOnTheClipboard_data() {
        QTest::addColumn<QString>("references");
        QTest::addColumn<QString>("bible");
        QTest::addColumn<TVerseExportFormat>("format");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("htmlPart");
        QTest::newRow("style A") << "Joh 3:16-17"
                                 << "KJV" << TVerseExportFormat{}
                                 << "Joh 3:16-17  For God so loved the world. " + kJohn3v17Plain
                                 << "<i>Son</i>";
        QTest::newRow("brackets and footnotes, C with tag")
            << "jn 3:17"
            << "KJV" << TVerseExportFormat{2, true, true, true}
            << "For God sent not his {Or, a note} [Son] into the world. (Joh 3:17 KJV)"
            << "(Joh 3:17 KJV)";
        QTest::newRow("Strong's words of the KJVSL, style G")
            << "John 3:16"
            << "KJVSL" << TVerseExportFormat{6} << "Joh 3:16 For God <agape> so loved <agape> the world."
            << QString("αγαπη");
        QTest::newRow("two ranges from the WEB, style J")
            << "Joh 3:16 Rom 1:1-2"
            << "WEB" << TVerseExportFormat{9}
            << "John 3:16   16 Joh 3:16\r\n\r\nRomans 1:1-2   1 Rom 1:1  2 Rom 1:2"
            << "<b>Romans 1:1-2  </b>";
    }
    void copyVersesPutsTextAndHtmlOnTheClipboard() {
        QFETCH(QString, references);
        QFETCH(QString, bible);
        QFETCH(TVerseExportFormat, format);
        QFETCH(QString, text);
        QFETCH(QString, htmlPart);
        Properties().VerseExportStyle = format.Style;
        Properties().IncludeBrackets = format.IncludeBrackets;
        Properties().IncludeFootnotes = format.IncludeFootnotes;
        Properties().IncludeVersionTag = format.IncludeVersionTag;
        QString caption;
        const int left = RunModalSteps([&] { window_->Action("ActionCopyVerses")->trigger(); },
                                       {AnswerVerseDialog(references, bible, &caption)});
        QCOMPARE(left, 0);
        QCOMPARE(caption, QString("Copy Verse(s)"));
        QCOMPARE(ClipboardText(), text);
        QVERIFY2(ClipboardHtml().contains(htmlPart), qPrintable(ClipboardHtml()));
        QCOMPARE(window_->statusBar()->currentMessage(), QString());
    }

    // An unreadable reference keeps the dialog open; Cancel copies nothing. Every text typed
    // is kept, most recent first, in the stored history, whose menu can take one out again.
    // Every Bible of the "Bible text" list is read whole in the box, in each dialog that shows it.
    void theBibleListIsNotCutOff_data() {
        QTest::addColumn<QString>("action");
        QTest::newRow("Copy Verse(s)") << "ActionCopyVerses";
        QTest::newRow("Export Verse(s) to File") << "ActionExportVerses";
        QTest::newRow("after Display Verse(s)") << "ActionPopVerseList";
    }
    void theBibleListIsNotCutOff() {
        QFETCH(QString, action);
        QStringList cut, listed;
        const auto measure = [&](QWidget* modal) {
            auto* dialog = qobject_cast<TDLGExportVerses*>(modal);
            QVERIFY(dialog);
            QComboBox* box = dialog->BibleBox();
            QStyleOptionComboBox option;
            option.initFrom(box);
            const QRect field =
                box->style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, box);
            for (int i = 0; i < box->count(); ++i) {
                listed << box->itemText(i);
                if (box->fontMetrics().horizontalAdvance(box->itemText(i)) > field.width())
                    cut << box->itemText(i);
            }
            QMetaObject::invokeMethod(modal, "reject", Qt::QueuedConnection);
        };
        // Display Verse(s) hides the list; the dialog that shows it next still fits it.
        const bool displayFirst = action == "ActionPopVerseList";
        const QString shown = displayFirst ? QString("ActionCopyVerses") : action;
        std::deque<ModalStep> steps = {measure};
        if (displayFirst) steps.push_front(Reject());
        const int left = RunModalSteps(
            [&] {
                if (displayFirst) window_->Action("ActionPopVerseList")->trigger();
                window_->Action(shown)->trigger();
            },
            steps);
        QCOMPARE(left, 0);
        QVERIFY(listed.size() >= 3);
        QVERIFY2(cut.isEmpty(), qPrintable(cut.join(", ")));
    }

    void unreadableReferencesAndTheHistory() {
        QString message;
        const int left = RunModalSteps([&] { window_->Action("ActionCopyVerses")->trigger(); },
                                       {AnswerVerseDialog("xyz"), AnswerMessage(&message), Reject()});
        QCOMPARE(left, 0);
        QCOMPARE(message, QString("Unrecognized verse reference."));
        QCOMPARE(ClipboardText(), QString("before"));

        QCOMPARE(RunModalSteps([&] { window_->CopyVerses(); }, {AnswerVerseDialog("Rom 8:28")}), 0);
        THistoryComboBox* box = window_->ExportVersesDialog()->ReferenceBox();
        QCOMPARE(box->History(), (QStringList{"Rom 8:28", "xyz"}));
        QCOMPARE(OpenSettingsStore()->value("MRUs/Export").toStringList(), (QStringList{"Rom 8:28", "xyz"}));
        box->setEditText("xyz");
        QMenu* menu = window_->ExportVersesDialog()->CreateReferenceMenu();
        QAction* remove = menu->findChild<QAction*>("RemoveFromHistory");
        QVERIFY(remove && remove->isEnabled());
        QCOMPARE(remove->text(), QString("&Remove item from history list"));
        remove->trigger();
        delete menu;
        QCOMPARE(OpenSettingsStore()->value("MRUs/Export").toStringList(), QStringList{"Rom 8:28"});
    }

    // A typed text that names more than ten times the Bible is refused by every command that
    // expands it, before any verse is formatted; the dialog stays for another try.
    void hugeTypedRangesAreRefused_data() {
        QTest::addColumn<QString>("action");
        QTest::newRow("copy") << "ActionCopyVerses";
        QTest::newRow("export") << "ActionExportVerses";
        QTest::newRow("print") << "ActionPrintVerses";
        QTest::newRow("display") << "ActionPopVerseList";
    }
    void hugeTypedRangesAreRefused() {
        QFETCH(QString, action);
        QString huge;
        for (int i = 0; i < 3000; ++i)
            huge += "Ps 1-150 ";
        const TVerseList before = window_->VerseListPane()->Verses();
        QString message;
        QCOMPARE(RunModalSteps([&] { window_->Action(action)->trigger(); },
                               {AnswerVerseDialog(huge), AnswerMessage(&message), Reject()}),
                 0);
        QCOMPARE(message, QString("The reference names more than 311020 verses (ten times the Bible). Please "
                                  "ask for fewer verses."));
        QCOMPARE(ClipboardText(), QString("before"));
        QCOMPARE(window_->VerseListPane()->Verses(), before);
    }

    // The reference box offers its history as a list but never completes what is typed:
    // after John 3:16-17, typing "John 3" and Enter runs the whole chapter.
    void enterRunsTheReferenceAsTyped() {
        QCOMPARE(RunModalSteps([&] { window_->CopyVerses(); }, {AnswerVerseDialog("John 3:16-17")}), 0);
        QString typed;
        bool closedByEnter = false;
        const ModalStep typeAndEnter = [&](QWidget* modal) {
            auto* dialog = qobject_cast<TDLGExportVerses*>(modal);
            QVERIFY(dialog);
            QLineEdit* edit = dialog->ReferenceBox()->lineEdit();
            edit->selectAll(); // as the dialog leaves it when it opens
            QTest::keyClicks(edit, "John 3");
            typed = edit->text();
            QTest::keyClick(edit, Qt::Key_Return);
            closedByEnter = !dialog->isVisible();
            if (!closedByEnter) dialog->reject();
        };
        QCOMPARE(RunModalSteps([&] { window_->Action("ActionPopVerseList")->trigger(); }, {typeAndEnter}), 0);
        QCOMPARE(typed, QString("John 3"));
        QVERIFY(closedByEnter);
        const TVerseList& verses = window_->VerseListPane()->Verses();
        QCOMPARE(int(verses.size()), 36);
        QCOMPARE(int(verses.front()), kJohn3v1);
        QCOMPARE(window_->ExportVersesDialog()->ReferenceBox()->History(),
                 (QStringList{"John 3", "John 3:16-17"}));
    }

    // Only the KJV and its Strong's twin may be copied whole.
    void copyingAnotherBibleStopsAt50000Characters() {
        for (const char* bible : {"WEB", "KJV"}) {
            QCOMPARE(RunModalSteps(
                         [&] { window_->CopyVerses(); },
                         {AnswerVerseDialog(
                             "Gen 1-50 Exod 1-40 Lev 1-27 Num 1-36 Deut 1-34 Josh 1-24 Judg 1-21", bible)}),
                     0);
            if (QString(bible) == "WEB") {
                QCOMPARE(ClipboardText().size(), 50000);
                QVERIFY(ClipboardText().startsWith("Gen 1:1-50:26  Gen 1:1 Gen 1:2"));
            } else {
                QVERIFY(ClipboardText().size() > 50000);
                QVERIFY(ClipboardText().endsWith("Jg 21:25"));
            }
        }
    }

    // Export writes the bare text, or the HTML fragment after its charset, every line ending in
    // the platform's line end; a failed write says why and leaves the file that was there.
    void exportWritesTheFileSafely_data() {
        QTest::addColumn<bool>("html");
        QTest::addColumn<bool>("failing");
        QTest::addColumn<QByteArray>("expected");
        const QByteArray old = "the old file\r\n";
        QTest::newRow("text")
            << false << false
            << QByteArray("Joh 3:17 For God sent not his Son into the world.\n\nRom 1:1 Rom 1:1\n");
        QTest::newRow("HTML")
            << true << false
            << QByteArray("<meta http-equiv=\"Content-Type\" content=\"text/html; charset=utf-8\">\n"
                          "<br><b>Joh 3:17</b> For God sent not his <i>Son</i> into the world."
                          "\n\n<br><b>Rom 1:1</b> Rom 1:1\n");
        QTest::newRow("failed write") << false << true << old;
    }
    void exportWritesTheFileSafely() {
        QFETCH(bool, html);
        QFETCH(bool, failing);
        QFETCH(QByteArray, expected);
        Properties().VerseExportStyle = 6;
        const std::string path = library_->File(html ? "verses.html" : "verses.txt");
        WriteFileBytes(path, "the old file\r\n");
        if (failing)
            SetSafeWriteFaultHook([](SafeWriteStep step) { return step == SafeWriteStep::Rename ? EIO : 0; });
        QString caption, message;
        std::deque<ModalStep> steps = {AnswerVerseDialog("Joh 3:17; Rom 1:1", "", &caption),
                                       ChooseExportFile(QString::fromStdString(path), html)};
        if (failing) steps.push_back(AnswerMessage(&message));
        const int left = RunModalSteps([&] { window_->Action("ActionExportVerses")->trigger(); }, steps);
        SetSafeWriteFaultHook(nullptr);
        QCOMPARE(left, 0);
        QCOMPARE(caption, QString("Export Verse(s) to File"));
        QCOMPARE(QByteArray::fromStdString(ReadFileBytes(path)), expected);
        if (failing) QVERIFY2(message.contains(QString::fromStdString(path)), qPrintable(message));
        QCOMPARE(window_->statusBar()->currentMessage(), QString());
    }

    // An export is UTF-8 that Linux editors and browsers read: the apostrophe is U+2019, the
    // HTML declares its charset and carries the Hebrew and Greek words as Unicode letters. The
    // save dialog proposes a file named after the passage in a folder that exists (the
    // documents folder, else home), and the chosen file type sets the extension.
    void exportsAreUtf8FilesNamedAfterThePassage_data() {
        QTest::addColumn<bool>("documents");
        QTest::addColumn<bool>("html");
        QTest::newRow("HTML into the documents folder") << true << true;
        QTest::newRow("text into the home folder") << false << false;
    }
    void exportsAreUtf8FilesNamedAfterThePassage() {
        QFETCH(bool, documents);
        QFETCH(bool, html);
        TempDir home;
        const QByteArray oldHome = qgetenv("HOME"), oldConfig = qgetenv("XDG_CONFIG_HOME");
        qputenv("HOME", QByteArray::fromStdString(home.Path()));
        qputenv("XDG_CONFIG_HOME", QByteArray::fromStdString(home.File(".config")));
        const QString folder = QString::fromStdString(documents ? home.File("Documents") : home.Path());
        QVERIFY(QDir().mkpath(folder));
        Properties().VerseExportStyle = 6;
        QString proposedFolder, proposedName, chosenName;
        const ModalStep chooseType = [&](QWidget* modal) {
            auto* dialog = qobject_cast<QFileDialog*>(modal);
            QVERIFY(dialog);
            proposedFolder = dialog->directory().absolutePath();
            auto* name = dialog->findChild<QLineEdit*>("fileNameEdit");
            proposedName = name->text();
            if (!html) {
                // The user picks the text type from the list.
                auto* types = dialog->findChild<QComboBox*>("fileTypeCombo");
                types->setCurrentIndex(0);
                emit types->activated(0);
                emit types->textActivated(types->itemText(0));
            }
            chosenName = name->text();
            QMetaObject::invokeMethod(dialog, "accept", Qt::QueuedConnection);
        };
        const int left = RunModalSteps([&] { window_->Action("ActionExportVerses")->trigger(); },
                                       {AnswerVerseDialog("Romans 1:2-3", "KJVSL"), chooseType});
        qputenv("HOME", oldHome);
        qputenv("XDG_CONFIG_HOME", oldConfig);
        QCOMPARE(left, 0);
        QCOMPARE(proposedFolder, folder);
        QCOMPARE(proposedName, QString("Romans 1.2-3.html"));
        const QString expectedName = html ? "Romans 1.2-3.html" : "Romans 1.2-3.txt";
        QCOMPARE(chosenName, expectedName);
        const QByteArray bytes =
            QByteArray::fromStdString(ReadFileBytes((folder + "/" + expectedName).toStdString()));
        QStringDecoder utf8(QStringDecoder::Utf8);
        const QString text = utf8.decode(bytes);
        QVERIFY2(!utf8.hasError() && !bytes.isEmpty(), bytes.constData());
        QVERIFY2(text.contains(QString::fromUtf8("the rulers\u2019 law")), qPrintable(text));
        QVERIFY(!bytes.contains('\r'));
        QCOMPARE(text.contains("charset=utf-8"), html);
        QCOMPARE(text.contains(QString::fromUtf8("\u05D0\u05DC\u05D4\u05D9\u05DD")), html); // the Hebrew word
        QCOMPARE(text.contains(QString::fromUtf8("\u03B1\u03B3\u03B1\u03C0\u03B7")), html); // the Greek word
        if (!html) QVERIFY2(text.contains("Nicodemus <'elohiym> loved <agape>"), qPrintable(text));
    }

    // Display Verse(s) lists every verse of every range in the verse list pane; the dialog
    // hides what only output needs while it runs and shows it again afterwards.
    void displayVersesFillsTheVerseList() {
        QString caption;
        bool shown = true;
        QCOMPARE(RunModalSteps([&] { window_->Action("ActionPopVerseList")->trigger(); },
                               {AnswerVerseDialog("Joh 3:16-17 Rom 1:1", "", &caption, &shown)}),
                 0);
        QCOMPARE(caption, QString("Display Verse(s)"));
        QVERIFY(!shown);
        TFrameVerseListView* list = window_->VerseListPane();
        QCOMPARE(list->Verses(), (TVerseList{kJohn3v16, kJohn3v17, kRomans1v1}));
        QCOMPARE(list->Title(), std::string("User verse list"));
        QVERIFY(window_->PaneVisible(TPane::VerseList));

        QCOMPARE(RunModalSteps([&] { window_->DisplayVerses(); }, {Reject()}), 0);
        QCOMPARE(list->Verses().size(), size_t(3));
        TDLGExportVerses* dialog = window_->ExportVersesDialog();
        for (QWidget* control :
             {static_cast<QWidget*>(dialog->BibleBox()), static_cast<QWidget*>(dialog->HelpButton()),
              static_cast<QWidget*>(dialog->FormatButton())})
            QVERIFY(!control->isHidden());
    }

    // Print Verse(s) opens the verse dialog with its own caption and then the print dialog.
    void printVersesReachesThePrintDialog() {
        QString caption;
        bool printDialog = false;
        const int left = RunModalSteps([&] { window_->Action("ActionPrintVerses")->trigger(); },
                                       {AnswerVerseDialog("Joh 3:16", "", &caption), [&](QWidget* modal) {
                                            printDialog = qobject_cast<QPrintDialog*>(modal) != nullptr;
                                            QMetaObject::invokeMethod(modal, "reject", Qt::QueuedConnection);
                                        }});
        QCOMPARE(left, 0);
        QCOMPARE(caption, QString("Print Verse(s)"));
        QVERIFY(printDialog);
    }

    // The format dialog starts from the stored format, shows John 1:1-13 as each change makes
    // it, and stores what OK leaves; Cancel stores nothing.
    void theFormatDialogShowsItsExample() {
        Properties().IncludeVersionTag = true;
        TDLGVerseFormat* dialog = window_->VerseFormatDialog();
        QString shownAtStart, afterStyleG;
        const auto change = [&](bool accept) {
            return [&, accept](QWidget* modal) {
                QCOMPARE(modal, static_cast<QWidget*>(dialog));
                QVERIFY(dialog->VersionTagBox()->isChecked());
                shownAtStart = dialog->Example()->toPlainText();
                dialog->StyleGroup()->button(6)->click();
                dialog->VersionTagBox()->click();
                afterStyleG = dialog->Example()->toPlainText();
                QMetaObject::invokeMethod(dialog, accept ? "accept" : "reject", Qt::QueuedConnection);
            };
        };
        QCOMPARE(RunModalSteps([&] { QVERIFY(!window_->ConfigureFormatting()); }, {change(false)}), 0);
        QCOMPARE(Properties().VerseExportStyle, 0);
        QVERIFY(Properties().IncludeVersionTag);
        QVERIFY2(shownAtStart.startsWith("Joh 1:1-13 (KJV)  Joh 1:1 Joh 1:2 "), qPrintable(shownAtStart));
        QVERIFY2(afterStyleG.startsWith("Joh 1:1 Joh 1:1\r\nJoh 1:2 Joh 1:2\r\n") ||
                     afterStyleG.startsWith("Joh 1:1 Joh 1:1\nJoh 1:2 Joh 1:2\n"),
                 qPrintable(afterStyleG));
        QVERIFY(afterStyleG.trimmed().endsWith("Joh 1:13 Joh 1:13"));

        QCOMPARE(RunModalSteps([&] { window_->Action("ActionConfigureFormat")->trigger(); }, {change(true)}),
                 0);
        QCOMPARE(Properties().VerseExportStyle, 6);
        QVERIFY(!Properties().IncludeVersionTag);
    }

    // The Bible pane copies the verse under the pointer, a run of verses from it, and the whole
    // chapter one verse a paragraph, its footnotes as the pane shows them.
    void theBiblePaneCopiesVerses() {
        TFrameBibleView* pane = window_->BiblePane();
        TTextViewRightClick click;
        click.Verse = kJohn3v16;
        QMenu* menu = pane->PrepareRightClickMenu(click);
        QAction* copyVerse = MenuItem(menu, "PUCopyVerse");
        QCOMPARE(copyVerse->text(), QString("Copy John 3:16"));
        copyVerse->trigger();
        QCOMPARE(ClipboardText(), QString("Joh 3:16  For God so loved the world."));
        QVERIFY(ClipboardHtml().contains("<b>Joh 3:16  </b>"));

        QAction* copyFrom = MenuItem(menu, "PUCopyFrom");
        QCOMPARE(copyFrom->text(), QString("Copy from John 3:16 through verse"));
        const QList<QAction*> through = copyFrom->menu()->actions();
        QCOMPARE(through.size(), 20); // 17 to 36
        QCOMPARE(through.front()->text(), QString("17"));
        through.front()->trigger();
        QCOMPARE(ClipboardText(), "Joh 3:16-17  For God so loved the world. " + kJohn3v17Plain);

        for (bool footnotes : {false, true}) {
            Properties().BibleView.ShowFootnotes = footnotes;
            window_->Action("ActionBibleCopyAllVerses")->trigger(); // F8
            const QString chapter = ClipboardText();
            QVERIFY2(chapter.startsWith("Joh 3:1 Joh 3:1\r\n\r\n2 Joh 3:2\r\n\r\n3 Joh 3:3"),
                     qPrintable(chapter));
            const QString seventeen = footnotes
                                          ? "17 For God sent not his {Or, a note} Son into the world.\r\n"
                                          : "17 " + kJohn3v17Plain + "\r\n";
            QVERIFY2(chapter.contains("\r\n\r\n16 For God so loved the world.\r\n\r\n" + seventeen),
                     qPrintable(chapter));
            QVERIFY(chapter.endsWith("\r\n\r\n36 Joh 3:36"));
        }
        QCOMPARE(window_->Action("ActionBibleCopyAllVerses")->shortcut(), QKeySequence(Qt::Key_F8));
        QVERIFY(pane->ChapterVerses().front() == kJohn3v1);
    }

    // "Copy Verse(s) from this Link": a grouped link's verses in the Bible pane's Bible, each
    // item a range of its own.
    void theCommentaryPaneCopiesALinksVerses() {
        TFrameCommentView* pane = window_->CommentaryPane();
        pane->ShowCommentaryAt(0, kJohn3v16 - 1);
        TResourceViewRightClick click;
        // The second item runs from the last verse of Jude into Revelation.
        click.Address = "vrl:" + FromPageText(VerseItem(kJohn3v16, 1) + "," + VerseItem(30698, 1) + "," +
                                              VerseItem(kRomans1v1));
        QMenu* menu = pane->PrepareRightClickMenu(click);
        QAction* copy = MenuItem(menu, "PUCopyLinkedVerse");
        QVERIFY(copy && copy->isEnabled());
        copy->trigger();
        QCOMPARE(ClipboardText(),
                 "Joh 3:16-17  For God so loved the world. " + kJohn3v17Plain +
                     "\r\n\r\nJude 1:25 - Rev 1:1  Jude 1:25 Rev 1:1\r\n\r\nRom 1:1  Rom 1:1");
        click.Address.clear();
        QVERIFY(!MenuItem(pane->PrepareRightClickMenu(click), "PUCopyLinkedVerse")->isEnabled());
    }
};

QTEST_MAIN(VerseOutputTests)
#include "VerseOutputTests.moc"
