// The settings block written out as text for the registry.
#include "parser/settings_text.h"

#include "base/format.h"

namespace tintora {

namespace {

// Appends one item as the tag, '#', the value's byte length in decimal, '#', then the value, so
// "FOS" with "10" gives "FOS#2#10"; the length lets a reader take the value whole even when it
// contains '#'.
void Item(std::string& out, const char* tag, const std::string& value) {
    out += tag;
    out += '#';
    out += std::to_string(value.size());
    out += '#';
    out += value;
}

std::string Num(int64_t v) { return std::to_string(v); }
// Colours go out as their signed 32-bit value, so system colours come out negative.
std::string Color(uint32_t c) { return std::to_string(static_cast<int32_t>(c)); }
// Any nonzero byte is written as "1", not only the value 1.
std::string Flag(uint8_t f) { return f ? "1" : "0"; }

}  // namespace

std::string StyleListText(const TSM_Settings& s) {
    // Counts the slots whose InUse word is nonzero across all kStyleCount styles; the count is the
    // list's leading number.
    int defined = 0;
    for (int i = 0; i < kStyleCount; ++i)
        if (s.GetStyle(i).InUse) ++defined;
    // The count never reaches 256: a block with every style defined says 255.
    std::string out = std::to_string(defined > 255 ? 255 : defined);
    // The comma follows the count only when styles come after it, so an empty list is just "0".
    if (defined > 0) out += ',';
    for (int i = 0; i < kStyleCount; ++i) {
        TSM_Style st = s.GetStyle(i);
        if (!st.InUse) continue;
        // Each defined style writes its slot index, then both colours as signed 32-bit values,
        // then its flag letters and ';'; style 3 with black on white and bold gives
        // "3,0,16777215,B;".
        out +=
            Format("%d,%d,%d,", i, static_cast<int32_t>(st.Foreground), static_cast<int32_t>(st.Background));
        if (st.BackgroundAsDefault) out += 'X';
        if (st.ForegroundAsDefault) out += 'Y';
        if (st.FontStyle & kFontBold) out += 'B';
        if (st.FontStyle & kFontItalic) out += 'I';
        if (st.FontStyle & kFontUnderline) out += 'U';
        out += ';';
    }
    return out;
}

std::string SettingsText(const TSM_Settings& s) {
    std::string tabs;
    for (int32_t c : s.TabColumns()) {
        // A negative column ends the list, and the columns after it are not written.
        if (c < 0) break;
        if (!tabs.empty()) tabs += ' ';
        // Columns are written one-based, so a stored 0 gives "1"; widening to 64 bits keeps the +1
        // from overflowing at the int32 maximum.
        tabs += std::to_string(int64_t{c} + 1);
    }
    const TFontDesc& g = s.StoredGutterFont();
    std::string gutterStyle;
    // The gutter font letters come in the order I, B, U, S, which differs from the B, I, U order
    // of the style list.
    if (g.Style & kFontItalic) gutterStyle += 'I';
    if (g.Style & kFontBold) gutterStyle += 'B';
    if (g.Style & kFontUnderline) gutterStyle += 'U';
    if (g.Style & kFontStrikeOut) gutterStyle += 'S';

    std::string out = "Vendra6:";
    // The option word is cast to signed, so a word with the high bit set is written as a negative
    // number.
    Item(out, "OPT", Num(static_cast<int32_t>(s.OptionWord())));
    Item(out, "GWD", Num(s.gutterWidth_));
    Item(out, "GCL", Color(s.GutterColor()));
    Item(out, "WRC", Num(s.WrapColumn()));
    Item(out, "IDS", Num(s.indentStep_));
    Item(out, "WRO", s.WrapOverride());
    Item(out, "FON", s.FontName());
    Item(out, "FOS", Num(s.fontSize_));
    Item(out, "STC", Color(s.SelTextColor()));
    Item(out, "STB", Color(s.SelTextBack()));
    Item(out, "TBC", tabs);
    Item(out, "TBD", Num(s.tabDefault_));
    Item(out, "EFF", StyleListText(s));
    Item(out, "GDF", Flag(s.GutterColorFlag()));
    Item(out, "MDF", Flag(s.MarginColorFlag()));
    Item(out, "SDF", Flag(s.SelTextColorFlag()));
    Item(out, "BDF", Flag(s.SelTextBackFlag()));
    Item(out, "FOC", Num(s.Charset()));
    Item(out, "RMG", Num(s.rightMargin_));
    Item(out, "LNN", g.Name);
    Item(out, "LNS", Num(g.Size));
    Item(out, "LNC", Color(g.Color));
    Item(out, "LNT", Num(g.Charset));
    Item(out, "LNE", gutterStyle);
    // "#END#" closes the block straight after the last item's value.
    out += "#END#";
    return out;
}

}  // namespace tintora
