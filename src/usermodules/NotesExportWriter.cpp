#include "usermodules/NotesExportWriter.h"

#include <QBuffer>
#include <QFile>
#include <QPrinter>
#include <QTemporaryDir>
#include <QTextDocument>
#include <QTextDocumentWriter>
#include <QTextFrame>
#include <QTextList>
#include <QTextTable>

#include "core/SafeFileWriter.h"
#include "modules/TQMCommentary.h"
#include "modules/TQMDictionary.h"
#include "render/HtmlPrinting.h"
#include "render/PageDecoding.h"

namespace {

void CollectTables(QTextFrame* frame, QList<QTextTable*>& tables) {
    for (QTextFrame* child : frame->childFrames()) {
        if (auto* table = qobject_cast<QTextTable*>(child)) tables.append(table);
        CollectTables(child, tables);
    }
}

// Qt's OpenDocument writer leaves a list open when a table follows it directly: the table
// lands inside the list and its cells come apart, so that word processors drop it. A plain
// empty paragraph between them closes the list first.
void SeparateTablesFromLists(QTextDocument& document) {
    QList<QTextTable*> tables;
    CollectTables(document.rootFrame(), tables);
    for (QTextTable* table : tables) {
        QTextCursor cursor(&document);
        // The position before the table's first cell ends the block before the table.
        cursor.setPosition(table->firstPosition() - 1);
        if (!cursor.block().textList()) continue;
        cursor.insertBlock(QTextBlockFormat(), QTextCharFormat());
        if (QTextList* list = cursor.block().textList()) list->remove(cursor.block());
    }
}

QByteArray OdtBytes(const QString& html, std::string* error) {
    QTextDocument document;
    document.setHtml(html);
    SeparateTablesFromLists(document);
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    QTextDocumentWriter writer(&buffer, "odf");
    if (!writer.write(&document)) {
        *error = "The OpenDocument text could not be made.";
        return {};
    }
    return buffer.data();
}

// Printed as the program prints, into a file of a private folder whose bytes then take the
// export file's place in one step.
QByteArray PdfBytes(const QString& html, const QString& title, std::string* error) {
    QTemporaryDir folder;
    if (!folder.isValid()) {
        *error = "No temporary folder for the PDF document: " + folder.errorString().toStdString();
        return {};
    }
    const QString path = folder.filePath("notes.pdf");
    {
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(path);
        printer.setDocName(title);
        ApplyKeptPageSetup(printer);
        THtmlPrintDocument document(html);
        document.Print(printer, 1, document.PageCount(printer));
    }
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly) || file.size() == 0) {
        *error = "The PDF document could not be made.";
        return {};
    }
    return file.readAll();
}

} // namespace

QByteArray NotesExportBytes(const NotesExportSource& source, const std::vector<ExportedNote>& notes,
                            NotesFormat format, std::string* error) {
    const std::string page = NotesExportPage(source, notes, NotesFormatKeepsLinks(format));
    const QString html = PageToDisplayHtml(page);
    switch (format) {
    case NotesFormat::Html:
        return TextFileBytes(html);
    case NotesFormat::Markdown: {
        QTextDocument document;
        document.setHtml(html);
        return TextFileBytes(document.toMarkdown());
    }
    case NotesFormat::Odt:
        return OdtBytes(html, error);
    case NotesFormat::Pdf:
        return PdfBytes(
            html, FromPageText(source.book ? source.book->GetTitle() : source.commentary->GetTitle()), error);
    }
    return {};
}

bool WriteNotesExport(const NotesExportSource& source, NotesFormat format, const std::string& path,
                      std::string* error, size_t* noteCount) {
    const std::vector<ExportedNote> notes = CollectNotes(source);
    if (noteCount) *noteCount = notes.size();
    if (notes.empty()) {
        *error = NoNotesMessage(source);
        return false;
    }
    const QByteArray bytes = NotesExportBytes(source, notes, format, error);
    if (bytes.isEmpty()) return false;
    return WriteFileSafely(path, std::string_view(bytes.constData(), size_t(bytes.size())), {}, error);
}
