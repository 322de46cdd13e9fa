// The HTML writer: a PRE block with FONT elements for the text colours and B, I, U for the font
// styles of the runs.
#include <array>
#include <cstdio>
#include <cstring>
#include <string>

#include "base/stream.h"
#include "base/utf8.h"
#include "control/export_writer.h"
#include "parser/settings.h"
#include "text/text_store.h"

namespace tintora {
namespace {

constexpr const char* kGeneratorContact = "tintora@kelvaro.invalid";

// What each character becomes, at most six bytes, with its length after them, so that one copy
// of eight bytes writes any of them. "&" is written as "&amp;": left as it is, a text holding
// "&lt;" would show in a browser as "<", a different text than the file holds.
struct TEscape {
    char text[7];
    uint8_t length;
};
static_assert(sizeof(TEscape) == 8);

const std::array<TEscape, 256>& Escapes() {
    static const std::array<TEscape, 256> table = [] {
        std::array<TEscape, 256> t{};
        for (int c = 0; c < 256; ++c) {
            std::string e;
            if (c == 9 || c == 160) e = "&nbsp;";
            else if (c == '"') e = "&quot;";
            else if (c == '<') e = "&lt;";
            else if (c == '>') e = "&gt;";
            else if (c == '&') e = "&amp;";
            else if (c < 32) e = "";
            else if (c >= 128) e = "&#" + std::to_string(c) + ";";
            else e = std::string(1, static_cast<char>(c));
            std::memcpy(t[c].text, e.data(), e.size());
            t[c].length = static_cast<uint8_t>(e.size());
        }
        return t;
    }();
    return table;
}

// Writes the escaped characters at d, which has room for eight bytes a character; returns the end.
char* EscapeInto(char* d, const char* s, size_t n, const std::array<TEscape, 256>& escapes = Escapes()) {
    for (size_t i = 0; i < n; ++i) {
        const TEscape& e = escapes[static_cast<unsigned char>(s[i])];
        std::memcpy(d, &e, sizeof e);
        d += e.length;
    }
    return d;
}

void AppendEscaped(std::string& out, const char* s, size_t n) {
    const size_t at = out.size();
    out.resize(at + n * sizeof(TEscape));
    out.resize(static_cast<size_t>(EscapeInto(out.data() + at, s, n) - out.data()));
}

// The same for a UTF-8 document: a character keeps its own bytes (the page declares the
// charset), a byte that is no valid UTF-8 becomes the replacement character.
char* EscapeUtf8Into(char* d, const char* s, size_t n, const std::array<TEscape, 256>& escapes) {
    const auto* bytes = reinterpret_cast<const uint8_t*>(s);
    for (size_t i = 0; i < n;) {
        if (bytes[i] < 0x80) {
            const TEscape& e = escapes[bytes[i++]];
            std::memcpy(d, &e, sizeof e);
            d += e.length;
            continue;
        }
        const utf8::TDecoded c = utf8::Decode(bytes + i, n - i);
        static constexpr char kReplacementBytes[] = "\xEF\xBF\xBD";
        const size_t length = c.valid ? static_cast<size_t>(c.length) : 3;
        std::memcpy(d, c.valid ? s + i : kReplacementBytes, length);
        d += length;
        i += static_cast<size_t>(c.length);
    }
    return d;
}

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
        PrepareLooks();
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

    void Row(const TLineNode* row, const uint8_t* styles, int32_t from, int32_t to, bool lineGoesOn) {
        // The row is put together in a buffer of its own that cannot run short: a character
        // takes at most eight bytes, a run's tags at most kTagRoom.
        const size_t need = static_cast<size_t>(to - from) * (sizeof(TEscape) + kTagRoom) + kTagRoom;
        if (scratch_.size() < need) scratch_.resize(need);
        char* const begin = scratch_.data();
        char* d = begin;
        const bool utf8 = document_.encoding == TTextEncoding::Utf8;
        int32_t done = from;
        export_detail::ForEachRun(styles, from, to, [&](int token, int32_t i, int32_t j) {
            // A UTF-8 character is never split between two runs.
            if (utf8) export_detail::Utf8RunBounds(row, to, done, i, j);
            if (i >= j) return;
            if (token >= 0) d = Attributes(d, token);
            d = utf8 ? EscapeUtf8Into(d, row->Chars() + i, static_cast<size_t>(j - i), escapes_)
                     : EscapeInto(d, row->Chars() + i, static_cast<size_t>(j - i), escapes_);
            done = j;
        });
        // A row that a long or wrapped line was split into goes on in the next row; a break
        // there would show a line the file does not have.
        if (!lineGoesOn) {
            *d++ = '\r';
            *d++ = '\n';
        }
        out_.Text().append(begin, static_cast<size_t>(d - begin));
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

    // What a token looks like, worked out once for the whole document.
    struct TLook {
        TColor color = 0;
        uint8_t font = 0;
        std::string colorTag;  // the FONT element that switches to its colour
    };
    static constexpr size_t kTagRoom = 64;

    void PrepareLooks() {
        for (int token = 0; token < 256; ++token) {
            const int style = settings_.GetTokenStyle(token);
            TLook& look = looks_[token];
            look.color = Foreground(style);
            look.font = settings_.GetStyle(style).FontStyle;
            look.colorTag = "</FONT><FONT COLOR=\"" + Hex(look.color) + "\">";
        }
    }

    static char* Put(char* d, const char* text, size_t n) {
        std::memcpy(d, text, n);
        return d + n;
    }

    char* Attributes(char* d, int token) {
        const TLook& look = looks_[token];
        if (look.color != lastColor_) {
            d = Put(d, look.colorTag.data(), look.colorTag.size());
            lastColor_ = look.color;
        }
        if (look.font == fontState_) return d;
        d = Toggle(d, look.font, kFontBold, "<B>", "</B>");
        d = Toggle(d, look.font, kFontItalic, "<I>", "</I>");
        return Toggle(d, look.font, kFontUnderline, "<U>", "</U>");
    }

    char* Toggle(char* d, uint8_t font, uint8_t bit, const char* open, const char* close) {
        const bool on = (font & bit) != 0;
        if (on == ((fontState_ & bit) != 0)) return d;
        fontState_ = static_cast<uint8_t>(on ? fontState_ | bit : fontState_ & ~bit);
        return on ? Put(d, open, 3) : Put(d, close, 4);
    }

    const TSM_Settings& settings_;
    const TExportDocument& document_;
    export_detail::TOutBuffer out_;
    TColor lastColor_ = 0;
    uint8_t fontState_ = 0;
    std::array<TLook, 256> looks_;
    std::string scratch_;
    const std::array<TEscape, 256>& escapes_ = Escapes();
};

}  // namespace

void WriteHtml(TTextStore& store, int32_t start, int32_t end, const TSM_Settings& settings,
               const TExportDocument& document, TStream& stream) {
    THtmlWriter writer(settings, document, stream);
    writer.Header();
    const int32_t last = std::clamp(end, 0, store.CharCount());
    export_detail::ForEachRow(store, start, end, [&](TLineNode* row, int32_t from, int32_t to, int32_t rowStart) {
        const TLineNode* next = store.Next(row);
        const bool goesOn = next && next->IsContinuation() && rowStart + row->length < last;
        writer.Row(row, store.Styles(row), from, to, goesOn);
    });
    writer.Trailer();
}

}  // namespace tintora
