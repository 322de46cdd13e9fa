// Code templates and auto-replace: entries, backward matching, act keys, stream form.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/char_source.h"
#include "base/exceptions.h"
#include "base/stream.h"
#include "commands/auto_replace.h"
#include "commands/code_templates.h"
#include "commands/key_names.h"

using namespace tintora;
using Bytes = std::vector<uint8_t>;

namespace {

// Serialises the store into a fresh memory stream and returns the bytes written, so the tests can
// compare exact stream forms.
Bytes Saved(const TMacroKeywords& store) {
    TMemoryStream s;
    store.SaveToStream(s);
    return s.Data();
}

// Joins the byte pieces in order, so an expected stream can be spelled out from its length fields
// and text parts.
Bytes Concat(std::initializer_list<Bytes> parts) {
    Bytes r;
    for (const Bytes& p : parts) r.insert(r.end(), p.begin(), p.end());
    return r;
}

Bytes Str(const std::string& s) { return Bytes(s.begin(), s.end()); }

// Returns the message of the ETintEdit that SetActKeys raises, or "no error" when the text parses;
// any other exception type passes through to the caller.
std::string ActKeyError(TAutoReplace& a, const std::string& text) {
    try {
        a.SetActKeys(text);
    } catch (const ETintEdit& e) {
        return e.what();
    }
    return "no error";
}

}  // namespace

TEST(MacroStores, DefaultStreamForms) {
    // The common tail of a default store: four zero bytes where the entry count goes, a four-byte
    // length of 6, the hot-key text "Strg+J", and four bytes holding 1 in the place where
    // StreamRoundTrip shows the enabled flag.
    const Bytes tail = Concat({{0, 0, 0, 0, 6, 0, 0, 0}, Str("Strg+J"), {1, 0, 0, 0}});
    EXPECT_EQ(Saved(TCodeTemplates()), tail);
    // TAutoReplace appends its act-key text after a single length byte. 32 is the length of the
    // default text: 9 punctuation characters, then 9, 6 and 8 characters for the three braced
    // names.
    EXPECT_EQ(Saved(TAutoReplace()), Concat({tail, {32}, Str(";,:.=()[]\\{Return}\\{Tab}\\{Space}")}));
}

TEST(MacroStores, DefaultActKeys) {
    TAutoReplace a;
    // ; , : . = ( ) [ ] on the standard layout, then Return, Tab, Space.
    const std::vector<uint16_t> expected = {0xBA,  0xBC, 0x1BA, 0xBE, 0xBB, 0x139,
                                            0x130, 0xDB, 0xDD,  13,   9,    32};
    EXPECT_EQ(a.ActKeys(), expected);
    EXPECT_TRUE(a.IsTriggerKey(kVkSpace, 0));
    // The expected list holds 0x1BA for ':', so the unshifted key code 0xBA with Shift matches it.
    // Space is listed only as plain 32, so Shift+Space is not a trigger.
    EXPECT_TRUE(a.IsTriggerKey(0xBA, kShortCutShift));  // ':'
    EXPECT_FALSE(a.IsTriggerKey(kVkSpace, kShortCutShift));
    EXPECT_FALSE(a.IsTriggerKey('A', 0));
    // Disabling the store turns off every trigger, whatever the act-key list holds.
    a.SetEnabled(false);
    EXPECT_FALSE(a.IsTriggerKey(kVkSpace, 0));
    a.SetEnabled(true);
    // An empty act-key text empties the list, so even Space stops triggering.
    a.SetActKeys("");
    EXPECT_FALSE(a.IsTriggerKey(kVkSpace, 0));
}

TEST(MacroStores, ActKeySyntax) {
    struct Case {
        const char* text;
        std::vector<uint16_t> keys;
    };
    // Each case parses to a key list and keeps its text verbatim for ActKeyText. An unknown braced
    // name such as \{nope} yields a 0 entry, not an error. A lower-case 'a' maps to key 'A', while
    // a typed 'A' gets 0x141. Two spaces give a single 32, so a repeated key is listed once.
    const Case cases[] = {
        {"\\{Return}\\{Tab}", {13, 9}},
        {"\\n\\R\\r\\s\\t", {13, 32, 9}},
        {"\\{F5}\\{f12}\\{Page-Up}\\{nope}", {116, 123, 33, 0}},
        {"\\a\\A\\;\\:", {'A', 0, 0xBA}},
        {"aA", {'A', 0x141}},
        {"  ", {32}},
    };
    TAutoReplace a;
    for (const Case& k : cases) {
        a.SetActKeys(k.text);
        EXPECT_EQ(a.ActKeys(), k.keys) << k.text;
        EXPECT_EQ(a.ActKeyText(), k.text);
    }
    // A braced name with no closing brace fails with "Bad key specifier".
    EXPECT_EQ(ActKeyError(a, "\\{Retur"), "Bad key specifier");
    EXPECT_EQ(ActKeyError(a, "x\\{Tab}\\{Ret"), "Bad key specifier");
    // The failed text still leaves the keys parsed before the error: 'x' as 'X', and Tab as 9.
    EXPECT_EQ(a.ActKeys(), (std::vector<uint16_t>{'X', 9}));
}

TEST(MacroStores, ShortCutText) {
    struct Case {
        TShortCut chord;
        const char* text;
    };
    const Case cases[] = {
        {0x404A, "Strg+J"}, {0x6074, "Umsch+Strg+F5"}, {0x802E, "Alt+Entf"},
        {0x0D, "Eingabe"},  {0x4020, "Strg+Leer"},     {0x4031, "Strg+1"},
    };
    // Each chord converts to its German name and back to the same chord.
    for (const Case& k : cases) {
        EXPECT_EQ(ShortCutToText(k.chord), k.text);
        EXPECT_EQ(TextToShortCut(k.text), k.chord) << k.text;
    }
    // Parsing also accepts the English modifier name and any letter case. An empty text, a missing
    // key after '+' and an unknown key name all give 0.
    EXPECT_EQ(TextToShortCut("Ctrl+J"), 0x404A);
    EXPECT_EQ(TextToShortCut("shift+ctrl+del"), 0x602E);
    EXPECT_EQ(TextToShortCut(""), 0);
    EXPECT_EQ(TextToShortCut("Strg+"), 0);
    EXPECT_EQ(TextToShortCut("Strg+Nothing"), 0);
}

TEST(MacroStores, EntriesReplaceIgnoringCase) {
    TCodeTemplates t;
    t.AddTemplate("Begin", "block", "begin\r\n  |\r\nend;");
    t.AddTemplate("BEGIN", "block 2", "begin end;");
    // A name that differs only in letter case replaces the entry, both its text and its
    // description, so Count stays 1.
    EXPECT_EQ(t.Count(), 1);
    std::string text;
    ASSERT_TRUE(t.Lookup("begin", text));
    EXPECT_EQ(text, "begin end;");
    EXPECT_EQ(t.Entries().begin()->second.description, "block 2");

    // Line breaks are kept the way the text store keeps them.
    t.AddEntry("x", "", false,
               "a\r\nb\nc\n\rd\x01"
               "e");
    ASSERT_TRUE(t.Lookup("x", text));
    // Traced: CR LF, a lone LF and LF CR each became a single CR, and the control byte 0x01 became
    // '.'.
    EXPECT_EQ(text, "a\rb\rc\rd.e");

    // A case-sensitive name keeps its case.
    t.AddEntry("Foo", "", true, "F");
    EXPECT_TRUE(t.Lookup("Foo", text));
    EXPECT_FALSE(t.Lookup("foo", text));
    // Delete ignores case even for the case-sensitive entry and removes only that entry. The
    // "begin" and "x" entries remain, so Count is 2.
    t.Delete("FOO");
    EXPECT_FALSE(t.Lookup("Foo", text));
    EXPECT_TRUE(t.Lookup("begin", text));
    EXPECT_EQ(t.Count(), 2);

    TAutoReplace a;
    a.AddReplacement("teh", "the");
    a.AddReplacement("TEH", "THE");
    // Auto-replace follows the same rule: the upper-case second entry replaces the first.
    EXPECT_EQ(a.Count(), 1);
    ASSERT_TRUE(a.Lookup("teh", text));
    EXPECT_EQ(text, "THE");
    a.Clear();
    EXPECT_EQ(a.Count(), 0);
    // Clear also restores the default act-key text.
    EXPECT_EQ(a.ActKeyText(), TAutoReplace::kDefaultActKeys);
}

TEST(MacroStores, MatchBeforeCaret) {
    TCodeTemplates t;
    t.AddTemplate("in", "", "IN");
    t.AddTemplate("begin", "", "BEGIN");
    t.AddTemplate("teh", "", "the");
    struct Case {
        const char* text;
        int32_t caret;
        bool found;
        const char* word;
        const char* replacement;
    };
    // The lookup runs backwards from the caret and needs no word boundary before the name, so
    // "bin" matches "in" and "xteh" matches "teh". The caret need not sit at the end of the text.
    // Caret 0, or text ending in no known name, gives false.
    const Case cases[] = {
        {"x := begin", 10, true, "begin", "BEGIN"},  // longest name wins over "in"
        {"x := BeGin", 10, true, "BeGin", "BEGIN"},  // case ignored, word as typed
        {"x := begin;", 10, true, "begin", "BEGIN"},
        {"bin", 3, true, "in", "IN"},
        {"xteh ", 4, true, "teh", "the"},  // a tail; the insertion decides on that
        {"begin", 0, false, "", ""},
        {"begix", 5, false, "", ""},
    };
    for (const Case& k : cases) {
        TBufferCharSource source(k.text);
        // Both outputs start as '?', which proves that the found cases overwrite them.
        std::string word = "?";
        std::string text = "?";
        EXPECT_EQ(t.MatchBeforeCaret(source, k.caret, word, text), k.found) << k.text;
        if (k.found) {
            EXPECT_EQ(word, k.word) << k.text;
            EXPECT_EQ(text, k.replacement) << k.text;
        }
    }
    // The default template hot key Ctrl+J triggers only with exactly that modifier set.
    EXPECT_TRUE(t.IsTriggerKey('J', kShortCutCtrl));
    EXPECT_FALSE(t.IsTriggerKey('J', kShortCutCtrl | kShortCutShift));
}

TEST(MacroStores, StreamRoundTrip) {
    TAutoReplace a;
    a.AddEntry("b", "", false, "second");
    a.AddEntry("A", "first", false, "x\ry");
    a.SetHotKey(0x6074);
    a.SetEnabled(false);
    a.SetActKeys("\\s");
    // Traced layout: the count is 2, then the entries in lower-cased name order ('A' saved as 'a',
    // before 'b'). Each entry has a one-byte name length and name, a one-byte description length
    // and description, and a four-byte text length and text. Then come the hot key with a
    // four-byte length, four zero bytes for the disabled flag, and the act-key text after one
    // length byte.
    const Bytes expected = Concat({{2, 0, 0, 0, 1, 'a', 5},
                                   Str("first"),
                                   {3, 0, 0, 0, 'x', '\r', 'y', 1, 'b', 0, 6, 0, 0, 0},
                                   Str("second"),
                                   {13, 0, 0, 0},
                                   Str("Umsch+Strg+F5"),
                                   {0, 0, 0, 0, 2, '\\', 's'}});
    EXPECT_EQ(Saved(a), expected);

    TAutoReplace back;
    TMemoryStream s(expected);
    // Loading and saving again reproduces the bytes, and the act keys are rebuilt by parsing \s as
    // Space.
    back.LoadFromStream(s);
    EXPECT_EQ(Saved(back), expected);
    EXPECT_EQ(back.HotKey(), 0x6074);
    EXPECT_FALSE(back.Enabled());
    EXPECT_EQ(back.ActKeys(), std::vector<uint16_t>{32});
    std::string text;
    EXPECT_TRUE(back.Lookup("a", text));
    EXPECT_EQ(text, "x\ry");

    // Names and descriptions are kept to what one length byte can say.
    TCodeTemplates t;
    // The 300-character name and description exceed what one length byte can hold. The copy ends
    // up with a 255-character name and saves the same bytes as its source.
    t.AddEntry(std::string(300, 'n'), std::string(300, 'd'), false, "t");
    TCodeTemplates copy;
    copy.Assign(&t);
    EXPECT_EQ(Saved(copy), Saved(t));
    EXPECT_EQ(copy.Entries().begin()->first.size(), 255u);
}

TEST(MacroStores, AssignOnlyFromTheSameClass) {
    TCodeTemplates t;
    TAutoReplace a;
    try {
        // Assign between the two store classes throws, naming both classes.
        t.Assign(&a);
        FAIL();
    } catch (const ETintEdit& e) {
        EXPECT_STREQ(e.what(), "Cannot assign TAutoReplace to TCodeTemplates");
    }
    a.AddReplacement("teh", "the");
    // Clone keeps the dynamic class and copies the entries, as the equal streams show.
    std::unique_ptr<TSM_Base> clone = a.Clone();
    EXPECT_STREQ(clone->ClassName(), "TAutoReplace");
    EXPECT_EQ(Saved(static_cast<TAutoReplace&>(*clone)), Saved(a));
}

TEST(MacroStores, DamagedStreams) {
    TAutoReplace a;
    a.AddReplacement("teh", "the");
    a.AddEntry("begin", "d", false, "begin end;");
    Bytes good = Saved(a);
    // Every strict prefix of a valid stream must fail with EReadError, the empty prefix included.
    for (size_t n = 0; n < good.size(); ++n) {
        TAutoReplace b;
        TMemoryStream s(good.data(), n);
        EXPECT_THROW(b.LoadFromStream(s), EReadError) << n;
    }
    const std::vector<Bytes> bad = {
        {0xFF, 0xFF, 0xFF, 0x7F, 1, 'a', 0, 0, 0, 0, 0},       // absurd entry count
        {1, 0, 0, 0, 1, 'a', 0, 0xFF, 0xFF, 0xFF, 0x7F, 'x'},  // absurd text length
        {0, 0, 0, 0, 0xF0, 0xFF, 0xFF, 0x0F},                  // absurd hot-key length
    };
    for (const Bytes& data : bad) {
        TAutoReplace b;
        TMemoryStream s(data);
        EXPECT_THROW(b.LoadFromStream(s), EReadError);
    }
    // An act-key text that breaks off raises the act-key error.
    Bytes cut = Concat({{0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 3}, Str("\\{R")});
    TMemoryStream s(cut);
    TAutoReplace b;
    EXPECT_THROW(b.LoadFromStream(s), ETintEdit);
}
