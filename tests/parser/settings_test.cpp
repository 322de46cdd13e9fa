// The settings block: defaults, styles, copying and its byte-exact stored form.
#include "parser/settings.h"

#include <gtest/gtest.h>

#include "base/exceptions.h"

namespace tintora {
namespace {

// Writes the block to a memory stream and returns the bytes, which the tests below use as the
// yardstick for whether two blocks are equal.
std::vector<uint8_t> Bytes(const TSM_Settings& s) {
    TMemoryStream m;
    s.SaveToStream(m);
    return m.Data();
}

// Appends little-endian pieces to an expected byte image.
struct Image {
    // I32 appends the four bytes least significant first, so 0x03FFDBF0 becomes F0 DB FF 03. Str
    // appends the length as an I32 and then the characters with no terminator, so Str("") is four
    // zero bytes.
    std::vector<uint8_t> b;
    Image& I32(uint32_t v) {
        for (int i = 0; i < 4; ++i) b.push_back(static_cast<uint8_t>(v >> (8 * i)));
        return *this;
    }
    Image& U8(uint8_t v) {
        b.push_back(v);
        return *this;
    }
    Image& Str(const std::string& s) {
        I32(static_cast<uint32_t>(s.size()));
        b.insert(b.end(), s.begin(), s.end());
        return *this;
    }
};

// Checks the defaults of a freshly built block, then that Reset brings a changed block back to
// them.
TEST(Settings, DefaultsAfterReset) {
    TSM_Settings s;
    EXPECT_EQ(s.LanguageName(), "<Custom language>");
    EXPECT_EQ(s.WrapOverride(), ">|:");
    EXPECT_EQ(s.OptionWord(), 0x03FFDBF0u);
    EXPECT_FALSE(s.WordWrap());
    EXPECT_TRUE(s.HasOption(smoSyntaxHighlight));
    EXPECT_FALSE(s.HasOption(smoLineNumbers));
    EXPECT_FALSE(s.HasOption(smoCaretAfterEOL));
    EXPECT_EQ(s.TabDefault(), 4);
    EXPECT_EQ(s.LeftMargin(), 2);
    EXPECT_EQ(s.RightMargin(), 80);
    EXPECT_EQ(s.WrapColumn(), 0);
    EXPECT_EQ(s.GutterWidth(), 34);
    EXPECT_EQ(s.IndentStep(), 1);
    EXPECT_EQ(s.MarginColor(), 0xFFFFFFu);
    EXPECT_EQ(s.GutterColor(), kClBtnFace);
    EXPECT_EQ(s.FontName(), "Courier New");
    EXPECT_EQ(s.FontSize(), 10);
    // Every tab column of a fresh block is unset, which is stored as -1.
    for (int32_t c : s.TabColumns()) EXPECT_EQ(c, -1);
    EXPECT_TRUE(s.GetStyle(0).InUse);
    EXPECT_FALSE(s.GetStyle(1).InUse);
    EXPECT_EQ(s.FormatVersion(), kNewestFormatVersion);

    // Every change goes away again on reset.
    s.SetLanguageName("Pascal");
    s.SetOptionWord(1);
    s.SetTokenStyle(7, 3);
    s.SetStyle(3, TSM_Style{kFontBold, 1, 2, 0, 0, 1, 1});
    s.SetEditableStyle(1, "Comment", 3);
    s.Reset();
    // Comparing stored bytes rather than single getters means any field that Reset leaves behind
    // shows up as a byte difference.
    EXPECT_EQ(Bytes(s), Bytes(TSM_Settings{}));
}

TEST(Settings, OptionSetAndWord) {
    TSM_Settings s;
    // Writing the set replaces the word; the bits of no option are lost.
    s.SetOptionWord(0x0000000Eu | OptionMask(smoShowGutter));
    // The 0x0E bits belong to no option, so reading the set back yields only smoShowGutter.
    EXPECT_EQ(s.Options(), (TSMOptions{smoShowGutter}));
    s.SetOptions(TSMOptions{smoLineNumbers, smoShowAllChars, smoCaretAfterEOL});
    // The three options land on bits 0, 26 and 27, and every other bit of the old word is cleared.
    EXPECT_EQ(s.OptionWord(), (1u << 0) | (1u << 26) | (1u << 27));
    s.SetOptionWord(0xF000000Eu);
    // Switching word wrap on a raw word only adds bit 10: 0xF000000E | 0x400 = 0xF000040E, so
    // unmapped and high bits survive.
    s.SetWordWrap(true);
    EXPECT_EQ(s.OptionWord(), 0xF000040Eu);
    // A round trip of the default word through the set keeps every one of its bits.
    EXPECT_EQ(TSMOptions::FromWord(kDefaultOptionWord).ToWord(), kDefaultOptionWord);
}

TEST(Settings, ColourResolution) {
    TSM_Settings s;
    TSM_Style st;
    st.Foreground = 0x0000FF;
    st.Background = 0x00FF00;
    st.ForegroundAsDefault = 1;
    st.InUse = 1;
    s.SetStyle(5, st);
    TSM_Style zero = s.GetStyle(0);
    zero.Foreground = 0x123456;
    s.SetStyle(0, zero);
    // Style 5 takes its foreground from style 0 because of its ForegroundAsDefault flag, but keeps
    // its own background.
    EXPECT_EQ(s.StyleForeground(5), 0x123456u);
    EXPECT_EQ(s.StyleBackground(5), 0x00FF00u);
    zero.ForegroundAsDefault = 1;
    zero.BackgroundAsDefault = 1;
    s.SetStyle(0, zero);
    // Once style 0 is itself flagged as default, resolution falls through to the system colours.
    EXPECT_EQ(s.StyleForeground(5), kClWindowText);
    EXPECT_EQ(s.StyleBackground(0), kClWindow);
    // A fresh block draws every token black on white.
    TSM_Settings fresh;
    // Token numbers from both ends of the 0..255 range map to a style that resolves to black on
    // white.
    for (int t : {0, 1, 200, 255}) {
        int style = fresh.GetTokenStyle(t);
        EXPECT_EQ(fresh.StyleForeground(style), 0u);
        EXPECT_EQ(fresh.StyleBackground(style), 0xFFFFFFu);
    }
}

TEST(Settings, HotspotsAndEditableStyles) {
    TSM_Settings s;
    EXPECT_FALSE(s.HasHotspots());
    TSM_Style st;
    st.Hotspot = 1;
    // A hotspot style counts only once it is also marked InUse.
    s.SetStyle(9, st);  // not defined yet: does not count
    EXPECT_FALSE(s.HasHotspots());
    st.InUse = 1;
    s.SetStyle(9, st);
    EXPECT_TRUE(s.HasHotspots());

    s.SetEditableStyle(50, std::string(30, 'x'), 4);
    s.SetEditableStyle(51, "ignored", 1);
    std::string name;
    int style = 0;
    ASSERT_TRUE(s.GetEditableStyle(50, name, style));
    // A 30-character name comes back cut to 25 characters.
    EXPECT_EQ(name, std::string(25, 'x'));
    EXPECT_EQ(style, 4);
    // Slot 0 was never set, so the lookup reports false.
    EXPECT_FALSE(s.GetEditableStyle(0, name, style));
}

TEST(Settings, StartOfDefaultBlockIsByteExact) {
    Image e;
    // The head of the block is three length-prefixed strings: an empty one, the language name and
    // the wrap override.
    e.Str("").Str("<Custom language>").Str(">|:");
    // Next come the option word, left margin, right margin, wrap column, gutter width and indent
    // step.
    e.I32(0x03FFDBF0).I32(2).I32(80).I32(0).I32(34).I32(1);
    // Then the margin colour, three colours with the high bit 0x80000000 set, and the default tab
    // width.
    e.I32(0xFFFFFF).I32(0x8000000F).I32(0x8000000E).I32(0x8000000D).I32(4);
    // one style in use: index 0, then its 16-byte record
    e.I32(1).U8(0).U8(0).I32(0).I32(0xFFFFFF).U8(0).U8(0).U8(0).I32(1);
    e.I32(0);  // token map
    e.I32(0);  // editable styles
    // The 32 tab columns, each unset as -1, which is written as FFFFFFFF.
    for (int i = 0; i < 32; ++i) e.I32(0xFFFFFFFF);
    // Font name, size 10, then five single bytes.
    e.Str("Courier New").I32(10).U8(1).U8(0).U8(0).U8(0).U8(0);
    e.I32(0);  // word lists
    std::vector<uint8_t> got = Bytes(TSM_Settings{});
    ASSERT_GE(got.size(), e.b.size());
    // Only this prefix is compared; the tail of the block is checked by the next test.
    EXPECT_EQ(std::vector<uint8_t>(got.begin(), got.begin() + e.b.size()), e.b);
}

TEST(Settings, DefaultStoresFollowTheWordLists) {
    Image e;
    e.I32(0);  // word lists
    // The auto-replace store: entry count 0, its hotkey text, a 1, then a one-byte length of 32
    // for the action keys.
    e.I32(0).Str("Strg+J").I32(1).U8(32);
    const std::string actKeys = ";,:.=()[]\\{Return}\\{Tab}\\{Space}";
    // Guards the length byte above: the action-key text must be exactly 32 characters long.
    ASSERT_EQ(actKeys.size(), 32u);
    e.b.insert(e.b.end(), actKeys.begin(), actKeys.end());
    // The template store follows with the same shape: count 0, hotkey text, then 1.
    e.I32(0).Str("Strg+J").I32(1);  // templates
    TKeyboardActionContoller copy;
    // The key map bytes come from a copy of the default controller's own serializer rather than
    // being spelled out here.
    copy.Assign(DefaultKeyboardController());
    TMemoryStream keys;
    copy.SaveToStream(keys);
    e.b.insert(e.b.end(), keys.Data().begin(), keys.Data().end());
    e.Str("MS Sans Serif").I32(8).U8(1).I32(0x80000008).U8(0);  // gutter font

    std::vector<uint8_t> got = Bytes(TSM_Settings{});
    ASSERT_GE(got.size(), e.b.size());
    // Compares the suffix of the block, since everything before the word lists is variable here.
    EXPECT_EQ(std::vector<uint8_t>(got.end() - e.b.size(), got.end()), e.b);
}

TEST(Settings, StoresRoundTripAndResetInPlace) {
    TSM_Settings s;
    // The address is kept so the test can check after Reset that the same store object is still
    // used.
    TAutoReplace* store = &s.AutoReplace();
    s.AutoReplace().AddReplacement("teh", "the");
    s.AutoReplace().SetActKeys("\\{Return}");
    s.Templates().AddTemplate("begin", "block", "begin\r  |\rend;");
    s.Templates().SetHotKey(kShortCutCtrl | 'K');
    s.KeyBindings().Reset();
    s.KeyBindings().SetCommandName(3, "Left");
    s.KeyBindings().AddBinding(kShortCutCtrl | 'Q', 'X', 3);

    std::vector<uint8_t> once = Bytes(s);
    TSM_Settings r;
    TMemoryStream m(once);
    r.LoadFromStream(m);
    // Loading and saving again must reproduce the first image byte for byte.
    EXPECT_EQ(Bytes(r), once);
    std::string text;
    EXPECT_TRUE(r.AutoReplace().Lookup("teh", text));
    EXPECT_EQ(text, "the");
    EXPECT_EQ(r.AutoReplace().ActKeyText(), "\\{Return}");
    EXPECT_EQ(r.Templates().HotKey(), kShortCutCtrl | 'K');
    EXPECT_EQ(r.KeyBindings().GetCommandName(3), "Left");

    // Reset refills the same objects, so pointers a control keeps stay good.
    s.Reset();
    EXPECT_EQ(&s.AutoReplace(), store);
    EXPECT_EQ(s.AutoReplace().Count(), 0);
    EXPECT_EQ(s.AutoReplace().ActKeyText(), TAutoReplace::kDefaultActKeys);
    EXPECT_EQ(s.Templates().HotKey(), kShortCutCtrl | 'J');
    EXPECT_EQ(Bytes(s), Bytes(TSM_Settings{}));
}

TEST(Settings, GutterFontStoredOnlyAboveVersion50) {
    TSM_Settings s;
    s.SetGutterFont(TFontDesc{"Arial", 9, 0, kFontItalic | kFontBold, 0x00FF00});
    std::vector<uint8_t> newest = Bytes(s);
    Image tail;
    // The gutter font is written as name, size, a zero byte, colour and then the style byte (3 for
    // bold and italic), not in the order of TFontDesc's initializer.
    tail.Str("Arial").I32(9).U8(0).I32(0x00FF00).U8(3);
    ASSERT_GT(newest.size(), tail.b.size());
    EXPECT_EQ(std::vector<uint8_t>(newest.end() - tail.b.size(), newest.end()), tail.b);

    s.SetFormatVersion(50);
    std::vector<uint8_t> v50 = Bytes(s);
    // At version 50 the output is exactly that tail shorter, with nothing else changed.
    EXPECT_EQ(v50.size() + tail.b.size(), newest.size());

    // A version-50 block reads back without the gutter font, which keeps its default.
    TSM_Settings r;
    // The reader is put on version 50 as well, and the version-50 image must be consumed to its
    // last byte.
    r.SetFormatVersion(50);
    TMemoryStream m(v50);
    r.LoadFromStream(m);
    EXPECT_EQ(m.Remaining(), 0);
    EXPECT_EQ(r.GutterFont(), DefaultGutterFont());
}

TEST(Settings, RichBlockRoundTripsAndCopies) {
    TSM_Settings s;
    // The default key map's prefix chords change order on every read; a map with one prefix
    // comes back as it was.
    s.KeyBindings().Reset();
    s.KeyBindings().AddBinding(kShortCutCtrl | 'K', '1', 2);
    s.SetExampleText("begin\rend");
    s.SetLanguageName("Object Pascal");
    // An option word with the top bit and some low bits set, to show that raw words survive
    // storage.
    s.SetOptionWord(0x8000000Fu);
    s.SetWrapColumn(65535);
    s.SetSelTextColor(0x112233);
    s.SetTabColumns({4,  8,  12, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1,
                     -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1});
    s.SetStyle(3, TSM_Style{kFontBold, 16711680, 16777215, 0, 1, 0, 1});
    // Index 255 is the last style slot, so the top of the table is exercised too.
    s.SetStyle(255, TSM_Style{kFontItalic, 1, 2, 1, 0, 1, 1});
    s.SetTokenStyle(1, 3);
    s.SetTokenStyle(255, 255);
    s.SetEditableStyle(1, "Keyword", 3);
    s.SetEditableStyle(2, "Comment", 255);
    s.SetFontName("Consolas");
    s.SetCharset(238);
    s.SetGutterColorFlag(1);
    s.WordLists().AddWordList(TStateSet{0, 2}, "[^a-z]", 1, {{"begin", 5}, {"end", 6}});

    std::vector<uint8_t> once = Bytes(s);
    TSM_Settings r;
    TMemoryStream m(once);
    r.LoadFromStream(m);
    // Remaining of 0 shows the reader consumed exactly what the writer produced.
    EXPECT_EQ(m.Remaining(), 0);
    EXPECT_EQ(Bytes(r), once);
    EXPECT_EQ(r.WrapColumn(), 65535);
    EXPECT_EQ(r.GetStyle(3).Foreground, 16711680u);
    EXPECT_EQ(r.GetTokenStyle(255), 255);
    ASSERT_EQ(r.WordLists().Count(), 1);
    EXPECT_EQ(r.WordLists().List(0)->Follow, "[^a-z]");
    ASSERT_EQ(r.WordLists().List(0)->Words.size(), 2u);
    ASSERT_NE(r.WordLists().ExtraKeywords(), nullptr);

    TSM_Settings copy;
    // Both Assign and Clone have to produce a block that stores the same bytes; Clone returns a
    // base pointer, so it is cast back before saving.
    copy.Assign(s);
    EXPECT_EQ(Bytes(copy), once);
    auto clone = s.Clone();
    EXPECT_EQ(Bytes(*static_cast<TSM_Settings*>(clone.get())), once);
}

TEST(Settings, ReadingResetsFirst) {
    TSM_Settings s;
    s.SetStyle(4, TSM_Style{0, 1, 2, 0, 0, 0, 1});
    s.SetTokenStyle(9, 4);
    TMemoryStream m(Bytes(TSM_Settings{}));
    // Loading a default image over a changed block must leave no trace of the earlier style 4 or
    // token mapping.
    s.LoadFromStream(m);
    EXPECT_FALSE(s.GetStyle(4).InUse);
    EXPECT_EQ(s.GetTokenStyle(9), 0);
}

TEST(Settings, DamagedDataRaisesReadErrors) {
    std::vector<uint8_t> good = Bytes(TSM_Settings{});
    // Every truncation fails cleanly.
    for (size_t n = 0; n < good.size(); n += 7) {
        TSM_Settings s;
        TMemoryStream m(std::vector<uint8_t>(good.begin(), good.begin() + n));
        EXPECT_THROW(s.LoadFromStream(m), EReadError) << n;
    }
    // A huge style count cannot make the reader run away.
    std::vector<uint8_t> bad = good;
    // Empty string (4 + 0), language name (4 + 17), wrap override (4 + 3) and eleven 32-bit fields
    // give offset 76, where the style count sits.
    size_t styleCountAt = 4 + 0 + 4 + 17 + 4 + 3 + 11 * 4;
    // Setting the top byte turns the count 01 00 00 00 into 0x7F000001.
    bad[styleCountAt + 3] = 0x7F;
    TSM_Settings s;
    TMemoryStream m(bad);
    EXPECT_THROW(s.LoadFromStream(m), EReadError);
}

}  // namespace
}  // namespace tintora

namespace tintora {
namespace {

TEST(Settings, StyleFonts) {
    TSM_Settings s;
    s.SetFontName("Consolas");
    s.SetFontSize(12);
    s.SetStyle(2, TSM_Style{kFontBold | kFontUnderline, 0, 0, 0, 0, 0, 1});
    s.BuildStyleFonts(96);
    EXPECT_EQ(s.StyleLogFont(2).Name, "Consolas");
    // Size 12 at 96 dpi is 12 * 96 / 72 = 16 pixels, written as a negative height.
    EXPECT_EQ(s.StyleLogFont(2).Height, -16);
    EXPECT_TRUE(s.StyleLogFont(2).Bold());
    EXPECT_TRUE(s.StyleLogFont(2).Underline());
    EXPECT_FALSE(s.StyleLogFont(0).Bold());
    // Style 3 is not in use, so like style 0 it gets no bold font.
    EXPECT_FALSE(s.StyleLogFont(3).Bold());
}

}  // namespace
}  // namespace tintora
