#pragma once
#include <QString>
#include <functional>

class QPrinter;
class QTextDocument;
class QWidget;

// The print layout of generated HTML: "Times New Roman" (fixed pitch "Courier New"),
// 2 cm margins on every side, scale 1, the page number at the foot of each page. Stands in for the hidden
// print viewer of the window.
class THtmlPrintDocument {
public:
    explicit THtmlPrintDocument(const QString& html);
    ~THtmlPrintDocument();
    THtmlPrintDocument(const THtmlPrintDocument&) = delete;
    THtmlPrintDocument& operator=(const THtmlPrintDocument&) = delete;

    // Lays the document out for the printer's page and returns the number of its pages.
    int PageCount(QPrinter& printer);
    // Prints pages from..to (1-based, both included; to beyond the end means to the end).
    void Print(QPrinter& printer, int fromPage, int toPage);

private:
    QTextDocument* document_;
};

// The whole print job: `status` shows "Preparing Print Job...", the layout is made, the
// print dialog opens with pages 1..n chosen, "Printing..." is shown, and on OK the chosen
// range (all pages when "All" is chosen) is printed. The status is cleared at the end.
// Returns whether anything was printed.
bool RunHtmlPrintJob(QWidget* parent, const QString& html, const std::function<void(const QString&)>& status);
