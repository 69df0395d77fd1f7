#include "render/HtmlPrinting.h"

#include <QAbstractTextDocumentLayout>
#include <QApplication>
#include <QGuiApplication>
#include <QPageSetupDialog>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QScreen>
#include <QTextDocument>
#include <QTextFrame>
#include <QTextFrameFormat>
#include <memory>

#include "render/PageDecoding.h"
#include "render/PageResources.h"
#include "settings/QMProperties.h"

namespace {

constexpr double kMarginCm = 2.0;
// "All" prints up to this page, as far as the document goes.
constexpr int kLastPrintablePage = 9999;

// Printed pages are the panes' pages: their pictures keep to the panes' rule. The layout
// copies made for printing are children of this document and ask it for their resources.
class TPrintTextDocument : public QTextDocument {
public:
    explicit TPrintTextDocument(const QHash<QString, QImage>& pictures) : pictures_(pictures) {}
    QVariant loadResource(int type, const QUrl& name) override {
        if (type == QTextDocument::ImageResource && pictures_.contains(name.toString()))
            return pictures_.value(name.toString());
        return LoadPageResource(type, name);
    }

private:
    QHash<QString, QImage> pictures_;
};

} // namespace

THtmlPrintDocument::THtmlPrintDocument(const QString& html, const QHash<QString, QImage>& pictures)
    : document_(new TPrintTextDocument(pictures)) {
    QFont font("Times New Roman");
    document_->setDefaultFont(font);
    document_->setDefaultStyleSheet("pre, code, tt { font-family: \"Courier New\"; }");
    const QByteArray bytes = html.toUtf8();
    QTextOption wrapping = document_->defaultTextOption();
    wrapping.setWrapMode(DisplayWrapMode(std::string_view(bytes.constData(), size_t(bytes.size()))));
    document_->setDefaultTextOption(wrapping);
    document_->setHtml(html);
    // Decoded before the layout asks for them, which it does on the window's thread.
    DecodePagePictures(DocumentPictureNames(*document_));
}

THtmlPrintDocument::~THtmlPrintDocument() {
    delete document_;
}

namespace {

// The resolution the document's own measures are in (the screen's; 96 without a screen).
QPointF SourceDpi() {
    const QScreen* screen = QGuiApplication::primaryScreen();
    return screen ? QPointF(screen->logicalDotsPerInchX(), screen->logicalDotsPerInchY()) : QPointF(96, 96);
}

} // namespace

int THtmlPrintDocument::PageCount(QPrinter& printer) {
    // The layout QTextDocument::print makes, on a copy: printing lays out afresh. It gives
    // a printer without margins small ones, and the document 2 cm margins in its own units.
    QMarginsF margins = printer.pageLayout().margins(QPageLayout::Millimeter);
    if (margins.isNull()) printer.setPageMargins(QMarginsF(2, 2, 2, 2), QPageLayout::Millimeter);
    std::unique_ptr<QTextDocument> copy(document_->clone(document_));
    copy->documentLayout()->setPaintDevice(&printer);
    const QPointF dpi = SourceDpi();
    QTextFrameFormat format = copy->rootFrame()->frameFormat();
    format.setLeftMargin(int(kMarginCm / 2.54 * dpi.x()));
    format.setRightMargin(int(kMarginCm / 2.54 * dpi.x()));
    format.setTopMargin(int(kMarginCm / 2.54 * dpi.y()));
    format.setBottomMargin(int(kMarginCm / 2.54 * dpi.y()));
    copy->rootFrame()->setFrameFormat(format);
    copy->setPageSize(QSizeF(printer.width(), printer.height()));
    return copy->pageCount();
}

void THtmlPrintDocument::Print(QPrinter& printer, int fromPage, int toPage) {
    const int last = std::min(toPage, PageCount(printer));
    const int first = std::max(1, fromPage);
    if (first > last) return;
    printer.setFromTo(first, last);
    document_->print(&printer);
}

void THtmlPrintDocument::PrintChosenPages(QPrinter& printer) {
    if (printer.printRange() == QPrinter::PageRange)
        Print(printer, printer.fromPage(), printer.toPage());
    else
        Print(printer, 1, kLastPrintablePage);
}

namespace {

// The smallest text area, in millimetres, a kept page must leave inside its margins and the
// layout's own 2 cm: a damaged or hand-edited setting could otherwise leave no room at all.
constexpr double kMinimumTextMm = 20.0;
// Page sizes beyond these are no paper any printer takes.
constexpr double kSmallestPageMm = 50.0;
constexpr double kLargestPageMm = 2000.0;

bool UsablePageSetup(const TPrintPageSetup& page) {
    if (!page.Chosen()) return false;
    const auto within = [](double value, double low, double high) { return value >= low && value <= high; };
    if (!within(page.Width, kSmallestPageMm, kLargestPageMm) ||
        !within(page.Height, kSmallestPageMm, kLargestPageMm))
        return false;
    const double across = page.Landscape ? page.Height : page.Width;
    const double down = page.Landscape ? page.Width : page.Height;
    const double layoutMargins = 2 * kMarginCm * 10;
    for (double margin : {page.MarginLeft, page.MarginTop, page.MarginRight, page.MarginBottom})
        if (!(margin >= 0)) return false;
    return across - page.MarginLeft - page.MarginRight - layoutMargins >= kMinimumTextMm &&
           down - page.MarginTop - page.MarginBottom - layoutMargins >= kMinimumTextMm;
}

TPrintDialogSubstitute& DialogSubstitute() {
    static TPrintDialogSubstitute substitute;
    return substitute;
}

// The print dialog (or the test's substitute) on a printer whose range is 1..pages.
bool AskWhereToPrint(QWidget* parent, QPrinter& printer, int pages) {
    printer.setPrintRange(QPrinter::AllPages);
    printer.setFromTo(1, pages);
    if (DialogSubstitute()) return DialogSubstitute()(printer, pages);
    QPrintDialog dialog(&printer, parent);
    dialog.setOption(QAbstractPrintDialog::PrintPageRange, true);
    dialog.setMinMax(1, pages);
    dialog.setFromTo(1, pages);
    return dialog.exec() == QDialog::Accepted;
}

void PrintWithWaitCursor(THtmlPrintDocument& document, QPrinter& printer) {
    QApplication::setOverrideCursor(Qt::WaitCursor);
    document.PrintChosenPages(printer);
    QApplication::restoreOverrideCursor();
}

} // namespace

void ApplyKeptPageSetup(QPrinter& printer) {
    const TPrintPageSetup& page = Properties().PrintPage;
    if (!UsablePageSetup(page)) return;
    printer.setPageSize(
        QPageSize(QSizeF(page.Width, page.Height), QPageSize::Millimeter, QString(), QPageSize::FuzzyMatch));
    printer.setPageOrientation(page.Landscape ? QPageLayout::Landscape : QPageLayout::Portrait);
    printer.setPageMargins(QMarginsF(page.MarginLeft, page.MarginTop, page.MarginRight, page.MarginBottom),
                           QPageLayout::Millimeter);
}

bool RunPrinterSetup(QWidget* parent) {
    QPrinter printer(QPrinter::HighResolution);
    ApplyKeptPageSetup(printer);
    QPageSetupDialog dialog(&printer, parent);
    if (dialog.exec() != QDialog::Accepted) return false;
    const QPageLayout layout = printer.pageLayout();
    const QSizeF size = layout.pageSize().size(QPageSize::Millimeter);
    const QMarginsF margins = layout.margins(QPageLayout::Millimeter);
    Properties().PrintPage = {size.width(),    size.height(), layout.orientation() == QPageLayout::Landscape,
                              margins.left(),  margins.top(), margins.right(),
                              margins.bottom()};
    return true;
}

void SetPrintDialogSubstitute(TPrintDialogSubstitute substitute) {
    DialogSubstitute() = std::move(substitute);
}

bool RunHtmlPrintJob(QWidget* parent, const QString& html, const std::function<void(const QString&)>& status,
                     const QHash<QString, QImage>& pictures) {
    const auto show = [&](const QString& text) {
        if (status) status(text);
    };
    show(QObject::tr("Preparing Print Job..."));
    QPrinter printer(QPrinter::HighResolution);
    ApplyKeptPageSetup(printer);
    THtmlPrintDocument document(html, pictures);
    const int pages = std::max(1, document.PageCount(printer));
    show(QObject::tr("Printing..."));
    const bool confirmed = AskWhereToPrint(parent, printer, pages);
    if (confirmed) PrintWithWaitCursor(document, printer);
    show(QString());
    return confirmed;
}

bool PrintHtmlWithoutDialog(QWidget* parent, const QString& html) {
    QPrinter printer(QPrinter::HighResolution);
    ApplyKeptPageSetup(printer);
    THtmlPrintDocument document(html);
    const int pages = std::max(1, document.PageCount(printer));
    // Qt gives a printer PDF output (with no file) when the system has no printer.
    const bool hasPrinter =
        printer.outputFormat() == QPrinter::NativeFormat && !printer.printerName().isEmpty();
    if (!hasPrinter || DialogSubstitute()) {
        if (!AskWhereToPrint(parent, printer, pages)) return false;
    } else {
        printer.setPrintRange(QPrinter::AllPages);
    }
    PrintWithWaitCursor(document, printer);
    return true;
}

void RunHtmlPrintPreview(QWidget* parent, const QString& html) {
    QPrinter printer(QPrinter::HighResolution);
    ApplyKeptPageSetup(printer);
    THtmlPrintDocument document(html);
    QPrintPreviewDialog dialog(&printer, parent);
    QObject::connect(&dialog, &QPrintPreviewDialog::paintRequested,
                     [&document](QPrinter* target) { document.PrintChosenPages(*target); });
    dialog.exec();
}
