#pragma once
#include <QObject>
#include <QString>

class TMain;

// A measuring run of the program, asked for with the environment variable
// QUILLMERE_STARTUP_REPORT=1. Once the Bible pane's first page has been painted and the
// program is idle, it prints to stdout, one "name<TAB>value" line each:
//   startup_ms   milliseconds from process start until then
//   main_ms      the part of it spent after main() was entered
//   rss_kb       resident memory at that moment
// With QUILLMERE_REPORT_PASSAGE (a reference such as "John 3") it then jumps there through
// the quick-jump box, shows all four panes, lists the passage's verses in the verse list
// and prints passage_rss_kb and peak_rss_kb. Then it closes the window as a user would.
class TStartupReport : public QObject {
public:
    // Starts watching when the environment asks for a report; otherwise does nothing.
    static void AttachIfRequested(TMain& main);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    TStartupReport(TMain& main, QString passage);
    void ReportStartup();
    void ReportPassage();
    void Finish();

    TMain& main_;
    QString passage_;
    bool painted_ = false;
};
