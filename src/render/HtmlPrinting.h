#pragma once
#include <QHash>
#include <QImage>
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
    // `pictures` are the pictures the page names by their <img src> address (a chart drawn
    // for the print), found before any other picture of that name.
    explicit THtmlPrintDocument(const QString& html, const QHash<QString, QImage>& pictures = {});
    ~THtmlPrintDocument();
    THtmlPrintDocument(const THtmlPrintDocument&) = delete;
    THtmlPrintDocument& operator=(const THtmlPrintDocument&) = delete;

    // Lays the document out for the printer's page and returns the number of its pages.
    int PageCount(QPrinter& printer);
    // Prints pages from..to (1-based, both included; to beyond the end means to the end).
    void Print(QPrinter& printer, int fromPage, int toPage);
    // Prints what the printer's page choice names: its range, or every page for "All".
    void PrintChosenPages(QPrinter& printer);

private:
    QTextDocument* document_;
};

// Gives the printer the page that "Printer Setup..." kept in the settings (size, orientation,
// margins); a printer is left as it is while none was chosen.
void ApplyKeptPageSetup(QPrinter& printer);

// "Printer Setup...": the page set-up dialog on the kept page; OK keeps the new page in the
// settings. Returns whether the user confirmed.
bool RunPrinterSetup(QWidget* parent);

// Stands in for the user's choice of where a job prints (the print dialog, or the default
// printer of a job that asks nothing), so that tests print to PDF files. It gets the job's
// printer (the kept page applied, "All" chosen, range 1..pageCount), sets the output and
// the page choice as a user would in the dialog, and returns whether to print. An empty
// function brings the dialog and the default printer back.
using TPrintDialogSubstitute = std::function<bool(QPrinter& printer, int pageCount)>;
void SetPrintDialogSubstitute(TPrintDialogSubstitute substitute);

// The whole print job: `status` shows "Preparing Print Job...", the layout is made, the
// print dialog opens with pages 1..n chosen, "Printing..." is shown, and on OK the chosen
// range (all pages when "All" is chosen) is printed. The status is cleared at the end.
// Returns whether anything was printed.
bool RunHtmlPrintJob(QWidget* parent, const QString& html, const std::function<void(const QString&)>& status,
                     const QHash<QString, QImage>& pictures = {});

// Prints every page on the system's default printer without asking. Where there is no
// printer to print to, the print dialog asks after all (it offers a PDF file), since
// printing nowhere would tell the user nothing.
bool PrintHtmlWithoutDialog(QWidget* parent, const QString& html);

// Qt's print preview of the layout; its print button prints through the print dialog.
void RunHtmlPrintPreview(QWidget* parent, const QString& html);
