// The panes' tab strips: their drawn appearance, showing all or only the selected tabs, and
// the main window's tab commands over every pane that has a tab strip.
#include <QAction>
#include <QDir>
#include <QImage>
#include <QTextBrowser>
#include <QVBoxLayout>
#include <QtTest>
#include <memory>

#include "app/MainForm.h"
#include "modules/BookWriter.h"
#include "modules/TQMBible.h"
#include "modules/TQMDictionary.h"
#include "panes/BibleView.h"
#include "panes/DictView.h"
#include "panes/ResourceTabBar.h"
#include "settings/QMProperties.h"
#include "support/TestSupport.h"

// Registers TTabShape with Qt's meta-type system so it can be held in a QVariant, which
// QTest::addColumn<TTabShape> and QFETCH need for the shape column of the style table.
Q_DECLARE_METATYPE(TTabShape)

namespace {

// Module menu entries handed to RebuildModuleMenus in StartWindow, so the window's Bible and book
// menus are built before start-up runs.
const TModuleMenuList kBibles = {{"KJV", "King James Version", true}, {"WEB", "World English Bible", true}};
const TModuleMenuList kBooks = {{"Nave", "Nave's Topical Bible", true},
                                {"Easton", "Easton's Dictionary", true},
                                {"Smith", "Smith's Bible Dictionary", true}};

// Pure blue is painted behind the strip, so any pixel that is not exactly this colour counts as
// drawn by a tab; the three tab colours differ from it and from each other by far more than Near's
// tolerance of 12.
const QColor kBackground(0, 0, 255);
const QColor kActive(0, 200, 0);
const QColor kInactive(200, 200, 0);
const QColor kCorresponding(200, 0, 200);

// A stored colour (0x00BBGGRR) for a display colour.
TColor Stored(const QColor& color) {
    // Red goes in the low byte, green is shifted 8 bits and blue 16. For example, QColor(160, 0,
    // 0) gives 0xA0 and kActive (0, 200, 0) gives 0xC800.
    return TColor(color.red()) | TColor(color.green()) << 8 | TColor(color.blue()) << 16;
}

// A tab strip on its own, with the given captions; `selected` marks the selected tabs.
std::unique_ptr<TResourceTabBar> TabStrip(const QStringList& captions, const QList<int>& selected = {}) {
    // Tabs are added in caption order, so an index in `selected` is a caption's position in
    // `captions`.
    auto tabs = std::make_unique<TResourceTabBar>();
    for (const QString& caption : captions)
        tabs->addTab(caption);
    for (int index : selected)
        tabs->SetTabSelected(index, true);
    return tabs;
}

// One flag per tab in index order, ready to compare with an expected QList<bool>.
QList<bool> Shown(const TResourceTabBar& tabs) {
    QList<bool> shown;
    for (int index = 0; index < tabs.count(); ++index)
        shown.append(tabs.isTabVisible(index));
    return shown;
}

// Small books for the book pane, one entry each; `hidden` lists those the user did not select.
struct FixtureBooks {
    // `dir` is declared before `modules`, so the modules are destroyed before the folder holding
    // their files is removed.
    TempDir dir;
    std::vector<std::unique_ptr<TQMDictionaryModule>> modules;

    // Each abbreviation becomes a file "<abbreviation>.qmk" in `dir`, opened as a module; a failed
    // write throws with the writer's error text, so the test stops at once.
    FixtureBooks(const QStringList& abbreviations, const QStringList& hidden) {
        for (const QString& abbreviation : abbreviations) {
            BookModuleSource source;
            source.title = abbreviation.toStdString() + " Dictionary";
            source.abbreviation = abbreviation.toStdString();
            source.entries = {{"GRACE", "Favour."}};
            const std::string path = dir.File(source.abbreviation + ".qmk");
            std::string error;
            if (!WriteBookModule(path, source, &error)) throw std::runtime_error(error);
            modules.push_back(std::make_unique<TQMDictionaryModule>(path));
            modules.back()->TabVisible = !hidden.contains(abbreviation);
        }
    }
    // The pointers stay valid only while this object lives, since the unique_ptrs in `modules` own
    // the modules.
    TQMDictionaryModuleArray Array() const {
        TQMDictionaryModuleArray array;
        for (const auto& module : modules)
            array.push_back(module.get());
        return array;
    }
};

// Exact match only: an antialiased edge pixel that blends with the blue counts as painted.
bool Painted(const QImage& image, QPoint point) {
    return image.pixelColor(point) != kBackground;
}

// Each channel may be off by up to 12, so (5, 195, 8) is accepted as kActive (0, 200, 0), while
// kInactive (200, 200, 0) is 200 off in red and is rejected.
bool Near(const QColor& seen, const QColor& wanted) {
    return qAbs(seen.red() - wanted.red()) <= 12 && qAbs(seen.green() - wanted.green()) <= 12 &&
           qAbs(seen.blue() - wanted.blue()) <= 12;
}

} // namespace

// Properties() is one shared settings object; init resets it before each test, and helpers build
// either a whole main window or a lone tab strip.
class ResourceTabsTests : public QObject {
    Q_OBJECT

    std::unique_ptr<TMain> window;

    // The module menus are rebuilt before RunStartup, and start-up has to report success for the
    // test to go on.
    void StartWindow() {
        window = std::make_unique<TMain>();
        window->resize(1000, 700);
        window->RebuildModuleMenus(kBibles, kBooks, {});
        QVERIFY(window->RunStartup(nullptr, false));
    }

    // Refreshes the enabled states as the idle moment does, then runs the command.
    void Trigger(const char* action) {
        // Enabled states change only when UpdateActions runs, so without this call a command could
        // still show the state left by the previous command.
        window->UpdateActions();
        QVERIFY2(window->Action(action)->isEnabled(), action);
        window->Action(action)->trigger();
    }

    // The pair is (Show all enabled, Show selected enabled); the expected values below show that
    // exactly one of the two is on at a time.
    QPair<bool, bool> TabCommandsEnabled() {
        window->UpdateActions();
        return {window->Action("ActionTabsShowAll")->isEnabled(),
                window->Action("ActionTabsShowFavs")->isEnabled()};
    }

private slots:
    // Every test starts from default settings with these two switched off, whatever an earlier
    // test stored.
    void init() {
        Properties() = TQMProperties();
        Properties().ClosedMaximized = false;
        Properties().HookVersePasteHotKey = false;
    }
    // Dropping the window here means StartWindow in the next test builds a fresh one.
    void cleanup() { window.reset(); }

    void appearanceFollowsTheSettings() {
        const auto tabs = TabStrip({"KJV", "WEB", "ASV"});
        // The height is taken before any setting changes, so it can be checked to grow with the
        // larger font and to return exactly once the defaults come back.
        const int defaultHeight = tabs->sizeHint().height();
        TQMProperties& settings = Properties();
        settings.RzTabsFont = "DejaVu Serif";
        settings.RzTabsFontSize = 16;
        settings.RzTabsTextBold = true;
        settings.RzTabsTextColor = Stored(QColor(160, 0, 0));
        settings.RzTabsAlign = true;
        settings.RzTabsStyle = 3;
        tabs->ApplyAppearance();
        QCOMPARE(tabs->font().family(), QString("DejaVu Serif"));
        QCOMPARE(tabs->font().pointSize(), 16);
        QVERIFY(tabs->font().bold());
        QCOMPARE(tabs->TextColor(), QColor(160, 0, 0));
        QVERIFY2(tabs->expanding(), "aligned tabs share the strip's width");
        // Per the style table below, style 3 is round corners.
        QCOMPARE(tabs->Shape(), TTabShape::RoundCorners);
        QVERIFY2(tabs->sizeHint().height() > defaultHeight,
                 "the tabs are laid out again for the larger font");

        // The defaults: system colours, plain text, tabs as wide as their captions.
        settings = TQMProperties();
        tabs->ApplyAppearance();
        QVERIFY(!tabs->font().bold());
        QCOMPARE(tabs->font().pointSize(), 9);
        QVERIFY(!tabs->expanding());
        // With no stored text colour, the strip uses the palette's button text colour.
        QCOMPARE(tabs->TextColor(), tabs->palette().color(QPalette::ButtonText));
        QCOMPARE(tabs->sizeHint().height(), defaultHeight);
    }

    // Sampled points of the current tab, `h` being its height: its two top corners, its
    // left side at half height, and a point inside a rounded corner that a cut corner misses.
    void eachStyleDrawsItsShape_data() {
        QTest::addColumn<int>("style");
        QTest::addColumn<TTabShape>("shape");
        QTest::addColumn<QList<bool>>("painted"); // top left, top right, left side, in the corner
        QTest::newRow("0 single slant")
            << 0 << TTabShape::SingleSlant << QList<bool>{true, false, true, true};
        QTest::newRow("1 double slant")
            << 1 << TTabShape::DoubleSlant << QList<bool>{false, false, false, false};
        QTest::newRow("2 cut corner") << 2 << TTabShape::CutCorner << QList<bool>{false, false, true, false};
        QTest::newRow("3 round corners")
            << 3 << TTabShape::RoundCorners << QList<bool>{false, false, true, true};
        QTest::newRow("other values: single slant")
            << 7 << TTabShape::SingleSlant << QList<bool>{true, false, true, true};
    }

    void eachStyleDrawsItsShape() {
        QFETCH(int, style);
        QFETCH(TTabShape, shape);
        QFETCH(QList<bool>, painted);
        Properties().RzTabsStyle = style;
        Properties().RzTabsFontSize = 40; // large tabs keep the sampled points clear of the edges
        Properties().RzTabsActiveColor = Stored(kActive);
        Properties().RzTabsInactiveColor = Stored(kInactive);
        Properties().RzTabsCorrespondingColor = Stored(kCorresponding);
        const auto tabs = TabStrip({"KJV", "WEB", "ASV"});
        QPalette background = tabs->palette();
        background.setColor(QPalette::Window, kBackground);
        tabs->setPalette(background);
        // Without autoFillBackground the palette's blue would not be painted behind the tabs, and
        // Painted would have no known background to compare against.
        tabs->setAutoFillBackground(true);
        tabs->ApplyAppearance();
        // Tab 0 is current (the first tab added to a QTabBar becomes current), tab 1 is plain and
        // tab 2 is marked as corresponding, which gives the active, inactive, corresponding order
        // checked below.
        tabs->SetCorrespondingEntry(2, true);
        // Sizing to the hint grabs the tabs at their natural size, with no stretch.
        tabs->resize(tabs->sizeHint());
        QCOMPARE(tabs->Shape(), shape);

        const QImage image = tabs->grab().toImage();
        const QRect current = tabs->tabRect(0);
        const int h = current.height();
        // With a tab height of 60, the last point is 6 pixels right of and below the top-left
        // corner.
        const QList<QPoint> points = {current.topLeft() + QPoint(1, 1), current.topRight() + QPoint(-1, 1),
                                      current.topLeft() + QPoint(3, h / 2),
                                      current.topLeft() + QPoint(h / 10, h / 10)};
        for (int i = 0; i < points.size(); ++i)
            QVERIFY2(Painted(image, points[i]) == painted[i], qPrintable(QString("point %1").arg(i)));

        // Each tab shades into its colour towards the bottom.
        const QList<QColor> colours = {kActive, kInactive, kCorresponding};
        for (int index = 0; index < tabs->count(); ++index) {
            const QRect rect = tabs->tabRect(index);
            // Sampled one pixel above the bottom edge at mid-width, where the shading has reached
            // the tab's own colour.
            const QColor seen = image.pixelColor(rect.center().x(), rect.bottom() - 1);
            QVERIFY2(Near(seen, colours[index]),
                     qPrintable(QString("tab %1: %2").arg(index).arg(seen.name())));
        }

        // Screenshots are written only when this environment variable names a folder; otherwise
        // nothing is saved.
        const QByteArray folder = qgetenv("QM_SCREENSHOT_DIR");
        if (!folder.isEmpty())
            QVERIFY(tabs->grab().save(QDir(folder).filePath(QString("tabs-style-%1.png").arg(style))));
    }

    void showAllAndShowSelectedKeepTheSelection() {
        // KJV and ASV are selected; WEB is not but is the current tab.
        const auto tabs = TabStrip({"KJV", "WEB", "ASV", "YLT"}, {0, 2});
        tabs->setCurrentIndex(1);
        // WEB stays shown although unselected, because it is the current tab.
        tabs->ShowSelectedTabs();
        QCOMPARE(Shown(*tabs), (QList<bool>{true, true, true, false}));
        QVERIFY(tabs->AnyTabHidden());
        // The current tab counts as matching the selection, so showing it does not make the strip
        // differ.
        QVERIFY2(!tabs->TabsDifferFromSelection(), "the current tab stays shown with the selected ones");

        tabs->ShowAllTabs();
        QCOMPARE(Shown(*tabs), (QList<bool>{true, true, true, true}));
        QVERIFY(!tabs->AnyTabHidden());
        // YLT is shown but not selected, so now the strip differs from the selection.
        QVERIFY(tabs->TabsDifferFromSelection());
        QVERIFY2(tabs->TabSelected(0) && !tabs->TabSelected(1) && tabs->TabSelected(2) &&
                     !tabs->TabSelected(3),
                 "showing all tabs leaves the selection alone");

        tabs->setCurrentIndex(0);
        // Once KJV is current, WEB has no reason to stay shown and is hidden.
        tabs->ShowSelectedTabs();
        QCOMPARE(Shown(*tabs), (QList<bool>{true, false, true, false}));
        QCOMPARE(tabs->currentIndex(), 0);

        // With nothing selected, only the current tab remains shown.
        const auto noneSelected = TabStrip({"Nave", "Easton"});
        noneSelected->setCurrentIndex(1);
        noneSelected->ShowSelectedTabs();
        QCOMPARE(Shown(*noneSelected), (QList<bool>{false, true}));
    }

    // Every command that changes which tabs are shown lays the strip out at once: each shown
    // tab has its own place, next to the one before, with no gap for a hidden tab.
    void shownTabsAreLaidOutAtOnce_data() {
        QTest::addColumn<QList<int>>("selected");
        QTest::addColumn<QStringList>("commands"); // "all", "selected", or "select N" / "unselect N"
        QTest::addColumn<QList<bool>>("shown");
        QTest::newRow("only selected, the last tab among them")
            << QList<int>{0, 3} << QStringList{"selected"} << QList<bool>{true, false, false, true};
        QTest::newRow("all again after only selected")
            << QList<int>{0, 3} << QStringList{"selected", "all"} << QList<bool>{true, true, true, true};
        QTest::newRow("a tab selected in the preferences")
            << QList<int>{0, 3} << QStringList{"selected", "select 1", "selected"}
            << QList<bool>{true, true, false, true};
        QTest::newRow("a tab unselected in the preferences")
            << QList<int>{0, 2, 3} << QStringList{"selected", "unselect 2", "selected"}
            << QList<bool>{true, false, false, true};
    }
    void shownTabsAreLaidOutAtOnce() {
        QFETCH(QList<int>, selected);
        QFETCH(QStringList, commands);
        QFETCH(QList<bool>, shown);
        const auto tabs = TabStrip({"KJV", "WEB", "RV1909", "YLT"}, selected);
        tabs->setCurrentIndex(0);
        // The strip is given a fixed width and shown before any command runs, so tab places come
        // from a visible widget.
        tabs->resize(600, tabs->sizeHint().height());
        tabs->show();
        QVERIFY(QTest::qWaitForWindowExposed(tabs.get()));
        for (const QString& command : commands) {
            // For "select 1" the last word is the index and the first word picks select or
            // unselect; "all" and "selected" are matched before the words are used.
            const QStringList words = command.split(' ');
            if (command == "all")
                tabs->ShowAllTabs();
            else if (command == "selected")
                tabs->ShowSelectedTabs();
            else
                tabs->SetTabSelected(words.last().toInt(), words.first() == "select");
        }
        QCOMPARE(Shown(*tabs), shown);
        // Shown tabs must follow each other with no gap: the first starts at x = 0, and each next
        // left edge equals the previous right edge plus one. A hidden tab that still took up room
        // would break the chain.
        int right = 0;
        for (int index = 0; index < tabs->count(); ++index) {
            if (!tabs->isTabVisible(index)) continue;
            const QRect place = tabs->tabRect(index);
            QVERIFY2(!place.isEmpty(), qPrintable(tabs->tabText(index)));
            QCOMPARE(place.left(), right);
            right = place.right() + 1;
        }
    }

    void tabCommandsWorkOnEveryPaneWithTabs() {
        StartWindow();
        // The book pane's Easton is not selected; the Bible pane's WEB is not either.
        FixtureBooks bookModules({"Nave", "Easton", "Smith"}, {"Easton"});
        window->BookPane()->SetBooks(bookModules.Array());
        TempDir dir;
        WriteBibleFixture(dir.File("KJV.qmb"), KjvShapedSource("KJV"));
        WriteBibleFixture(dir.File("WEB.qmb"), KjvShapedSource("WEB"));
        TQMBibleModule kjv(dir.File("KJV.qmb")), web(dir.File("WEB.qmb"));
        // Unselecting WEB before SetBibles means the Bible pane starts with only KJV shown.
        web.TabVisible = false;
        window->BiblePane()->SetBibles({&kjv, &web});
        // The book strip is reached through the generic pane lookup and the Bible strip through
        // the Bible pane, so both ways of getting a strip are used.
        TResourceTabBar* books = window->Pane(TPane::Book)->TabBar();
        TResourceTabBar* bibles = window->BiblePane()->TabBar();
        // Both panes start with only the selected tabs.
        QCOMPARE(Shown(*bibles), (QList<bool>{true, false}));
        QCOMPARE(Shown(*books), (QList<bool>{true, false, true}));
        // With only selected tabs shown, Show all is offered and Show selected is not.
        QCOMPARE(TabCommandsEnabled(), qMakePair(true, false));

        Trigger("ActionTabsShowAll");
        QCOMPARE(Shown(*books), (QList<bool>{true, true, true}));
        QCOMPARE(Shown(*bibles), (QList<bool>{true, true}));
        QCOMPARE(TabCommandsEnabled(), qMakePair(false, true));
        Trigger("ActionTabsShowFavs");
        QCOMPARE(Shown(*books), (QList<bool>{true, false, true}));
        QCOMPARE(Shown(*bibles), (QList<bool>{true, false}));
        QCOMPARE(TabCommandsEnabled(), qMakePair(true, false));
        Trigger("ActionTabsShowAll");
        // TabVisible is the module's own selection flag; showing every tab leaves it false.
        QVERIFY2(!web.TabVisible, "showing all tabs does not select them");
        QVERIFY(window->Action("ActionTabsConfigure")->isEnabled());

        // Choosing the unselected Bible shows it; showing only the selected tabs keeps it,
        // since it is what the pane shows.
        window->BiblePane()->ShowTab(&web);
        // WEB is current after ShowTab, so, as in the lone-strip test, it stays shown while
        // unselected.
        Trigger("ActionTabsShowFavs");
        QCOMPARE(Shown(*bibles), (QList<bool>{true, true}));
        QCOMPARE(window->BiblePane()->CurrentBible(), &web);
        QVERIFY(!web.TabVisible);
    }

    void tabAppearanceReachesEveryPaneStrip() {
        Properties().RzTabsFont = "DejaVu Serif";
        Properties().RzTabsFontSize = 12;
        // Font settings are stored before the window exists, so only start-up could have applied
        // them to the strips checked next.
        StartWindow(); // start-up applies the appearance
        for (TPane pane : {TPane::VerseList, TPane::Bible})
            QCOMPARE(window->Pane(pane)->TabBar()->font().pointSize(), 12);

        // The book pane is checked only after it has been given books; ApplyTabAppearance then has
        // to reach all three strips.
        FixtureBooks bookModules({"Nave"}, {});
        window->BookPane()->SetBooks(bookModules.Array());
        Properties().RzTabsFontSize = 14;
        Properties().RzTabsTextBold = true;
        window->ApplyTabAppearance();
        for (TPane pane : {TPane::VerseList, TPane::Bible, TPane::Book}) {
            const QFont font = window->Pane(pane)->TabBar()->font();
            QCOMPARE(font.family(), QString("DejaVu Serif"));
            QCOMPARE(font.pointSize(), 14);
            QVERIFY(font.bold());
        }
    }
};

// QTEST_MAIN provides main(), which runs every private slot as a test; the .moc include is needed
// because the Q_OBJECT class is declared in this .cpp file.
QTEST_MAIN(ResourceTabsTests)
#include "ResourceTabsTests.moc"
