#include "usermodules/EditorHtml.h"

#include <QGuiApplication>
#include <QHash>
#include <QPalette>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextList>
#include <algorithm>
#include <array>
#include <vector>

#include "core/Cp1252.h"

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

bool HasBrush(const QTextCharFormat& format, QTextFormat::Property property) {
    return format.hasProperty(property) && format.brushProperty(property).style() != Qt::NoBrush;
}

QString Attribute(const QString& value) {
    return value.toHtmlEscaped();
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
    if (format.hasProperty(QTextFormat::FontWeight) && format.fontWeight() >= QFont::Bold) add("<b>", "b");
    if (format.fontItalic()) add("<i>", "i");
    if (format.fontUnderline() && !link) add("<u>", "u");
    if (format.fontStrikeOut()) add("<s>", "s");
    if (format.verticalAlignment() == QTextCharFormat::AlignSuperScript) add("<sup>", "sup");
    if (format.verticalAlignment() == QTextCharFormat::AlignSubScript) add("<sub>", "sub");
    open = opens.join(QString());
    close = closes.join(QString());
}

// A block's text. Runs of blanks and blanks at either end are written as "&nbsp;",
// since HTML would fold them away.
QString BlockContent(const QTextBlock& block) {
    QString html;
    bool afterBlank = true;
    const QString whole = block.text();
    int position = 0;
    for (auto it = block.begin(); !it.atEnd(); ++it) {
        const QTextFragment fragment = it.fragment();
        const QTextCharFormat format = fragment.charFormat();
        QString open, close;
        FormatTags(format, open, close);
        html += open;
        if (format.isImageFormat()) {
            html += "<img src=\"" + Attribute(format.toImageFormat().name()) + "\">";
            position += fragment.length();
            afterBlank = false;
        } else {
            for (const QChar ch : fragment.text()) {
                ++position;
                if (ch == QChar::LineSeparator) {
                    html += "<br>";
                    afterBlank = true;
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

QString AlignAttribute(const QTextBlockFormat& format) {
    if (!format.hasProperty(QTextFormat::BlockAlignment)) return QString();
    const Qt::Alignment align = format.alignment() & Qt::AlignHorizontal_Mask;
    if (align & Qt::AlignHCenter) return " align=\"center\"";
    if (align & Qt::AlignRight) return " align=\"right\"";
    if (align & Qt::AlignJustify) return " align=\"justify\"";
    return " align=\"left\"";
}

bool Ordered(const QTextList* list) {
    return list->format().style() <= QTextListFormat::ListDecimal;
}

} // namespace

QString EditorDocumentHtml(const QTextDocument& document) {
    if (document.isEmpty()) return QString();
    // Elements are separated by line feeds, but none stands before a list's end or after
    // the last element: there the reader would take it for a blank at the end of the text.
    QString html;
    const auto add = [&html](const QString& element) {
        if (!html.isEmpty()) html += '\n';
        html += element;
    };
    // The lists open at this point, outermost first. An item stays open until the next
    // item or the list's end, so that a deeper list can go inside it: a list written beside
    // its parent instead would come back as a list of its own.
    struct OpenList {
        const QTextList* list;
        bool itemOpen;
    };
    std::vector<OpenList> open;
    const auto closeItem = [&html](OpenList& level) {
        if (level.itemOpen) html += "</li>";
        level.itemOpen = false;
    };
    const auto closeList = [&] {
        closeItem(open.back());
        html += Ordered(open.back().list) ? "</ol>" : "</ul>";
        open.pop_back();
    };
    const auto isOpen = [&open](const QTextList* list) {
        return std::any_of(open.begin(), open.end(),
                           [list](const OpenList& level) { return level.list == list; });
    };
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        const QTextList* list = block.textList();
        if (!list) {
            while (!open.empty())
                closeList();
        } else if (isOpen(list)) {
            while (open.back().list != list)
                closeList();
        } else {
            while (!open.empty() && open.back().list->format().indent() >= list->format().indent())
                closeList();
            const QString tag = Ordered(list) ? "<ol>" : "<ul>";
            if (!open.empty() && open.back().itemOpen)
                html += tag; // inside the parent's item, right after its text
            else
                add(tag);
            open.push_back({list, false});
        }
        const QTextBlockFormat format = block.blockFormat();
        const bool rule = format.hasProperty(QTextFormat::BlockTrailingHorizontalRulerWidth);
        if (rule && block.text().isEmpty() && !list) {
            add("<hr>");
            continue;
        }
        QString content = BlockContent(block);
        if (content.isEmpty()) content = "<br>";
        if (list) {
            closeItem(open.back());
            add("<li" + AlignAttribute(format) + ">" + content);
            open.back().itemOpen = true;
            if (rule) {
                closeItem(open.back());
                add("<hr>");
            }
        } else {
            const int level = std::max(0, format.indent());
            add(QString("<blockquote>").repeated(level) + "<p" + AlignAttribute(format) + ">" + content +
                "</p>" + QString("</blockquote>").repeated(level));
            if (rule) add("<hr>");
        }
    }
    while (!open.empty())
        closeList();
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
