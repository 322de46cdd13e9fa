// UTF-8 decoding, widths, the row cut and the detection rule, each checked over a table of
// hand-written byte strings.
#include "base/utf8.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tintora::utf8 {
namespace {

// Gives the string's bytes as unsigned, the form the decoder functions take. The pointer is valid
// only while the string lives.
const uint8_t* U(const std::string& s) { return reinterpret_cast<const uint8_t*>(s.data()); }

// One decode case: the bytes, then whether they start a valid sequence, how many bytes Decode
// consumes and the code point it yields.
struct TDecodeCase {
    const char* name;
    std::string bytes;
    bool valid;
    int32_t length;
    char32_t cp;
};

TEST(Utf8Decode, TableOfSequences) {
    // Each invalid case, whatever its length, consumes exactly one byte and yields kReplacement,
    // so decoding resumes at the next byte. For example, "truncated by ASCII" consumes only E2 and
    // leaves 82 and 'A' for later steps.
    const std::vector<TDecodeCase> cases = {
        {"ascii", "A", true, 1, U'A'},
        {"two bytes", "\xC3\x9C", true, 2, U'\u00DC'},
        {"three bytes", "\xE2\x82\xAC", true, 3, U'\u20AC'},
        {"four bytes", "\xF0\x9F\x98\x80", true, 4, U'\U0001F600'},
        {"highest", "\xF4\x8F\xBF\xBF", true, 4, U'\U0010FFFF'},
        {"overlong two", "\xC0\xAF", false, 1, kReplacement},
        {"overlong C1", "\xC1\xBF", false, 1, kReplacement},
        {"overlong three", "\xE0\x80\xAF", false, 1, kReplacement},
        {"overlong four", "\xF0\x80\x80\xAF", false, 1, kReplacement},
        {"surrogate", "\xED\xA0\x80", false, 1, kReplacement},
        {"past U+10FFFF", "\xF4\x90\x80\x80", false, 1, kReplacement},
        {"F5 lead", "\xF5\x80\x80\x80", false, 1, kReplacement},
        {"FE", "\xFE", false, 1, kReplacement},
        {"FF", "\xFF", false, 1, kReplacement},
        {"stray continuation", "\x80", false, 1, kReplacement},
        {"truncated by end", "\xE2\x82", false, 1, kReplacement},
        {"truncated by ASCII", "\xE2\x82" "A", false, 1, kReplacement},
        {"four truncated", "\xF0\x9F\x98", false, 1, kReplacement},
    };
    for (const auto& c : cases) {
        // Decode is given the byte count, so a sequence cut by the end of the buffer ("truncated
        // by end") is found invalid rather than read past.
        const TDecoded d = Decode(U(c.bytes), c.bytes.size());
        EXPECT_EQ(d.valid, c.valid) << c.name;
        EXPECT_EQ(d.length, c.length) << c.name;
        EXPECT_EQ(d.cp, c.cp) << c.name;
    }
}

// Forward steps and backward steps meet at the same character starts over mixed bytes.
TEST(Utf8Decode, BackwardStepsMeetForwardSteps) {
    // Each text mixes valid sequences with cut, lone and stray bytes, so the two walks must agree
    // on where every invalid byte counts as a start.
    const std::vector<std::string> texts = {
        "a\xC3\x9C" "b\xE2\x82\xAC\xF0\x9F\x98\x80",
        "\xE2\x82\xE2\x82\xAC",        // a cut sequence before a whole one
        "\xF0\xE2\x82\xAC\x80\x80",   // a lead that leads nothing, stray continuations
        "\xED\xA0\x80\xC3\x9C\xFE\xFF",
    };
    for (const std::string& t : texts) {
        std::vector<int32_t> starts;
        // The forward walk collects each start, stepping by SequenceLength from it.
        for (size_t i = 0; i < t.size(); i += static_cast<size_t>(SequenceLength(U(t) + i, t.size() - i)))
            starts.push_back(static_cast<int32_t>(i));
        std::vector<int32_t> back;
        // The backward walk goes from the end: PrevStart gives the start before i. Each result is
        // put at the front, so back ends in ascending order like starts.
        for (int32_t i = static_cast<int32_t>(t.size()); i > 0;) back.insert(back.begin(), i = PrevStart(U(t), i));
        EXPECT_EQ(back, starts);
        // CharStart leaves an offset that is already a start unchanged.
        for (int32_t s : starts) EXPECT_EQ(CharStart(U(t), 0, s, static_cast<int32_t>(t.size())), s);
    }
    const std::string euro = "x\xE2\x82\xAC";
    // In "x" followed by the three-byte euro sign at bytes 1 to 3, offsets 2 and 3 fall inside the
    // sign and map back to 1.
    EXPECT_EQ(CharStart(U(euro), 0, 2, 4), 1);
    EXPECT_EQ(CharStart(U(euro), 0, 3, 4), 1);
    EXPECT_EQ(CharStart(U(euro), 2, 3, 4), 3);  // never looks before `from`
    EXPECT_EQ(CharStart(U(euro), 0, 2, 3), 2);  // nor at `end`: the sequence is cut there
}

// CutBefore gives how many bytes of a row to keep, so that an unfinished sequence at the row's end
// moves whole to the next row.
TEST(Utf8Cut, UnfinishedSequenceMovesToTheNextRow) {
    struct TCase {
        std::string bytes;
        size_t cut;
    };
    const std::vector<TCase> cases = {
        {"abc", 3},
        {"ab\xE2", 2},              // lead of three alone
        {"ab\xE2\x82", 2},          // two of three
        {"ab\xE2\x82\xAC", 5},      // whole
        {"a\xF0\x9F\x98", 1},       // three of four
        {"ab\xC3", 2},
        {"ab\xFE", 3},              // an invalid byte is a character of its own
        {"ab\xE2" "A", 4},
        {"ab\xED\xA0", 4},          // a surrogate's start is no sequence: kept
        {"\xE2\x82", 2},            // never an empty row
    };
    // The failure message shows the byte count rather than the bytes, which may not print.
    for (const auto& c : cases) EXPECT_EQ(CutBefore(U(c.bytes), c.bytes.size()), c.cut) << c.bytes.size();
}

TEST(Utf8Width, EastAsianWideTakesTwoCells) {
    // Latin, Greek and the replacement character take one cell. CJK, kana, Hangul, fullwidth Latin
    // and emoji take two.
    EXPECT_EQ(CellWidth(U'A'), 1);
    EXPECT_EQ(CellWidth(U'\u00DC'), 1);
    EXPECT_EQ(CellWidth(U'\u03A9'), 1);
    EXPECT_EQ(CellWidth(U'\u4E2D'), 2);
    EXPECT_EQ(CellWidth(U'\u3042'), 2);
    EXPECT_EQ(CellWidth(U'\uAC00'), 2);
    EXPECT_EQ(CellWidth(U'\uFF21'), 2);
    EXPECT_EQ(CellWidth(U'\U0001F600'), 2);
    EXPECT_EQ(CellWidth(kReplacement), 1);
}

// Plain ASCII and empty input give Windows1252. So does any invalid, overlong, surrogate or
// truncated sequence. Valid UTF-8 with a multi-byte sequence or a byte order mark gives Utf8.
TEST(Utf8Detect, TheRule) {
    struct TCase {
        const char* name;
        std::string bytes;
        TTextEncoding want;
    };
    const auto W = TTextEncoding::Windows1252;
    const auto U8 = TTextEncoding::Utf8;
    const std::vector<TCase> cases = {
        {"empty", "", W},
        {"ascii only", "int main() {}\r\n", W},
        {"utf-8 umlaut", "\xC3\x9C" "bung", U8},
        {"windows-1252 umlaut", "\xDC" "bung", W},
        {"bom alone", "\xEF\xBB\xBF", U8},
        {"bom and ascii", "\xEF\xBB\xBF" "abc", U8},
        {"utf-8 then bad byte", "\xC3\x9C\xFF", W},
        {"overlong", "\xC0\xAF", W},
        {"surrogate", "a\xED\xA0\x80", W},
        {"truncated at end", "\xC3\x9C\xE2\x82", W},
        {"emoji", "\xF0\x9F\x98\x80", U8},
    };
    for (const auto& c : cases) EXPECT_EQ(Detect(c.bytes), c.want) << c.name;
}

// The answer is the same whichever way the bytes are split into pieces.
TEST(Utf8Detect, PiecesSplitInsideSequences) {
    // Two-, three- and four-byte sequences follow each other, so pieces of 1 to 5 bytes split them
    // at every inner position.
    const std::string text = "Gr\xC3\xB6\xC3\x9F" "e \xE2\x82\xAC \xF0\x9F\x98\x80 \xE4\xB8\xAD";
    for (size_t piece = 1; piece <= 5; ++piece) {
        TDetector d;
        // The detector keeps its state between Feed calls, so a sequence split over pieces is
        // judged whole.
        for (size_t i = 0; i < text.size(); i += piece) d.Feed(std::string_view(text).substr(i, piece));
        EXPECT_EQ(d.Result(), TTextEncoding::Utf8) << piece;
        TDetector cut;
        // Without its last byte the final three-byte sequence is truncated, so the answer falls
        // back to Windows1252.
        cut.Feed(std::string_view(text).substr(0, text.size() - 1));
        EXPECT_EQ(cut.Result(), TTextEncoding::Windows1252);
    }
    TDetector bom;
    // The byte order mark still counts when split over three feeds, and the FF after it does not
    // overturn the Utf8 answer.
    bom.Feed("\xEF");
    bom.Feed("\xBB");
    bom.Feed("\xBF\xFF");
    EXPECT_EQ(bom.Result(), TTextEncoding::Utf8);
}

TEST(Utf8Cp1252, RoundTripAndReplacement) {
    // Every byte value survives FromCp1252 followed by ToCp1252.
    for (int b = 0; b < 256; ++b) EXPECT_EQ(ToCp1252(FromCp1252(static_cast<uint8_t>(b))), b) << b;
    EXPECT_EQ(Cp1252ToUtf8("\x80\xDC"), "\xE2\x82\xAC\xC3\x9C");
    // Characters with no Windows-1252 byte become '?': the euro sign maps to 0x80, while the CJK
    // character and the invalid FF each become '?'.
    EXPECT_EQ(Utf8ToCp1252("\xE2\x82\xAC\xE4\xB8\xAD\xFF"), "\x80??");
    // Sanitized replaces the invalid FF with the three bytes of U+FFFD and keeps the valid
    // two-byte sequence.
    EXPECT_EQ(Sanitized("a\xFF\xC3\x9C"), "a\xEF\xBF\xBD\xC3\x9C");
    EXPECT_EQ(Encode(U'\U0001F600'), "\xF0\x9F\x98\x80");
    // A surrogate code point cannot be encoded, so it comes out as the bytes of U+FFFD.
    EXPECT_EQ(Encode(0xD800), "\xEF\xBF\xBD");
}

}  // namespace
}  // namespace tintora::utf8
