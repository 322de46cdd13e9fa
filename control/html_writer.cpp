// The HTML writer: a PRE block with FONT elements for the text colours and B, I, U for the font
// styles of the runs.
#include <array>
#include <cstdio>
#include <string>

#include "base/stream.h"
#include "base/utf8.h"
#include "control/export_writer.h"
#include "parser/settings.h"
#include "text/text_store.h"

namespace tintora {
namespace {

constexpr const char* kGeneratorContact = "tintora@kelvaro.invalid";

// What each character becomes. "&" is written as "&amp;": left as it is, a text holding "&lt;"
// would show in a browser as "<", a different text than the file holds.
const std::array<std::string, 256>& Escapes() {
    static const std::array<std::string, 256> table = [] {
        std::array<std::string, 256> t;
        for (int c = 0; c < 256; ++c) {
            if (c == 9 || c == 160) t[c] = "&nbsp;";
            else if (c == '"') t[c] = "&quot;";
            else if (c == '<') t[c] = "&lt;";
            else if (c == '>') t[c] = "&gt;";
            else if (c == '&') t[c] = "&amp;";
            else if (c < 32) t[c] = "";
            else if (c >= 128) t[c] = "&#" + std::to_string(c) + ";";
            else t[c] = std::string(1, static_cast<char>(c));
        }
        return t;
    }();
    return table;
}

void AppendEscaped(std::string& out, const char* s, size_t n) {
    const auto& escapes = Escapes();
    for (size_t i = 0; i < n; ++i) out += escapes[static_cast<unsigned char>(s[i])];
}

// A character of a UTF-8 document: its own bytes, the page declaring the charset.
std::string Utf8Character(char32_t cp) { return utf8::Encode(cp); }

std::string Escaped(const std::string& s) {
    std::string out;
    AppendEscaped(out, s.data(), s.size());
    return out;
}

// "#rrggbb" of a colour: the red and blue bytes of the 0x00BBGGRR value swapped.
std::string Hex(TColor rgb) {
    char buf[16];
    const unsigned v = ((rgb & 0xFF) << 16) | (rgb & 0xFF00) | ((rgb >> 16) & 0xFF);
    std::snprintf(buf, sizeof buf, "#%.6x", v);
    return buf;
}

class THtmlWriter {
public:
    THtmlWriter(const TSM_Settings& settings, const TExportDocument& document, TStream& stream)
        : settings_(settings), document_(document), out_(stream) {
        lastColor_ = Foreground(0);
    }

    void Header() {
        std::string& o = out_.Text();
        o += "<HTML><HEAD>\r\n";
        o += std::string("<META NAME=\"Generator\" CONTENT=\"TCustomTintEdit - ") + kGeneratorContact + "\">\r\n";
        // The name and the date go through the escaping as well, so that a file name holding
        // "<" cannot end the element early.
        o += "<TITLE>" + Escaped(document_.fileName) + "</TITLE>\r\n";
        o += "<META NAME=\"Date\" CONTENT=\"" + Escaped(document_.date) + "\">\r\n";
        if (document_.encoding == TTextEncoding::Utf8)
            o += "<META HTTP-EQUIV=\"Content-Type\" CONTENT=\"text/html; charset=UTF-8\">\r\n";
        o += "</HEAD>\r\n";
        o += "<BODY TEXT=\"" + Hex(Foreground(0)) + "\" BGCOLOR=\"" + Hex(Background(0)) + "\">\r\n";
        o += "<PRE>";
        o += "<FONT FACE=\"" + Escaped(document_.fontName) + "\">\r\n";
    }

    void Row(const TLineNode* row, int32_t from, int32_t to, bool lineGoesOn) {
        std::string& o = out_.Text();
        int32_t done = from;
        export_detail::ForEachRun(row, from, to, [&](int token, int32_t i, int32_t j) {
            if (document_.encoding == TTextEncoding::Utf8) export_detail::Utf8RunBounds(row, to, done, i, j);
            if (i >= j) return;
            if (token >= 0) Attributes(settings_.GetTokenStyle(token));
            export_detail::AppendCharacters(o, row->text + i, static_cast<size_t>(j - i), document_.encoding,
                                            Escapes(), &Utf8Character);
            done = j;
        });
        // A row that a long or wrapped line was split into goes on in the next row; a break
        // there would show a line the file does not have.
        if (!lineGoesOn) o += "\r\n";
        out_.FlushIfFull();
    }

    void Trailer() {
        out_.Text() += "</PRE></FONT></BODY></HTML>\r\n";
        out_.Flush();
    }

private:
    TColor Foreground(int style) const {
        return export_detail::ResolveColor(settings_.StyleForeground(style), document_);
    }
    TColor Background(int style) const {
        return export_detail::ResolveColor(settings_.StyleBackground(style), document_);
    }

    void Attributes(int style) {
        std::string& o = out_.Text();
        const TColor color = Foreground(style);
        if (color != lastColor_) {
            o += "</FONT><FONT COLOR=\"" + Hex(color) + "\">";
            lastColor_ = color;
        }
        const uint8_t font = settings_.GetStyle(style).FontStyle;
        Toggle(font, kFontBold, "<B>", "</B>");
        Toggle(font, kFontItalic, "<I>", "</I>");
        Toggle(font, kFontUnderline, "<U>", "</U>");
    }

    void Toggle(uint8_t font, uint8_t bit, const char* open, const char* close) {
        const bool on = (font & bit) != 0;
        if (on == ((fontState_ & bit) != 0)) return;
        out_.Text() += on ? open : close;
        fontState_ = static_cast<uint8_t>(on ? fontState_ | bit : fontState_ & ~bit);
    }

    const TSM_Settings& settings_;
    const TExportDocument& document_;
    export_detail::TOutBuffer out_;
    TColor lastColor_ = 0;
    uint8_t fontState_ = 0;
};

}  // namespace

void WriteHtml(TTextStore& store, int32_t start, int32_t end, const TSM_Settings& settings,
               const TExportDocument& document, TStream& stream) {
    THtmlWriter writer(settings, document, stream);
    writer.Header();
    const int32_t last = std::clamp(end, 0, store.CharCount());
    export_detail::ForEachRow(store, start, end, [&](TLineNode* row, int32_t from, int32_t to, int32_t rowStart) {
        const bool goesOn = row->next && row->next->IsContinuation() && rowStart + row->length < last;
        writer.Row(row, from, to, goesOn);
    });
    writer.Trailer();
}

}  // namespace tintora
