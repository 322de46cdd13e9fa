// The RTF writer: one font, a colour table of the styles in use, and the runs with their font
// style and colour switches.
#include <array>
#include <cstdio>
#include <string>
#include <vector>

#include "base/stream.h"
#include "control/export_writer.h"
#include "parser/settings.h"
#include "text/text_store.h"

namespace tintora {
namespace {

// Builds a 256-entry table once, on first call, giving the RTF form of each byte. NUL writes
// nothing. Tab, form feed and CR become control words. Quote, backslash and braces are escaped.
// Every other byte below 32 or from 128 up becomes \' with two lowercase hex digits, so byte 0xE9
// gives \'e9 and LF (10) gives \'0a. Printable ASCII stands for itself.
const std::array<std::string, 256>& Escapes() {
    static const std::array<std::string, 256> table = [] {
        std::array<std::string, 256> t;
        // Holds the five-character hex escape plus its terminator.
        char buf[8];
        for (int c = 0; c < 256; ++c) {
            if (c == 0) t[c] = "";
            else if (c == 9) t[c] = "\\tab ";
            else if (c == 12) t[c] = "\\page ";
            else if (c == 13) t[c] = "\\line ";
            else if (c == '\'') t[c] = "\\'27";
            else if (c == '\\') t[c] = "\\\\";
            else if (c == '{') t[c] = "\\{";
            else if (c == '}') t[c] = "\\}";
            else if (c < 32 || c >= 128) {
                std::snprintf(buf, sizeof buf, "\\'%.2x", c);
                t[c] = buf;
            } else t[c] = std::string(1, static_cast<char>(c));
        }
        return t;
    }();
    return table;
}

// Appends the table entry for each of the n bytes. The cast to unsigned char keeps bytes above 127
// at indices 128 to 255 instead of negative ones.
void AppendEscaped(std::string& out, const char* s, size_t n) {
    const auto& escapes = Escapes();
    for (size_t i = 0; i < n; ++i) out += escapes[static_cast<unsigned char>(s[i])];
}

// A character outside ASCII as \u with its signed 16-bit value and "?" for readers without
// Unicode; past U+FFFF as its two surrogates.
std::string UnicodeEscape(char32_t cp) {
    auto one = [](uint32_t unit) { return "\\u" + std::to_string(static_cast<int16_t>(unit)) + "?"; };
    if (cp < 0x10000) return one(cp);
    // Surrogate split, for example U+1F600: v = 0xF600, high = 0xD800 + 0x3D = 0xD83D, low =
    // 0xDC00 + 0x200 = 0xDE00.
    const uint32_t v = cp - 0x10000;
    return one(0xD800 + (v >> 10)) + one(0xDC00 + (v & 0x3FF));
}

// Add stops adding colours once the table holds this many. Styles whose colour did not get in fall
// back to entry 0 (text) or entry 1 (back).
constexpr int kTableSize = 256;

// Call Header once, then Row for each row, then Trailer. Header leaves two groups open (the
// document and the text group), and Trailer's "}}" closes both.
class TRtfWriter {
public:
    TRtfWriter(const TSM_Settings& settings, const TExportDocument& document, TStream& stream)
        : settings_(settings), document_(document), out_(stream) {}

    // \deff1 makes the table's only font, f1, the default.
    void Header() {
        std::string& o = out_.Text();
        o += "{\\rtf1 \\deff1";
        o += "{\\fonttbl ";
        o += "{\\f1 \\fnil\\fcharset" + std::to_string(document_.charset) + " ";
        // The font name is escaped too: a "}" or "\" in it would end the table early.
        AppendEscaped(o, document_.fontName.data(), document_.fontName.size());
        o += ";}";
        o += "}\r\n";
        ColourTable();
        // \fs counts half-points, so size 10 writes \fs20. The text group starts on colour entries
        // 0 and 1, and the current colours are recorded to match.
        o += "{\\f1\\fs" + std::to_string(document_.fontSize * 2) + "\\cf0\\cb1 ";
        currentFore_ = table_[0];
        currentBack_ = table_[1];
    }

    // Writes the characters from..to of one row as style runs. For UTF-8 text each run's bounds
    // first go through Utf8RunBounds, given where the previous run ended. A run left empty writes
    // nothing and leaves done alone. A negative token writes its characters under whatever
    // attributes are already in force.
    void Row(const TLineNode* row, const uint8_t* styles, int32_t from, int32_t to) {
        std::string& o = out_.Text();
        int32_t done = from;
        export_detail::ForEachRun(styles, from, to, [&](int token, int32_t i, int32_t j) {
            if (document_.encoding == TTextEncoding::Utf8) export_detail::Utf8RunBounds(row, to, done, i, j);
            if (i >= j) return;
            if (token >= 0) Attributes(settings_.GetTokenStyle(token));
            export_detail::AppendCharacters(o, row->Chars() + i, static_cast<size_t>(j - i), document_.encoding,
                                            Escapes(), &UnicodeEscape);
            done = j;
        });
        // RTF readers ignore raw line breaks, so this only splits the source. Line breaks in the
        // text come from the \line escape for CR.
        o += "\r\n";
        out_.FlushIfFull();
    }

    void Trailer() {
        out_.Text() += "}}";
        out_.Flush();
    }

private:
    TColor Resolve(TColor c) const { return export_detail::ResolveColor(c, document_); }

    // TColor keeps red in the low byte, then green, then blue: 0x00336699 writes
    // \red153\green102\blue51.
    void WriteEntry(TColor c) {
        out_.Text() += "\\red" + std::to_string(c & 0xFF) + "\\green" + std::to_string((c >> 8) & 0xFF) + "\\blue" +
                       std::to_string((c >> 16) & 0xFF) + ";";
    }

    // Linear search returning the first matching position, or -1.
    int IndexOf(TColor c) const {
        for (size_t i = 0; i < table_.size(); ++i)
            if (table_[i] == c) return static_cast<int>(i);
        return -1;
    }

    // Duplicates are skipped, so a position in table_ is also the \cf or \cb number of that colour
    // in the written table.
    void Add(TColor c) {
        if (table_.size() >= kTableSize || IndexOf(c) >= 0) return;
        table_.push_back(c);
        WriteEntry(c);
    }

    // Entries 0 and 1 are style 0's resolved colours and are written even when equal. After them
    // come the colours of each style in use. Then every style, used or not, gets its resolved
    // colours and table index, falling back to 0 for text and 1 for background when the colour is
    // absent.
    void ColourTable() {
        table_ = {Resolve(settings_.StyleForeground(0)), Resolve(settings_.StyleBackground(0))};
        out_.Text() += "{\\colortbl";
        WriteEntry(table_[0]);
        WriteEntry(table_[1]);
        for (int s = 0; s < kStyleCount; ++s) {
            if (!settings_.GetStyle(s).InUse) continue;
            Add(Resolve(settings_.StyleForeground(s)));
            Add(Resolve(settings_.StyleBackground(s)));
        }
        out_.Text() += "}\r\n";
        for (int s = 0; s < kStyleCount; ++s) {
            fore_[s] = Resolve(settings_.StyleForeground(s));
            back_[s] = Resolve(settings_.StyleBackground(s));
            const int f = IndexOf(fore_[s]);
            const int b = IndexOf(back_[s]);
            foreIndex_[s] = f >= 0 ? f : 0;
            backIndex_[s] = b >= 0 ? b : 1;
        }
    }

    // Switches font bits only where they differ from fontState_. Colours are compared by resolved
    // value, not by index, so two styles sharing a colour write no \cf or \cb between them.
    void Attributes(int style) {
        std::string& o = out_.Text();
        const uint8_t font = settings_.GetStyle(style).FontStyle;
        Toggle(font, kFontBold, "\\b1 ", "\\b0 ");
        Toggle(font, kFontItalic, "\\i1 ", "\\i0 ");
        Toggle(font, kFontUnderline, "\\ul1 ", "\\ul0 ");
        if (fore_[style] != currentFore_) {
            o += "\\cf" + std::to_string(foreIndex_[style]) + " ";
            currentFore_ = fore_[style];
        }
        if (back_[style] != currentBack_) {
            o += "\\cb" + std::to_string(backIndex_[style]) + " ";
            currentBack_ = back_[style];
        }
    }

    // Writes on or off only when the bit differs from fontState_, then records the new bit.
    void Toggle(uint8_t font, uint8_t bit, const char* on, const char* off) {
        const bool set = (font & bit) != 0;
        if (set == ((fontState_ & bit) != 0)) return;
        out_.Text() += set ? on : off;
        fontState_ = static_cast<uint8_t>(set ? fontState_ | bit : fontState_ & ~bit);
    }

    const TSM_Settings& settings_;
    const TExportDocument& document_;
    export_detail::TOutBuffer out_;
    // Colours in the order written to \colortbl.
    std::vector<TColor> table_;
    std::array<TColor, kStyleCount> fore_{}, back_{};
    std::array<int, kStyleCount> foreIndex_{}, backIndex_{};
    // The colours last switched to; fontState_ holds the kFont bits now on.
    TColor currentFore_ = 0, currentBack_ = 0;
    uint8_t fontState_ = 0;
};

}  // namespace

// Writes the text from offset start to end. Each row's style bytes come from the store, and
// ForEachRow's fourth argument is unused.
void WriteRtf(TTextStore& store, int32_t start, int32_t end, const TSM_Settings& settings,
              const TExportDocument& document, TStream& stream) {
    TRtfWriter writer(settings, document, stream);
    writer.Header();
    export_detail::ForEachRow(store, start, end,
                              [&](TLineNode* row, int32_t from, int32_t to, int32_t) {
                                  writer.Row(row, store.Styles(row), from, to);
                              });
    writer.Trailer();
}

}  // namespace tintora
