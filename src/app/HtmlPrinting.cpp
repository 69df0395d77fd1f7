#include "app/HtmlPrinting.h"

#include <QAbstractTextDocumentLayout>
#include <QApplication>
#include <QGuiApplication>
#include <QPrintDialog>
#include <QPrinter>
#include <QScreen>
#include <QTextDocument>
#include <QTextFrame>
#include <QTextFrameFormat>
#include <memory>

#include "render/PageResources.h"

namespace {

constexpr double kMarginCm = 2.0;
// "All" prints up to this page, as far as the document goes.
constexpr int kLastPrintablePage = 9999;

// Printed pages are the panes' pages: their pictures keep to the panes' rule. The layout
// copies made for printing are children of this document and ask it for their resources.
class TPrintTextDocument : public QTextDocument {
public:
    QVariant loadResource(int type, const QUrl& name) override { return LoadPageResource(type, name); }
};

} // namespace

THtmlPrintDocument::THtmlPrintDocument(const QString& html) : document_(new TPrintTextDocument) {
    QFont font("Times New Roman");
    document_->setDefaultFont(font);
    document_->setDefaultStyleSheet("pre, code, tt { font-family: \"Courier New\"; }");
    document_->setHtml(html);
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

bool RunHtmlPrintJob(QWidget* parent, const QString& html,
                     const std::function<void(const QString&)>& status) {
    const auto show = [&](const QString& text) {
        if (status) status(text);
    };
    show(QObject::tr("Preparing Print Job..."));
    QPrinter printer(QPrinter::HighResolution);
    THtmlPrintDocument document(html);
    const int pages = std::max(1, document.PageCount(printer));
    QPrintDialog dialog(&printer, parent);
    dialog.setOption(QAbstractPrintDialog::PrintPageRange, true);
    dialog.setMinMax(1, pages);
    dialog.setFromTo(1, pages);
    show(QObject::tr("Printing..."));
    bool printed = false;
    if (dialog.exec() == QDialog::Accepted) {
        QApplication::setOverrideCursor(Qt::WaitCursor);
        if (printer.printRange() == QPrinter::PageRange)
            document.Print(printer, printer.fromPage(), printer.toPage());
        else
            document.Print(printer, 1, kLastPrintablePage);
        QApplication::restoreOverrideCursor();
        printed = true;
    }
    show(QString());
    return printed;
}
