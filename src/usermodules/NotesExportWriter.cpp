#include "usermodules/NotesExportWriter.h"

#include <QBuffer>
#include <QDateTime>
#include <QFile>
#include <QPrinter>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTextDocument>
#include <QTextDocumentWriter>
#include <QTextFrame>
#include <QTextList>
#include <QTextTable>
#include <zlib.h>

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

// Qt's OpenDocument writer keeps links but not the anchors they lead to. Each anchor is
// marked in the text with private-use characters around its name; the marks become
// bookmarks in the written content.
const QChar kBookmarkStart(0xE000);
const QChar kBookmarkEnd(0xE001);

void MarkAnchors(QTextDocument& document) {
    QList<QPair<int, QStringList>> anchors;
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next())
        for (auto fragment = block.begin(); !fragment.atEnd(); ++fragment) {
            const QStringList names = fragment.fragment().charFormat().anchorNames();
            if (!names.isEmpty()) anchors.append({fragment.fragment().position(), names});
        }
    // From the end, so that the positions still to come stay where they were.
    for (auto at = anchors.crbegin(); at != anchors.crend(); ++at) {
        QTextCursor cursor(&document);
        cursor.setPosition(at->first);
        for (const QString& name : at->second)
            cursor.insertText(kBookmarkStart + name + kBookmarkEnd, QTextCharFormat());
    }
}

// The members of a zip archive as Qt writes it (sizes in each local header, stored or
// deflated), in their order; false for anything else.
bool ReadZipMembers(const QByteArray& zip, QList<QPair<QByteArray, QByteArray>>& members) {
    const auto u16 = [&](qsizetype at) { return uint(uchar(zip[at])) | uint(uchar(zip[at + 1])) << 8; };
    const auto u32 = [&](qsizetype at) { return u16(at) | u16(at + 2) << 16; };
    qsizetype at = 0;
    while (at + 30 <= zip.size() && u32(at) == 0x04034b50) {
        const uint flags = u16(at + 6), method = u16(at + 8);
        const qsizetype packed = u32(at + 18), size = u32(at + 22);
        const qsizetype nameLength = u16(at + 26), extraLength = u16(at + 28);
        const qsizetype data = at + 30 + nameLength + extraLength;
        if ((flags & 0x8) || data + packed > zip.size()) return false;
        QByteArray bytes;
        if (method == 0) {
            bytes = zip.mid(data, packed);
        } else if (method == 8) {
            bytes.resize(size);
            z_stream stream{};
            if (inflateInit2(&stream, -MAX_WBITS) != Z_OK) return false;
            stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(zip.constData() + data));
            stream.avail_in = uInt(packed);
            stream.next_out = reinterpret_cast<Bytef*>(bytes.data());
            stream.avail_out = uInt(size);
            const int result = inflate(&stream, Z_FINISH);
            inflateEnd(&stream);
            if (result != Z_STREAM_END || stream.total_out != uLong(size)) return false;
        } else {
            return false;
        }
        members.append({zip.mid(at + 30, nameLength), bytes});
        at = data + packed;
    }
    return !members.isEmpty();
}

// A zip archive of the members, stored as they are (the first, the type, must be).
QByteArray WriteZipMembers(const QList<QPair<QByteArray, QByteArray>>& members) {
    using Fields = std::vector<std::pair<int, uint>>; // little-endian fields: width in bytes, value
    const auto put = [](QByteArray& out, const Fields& fields) {
        for (const auto& [width, value] : fields)
            for (int i = 0; i < width; ++i)
                out.append(char((value >> (8 * i)) & 0xFF));
    };
    const QDateTime now = QDateTime::currentDateTime();
    const uint dosTime = uint(now.time().hour() << 11 | now.time().minute() << 5 | now.time().second() / 2);
    const uint dosDate = uint((now.date().year() - 1980) << 9 | now.date().month() << 5 | now.date().day());

    QByteArray zip, directory;
    for (const auto& [name, bytes] : members) {
        const uint crc =
            uint(crc32(0, reinterpret_cast<const Bytef*>(bytes.constData()), uInt(bytes.size())));
        const uint size = uint(bytes.size());
        // version needed, flags, method (stored), time, date, CRC, both sizes, name and extra lengths
        const Fields common = {{2, 20},  {2, 0},    {2, 0},    {2, dosTime},           {2, dosDate},
                               {4, crc}, {4, size}, {4, size}, {2, uint(name.size())}, {2, 0}};
        const uint offset = uint(zip.size());
        put(zip, {{4, 0x04034b50}});
        put(zip, common);
        zip.append(name).append(bytes);
        put(directory, {{4, 0x02014b50}, {2, 20}});
        put(directory, common);
        // comment length, disk, internal and external attributes, where the member starts
        put(directory, {{2, 0}, {2, 0}, {2, 0}, {4, 0}, {4, offset}});
        directory.append(name);
    }
    const uint count = uint(members.size());
    put(directory, {{4, 0x06054b50},
                    {2, 0},
                    {2, 0},
                    {2, count},
                    {2, count},
                    {4, uint(directory.size())},
                    {4, uint(zip.size())},
                    {2, 0}});
    return zip + directory;
}

QByteArray OdtBytes(const QString& html, std::string* error) {
    QTextDocument document;
    document.setHtml(html);
    SeparateTablesFromLists(document);
    MarkAnchors(document);
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    QTextDocumentWriter writer(&buffer, "odf");
    QList<QPair<QByteArray, QByteArray>> members;
    if (!writer.write(&document) || !ReadZipMembers(buffer.data(), members)) {
        *error = "The OpenDocument text could not be made.";
        return {};
    }
    for (auto& [name, bytes] : members) {
        if (name != "content.xml") continue;
        QString content = QString::fromUtf8(bytes);
        static const QRegularExpression kMark(QString(kBookmarkStart) + "([^<" + kBookmarkEnd + "]*)" +
                                              kBookmarkEnd);
        content.replace(kMark, "<text:bookmark text:name=\"\\1\"/>");
        bytes = content.toUtf8();
    }
    return WriteZipMembers(members);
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
