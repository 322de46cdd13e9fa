// Search and replace in the control when it reads its text as UTF-8: the search text is matched
// as UTF-8 bytes, ignoring case folds ASCII and the German umlauts, a multi-byte character is a
// word character, and a regular expression's match keeps whole characters. The same searches in
// Windows-1252 mode behave as they always have.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "control_fixture.h"
#include "search/search_engine.h"

namespace tintora::testing {
namespace {

class Utf8SearchTest : public ControlTest {
protected:
    TLResult Find(const std::string& text, uint8_t flags) {
        return edit.Perform(SMM_FIND, flags, reinterpret_cast<TLParam>(text.c_str()));
    }
    std::string Stored() { return edit.Store().Text(); }
};

// Offsets are bytes: "Größe" is 7 bytes (ö = C3 B6, ß = C3 9F); the four forms start at 4, 13, 22
// and 31.
const std::string kGroesse = "Die Gr\xC3\xB6\xC3\x9F" "e, GR\xC3\x96\xC3\x9F" "E, GR\xC3\x96SSE, gr\xC3\xB6\xC3\x9F" "e.";

TEST_F(Utf8SearchTest, GroesseWithAndWithoutCase) {
    const int32_t grossLower = static_cast<int32_t>(kGroesse.rfind("gr"));
    struct Case {
        const char* name;
        TTextEncoding encoding;
        const char* find;
        uint8_t flags;
        int32_t from;
        TLResult expected;
    };
    const Case cases[] = {
        {"UTF-8, with case: only the same bytes", TTextEncoding::Utf8, "Gr\xC3\xB6\xC3\x9F" "e", ksfMatchCase, 5, -1},
        {"UTF-8, with case, from the start", TTextEncoding::Utf8, "gr\xC3\xB6\xC3\x9F" "e", ksfMatchCase, 0,
         grossLower},
        {"UTF-8, ignoring case: the upper-case form", TTextEncoding::Utf8, "gr\xC3\xB6\xC3\x9F" "e", 0, 5, 13},
        {"UTF-8, ignoring case: the first one", TTextEncoding::Utf8, "GR\xC3\x96\xC3\x9F" "E", 0, 0, 4},
        // ß stays itself: it does not match SS.
        {"UTF-8, ignoring case: ss is not sharp s", TTextEncoding::Utf8, "GR\xC3\x96SSE", 0, 0, 22},
        {"UTF-8, ignoring case: the last one", TTextEncoding::Utf8, "GR\xC3\x96\xC3\x9F" "E", 0, 14, grossLower},
        // Windows-1252 folds byte by byte: B6 (a pilcrow there) has no upper case and 96 (a dash)
        // no lower, so the upper-case form is not found.
        {"Windows-1252, ignoring case", TTextEncoding::Windows1252, "gr\xC3\xB6\xC3\x9F" "e", 0, 5, grossLower},
        {"Windows-1252, with case", TTextEncoding::Windows1252, "GR\xC3\x96\xC3\x9F" "E", ksfMatchCase, 0, 13},
    };
    for (const Case& c : cases) {
        edit.SetEncoding(c.encoding);
        SetText(kGroesse);
        Select(c.from, c.from);
        EXPECT_EQ(Find(c.find, ksfDirect | c.flags), c.expected) << c.name;
    }
}

TEST_F(Utf8SearchTest, FindNextStepsOverAMatchThatDiffersOnlyInCase) {
    edit.SetEncoding(TTextEncoding::Utf8);
    SetText(kGroesse);
    std::vector<int32_t> hits;
    Select(0, 0);
    int32_t position = 0;
    ASSERT_TRUE(edit.SetupSearch("GR\xC3\x96\xC3\x9F" "E", ksfDirect, position));
    hits.push_back(position);
    // Each hit is selected; the next search must not find the selected one again, although
    // its bytes differ from the search text (ö against Ö).
    while (hits.size() < 10 && edit.FindNext(position)) hits.push_back(position);
    EXPECT_EQ(hits, (std::vector<int32_t>{4, 4, 13, 31}));
}

TEST_F(Utf8SearchTest, WholeWordNextToMultiByteCharacters) {
    // "Café" = Caf C3 A9; "über" = C3 BC ber; "Caféhaus"; "Kaffee" between spaces.
    const std::string text = "caf\xC3\xA9 \xC3\xBC" "ber caf\xC3\xA9haus ber caf";
    struct Case {
        const char* name;
        TTextEncoding encoding;
        const char* find;
        int32_t from;
        TLResult expected;
    };
    const int32_t lastBer = static_cast<int32_t>(text.rfind("ber"));
    const int32_t lastCaf = static_cast<int32_t>(text.rfind("caf"));
    const Case cases[] = {
        // é after "caf" and ü before "ber" are letters in UTF-8.
        {"UTF-8: caf before e acute is no word", TTextEncoding::Utf8, "caf", 0, lastCaf},
        {"UTF-8: ber after u umlaut is no word", TTextEncoding::Utf8, "ber", 0, lastBer},
        {"UTF-8: the whole word with its e acute", TTextEncoding::Utf8, "caf\xC3\xA9", 0, 0},
        {"UTF-8: e acute before haus is inside a word", TTextEncoding::Utf8, "caf\xC3\xA9", 1, -1},
        // In Windows-1252 the bytes BC and A9 are not letters (a fraction, a copyright sign).
        {"Windows-1252: ber after BC is a word", TTextEncoding::Windows1252, "ber", 0, 8},
        {"Windows-1252: high bytes are no word characters by default", TTextEncoding::Windows1252, "caf", 0,
         0},
    };
    for (const Case& c : cases) {
        edit.SetEncoding(c.encoding);
        SetText(text);
        Select(c.from, c.from);
        EXPECT_EQ(Find(c.find, ksfDirect | ksfMatchCase | ksfWholeWord), c.expected) << c.name;
    }
}

TEST_F(Utf8SearchTest, ReplaceAllInUtf8Text) {
    edit.SetEncoding(TTextEncoding::Utf8);
    SetText(kGroesse);
    Select(0, 0);
    // Ignoring case: every Größe in any case, but not GRÖSSE.
    EXPECT_EQ(edit.DialogReplaceAll("gr\xC3\xB6\xC3\x9F" "e", "Ma\xC3\x9F", 0), 3);
    EXPECT_EQ(Stored(), "Die Ma\xC3\x9F, Ma\xC3\x9F, GR\xC3\x96SSE, Ma\xC3\x9F.");
    edit.Undo();
    EXPECT_EQ(Stored(), kGroesse);

    // A regular expression is byte-based, but its match is widened to whole characters: "."
    // after "r" takes all of ö, and its element (the second) keeps it for the replacement.
    edit.Perform(SMM_FIND, ksfDirect | ksfRegExpr, reinterpret_cast<TLParam>("\x01"));
    Select(0, 0);
    EXPECT_EQ(edit.DialogReplaceAll("r.", "<%2>", 0), 2);
    EXPECT_EQ(Stored(), "Die G<\xC3\xB6>\xC3\x9F" "e, GR\xC3\x96\xC3\x9F" "E, GR\xC3\x96SSE, g<\xC3\xB6>\xC3\x9F" "e.");
    edit.Undo();
    EXPECT_EQ(edit.DialogReplaceAll("\xC3\x9F.", "ss", ksfMatchCase), 3);
    EXPECT_EQ(Stored(), "Die Gr\xC3\xB6ss, GR\xC3\x96ss, GR\xC3\x96SSE, gr\xC3\xB6ss.");
}

TEST_F(Utf8SearchTest, RegexSelectionNeverEndsInsideACharacter) {
    //       0 1 2 3 4 5 6
    // "a€b": a E2 82 AC b
    const std::string text = "a\xE2\x82\xAC" "b";
    for (TTextEncoding encoding : {TTextEncoding::Utf8, TTextEncoding::Windows1252}) {
        edit.SetEncoding(encoding);
        SetText(text);
        Select(0, 0);
        // One byte after "a": in UTF-8 the whole euro sign, in Windows-1252 the byte alone.
        EXPECT_EQ(Find("a.", ksfDirect | ksfRegExpr), 0);
        const int32_t end = encoding == TTextEncoding::Utf8 ? 4 : 2;
        EXPECT_EQ(std::make_pair(edit.Anchor(), edit.Caret()), std::make_pair(0, end));
        // A match starting at a continuation byte starts at its character.
        Select(0, 0);
        EXPECT_EQ(Find("\xAC" "b", ksfDirect | ksfRegExpr), encoding == TTextEncoding::Utf8 ? 1 : 3);
    }
}

}  // namespace
}  // namespace tintora::testing
