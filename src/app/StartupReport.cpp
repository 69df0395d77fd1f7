#include "app/StartupReport.h"

#include <QApplication>
#include <QEvent>
#include <QLineEdit>
#include <QTextBrowser>
#include <QTimer>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <unistd.h>
#include <utility>

#include "app/MainForm.h"
#include "panes/BibleView.h"
#include "panes/VerseListView.h"

namespace {

using Clock = std::chrono::steady_clock;

// Taken while the program's libraries are initialised, just before main() runs.
const Clock::time_point kMainEntered = Clock::now();

double MillisecondsSince(Clock::time_point start) {
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// Milliseconds since the kernel started this process, to the kernel's clock tick (10 ms
// on most systems); -1 where /proc is not available.
double MillisecondsSinceProcessStart() {
    std::ifstream statFile("/proc/self/stat");
    std::string stat;
    std::getline(statFile, stat);
    // Field 22 is the start time; fields 3 on follow the closing parenthesis of the name.
    const size_t close = stat.rfind(')');
    if (close == std::string::npos) return -1;
    std::istringstream fields(stat.substr(close + 2));
    std::string field;
    for (int i = 3; i < 22 && fields >> field;)
        ++i;
    unsigned long long startTicks = 0;
    if (!(fields >> startTicks)) return -1;
    timespec now{};
    if (clock_gettime(CLOCK_BOOTTIME, &now) != 0) return -1;
    const double ticksPerSecond = double(sysconf(_SC_CLK_TCK));
    return (double(now.tv_sec) + now.tv_nsec / 1e9 - double(startTicks) / ticksPerSecond) * 1000.0;
}

// A "VmRSS:"-style line of /proc/self/status in kilobytes; -1 where unavailable.
long StatusKilobytes(const char* key) {
    std::ifstream status("/proc/self/status");
    std::string line;
    const std::string prefix = std::string(key) + ":";
    while (std::getline(status, line))
        if (line.starts_with(prefix)) return std::stol(line.substr(prefix.size()));
    return -1;
}

void PrintFigure(const char* name, double value) {
    std::printf("%s\t%.0f\n", name, value);
    std::fflush(stdout);
}

} // namespace

void TStartupReport::AttachIfRequested(TMain& main) {
    if (qEnvironmentVariable("QUILLMERE_STARTUP_REPORT") != "1") return;
    auto* report = new TStartupReport(main, qEnvironmentVariable("QUILLMERE_REPORT_PASSAGE").trimmed());
    QWidget* page = main.BiblePane()->Viewer()->viewport();
    if (page->isVisibleTo(&main))
        page->installEventFilter(report);
    else // a hidden Bible pane paints nothing: report once the window is up
        QTimer::singleShot(0, report, [report] { report->ReportStartup(); });
}

TStartupReport::TStartupReport(TMain& main, QString passage)
    : QObject(&main), main_(main), passage_(std::move(passage)) {}

bool TStartupReport::eventFilter(QObject* watched, QEvent* event) {
    // The first paint of the Bible page: the figures are taken at the next idle moment,
    // when the event loop has finished showing the window.
    if (event->type() == QEvent::Paint && !painted_) {
        painted_ = true;
        watched->removeEventFilter(this);
        QTimer::singleShot(0, this, [this] { ReportStartup(); });
    }
    return false;
}

void TStartupReport::ReportStartup() {
    const double sinceMain = MillisecondsSince(kMainEntered);
    const double sinceStart = MillisecondsSinceProcessStart();
    PrintFigure("startup_ms", sinceStart >= 0 ? sinceStart : sinceMain);
    PrintFigure("main_ms", sinceMain);
    PrintFigure("rss_kb", double(StatusKilobytes("VmRSS")));
    if (passage_.isEmpty()) {
        Finish();
        return;
    }
    ReportPassage();
}

void TStartupReport::ReportPassage() {
    main_.QuickJumpEdit()->setText(passage_);
    main_.QuickJump();
    main_.ViewAll();
    TFrameVerseListView* list = main_.VerseListPane();
    list->SetListBible(main_.BiblePane()->CurrentBible());
    list->LoadVerses(main_.BiblePane()->ChapterVerses(), {}, passage_.toStdString(), false);
    // Lay the panes out and paint them all before memory is read.
    QApplication::processEvents();
    main_.repaint();
    QTimer::singleShot(0, this, [this] {
        PrintFigure("passage_rss_kb", double(StatusKilobytes("VmRSS")));
        PrintFigure("peak_rss_kb", double(StatusKilobytes("VmHWM")));
        Finish();
    });
}

void TStartupReport::Finish() {
    main_.close();
    QApplication::quit();
}
