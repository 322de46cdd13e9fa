// UTF-8 mode on the control: caret steps, deletions, word moves and the double click over whole
// sequences; rows never cut inside one; bad bytes kept as they are; typing, clipboard, drawing
// and export of the characters.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "base/stream.h"
#include "base/utf8.h"
#include "control/encoding_detection.h"
#include "control/export_writer.h"
#include "platform/recording_surface.h"
#include "tests/control/control_fixture.h"

namespace tintora::testing {
namespace {

using keys::scCtrl;
using keys::TMouseButton;

// "a Ü € 😀 b": one-, two-, three- and four-byte characters.
const std::string kMixed = "a\xC3\x9C\xE2\x82\xAC\xF0\x9F\x98\x80" "b";
const std::string kEuro = "\xE2\x82\xAC";

class Utf8ControlTest : public ControlTest {
protected:
    void SetUp() override {
        ControlTest::SetUp();
        edit.SetEncoding(TTextEncoding::Utf8);
    }
    void Key(uint16_t vk, keys::TShiftState shift = 0) {
        edit.KeyDown(vk, shift);
        edit.KeyUp(vk, shift);
    }
    std::string Saved() {
        TMemoryStream out;
        edit.SaveToStream(out);
        return std::string(out.Data().begin(), out.Data().end());
    }
    std::vector<int32_t> RowLengths() {
        std::vector<int32_t> lengths;
        for (TLineNode* row = edit.Store().First(); row; row = edit.Store().Next(row)) lengths.push_back(row->length);
        return lengths;
    }
    // The caret offsets that steps right, then left, pass through.
    std::vector<int32_t> Walk(uint16_t vk, int steps) {
        std::vector<int32_t> at;
        for (int i = 0; i < steps; ++i) {
            Key(vk);
            at.push_back(edit.Caret());
        }
        return at;
    }
};

TEST_F(Utf8ControlTest, CaretStepsOverWholeSequences) {
    SetText(kMixed);
    Select(0, 0);
    EXPECT_EQ(Walk(keys::VK_RIGHT, 5), (std::vector<int32_t>{1, 3, 6, 10, 11}));
    EXPECT_EQ(Walk(keys::VK_LEFT, 5), (std::vector<int32_t>{10, 6, 3, 1, 0}));
    // The same bytes read as Windows-1252 are eleven characters.
    edit.SetEncoding(TTextEncoding::Windows1252);
    Select(0, 0);
    EXPECT_EQ(Walk(keys::VK_RIGHT, 3), (std::vector<int32_t>{1, 2, 3}));
}

TEST_F(Utf8ControlTest, DeletionsTakeWholeSequences) {
    struct TCase {
        const char* name;
        int32_t caret;
        uint16_t key;
        std::string left;
    };
    const std::vector<TCase> cases = {
        {"delete two bytes", 1, keys::VK_DELETE, "a\xE2\x82\xAC\xF0\x9F\x98\x80" "b"},
        {"delete three bytes", 3, keys::VK_DELETE, "a\xC3\x9C\xF0\x9F\x98\x80" "b"},
        {"delete four bytes", 6, keys::VK_DELETE, "a\xC3\x9C\xE2\x82\xAC" "b"},
        {"backspace four bytes", 10, keys::VK_BACK, "a\xC3\x9C\xE2\x82\xAC" "b"},
        {"backspace three bytes", 6, keys::VK_BACK, "a\xC3\x9C\xF0\x9F\x98\x80" "b"},
        {"backspace two bytes", 3, keys::VK_BACK, "a\xE2\x82\xAC\xF0\x9F\x98\x80" "b"},
    };
    for (const TCase& c : cases) {
        SetText(kMixed);
        Select(c.caret, c.caret);
        Key(c.key);
        if (c.key == keys::VK_BACK) edit.KeyPress(8);
        EXPECT_EQ(GetText(), c.left) << c.name;
        edit.Undo();
        EXPECT_EQ(GetText(), kMixed) << c.name;
    }
}

TEST_F(Utf8ControlTest, PositionsFromOutsideLandOnCharacterStarts) {
    SetText(kMixed);
    const std::vector<std::pair<int32_t, int32_t>> cases = {{2, 1}, {4, 3}, {5, 3}, {7, 6}, {9, 6}, {10, 10}};
    for (auto [asked, got] : cases) {
        Select(asked, asked);
        EXPECT_EQ(edit.Caret(), got) << asked;
    }
    // The display columns: Ü one cell, € one, the emoji two.
    EXPECT_EQ(edit.PosFromChar(10).X - edit.PosFromChar(0).X, 5 * edit.CellWidth());
}

TEST_F(Utf8ControlTest, WordMovesAndDoubleClickTakeUmlautWords) {
    const std::string text = "Die \xC3\x9C" "bergr\xC3\xB6\xC3\x9F" "en passen";
    SetText(text);
    Select(0, 0);
    Key(keys::VK_RIGHT, scCtrl);
    EXPECT_EQ(edit.Caret(), 4);
    Key(keys::VK_RIGHT, scCtrl);
    EXPECT_EQ(edit.Caret(), 18);
    Key(keys::VK_LEFT, scCtrl);
    EXPECT_EQ(edit.Caret(), 4);

    // A double click on the "ß" selects the whole word.
    const TPoint p = edit.PosFromChar(13);
    edit.MouseDown(TMouseButton::Left, 0, p.X + 1, p.Y + 1);
    edit.MouseUp(TMouseButton::Left, 0, p.X + 1, p.Y + 1);
    edit.DoubleClick(TMouseButton::Left, 0, p.X + 1, p.Y + 1);
    edit.MouseUp(TMouseButton::Left, 0, p.X + 1, p.Y + 1);
    EXPECT_EQ(edit.SelText(), "\xC3\x9C" "bergr\xC3\xB6\xC3\x9F" "en");
}

TEST_F(Utf8ControlTest, RowCutNeverSplitsASequence) {
    struct TCase {
        const char* name;
        std::string text;
        std::vector<int32_t> rows;
    };
    const std::string a2046(2046, 'a');
    const std::vector<TCase> cases = {
        {"euro across the cut", a2046 + kEuro + "b", {2046, 4}},
        {"euro ends at the cut", std::string(2044, 'a') + kEuro + "b", {2047, 1}},
        {"emoji across the cut", std::string(2045, 'a') + "\xF0\x9F\x98\x80", {2045, 4}},
        {"truncated sequence at the cut", a2046 + "\xE2\x82" "a", {2046, 3}},
        {"FE FF at the cut", a2046 + "\xFE\xFF", {2047, 1}},
    };
    for (const TCase& c : cases) {
        // Loaded from a stream, and set as text (the edit path).
        TMemoryStream in(c.text.data(), c.text.size());
        edit.LoadFromStream(in);
        EXPECT_EQ(RowLengths(), c.rows) << c.name << " (load)";
        EXPECT_EQ(Saved(), c.text) << c.name;
        SetText(c.text);
        EXPECT_EQ(RowLengths(), c.rows) << c.name << " (edit)";
        // Read as Windows-1252 first, the switch cuts the rows again.
        edit.SetEncoding(TTextEncoding::Windows1252);
        SetText(c.text);
        edit.SetEncoding(TTextEncoding::Utf8);
        EXPECT_EQ(RowLengths(), c.rows) << c.name << " (switch)";
        EXPECT_EQ(Saved(), c.text) << c.name;
        // The caret walks over the cut without stopping inside the sequence.
        Select(2044, 2044);
        for (int i = 0; i < 4; ++i) {
            Key(keys::VK_RIGHT);
            const int32_t at = edit.Caret();
            EXPECT_TRUE(at >= static_cast<int32_t>(c.text.size()) ||
                        (static_cast<uint8_t>(c.text[static_cast<size_t>(at)]) & 0xC0) != 0x80 ||
                        c.text[static_cast<size_t>(at) - 1] == 'a' || at == 2047)
                << c.name << " " << at;
        }
    }
}

TEST_F(Utf8ControlTest, InvalidBytesAreKeptThroughEditsAndSaves) {
    // Overlong, surrogate, FE, FF, a stray continuation and a sequence cut by the end.
    const std::string bad = "x\xC0\xAF" "y\xED\xA0\x80" "z\xFE\xFF\x80" "w\xE2\x82";
    SetText(bad);
    Select(0, 0);
    // Every bad byte is one step.
    EXPECT_EQ(Walk(keys::VK_RIGHT, 16),
              (std::vector<int32_t>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 14, 14}));
    Select(0, 0);
    edit.CharInput(0x20AC, 0x80);
    Key(keys::VK_DELETE);  // the x
    EXPECT_EQ(Saved(), kEuro + bad.substr(1));
    const auto end = static_cast<int32_t>(kEuro.size() + bad.size() - 1);
    Select(end, end);
    Key(keys::VK_BACK);  // one bad byte at the end goes alone
    edit.KeyPress(8);
    EXPECT_EQ(Saved(), kEuro + bad.substr(1, bad.size() - 2));
}

TEST_F(Utf8ControlTest, TypedCharactersGiveTheirBytes) {
    SetText("");
    edit.CharInput(0x20AC, 0x80);
    edit.CharInput(U'\u00DF', 0xDF);
    edit.CharInput(U'\u4E2D', 0);
    edit.CharInput(U'\U0001F600', 0);
    edit.CharInput(U'a', 'a');
    EXPECT_EQ(GetText(), kEuro + "\xC3\x9F\xE4\xB8\xAD\xF0\x9F\x98\x80" "a");
    // In Windows-1252 mode the same keys give the code page's bytes and drop the others.
    edit.SetEncoding(TTextEncoding::Windows1252);
    SetText("");
    edit.CharInput(0x20AC, 0x80);
    edit.CharInput(U'\u4E2D', 0);
    edit.CharInput(U'\u00DF', 0xDF);
    EXPECT_EQ(GetText(), "\x80\xDF");
}

TEST_F(Utf8ControlTest, ClipboardCarriesCharacters) {
    SetText("Gr\xC3\xB6\xC3\x9F" "e\xFF");
    edit.SelectAll();
    edit.CopyToClipboard();
    EXPECT_EQ(host.MemoryClipboard().GetText(TClipFormat::UnicodeText), "Gr\xC3\xB6\xC3\x9F" "e\xEF\xBF\xBD");
    EXPECT_FALSE(host.MemoryClipboard().HasFormat(TClipFormat::Text));

    SetText("");
    host.MemoryClipboard().SetText(TClipFormat::UnicodeText, "\xE4\xB8\xAD");
    edit.PasteFromClipboard();
    EXPECT_EQ(GetText(), "\xE4\xB8\xAD");
    // Windows-1252 text on the clipboard comes in as its characters.
    host.MemoryClipboard().SetText(TClipFormat::Text, "\x80\xDC");
    edit.PasteFromClipboard();
    EXPECT_EQ(GetText(), "\xE4\xB8\xAD\xE2\x82\xAC\xC3\x9C");
}

TEST_F(Utf8ControlTest, RowsAreDrawnAsCharactersOnTheCellGrid) {
    SetText("\xC3\x9C\xE4\xB8\xAD" "a\xFF");
    Select(0, 0);
    TRecordingSurface surface{TSize{640, 480}};
    edit.Paint(surface, TRect{0, 0, 640, 480});
    std::string drawn;
    std::vector<int32_t> advances;
    for (const TDrawCall& c : surface.CallsOf(TDrawKind::Text)) {
        if (!c.Utf8) continue;
        drawn += c.Text;
        advances.insert(advances.end(), c.Advances.begin(), c.Advances.end());
    }
    EXPECT_EQ(drawn, "\xC3\x9C\xE4\xB8\xAD" "a\xEF\xBF\xBD");
    const int32_t cell = edit.CellWidth();
    EXPECT_EQ(advances, (std::vector<int32_t>{cell, 2 * cell, cell, cell}));
}

TEST_F(Utf8ControlTest, ExportWritesCharacters) {
    SetText("\xC3\x9C\xF0\x9F\x98\x80<\xFF");
    TMemoryStream html;
    edit.SetSaveFormat(sfHTML);
    edit.SaveToStream(html);
    const std::string page(html.Data().begin(), html.Data().end());
    EXPECT_NE(page.find("<META HTTP-EQUIV=\"Content-Type\" CONTENT=\"text/html; charset=UTF-8\">"), std::string::npos);
    EXPECT_NE(page.find("\xC3\x9C\xF0\x9F\x98\x80&lt;\xEF\xBF\xBD"), std::string::npos);
    TMemoryStream rtf;
    edit.SetSaveFormat(sfRTF);
    edit.SaveToStream(rtf);
    const std::string doc(rtf.Data().begin(), rtf.Data().end());
    EXPECT_NE(doc.find("\\u220?\\u-10179?\\u-8704?<\\u-3?"), std::string::npos) << doc;
}


// The encoding chosen for a loaded text, over texts long enough to be read in several runs of
// rows, with the sequence that decides far from the start, and after edits.
TEST(StoredEncoding, TheRuleOverLoadedAndEditedTexts) {
    const std::string ascii(3 << 20, 'a');
    const std::string lines = [] {
        std::string s;
        while (s.size() < (3u << 20)) s += "int x = 1;\n";
        return s;
    }();
    struct Case {
        const char* name;
        std::string bytes;
        TTextEncoding want;
    } cases[] = {
        {"ASCII lines", lines, TTextEncoding::Windows1252},
        {"a sequence after 3 MB of lines", lines + kEuro, TTextEncoding::Utf8},
        {"a sequence inside one long line", ascii + kEuro + ascii, TTextEncoding::Utf8},
        {"a stray byte after a sequence", lines + kEuro + lines + "\xE9", TTextEncoding::Windows1252},
        {"a byte order mark", "\xEF\xBB\xBF" "abc", TTextEncoding::Utf8},
        {"control characters", "a\x01\tb\r\n", TTextEncoding::Windows1252},
    };
    for (const Case& c : cases) {
        TTextStore store;
        TMemoryStream in(c.bytes.data(), c.bytes.size());
        store.LoadFromStream(in);
        const bool ascii = std::none_of(c.bytes.begin(), c.bytes.end(), [](char b) { return (b & 0x80) != 0; });
        EXPECT_EQ(store.KnownAscii(), ascii) << c.name;
        EXPECT_EQ(DetectStoredEncoding(store), c.want) << c.name;
    }
    // An edit puts the text beyond what the load knew: the rows are read again.
    TTextStore store;
    TMemoryStream in(lines.data(), lines.size());
    store.LoadFromStream(in);
    ASSERT_TRUE(store.KnownAscii());
    store.Insert(store.CharCount() / 2, kEuro);
    EXPECT_FALSE(store.KnownAscii());
    EXPECT_EQ(DetectStoredEncoding(store), TTextEncoding::Utf8);
}

// The load decides the encoding over the bytes as it reads them, line ends and control bytes
// included; that must be what the rule gives over the stored rows, also where a line end or a
// control byte falls inside a sequence and where a byte order mark follows a line end.
TEST(StoredEncoding, TheLoadDecidesAsTheRuleOverTheRows) {
    const char* pieces[] = {"\r\n", "\n\r", "\n", "\r", "\x01", "\t", "ab", "\xC3\xA9", "\xE2\x82\xAC",
                            "\xF0\x9F\x98\x80", "\xC3", "\x82", "\xEF\xBB\xBF", "\xFF"};
    std::mt19937 rng(23);
    int utf8 = 0;
    for (int round = 0; round < 400; ++round) {
        std::string bytes;
        const bool large = round % 50 == 0;  // read ahead in a thread of its own
        const size_t want = large ? (5u << 20) + rng() % 100000 : rng() % 40;
        // Mostly valid text, so that both answers come up.
        const unsigned spread = round % 3 == 0 ? 14 : 10;
        while (bytes.size() < want) bytes += large && rng() % 64 ? "text " : pieces[rng() % spread];
        TTextStore store;
        TMemoryStream in(bytes.data(), bytes.size());
        store.LoadFromStream(in);
        ASSERT_TRUE(store.DetectedOnLoad().has_value());
        ASSERT_EQ(*store.DetectedOnLoad(), utf8::Detect(store.Text())) << round;
        utf8 += *store.DetectedOnLoad() == TTextEncoding::Utf8;
    }
    EXPECT_GT(utf8, 40);
    EXPECT_LT(utf8, 360);
}

}  // namespace
}  // namespace tintora::testing
