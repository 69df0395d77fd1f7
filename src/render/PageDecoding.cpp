/*
 * Turns a generated Windows-1252 page into HTML the viewer can show. PageDecoder walks the page
 * once, handing each text run to Text and each tag to Tag. A font tag naming the Hebrew or Greek
 * face opens a span in which letter bytes become Unicode letters, until the matching close tag,
 * which depth_ tracks. Along the way, bare RRGGBB colours get a "#". The free functions around it
 * convert text, choose wrapping, build export bytes and turn stored colours into display colours.
 */
#include "render/PageDecoding.h"

#include <QStringDecoder>
#include <array>
#include <cctype>

#include "core/Cp1252.h"
#include "render/DisplayLimits.h"

namespace {

enum class Script { None, Hebrew, Greek };

// Windows-1255: points and punctuation from 0xC0, letters alef..tav from 0xE0.
char16_t HebrewLetter(unsigned char byte) {
    if (byte >= 0xE0 && byte <= 0xFA) return char16_t(0x05D0 + (byte - 0xE0));
    // Byte 0xE4 gives 0x05D0 + 4 = 0x05D4. A result of 0 means "no letter", and the caller then
    // decodes the byte as Windows-1252.
    if (byte >= 0xC0 && byte <= 0xD3) return char16_t(0x05B0 + (byte - 0xC0));
    if (byte >= 0xD4 && byte <= 0xD8) return char16_t(0x05F0 + (byte - 0xD4));
    return 0;
}

// The Symbol face's letter layout: a = alpha, b = beta, c = chi, ... V = final sigma.
char16_t GreekLetter(unsigned char byte) {
    static constexpr std::array<char16_t, 26> kUpper = {
        0x0391, 0x0392, 0x03A7, 0x0394, 0x0395, 0x03A6, 0x0393, 0x0397, 0x0399,
        0x03D1, 0x039A, 0x039B, 0x039C, 0x039D, 0x039F, 0x03A0, 0x0398, 0x03A1,
        0x03A3, 0x03A4, 0x03A5, 0x03C2, 0x03A9, 0x039E, 0x03A8, 0x0396};
    static constexpr std::array<char16_t, 26> kLower = {
        0x03B1, 0x03B2, 0x03C7, 0x03B4, 0x03B5, 0x03C6, 0x03B3, 0x03B7, 0x03B9,
        0x03D5, 0x03BA, 0x03BB, 0x03BC, 0x03BD, 0x03BF, 0x03C0, 0x03B8, 0x03C1,
        0x03C3, 0x03C4, 0x03C5, 0x03D6, 0x03C9, 0x03BE, 0x03C8, 0x03B6};
    // The table is indexed by position in the alphabet, so 'c' - 'a' = 2. Bytes outside A-Z and
    // a-z return 0 and stay Windows-1252.
    if (byte >= 'A' && byte <= 'Z') return kUpper[byte - 'A'];
    if (byte >= 'a' && byte <= 'z') return kLower[byte - 'a'];
    return 0;
}

class PageDecoder {
public:
    explicit PageDecoder(std::string_view page) : page_(page) {}

    QString Decode() {
        out_.reserve(qsizetype(page_.size()));
        size_t at = 0;
        while (at < page_.size()) {
            if (page_[at] != '<') {
                Text(at);
                continue;
            }
            // A '<' with no later '>' is not a tag: the rest of the page is emitted as text and
            // decoding ends.
            const size_t close = page_.find('>', at);
            if (close == std::string_view::npos) {
                AppendCp1252(page_.substr(at));
                break;
            }
            Tag(page_.substr(at, close + 1 - at));
            at = close + 1;
        }
        return out_;
    }

private:
    // Text up to the next tag; entities pass through whole.
    void Text(size_t& at) {
        size_t end = page_.find('<', at);
        if (end == std::string_view::npos) end = page_.size();
        const std::string_view text = page_.substr(at, end - at);
        at = end;
        if (script_ == Script::None) {
            AppendCp1252(text);
            return;
        }
        for (size_t i = 0; i < text.size(); ++i) {
            // An entity such as "&amp;" (semicolon 4 bytes after '&') is copied whole, so its
            // letters are not turned into Hebrew or Greek. A '&' with no ';' within 8 bytes is
            // mapped byte by byte like any letter.
            if (text[i] == '&') {
                const size_t semicolon = text.find(';', i);
                if (semicolon != std::string_view::npos && semicolon - i <= 8) {
                    AppendCp1252(text.substr(i, semicolon + 1 - i));
                    i = semicolon;
                    continue;
                }
            }
            const auto byte = static_cast<unsigned char>(text[i]);
            const char16_t letter = script_ == Script::Hebrew ? HebrewLetter(byte) : GreekLetter(byte);
            if (letter)
                out_ += QChar(letter);
            else
                AppendCp1252(text.substr(i, 1));
        }
    }

    void Tag(std::string_view rawTag) {
        // The lowercase copy is used only for matching; the raw tag is what is emitted, so its
        // case is kept.
        std::string lower = cp1252::AsciiLower(rawTag);
        std::string withHash;
        std::string_view tag = rawTag;
        if (lower.starts_with("<font") && AddColorHash(rawTag, lower, withHash)) {
            tag = withHash;
            // This is recomputed because the inserted '#' shifts every later position.
            lower = cp1252::AsciiLower(tag);
        }
        if (lower.starts_with("<font")) {
            if (script_ != Script::None) {
                // A font tag nested inside the span only raises the depth, so its own close tag
                // does not end the span.
                ++depth_;
            } else if (const Script script = FaceScript(lower); script != Script::None) {
                script_ = script;
                depth_ = 1;
                AppendCp1252(WithDisplayFace(tag, lower));
                // The Hebrew runs right to left inside a paragraph that stays left to right. The
                // viewer takes a paragraph's direction from its first strong letter, looking into
                // isolates, so a left-to-right mark goes first.
                if (script == Script::Hebrew) out_ += QStringLiteral(u"\u200E\u2067");
                // Returning here skips the final append, so the rewritten tag is not followed by
                // the original one.
                return;
            }
        } else if (lower.starts_with("</font") && script_ != Script::None && --depth_ == 0) {
            // This closes the isolate opened after the Hebrew span's tag.
            if (script_ == Script::Hebrew) out_ += QChar(0x2069);
            script_ = Script::None;
        }
        AppendCp1252(tag);
    }

    // Pages give link colours as bare RRGGBB, which the viewer reads only with a "#".
    static bool AddColorHash(std::string_view tag, const std::string& lowerTag, std::string& out) {
        size_t at = lowerTag.find("color=");
        if (at == std::string::npos) return false;
        at += 6;
        // One opening quote is skipped. Exactly six hex digits must follow, and no further letter
        // or digit. So color="1A2B3C" becomes color="#1A2B3C", while "#1A2B3C", "red" and a
        // seven-digit value are left alone.
        if (at < tag.size() && (tag[at] == '"' || tag[at] == '\'')) ++at;
        if (at + 6 > tag.size()) return false;
        for (size_t i = at; i < at + 6; ++i)
            if (!std::isxdigit(static_cast<unsigned char>(tag[i]))) return false;
        if (at + 6 < tag.size() && std::isalnum(static_cast<unsigned char>(tag[at + 6]))) return false;
        out = std::string(tag.substr(0, at)) + "#" + std::string(tag.substr(at));
        return true;
    }

    static Script FaceScript(const std::string& lowerTag) {
        // Each value is tried double-quoted, single-quoted and bare, and in each pass Hebrew is
        // checked before Greek.
        for (const char* quote : {"\"", "'", ""}) {
            const std::string q = quote;
            if (lowerTag.find("face=" + q + "basic hebrew" + q) != std::string::npos) return Script::Hebrew;
            if (lowerTag.find("face=" + q + "symbol" + q) != std::string::npos) return Script::Greek;
        }
        return Script::None;
    }

    // The tag with its face value replaced by the face that has the letters.
    static std::string WithDisplayFace(std::string_view tag, const std::string& lowerTag) {
        // "face=" is present because FaceScript matched it. A quoted value ends at the same quote,
        // a bare one at the first space or '>'. With no end found, the tag is kept unchanged.
        const size_t face = lowerTag.find("face=") + 5;
        size_t valueStart = face, valueEnd;
        if (face < tag.size() && (tag[face] == '"' || tag[face] == '\'')) {
            valueStart = face + 1;
            valueEnd = tag.find(tag[face], valueStart);
        } else {
            valueEnd = tag.find_first_of(" >", face);
        }
        if (valueEnd == std::string_view::npos) return std::string(tag);
        return std::string(tag.substr(0, valueStart)) + kOriginalScriptFace +
               std::string(tag.substr(valueEnd));
    }

    void AppendCp1252(std::string_view bytes) { out_ += FromPageText(bytes); }

    std::string_view page_;
    QString out_;
    Script script_ = Script::None;
    int depth_ = 0; // open font tags inside the span, the span's own included
};

} // namespace

QString FromPageText(std::string_view text) {
    // There is one decoder per thread, since a decoder holds state. Where Qt has no Windows-1252
    // codec, the cp1252 conversion is used instead.
    static thread_local QStringDecoder decoder("windows-1252");
    if (!decoder.isValid()) return QString::fromStdString(cp1252::ToUtf8(text));
    return decoder.decode(QByteArrayView(text.data(), qsizetype(text.size())));
}

QString PageToDisplayHtml(std::string_view page) {
    // Deep nesting is flattened before decoding, so the decoder and the viewer both see the
    // flattened page.
    return PageDecoder(FlattenDeepNesting(page)).Decode();
}

QTextOption::WrapMode DisplayWrapMode(std::string_view html) {
    return HasLongUnbrokenRun(html) ? QTextOption::WrapAnywhere : QTextOption::WrapAtWordBoundaryOrAnywhere;
}

QByteArray TextFileBytes(const QString& text) {
    QString lines = text;
    // CRLF is reduced first so that it does not become two line ends; then any lone CR is reduced.
    // "a\r\nb\rc" becomes "a\nb\nc", and on Windows "a\r\nb\r\nc".
    lines.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    lines.replace(QChar('\r'), QChar('\n'));
#ifdef Q_OS_WIN
    lines.replace(QStringLiteral("\n"), QStringLiteral("\r\n"));
#endif
    return lines.toUtf8();
}

QByteArray ExportFileBytes(std::string_view page, bool html) {
    if (!html) return TextFileBytes(FromPageText(page));
    // The declared charset matches the UTF-8 that TextFileBytes writes.
    return TextFileBytes("<meta http-equiv=\"Content-Type\" content=\"text/html; charset=utf-8\">\n" +
                         PageToDisplayHtml(page));
}

QColor DisplayColor(TColor color, const QColor& systemColor) {
    // Any bit in the top byte marks a system colour. Otherwise the bytes are BGR: 0x00336699 gives
    // red 0x99, green 0x66, blue 0x33.
    if ((color & 0xFF000000u) != 0) return systemColor;
    return QColor(int(color & 0xFF), int((color >> 8) & 0xFF), int((color >> 16) & 0xFF));
}

TColor ReadableDefault(TColor color, TColor defaultColor, const QColor& page) {
    constexpr float kDarkPage = 0.5f, kLightText = 0.75f;
    // Only a colour still equal to its default, not a system colour, on a page of lightness below
    // 0.5 is changed. One already at lightness 0.75 or more is kept.
    if (color != defaultColor || (color & 0xFF000000u) != 0 || page.lightnessF() >= kDarkPage) return color;
    const QColor shown = DisplayColor(color, page).toHsl();
    if (shown.lightnessF() >= kLightText) return color;
    // Hue and saturation are kept and the lightness is raised to 0.75; the result is packed back
    // as 0x00BBGGRR.
    const QColor lighter = QColor::fromHslF(shown.hslHueF(), shown.hslSaturationF(), kLightText).toRgb();
    return TColor(lighter.red()) | TColor(lighter.green()) << 8 | TColor(lighter.blue()) << 16;
}
