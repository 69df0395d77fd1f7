#include "usermodules/EditorHtml.h"

#include <QGuiApplication>
#include <QHash>
#include <QPalette>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextList>
#include <QTextTable>
#include <algorithm>
#include <array>
#include <vector>

#include "core/Cp1252.h"
#include "usermodules/EditorSurface.h"

namespace {

// Point sizes that HTML font sizes 1 to 7 stand for; pasted text in points gets the
// nearest of them.
constexpr std::array<double, 7> kHtmlSizePoints = {7.5, 10, 12, 13.5, 18, 24, 36};

} // namespace

int HtmlFontSize(const QTextCharFormat& format) {
    if (format.hasProperty(QTextFormat::FontSizeAdjustment))
        return std::clamp(format.intProperty(QTextFormat::FontSizeAdjustment) + 3, 1, 7);
    if (!format.hasProperty(QTextFormat::FontPointSize)) return 0;
    const double points = format.doubleProperty(QTextFormat::FontPointSize);
    int best = 0;
    for (int size = 1; size < 7; ++size)
        if (std::abs(kHtmlSizePoints[size] - points) < std::abs(kHtmlSizePoints[best] - points)) best = size;
    return best + 1;
}

namespace {

QString ColorText(const QBrush& brush) {
    return QString("#%1").arg(brush.color().rgb() & 0xFFFFFF, 6, 16, QChar('0')).toUpper();
}

bool HasBrush(const QTextFormat& format, QTextFormat::Property property) {
    return format.hasProperty(property) && format.brushProperty(property).style() != Qt::NoBrush;
}

QString Attribute(const QString& value) {
    return value.toHtmlEscaped();
}

QString LengthText(const QTextLength& length) {
    const QString number = QString::number(length.rawValue());
    return length.type() == QTextLength::PercentageLength ? number + "%" : number;
}

// The formats Qt gives a bare element ("<h3>x</h3>"): what the element itself stands for,
// and so is not written again inside it.
QTextCharFormat ImpliedCharFormat(const QString& html) {
    static QHash<QString, QTextCharFormat> formats;
    if (const auto known = formats.constFind(html); known != formats.constEnd()) return *known;
    QTextDocument document;
    document.setHtml(html);
    QTextCharFormat format;
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        if (block.begin().atEnd()) continue;
        format = block.begin().fragment().charFormat();
        break;
    }
    formats.insert(html, format);
    return format;
}

QTextTableFormat ImpliedTableFormat() {
    static const QTextTableFormat format = [] {
        QTextDocument document;
        document.setHtml("<table><tr><td>x</td></tr></table>");
        for (QTextFrame* frame : document.rootFrame()->childFrames())
            if (auto* table = qobject_cast<QTextTable*>(frame)) return table->format();
        return QTextTableFormat();
    }();
    return format;
}

// `format` without what `implied` already says.
QTextCharFormat Without(QTextCharFormat format, const QTextCharFormat& implied) {
    const QMap<int, QVariant> properties = implied.properties();
    for (auto it = properties.begin(); it != properties.end(); ++it)
        if (format.property(it.key()) == it.value()) format.clearProperty(it.key());
    return format;
}

QString CapitalizationStyle(QFont::Capitalization capitalization) {
    switch (capitalization) {
    case QFont::SmallCaps:
        return "font-variant:small-caps";
    case QFont::AllUppercase:
        return "text-transform:uppercase";
    case QFont::AllLowercase:
        return "text-transform:lowercase";
    case QFont::Capitalize:
        return "text-transform:capitalize";
    default:
        return QString();
    }
}

// Opening and closing tags of one run of text with this format.
void FormatTags(const QTextCharFormat& format, QString& open, QString& close) {
    QStringList opens, closes;
    const auto add = [&](const QString& tag, const QString& name) {
        opens << tag;
        closes.prepend("</" + name + ">");
    };
    // A link's own look (the palette's link colour, underlined) is the reader's to give,
    // not part of the entry.
    const bool link = format.isAnchor() && !format.anchorHref().isEmpty();
    if (link) add("<a href=\"" + Attribute(format.anchorHref()) + "\">", "a");
    const bool linkColor =
        link && format.foreground().color() == QGuiApplication::palette().color(QPalette::Link);
    QString font;
    const QStringList families = format.fontFamilies().toStringList();
    if (format.hasProperty(QTextFormat::FontFamilies) && !families.isEmpty())
        font += " face=\"" + Attribute(families.first()) + "\"";
    if (const int size = HtmlFontSize(format)) font += QString(" size=\"%1\"").arg(size);
    if (HasBrush(format, QTextFormat::ForegroundBrush) && !linkColor)
        font += " color=\"" + ColorText(format.foreground()) + "\"";
    if (!font.isEmpty()) add("<font" + font + ">", "font");
    if (HasBrush(format, QTextFormat::BackgroundBrush))
        add("<span style=\"background-color:" + ColorText(format.background()) + "\">", "span");
    if (format.hasProperty(QTextFormat::FontCapitalization))
        if (const QString style = CapitalizationStyle(format.fontCapitalization()); !style.isEmpty())
            add("<span style=\"" + style + "\">", "span");
    if (format.hasProperty(QTextFormat::FontWeight) && format.fontWeight() >= QFont::Bold) add("<b>", "b");
    if (format.fontItalic()) add("<i>", "i");
    if (format.fontUnderline() && !link) add("<u>", "u");
    if (format.fontStrikeOut()) add("<s>", "s");
    if (format.verticalAlignment() == QTextCharFormat::AlignSuperScript) add("<sup>", "sup");
    if (format.verticalAlignment() == QTextCharFormat::AlignSubScript) add("<sub>", "sub");
    open = opens.join(QString());
    close = closes.join(QString());
}

QString ImageTag(const QTextImageFormat& image) {
    QString tag = "<img src=\"" + Attribute(image.name()) + "\"";
    if (image.hasProperty(QTextFormat::ImageWidth))
        tag += " width=\"" + QString::number(image.width()) + "\"";
    if (image.hasProperty(QTextFormat::ImageHeight))
        tag += " height=\"" + QString::number(image.height()) + "\"";
    return tag + ">";
}

// A block's text. Outside preformatted text, runs of blanks and blanks at either end are
// written as "&nbsp;", since HTML would fold them away.
QString BlockContent(const QTextBlock& block, const QTextCharFormat& implied, bool preformatted) {
    QString html;
    bool afterBlank = true;
    const QString whole = block.text();
    int position = 0;
    for (auto it = block.begin(); !it.atEnd(); ++it) {
        const QTextFragment fragment = it.fragment();
        QTextCharFormat format = Without(fragment.charFormat(), implied);
        // The document keeps an anchor's name on its first letter only; the name is written as
        // a mark of its own before the text, which reads back the same way.
        if (format.isAnchor() && !format.anchorNames().isEmpty()) {
            html += "<a name=\"" + Attribute(format.anchorNames().first()) + "\"></a>";
            format.clearProperty(QTextFormat::AnchorName);
            if (format.anchorHref().isEmpty()) format.clearProperty(QTextFormat::IsAnchor);
        }
        QString open, close;
        FormatTags(format, open, close);
        html += open;
        if (fragment.charFormat().isImageFormat()) {
            html += ImageTag(fragment.charFormat().toImageFormat());
            position += fragment.length();
            afterBlank = false;
        } else {
            for (const QChar ch : fragment.text()) {
                ++position;
                if (ch == QChar::LineSeparator) {
                    html += "<br>";
                    afterBlank = true;
                } else if (preformatted && (ch == ' ' || ch == '\t')) {
                    html += ch;
                } else if (ch == ' ') {
                    const bool last = position == whole.size();
                    html += afterBlank || last ? "&nbsp;" : " ";
                    afterBlank = true;
                } else if (ch == QChar::Nbsp) {
                    html += "&nbsp;";
                    afterBlank = true;
                } else if (ch == '\t') {
                    html += "&#9;";
                    afterBlank = false;
                } else {
                    html += QString(ch).toHtmlEscaped();
                    afterBlank = false;
                }
            }
        }
        html += close;
    }
    return html;
}

// Identifies a block's text and formats; format indexes stay with their formats for the
// document's life, so an unchanged block keeps its key.
QString BlockKey(const QTextBlock& block) {
    QString key = QString("b%1,%2").arg(block.blockFormatIndex()).arg(block.charFormatIndex());
    if (const QTextList* list = block.textList())
        key += QString("l%1,%2").arg(list->formatIndex()).arg(list->objectIndex());
    int previous = -1;
    for (auto it = block.begin(); !it.atEnd(); ++it) {
        const QTextFragment fragment = it.fragment();
        if (fragment.charFormatIndex() != previous) key += QString("\x1f%1:").arg(fragment.charFormatIndex());
        previous = fragment.charFormatIndex();
        key += fragment.text();
    }
    return key + '\x1e';
}

QString AlignAttribute(const QTextFormat& format, Qt::Alignment implied = {}) {
    if (!format.hasProperty(QTextFormat::BlockAlignment)) return QString();
    const Qt::Alignment align =
        Qt::Alignment(format.intProperty(QTextFormat::BlockAlignment)) & Qt::AlignHorizontal_Mask;
    if (implied && align == implied) return QString();
    if (align & Qt::AlignHCenter) return " align=\"center\"";
    if (align & Qt::AlignRight) return " align=\"right\"";
    if (align & Qt::AlignJustify) return " align=\"justify\"";
    return " align=\"left\"";
}

bool Ordered(const QTextList* list) {
    return list->format().style() <= QTextListFormat::ListDecimal;
}

bool IsRule(const QTextBlockFormat& format) {
    return format.hasProperty(QTextFormat::BlockTrailingHorizontalRulerWidth);
}

// Writes the blocks and tables of one frame (the document, or a table cell) as elements.
class ElementWriter {
public:
    // `impliedChar` and `impliedAlign` are what the frame gives all its text (a header cell's
    // bold and centring).
    ElementWriter(std::vector<EditorElement>& out, QTextCharFormat impliedChar = {},
                  Qt::Alignment impliedAlign = {})
        : out_(out), impliedChar_(std::move(impliedChar)), impliedAlign_(impliedAlign) {}

    void Items(QTextFrame::iterator it) {
        bool afterFrame = false;
        for (; !it.atEnd(); ++it) {
            if (QTextFrame* frame = it.currentFrame()) {
                if (auto* table = qobject_cast<QTextTable*>(frame))
                    Table(*table);
                else
                    Items(frame->begin());
                afterFrame = true;
                continue;
            }
            const QTextBlock block = it.currentBlock();
            QTextFrame::iterator next = it;
            ++next;
            const bool beforeFrame = !next.atEnd() && next.currentFrame();
            // The empty paragraphs the document keeps around a table are its own, not the entry's.
            const bool filler = block.length() == 1 && !block.textList() && !IsRule(block.blockFormat());
            if (!(filler && (afterFrame || beforeFrame))) Block(block);
            afterFrame = false;
        }
    }

    void Finish() {
        while (!open_.empty())
            CloseList();
        if (inPre_) {
            run_.html += "</pre>";
            out_.push_back(std::move(run_));
            run_ = {};
            inPre_ = false;
        }
    }

private:
    struct OpenList {
        const QTextList* list;
        bool itemOpen;
    };

    // Adds an element to the list run, separated by a line feed; none stands before a
    // list's end: there the reader would take it for a blank at the end of the text.
    void AddToRun(const QString& element) {
        if (!run_.html.isEmpty()) run_.html += '\n';
        run_.html += element;
    }

    void CloseItem(OpenList& level) {
        if (level.itemOpen) run_.html += "</li>";
        level.itemOpen = false;
    }

    void CloseList() {
        CloseItem(open_.back());
        run_.html += Ordered(open_.back().list) ? "</ol>" : "</ul>";
        open_.pop_back();
        if (open_.empty()) {
            out_.push_back(std::move(run_));
            run_ = {};
        }
    }

    bool IsOpen(const QTextList* list) const {
        return std::any_of(open_.begin(), open_.end(),
                           [list](const OpenList& level) { return level.list == list; });
    }

    // The lists open at this point, outermost first. An item stays open until the next
    // item or the list's end, so that a deeper list can go inside it: a list written beside
    // its parent instead would come back as a list of its own.
    void ListBlock(const QTextBlock& block, const QTextList* list) {
        if (IsOpen(list)) {
            while (open_.back().list != list)
                CloseList();
        } else {
            while (!open_.empty() && open_.back().list->format().indent() >= list->format().indent())
                CloseList();
            const QString tag = Ordered(list) ? "<ol>" : "<ul>";
            if (!open_.empty() && open_.back().itemOpen)
                run_.html += tag; // inside the parent's item, right after its text
            else
                AddToRun(tag);
            open_.push_back({list, false});
        }
        const QTextBlockFormat format = block.blockFormat();
        QString content = BlockContent(block, impliedChar_, false);
        if (content.isEmpty()) content = "<br>";
        CloseItem(open_.back());
        AddToRun("<li" + AlignAttribute(format, impliedAlign_) + ">" + content);
        open_.back().itemOpen = true;
        if (IsRule(format)) {
            CloseItem(open_.back());
            AddToRun("<hr>");
        }
        run_.key += BlockKey(block);
    }

    void Block(const QTextBlock& block) {
        const QTextList* list = block.textList();
        const QTextBlockFormat format = block.blockFormat();
        const bool preformatted = !list && format.nonBreakableLines();
        if (!list)
            while (!open_.empty())
                CloseList();
        if (!preformatted && inPre_) Finish();
        if (list) return ListBlock(block, list);
        if (preformatted) {
            // The lines of preformatted text are blocks of their own; together they are one element.
            QTextCharFormat implied = impliedChar_;
            implied.merge(ImpliedCharFormat("<pre>x</pre>"));
            if (!inPre_)
                run_.html = "<pre>";
            else
                run_.html += '\n';
            inPre_ = true;
            run_.html += BlockContent(block, implied, true);
            run_.key += BlockKey(block);
            return;
        }
        if (IsRule(format) && block.text().isEmpty()) {
            out_.push_back({"<hr>", BlockKey(block)});
            return;
        }
        const int heading = format.headingLevel();
        const bool isHeading = heading >= 1 && heading <= 6;
        const QString tag = isHeading ? QString("h%1").arg(heading) : QString("p");
        QTextCharFormat implied = impliedChar_;
        if (isHeading) implied.merge(ImpliedCharFormat(QString("<%1>x</%1>").arg(tag)));
        QString content = BlockContent(block, implied, false);
        if (content.isEmpty()) content = "<br>";
        const int level = std::max(0, format.indent());
        QString html = QString("<blockquote>").repeated(level) + "<" + tag +
                       AlignAttribute(format, impliedAlign_) + ">" + content + "</" + tag + ">" +
                       QString("</blockquote>").repeated(level);
        if (IsRule(format)) html += "\n<hr>";
        out_.push_back({html, BlockKey(block)});
    }

    void Table(const QTextTable& table) {
        Finish();
        const QTextTableFormat format = table.format();
        const QTextTableFormat plain = ImpliedTableFormat();
        const auto differs = [&](QTextFormat::Property property) {
            return format.hasProperty(property) && format.property(property) != plain.property(property);
        };
        QString html = "<table";
        if (differs(QTextFormat::FrameBorder)) html += " border=\"" + QString::number(format.border()) + "\"";
        if (differs(QTextFormat::TableCellSpacing))
            html += " cellspacing=\"" + QString::number(format.cellSpacing()) + "\"";
        if (differs(QTextFormat::TableCellPadding))
            html += " cellpadding=\"" + QString::number(format.cellPadding()) + "\"";
        if (format.width().type() != QTextLength::VariableLength)
            html += " width=\"" + LengthText(format.width()) + "\"";
        html += AlignAttribute(format, Qt::AlignLeft);
        if (HasBrush(format, QTextFormat::BackgroundBrush))
            html += " bgcolor=\"" + ColorText(format.background()) + "\"";
        html += ">";
        QString key = QString("t%1,%2x%3").arg(table.formatIndex()).arg(table.rows()).arg(table.columns());
        const QList<QTextLength> widths = format.columnWidthConstraints();
        for (int row = 0; row < table.rows(); ++row) {
            html += "\n<tr>";
            for (int column = 0; column < table.columns(); ++column) {
                const QTextTableCell cell = table.cellAt(row, column);
                if (cell.row() != row || cell.column() != column) continue; // inside a spanning cell
                const QTextCharFormat cellFormat = cell.format();
                const bool header =
                    cellFormat.hasProperty(QTextFormat::FontWeight) && cellFormat.fontWeight() >= QFont::Bold;
                const QString tag = header ? "th" : "td";
                QString open = "<" + tag;
                if (cell.rowSpan() > 1) open += QString(" rowspan=\"%1\"").arg(cell.rowSpan());
                if (cell.columnSpan() > 1) open += QString(" colspan=\"%1\"").arg(cell.columnSpan());
                if (row == 0 && cell.columnSpan() == 1 && column < widths.size() &&
                    widths[column].type() != QTextLength::VariableLength)
                    open += " width=\"" + LengthText(widths[column]) + "\"";
                if (HasBrush(cellFormat, QTextFormat::BackgroundBrush))
                    open += " bgcolor=\"" + ColorText(cellFormat.background()) + "\"";
                std::vector<EditorElement> inner;
                QTextCharFormat impliedChar =
                    header ? ImpliedCharFormat("<table><tr><th>x</th></tr></table>") : QTextCharFormat();
                // The cell's colour lies under its text too.
                if (HasBrush(cellFormat, QTextFormat::BackgroundBrush))
                    impliedChar.setBackground(cellFormat.background());
                // Header cells are bold and centred, data cells left-aligned, by themselves.
                ElementWriter cellWriter(inner, impliedChar, header ? Qt::AlignHCenter : Qt::AlignLeft);
                cellWriter.Items(cell.begin());
                cellWriter.Finish();
                key += QString("c%1,%2,%3,%4,%5:")
                           .arg(row)
                           .arg(column)
                           .arg(cell.rowSpan())
                           .arg(cell.columnSpan())
                           .arg(cell.tableCellFormatIndex());
                QStringList parts;
                for (const EditorElement& element : inner) {
                    parts << element.html;
                    key += element.key;
                }
                // A cell of one plain paragraph holds just its text, as cells are usually written.
                QString content = parts.join('\n');
                if (parts.size() == 1 && content.startsWith("<p>") && content.endsWith("</p>"))
                    content = content.mid(3, content.size() - 7);
                if (content == "<br>") content.clear();
                html += open + ">" + content + "</" + tag + ">";
            }
            html += "</tr>";
        }
        html += "\n</table>";
        out_.push_back({html, key});
    }

    std::vector<EditorElement>& out_;
    const QTextCharFormat impliedChar_;
    const Qt::Alignment impliedAlign_;
    std::vector<OpenList> open_;
    EditorElement run_; // the list or preformatted text being written
    bool inPre_ = false;
};

// For each element of `current`, the element of `loaded` it is (the longest common run of
// equal keys), or -1 for an element that was added or edited.
std::vector<int> MatchElements(const std::vector<QString>& loaded,
                               const std::vector<EditorElement>& current) {
    std::vector<int> result(current.size(), -1);
    const size_t n = loaded.size(), m = current.size();
    size_t prefix = 0;
    while (prefix < n && prefix < m && loaded[prefix] == current[prefix].key) {
        result[prefix] = int(prefix);
        ++prefix;
    }
    size_t suffix = 0;
    while (suffix < n - prefix && suffix < m - prefix &&
           loaded[n - 1 - suffix] == current[m - 1 - suffix].key) {
        result[m - 1 - suffix] = int(n - 1 - suffix);
        ++suffix;
    }
    const size_t rows = n - prefix - suffix, columns = m - prefix - suffix;
    // Beyond this the edited middle is written anew as a whole.
    constexpr size_t kMaxCells = size_t(1) << 20;
    if (rows == 0 || columns == 0 || rows * columns > kMaxCells) return result;
    const auto same = [&](size_t row, size_t column) {
        return loaded[prefix + row] == current[prefix + column].key;
    };
    std::vector<int> length((rows + 1) * (columns + 1), 0);
    const auto at = [&](size_t row, size_t column) -> int& { return length[row * (columns + 1) + column]; };
    for (size_t row = rows; row-- > 0;)
        for (size_t column = columns; column-- > 0;)
            at(row, column) = same(row, column) ? at(row + 1, column + 1) + 1
                                                : std::max(at(row + 1, column), at(row, column + 1));
    for (size_t row = 0, column = 0; row < rows && column < columns;) {
        if (same(row, column)) {
            result[prefix + column] = int(prefix + row);
            ++row;
            ++column;
        } else if (at(row + 1, column) >= at(row, column + 1)) {
            ++row;
        } else {
            ++column;
        }
    }
    return result;
}

// The elements' HTML of a piece loaded on its own, as the editor loads an entry. The
// blanks after it are left out: at the end of a text they would be read as a blank in
// its last paragraph, where the next piece ends them.
std::vector<QString> ElementHtmlOf(const QString& piece, const QFont& font) {
    TEditorDocument document; // the piece is the entry's: it loads only what the editor loads
    document.setDefaultFont(font);
    document.setHtml(EditorLayoutHtml(piece.trimmed()));
    PrepareEditorDocument(document);
    std::vector<QString> result;
    for (EditorElement& element : EditorDocumentElements(document))
        result.push_back(std::move(element.html));
    return result;
}

// Top-level pieces: tags that begin a block, and containers that hold blocks of their own.
bool IsBlockTag(const QString& name) {
    static const QStringList names = {"p",  "div",    "h1",      "h2",    "h3",    "h4",   "h5",
                                      "h6", "table",  "ul",      "ol",    "dl",    "pre",  "blockquote",
                                      "hr", "center", "address", "li",    "dt",    "dd",   "tr",
                                      "td", "th",     "caption", "thead", "tbody", "tfoot"};
    return names.contains(name);
}

bool IsContainer(const QString& name) {
    static const QStringList names = {"div", "table",      "ul",     "ol",     "dl",
                                      "pre", "blockquote", "center", "address"};
    return names.contains(name);
}

// The end of the tag that starts at `from` ("<"), quoted attribute values skipped.
qsizetype TagEnd(const QString& html, qsizetype from) {
    QChar quote;
    for (qsizetype at = from + 1; at < html.size(); ++at) {
        const QChar ch = html[at];
        if (!quote.isNull()) {
            if (ch == quote) quote = QChar();
        } else if (ch == '"' || ch == '\'') {
            quote = ch;
        } else if (ch == '>') {
            return at + 1;
        }
    }
    // An unbalanced quote: the first ">" ends it, as a reader would guess.
    const qsizetype close = html.indexOf('>', from);
    return close < 0 ? html.size() : close + 1;
}

} // namespace

std::vector<EditorElement> EditorDocumentElements(const QTextDocument& document) {
    std::vector<EditorElement> elements;
    ElementWriter writer(elements);
    writer.Items(document.rootFrame()->begin());
    writer.Finish();
    return elements;
}

QString EditorDocumentHtml(const QTextDocument& document) {
    if (document.isEmpty()) return QString();
    QStringList parts;
    for (const EditorElement& element : EditorDocumentElements(document))
        parts << element.html;
    return parts.join('\n');
}

std::vector<QString> SplitTopLevelHtml(const QString& html) {
    std::vector<QString> pieces;
    QStringList open;        // the containers open at this point
    qsizetype start = 0;     // of the current piece
    bool hasContent = false; // the current piece holds more than blanks
    bool ended = false;      // its element has ended: what is not blank begins the next piece
    for (qsizetype at = 0; at < html.size();) {
        if (html[at].isSpace()) {
            ++at;
            continue;
        }
        // A comment stays with what it follows, as blanks do.
        if (QStringView(html).mid(at, 4) == u"<!--") {
            const qsizetype close = html.indexOf("-->", at + 4);
            at = close < 0 ? html.size() : close + 3;
            continue;
        }
        qsizetype end = at + 1;
        QString name;
        bool closing = false;
        if (html[at] == '<' && at + 1 < html.size() && (html[at + 1].isLetter() || html[at + 1] == '/')) {
            closing = html[at + 1] == '/';
            qsizetype letter = at + (closing ? 2 : 1);
            while (letter < html.size() && html[letter].isLetterOrNumber())
                name += html[letter++].toLower();
            end = TagEnd(html, at);
        }
        const bool opensBlock = !name.isEmpty() && !closing && open.isEmpty() && IsBlockTag(name);
        if (open.isEmpty() && hasContent && (ended || opensBlock)) {
            pieces.push_back(html.mid(start, at - start));
            start = at;
            ended = false;
        }
        hasContent = true;
        if (!name.isEmpty()) {
            if (IsContainer(name) && !closing) {
                open << name;
            } else if (IsContainer(name)) {
                const qsizetype level = open.lastIndexOf(name);
                if (level >= 0) {
                    open.resize(level);
                    ended = open.isEmpty();
                }
            } else if (open.isEmpty() && ((closing && IsBlockTag(name)) || name == "hr")) {
                ended = true;
            }
            // A style sheet or script is one piece of text, whatever it holds.
            if (!closing && (name == "style" || name == "script")) {
                const qsizetype close = html.indexOf("</" + name, end, Qt::CaseInsensitive);
                end = close < 0 ? html.size() : close;
            }
        }
        at = end;
    }
    if (start < html.size()) pieces.push_back(html.mid(start));
    return pieces;
}

void TEditorOriginalHtml::Load(const QString& source, const QTextDocument& document) {
    pieces_.clear();
    keys_.clear();
    const std::vector<EditorElement> elements = EditorDocumentElements(document);
    for (const EditorElement& element : elements)
        keys_.push_back(element.key);
    const std::vector<QString> parts = SplitTopLevelHtml(source);
    // Each piece, loaded on its own, must give the elements the whole gave at its place; where
    // it does not (markup that reaches into what follows), it is joined with the next pieces,
    // and past a few of them the rest is one piece.
    constexpr size_t kMaxJoined = 16;
    size_t next = 0; // the next element to match
    for (size_t first = 0; first < parts.size();) {
        Piece piece;
        piece.first = int(next);
        bool matched = false;
        size_t last = first;
        for (; last < parts.size() && last < first + kMaxJoined; ++last) {
            piece.source += parts[last];
            const std::vector<QString> alone = ElementHtmlOf(piece.source, document.defaultFont());
            const bool fits = next + alone.size() <= elements.size() &&
                              std::equal(alone.begin(), alone.end(), elements.begin() + qsizetype(next),
                                         [](const QString& html, const EditorElement& element) {
                                             return html == element.html;
                                         });
            if (fits && (last + 1 < parts.size() || next + alone.size() == elements.size())) {
                piece.count = int(alone.size());
                matched = true;
                break;
            }
        }
        if (matched) {
            first = last + 1;
        } else {
            for (; last < parts.size(); ++last)
                piece.source += parts[last];
            piece.count = int(elements.size() - next);
            first = parts.size();
        }
        next += size_t(piece.count);
        pieces_.push_back(std::move(piece));
    }
}

QString TEditorOriginalHtml::Html(const QTextDocument& document) const {
    if (document.isEmpty()) return QString();
    const std::vector<EditorElement> elements = EditorDocumentElements(document);
    const std::vector<int> loadedOf = MatchElements(keys_, elements);
    std::vector<int> currentOf(keys_.size(), -1);
    for (size_t element = 0; element < elements.size(); ++element)
        if (loadedOf[element] >= 0) currentOf[size_t(loadedOf[element])] = int(element);
    // A piece is written as it came while all its elements are there, side by side, unedited.
    // Elements of no piece (the empty paragraph of an entry opened empty) are written anew.
    constexpr size_t kNoPiece = size_t(-1);
    std::vector<size_t> pieceOf(keys_.size(), kNoPiece);
    std::vector<bool> kept(pieces_.size(), true);
    for (size_t index = 0; index < pieces_.size(); ++index) {
        const Piece& piece = pieces_[index];
        for (int element = piece.first; element < piece.first + piece.count; ++element) {
            pieceOf[size_t(element)] = index;
            if (currentOf[size_t(element)] < 0 ||
                (element > piece.first && currentOf[size_t(element)] != currentOf[size_t(element - 1)] + 1))
                kept[index] = false;
        }
    }
    QString html;
    bool lastWritten = false;
    // Written elements stand on lines of their own.
    const auto append = [&](const QString& part, bool written) {
        if (!html.isEmpty() && (written || lastWritten) && !html.back().isSpace()) html += '\n';
        html += part;
        lastWritten = written;
    };
    size_t nextPiece = 0;
    // Pieces that gave no element of their own (a comment at the end) stay in their place.
    const auto emptyPiecesBefore = [&](size_t index) {
        for (; nextPiece < index; ++nextPiece)
            if (pieces_[nextPiece].count == 0) append(pieces_[nextPiece].source, false);
    };
    for (size_t element = 0; element < elements.size(); ++element) {
        const int loaded = loadedOf[element];
        if (loaded >= 0 && pieceOf[size_t(loaded)] != kNoPiece && kept[pieceOf[size_t(loaded)]]) {
            const size_t index = pieceOf[size_t(loaded)];
            if (loaded == pieces_[index].first) {
                emptyPiecesBefore(index);
                append(pieces_[index].source, false);
                nextPiece = index + 1;
            }
            continue;
        }
        append(elements[element].html, true);
    }
    emptyPiecesBefore(pieces_.size());
    return html;
}

void PrepareEditorDocument(QTextDocument& document) {
    QTextCursor cursor(&document);
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        QTextBlockFormat format = block.blockFormat();
        if (!format.hasProperty(QTextFormat::BlockQuoteLevel)) continue;
        format.setIndent(format.indent() + format.intProperty(QTextFormat::BlockQuoteLevel));
        format.clearProperty(QTextFormat::BlockQuoteLevel);
        format.clearProperty(QTextFormat::BlockLeftMargin);
        format.clearProperty(QTextFormat::BlockRightMargin);
        cursor.setPosition(block.position());
        cursor.setBlockFormat(format);
    }
    document.setModified(false);
    document.clearUndoRedoStacks();
}

std::string EntryBytes(const QString& text) {
    // The characters Windows-1252 puts at 0x80..0x9F; the rest of it is Latin-1.
    static const QHash<char32_t, char> upper = [] {
        QHash<char32_t, char> table;
        for (int byte = 0x80; byte < 0xA0; ++byte) {
            const QString decoded = QString::fromStdString(cp1252::ToUtf8(std::string(1, char(byte))));
            if (decoded.size() == 1 && decoded[0].unicode() >= 0x100)
                table.insert(decoded[0].unicode(), char(byte));
        }
        return table;
    }();
    std::string bytes;
    bytes.reserve(size_t(text.size()));
    for (const char32_t ch : text.toUcs4()) {
        if (ch < 0x80 || (ch >= 0xA0 && ch < 0x100))
            bytes += char(ch);
        else if (const auto it = upper.find(ch); it != upper.end())
            bytes += it.value();
        else
            bytes += "&#" + std::to_string(uint32_t(ch)) + ";";
    }
    return bytes;
}
