// The File menu's printing commands that the main window carries out itself: ranges of
// comments and book entries, and the page set-up. The panes print what they show.
#include "app/MainForm.h"
#include "render/HtmlPrinting.h"
#include "render/PageDecoding.h"

void TMain::PrintCommentRange() {
    const std::string html =
        AskCommentRangeText(tr("Print range of %1"), tr("Enter verse references to print:"),
                            tr("No commentary text on specified verse(s)."), false);
    if (html.empty()) return;
    RunHtmlPrintJob(this, PageToDisplayHtml(html), [this](const QString& text) { SetStatusText(text); });
}

void TMain::PrintBookRange() {
    // The range dialog keeps its "Copy From:" label for printing too.
    const std::string html = AskBookRangeText(tr("Print range of entries: %1"), false);
    if (html.empty()) return;
    RunHtmlPrintJob(this, PageToDisplayHtml(html), [this](const QString& text) { SetStatusText(text); });
}

void TMain::PrinterSetup() {
    RunPrinterSetup(this);
}
