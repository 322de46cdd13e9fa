// Every built-in language read back from the program and checked against what it must carry:
// its name, editor settings, elements with their looks, the styles no element names, the
// keyword table's size and case rule, its word lists and the custom-parse mark.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/char_source.h"
#include "languages/builtin_languages.h"
#include "parser/tintedit_parser.h"

using namespace tintora;

namespace {

// Colour values keep red in the low byte and blue in the high byte, as clRed = 0x0000FF and clBlue
// = 0xFF0000 show, so each expected colour is compared as this 24-bit number.
constexpr uint32_t clBlack = 0x000000, clMaroon = 0x000080, clGreen = 0x008000, clOlive = 0x008080,
                   clNavy = 0x800000, clPurple = 0x800080, clTeal = 0x808000, clGray = 0x808080,
                   clSilver = 0xC0C0C0, clRed = 0x0000FF, clBlue = 0xFF0000, clFuchsia = 0xFF00FF,
                   clYellow = 0x00FFFF, clWhite = 0xFFFFFF;
// A colour column that says "default": the record uses the control's colour.
constexpr int64_t kDefault = -1;

enum FontStyle : uint8_t { Regular = 0, Bold = 1, Italic = 2, BoldItalic = 3 };

// One expected look: the style number it is stored under, its font style and a colour per side.
// The colours are 64-bit so kDefault (-1) can sit beside any 24-bit colour. hotspot defaults to
// false, so only ini's KeyName and email's two addresses expect one.
struct Look {
    int style;
    uint8_t fontStyle;
    int64_t foreground, background;
    bool hotspot = false;
};

struct Element {
    const char* name;
    Look look;
};

// words is the list's word count; state is the single state the list must be valid in, and a
// negative value, as in every sql list, skips that check.
struct WordList {
    size_t words;
    int state;
};

// One row of the table, filled positionally. Every row spells out options through elements, so
// those defaults only document the common values. needsCustomParse stays false except for ini,
// which writes true after its unnamed styles.
struct Expected {
    const char* key;
    const char* language;
    uint32_t options = 0x03FFDBF0;
    int leftMargin = 2;
    int wrapColumn = 0;
    int gutterWidth = 34;
    bool caseSensitive;
    size_t keywords;
    // Lists in the order of their non-empty slots; pascal expects three lists of 89, 4 and 3 words
    // in states 0, 1 and 2.
    std::vector<WordList> wordLists;
    // Elements in the order their editable slots hold them, which need not follow style numbers:
    // html lists style 0, then 4, 7, 12, 2.
    std::vector<Element> elements;
    // Styles the language must define that no element names, checked by number alone; vbscript
    // expects styles 20 to 28, all bold navy.
    std::vector<Look> unnamedStyles;
    bool needsCustomParse = false;
};

// One row per language, in the order of its fields above.
// clang-format off
const std::vector<Expected>& Table() {
    // A function-local static is built once on the first call, and the reference stays valid for
    // the whole run, so each test iterates Table() without copying rows.
    static const std::vector<Expected> table = {
        {"html", "HTML / JS / VBS", 0x03FFDBF0, 2, 0, 34, false, 229, {},
         {{"Default Text", {0, Regular, clBlack, clWhite}},
          {"HTML Tags", {4, Regular, clNavy, kDefault}},
          {"HTML Attributes", {7, Regular, clBlue, kDefault}},
          {"Comments", {12, Italic, clGray, kDefault}},
          {"Strings", {2, Regular, clBlue, kDefault}},
          {"Numbers", {1, Regular, clBlue, kDefault}},
          {"Microsoft ASP Tags", {104, Regular, kDefault, clYellow}},
          {"HTML Special Characters", {17, BoldItalic, kDefault, kDefault}},
          {"HTML Anchor Tags", {50, Regular, clGreen, kDefault}},
          {"HTML Image Tags", {70, Regular, clPurple, kDefault}},
          {"HTML Table Tags", {60, Regular, clTeal, kDefault}},
          {"Script Tags", {9, Regular, clMaroon, kDefault}},
          {"Allaire Cold Fusion Tags", {80, Regular, clMaroon, kDefault}},
          {"HTML Style Tags", {120, Regular, clPurple, kDefault}},
          {"Punctuation { } ; :", {150, Bold, clNavy, kDefault}},
          {"JavaScript Keywords", {30, Bold, clNavy, kDefault}},
          {"JavaScript Methods", {39, Bold, kDefault, kDefault}},
          {"JavaScript Symbols", {38, Regular, clBlue, kDefault}},
          {"JavaScript Strings", {34, Italic, kDefault, kDefault}},
          {"JavaScript Identifiers", {36, Regular, kDefault, kDefault}},
          {"JavaScript Numbers", {37, Regular, clFuchsia, kDefault}},
          {"StyleSheet Selectors", {131, Regular, clFuchsia, kDefault}},
          {"StyleSheet Properties", {133, Regular, clNavy, kDefault}},
          {"StyleSheet Values", {134, Regular, clRed, kDefault}}},
         {}},
        {"pascal", "Object Pascal", 0x03FFDBF0, 8, 0, 34, false, 27, {{89, 0}, {4, 1}, {3, 2}},
         {{"Reserved word", {7, Bold, kDefault, kDefault}},
          {"Comment", {5, Italic, clBlue, kDefault}},
          {"Identifier", {2, Regular, kDefault, kDefault}},
          {"String", {3, Italic, kDefault, kDefault}},
          {"Number", {4, Regular, clGreen, kDefault}},
          {"Symbols", {10, Regular, kDefault, kDefault}},
          {"Default", {0, Regular, kDefault, kDefault}}},
         {}},
        {"java", "Java", 0x03FFDBF0, 2, 0, 34, true, 103, {},
         {{"Reserved word", {1, Bold, clBlack, clWhite}},
          {"Comment", {2, Italic, clBlue, clWhite}},
          {"Identifier", {7, Regular, clBlack, clWhite}},
          {"String", {5, Italic, clBlack, clWhite}},
          {"Number", {8, Regular, clBlack, clWhite}},
          {"Symbols", {9, Regular, clBlack, clWhite}},
          {"Default", {30, Regular, clBlack, clWhite}}},
         {}},
        {"javascript", "JavaScript", 0x03FFDBF0, 2, 0, 34, true, 178, {},
         {{"Reserved word", {1, Bold, clBlack, clWhite}},
          {"Comment", {2, Italic, clBlue, clWhite}},
          {"Identifier", {7, Regular, clBlack, clWhite}},
          {"Function", {10, Bold, clBlack, clWhite}},
          {"String", {5, Italic, clBlack, clWhite}},
          {"Number", {8, Regular, clRed, clWhite}},
          {"Symbols", {9, Regular, clGreen, clWhite}},
          {"Default", {30, Regular, clBlack, clWhite}}},
         {}},
        {"sql", "PL/SQL", 0x03FFDBF0, 2, 0, 34, false, 346, {{9, -1}, {1, -1}, {1, -1}},
         {{"Reserved word", {14, Regular, clBlue, clWhite}},
          {"SQL Functions", {8, Regular, clBlack, clWhite}},
          {"Default Packages", {9, Regular, clBlue, clWhite}},
          {"Exceptions", {15, Regular, clRed, clWhite}},
          {"Comment", {1, Italic, clGreen, clWhite}},
          {"Identifier", {2, Regular, clBlack, clWhite}},
          {"String", {3, Regular, clRed, clWhite}},
          {"Number", {4, Regular, clMaroon, clWhite}},
          {"Symbols", {5, Regular, clBlue, clWhite}},
          {"Datatypes", {18, Regular, clRed, clWhite}},
          {"Table Names", {22, Regular, clOlive, clWhite}},
          {"Sql Reserved", {6, Regular, clBlack, clWhite}},
          {"PLSql Reserved", {7, Regular, clBlack, clWhite}},
          {"Default Exceptions", {10, Regular, clBlack, clWhite}},
          {"User Procedures", {23, Regular, clOlive, clWhite}},
          {"Default", {0, Regular, clBlack, clWhite}}},
         {}},
        {"ini", "INIfiles", 0x03FFDBF0, 2, 0, 34, false, 9, {},
         {{"Section", {1, Bold, clNavy, clWhite}},
          {"Section name", {2, Bold, clBlue, clWhite}},
          {"KeyName", {3, Bold, clMaroon, clWhite, true}},
          {"Value", {4, Regular, clNavy, clWhite}},
          {"Equal", {5, Bold, clGreen, clWhite}}},
         {{0, Bold, clGreen, clWhite}, {6, Regular, clGray, clWhite}, {7, Bold, clRed, clWhite}},
         true},
        {"vbscript", "Visual Basic Script", 0x03FFDBF0, 2, 0, 34, false, 788, {},
         {{"Reserved word", {53, Bold, clNavy, kDefault}},
          {"Comment", {33, Italic, clRed, kDefault}},
          {"String", {50, Regular, clMaroon, kDefault}},
          {"Number", {51, Regular, clGreen, kDefault}},
          {"Symbols", {55, Regular, kDefault, kDefault}},
          {"Default", {0, Regular, kDefault, kDefault}}},
         {{20, Bold, clNavy, kDefault}, {21, Bold, clNavy, kDefault}, {22, Bold, clNavy, kDefault},
          {23, Bold, clNavy, kDefault}, {24, Bold, clNavy, kDefault}, {25, Bold, clNavy, kDefault},
          {26, Bold, clNavy, kDefault}, {27, Bold, clNavy, kDefault}, {28, Bold, clNavy, kDefault}}},
        {"c", "ANSI C", 0x03FFDBF0, 2, 0, 34, true, 74, {},
         {{"Comment", {6, Italic, clBlue, clWhite}},
          {"String", {4, Italic, clBlack, clWhite}},
          {"Reserved word", {12, Bold, clBlack, clWhite}},
          {"Operator", {11, Regular, clBlack, clWhite}},
          {"Identifier", {3, Regular, clBlack, clWhite}},
          {"Directive", {10, Regular, clGreen, clWhite}},
          {"Number", {5, Regular, clRed, clWhite}},
          {"Default", {0, Regular, clBlack, clWhite}}},
         {}},
        {"cpp", "ANSI C", 0x03FFDBF0, 2, 0, 34, true, 106, {},
         {{"Comment", {6, Regular, clGreen, clWhite}},
          {"String", {4, Italic, clNavy, clWhite}},
          {"Reserved word", {12, Bold, clBlack, clWhite}},
          {"Operator", {11, Regular, clBlack, clWhite}},
          {"Identifier", {3, Regular, clBlack, clWhite}},
          {"Directive", {10, Regular, clNavy, clWhite}},
          {"Number", {5, Regular, clBlack, clWhite}},
          {"Default", {0, Regular, clBlack, clWhite}}},
         {}},
        {"email", "e-mail", 0x03FFFFF0, 2, 72, 0, false, 28, {},
         {{"Original message", {3, Regular, clGreen, clWhite}},
          {"Previous messages", {4, Regular, clSilver, clWhite}},
          {"Mail address", {2, Regular, clBlue, clWhite, true}},
          {"Web address", {1, Regular, clRed, clWhite, true}},
          {"Default", {0, Regular, clBlack, clWhite}}},
         {}},
        {"plain", "Plain text", 0x03FF5871, 2, 0, 34, false, 0, {},
         {{"Default", {0, Regular, clBlack, clWhite}}},
         {}},
    };
    return table;
}
// clang-format on

void Load(TTintEditParser& parser, const char* key) {
    // FindBuiltinLanguage gives null for a key it does not know; ASSERT_NE in this void helper
    // ends only the helper, so the test records the failure but goes on with the parser as
    // constructed.
    const TBuiltinLanguage* language = FindBuiltinLanguage(key);
    ASSERT_NE(language, nullptr) << key;
    LoadBuiltinLanguage(parser, *language);
}

// A default column is checked only through its AsDefault flag; its colour field is not compared. A
// concrete colour needs the flag clear and the exact value: html's Default Text needs Foreground
// 0x000000 and Background 0xFFFFFF.
void ExpectLook(const TSM_Style& s, const Look& want, const std::string& what) {
    EXPECT_TRUE(s.InUse) << what;
    EXPECT_EQ(s.FontStyle, want.fontStyle) << what;
    EXPECT_EQ(s.ForegroundAsDefault != 0, want.foreground == kDefault) << what;
    EXPECT_EQ(s.BackgroundAsDefault != 0, want.background == kDefault) << what;
    if (want.foreground != kDefault) {
        EXPECT_EQ(s.Foreground, static_cast<uint32_t>(want.foreground)) << what;
    }
    if (want.background != kDefault) {
        EXPECT_EQ(s.Background, static_cast<uint32_t>(want.background)) << what;
    }
    EXPECT_EQ(s.Hotspot != 0, want.hotspot) << what;
}

// Entry i carries Tag i + 1 and the table's key, so html is tag 1 and plain tag 11; a language
// added to one side only fails the size check first.
TEST(BuiltinLanguages, TableCoversElevenLanguagesInTagOrder) {
    auto all = BuiltinLanguages();
    ASSERT_EQ(all.size(), Table().size());
    for (size_t i = 0; i < all.size(); ++i) {
        EXPECT_EQ(all[i].Tag, static_cast<int>(i + 1));
        EXPECT_STREQ(all[i].Key, Table()[i].key);
    }
}

// Font, charset, right margin and tabs are the same for every language; gutter, margins, wrap
// column, option word and the custom-parse mark vary by row, for example email wraps at 72 with no
// gutter and pascal keeps a left margin of 8.
TEST(BuiltinLanguages, NameAndSettings) {
    for (const Expected& e : Table()) {
        SCOPED_TRACE(e.key);
        TTintEditParser parser("Parser");
        Load(parser, e.key);
        const TSM_Settings& s = parser.Settings();
        EXPECT_EQ(s.LanguageName(), e.language);
        EXPECT_EQ(s.FontName(), "Courier New");
        EXPECT_EQ(s.FontSize(), 10);
        EXPECT_EQ(s.Charset(), 0);
        EXPECT_EQ(s.RightMargin(), 80);
        EXPECT_EQ(s.TabDefault(), 4);
        for (int32_t column : s.TabColumns()) EXPECT_EQ(column, -1);
        EXPECT_EQ(s.GutterWidth(), e.gutterWidth);
        EXPECT_EQ(s.LeftMargin(), e.leftMargin);
        EXPECT_EQ(s.WrapColumn(), e.wrapColumn);
        EXPECT_EQ(s.OptionWord(), e.options);
        EXPECT_EQ(parser.NeedsCustomParse() != 0, e.needsCustomParse);
    }
}

TEST(BuiltinLanguages, ElementsInStoredOrderWithTheirLooks) {
    for (const Expected& e : Table()) {
        SCOPED_TRACE(e.key);
        TTintEditParser parser("Parser");
        Load(parser, e.key);
        const TSM_Settings& s = parser.Settings();
        std::vector<std::pair<std::string, int>> stored;
        // Slots run from 1 to kEditableStyleCount; slots GetEditableStyle rejects or that hold an
        // empty name are skipped, so stored holds the named elements packed in slot order and is
        // compared position by position with the row.
        for (int i = 1; i <= kEditableStyleCount; ++i) {
            std::string name;
            int style = 0;
            if (s.GetEditableStyle(i, name, style) && !name.empty()) stored.push_back({name, style});
        }
        ASSERT_EQ(stored.size(), e.elements.size());
        for (size_t i = 0; i < stored.size(); ++i) {
            EXPECT_EQ(stored[i].first, e.elements[i].name);
            // The slot's style number must equal the look's style; the look itself is then read
            // from the style table under that number.
            EXPECT_EQ(stored[i].second, e.elements[i].look.style) << e.elements[i].name;
            ExpectLook(s.GetStyle(e.elements[i].look.style), e.elements[i].look, e.elements[i].name);
        }
        for (const Look& l : e.unnamedStyles)
            ExpectLook(s.GetStyle(l.style), l, "style " + std::to_string(l.style));
        // Every style a token is painted in is one the language defines; a typo in a map entry
        // would otherwise paint in an undefined look.
        for (int token = 0; token < 256; ++token) {
            // All 256 token numbers are checked, including ones the language's scan may never
            // produce, so each must land on a style in use.
            int style = s.GetTokenStyle(token);
            EXPECT_TRUE(s.GetStyle(style).InUse) << "token " << token << " maps to undefined style " << style;
        }
    }
}

TEST(BuiltinLanguages, KeywordTablesAndWordLists) {
    for (const Expected& e : Table()) {
        SCOPED_TRACE(e.key);
        TTintEditParser parser("Parser");
        Load(parser, e.key);
        EXPECT_EQ(parser.Keywords().Words().size(), e.keywords);
        EXPECT_EQ(parser.Keywords().CaseSensitive(), e.caseSensitive);
        std::vector<const TWordList*> lists;
        for (int slot = 0; slot < TWordLists::kMaxLists; ++slot)
            if (const TWordList* l = parser.Settings().WordLists().List(slot)) lists.push_back(l);
        ASSERT_EQ(lists.size(), e.wordLists.size());
        for (size_t i = 0; i < lists.size(); ++i) {
            EXPECT_EQ(lists[i]->Words.size(), e.wordLists[i].words) << "list " << i;
            // Each word list must follow the keyword table's case rule, so a case-insensitive
            // language cannot carry a case-sensitive list.
            EXPECT_EQ(lists[i]->CaseFlag != 0, e.caseSensitive) << "list " << i;
            if (e.wordLists[i].state >= 0) {
                EXPECT_EQ(lists[i]->States, TStateSet{e.wordLists[i].state}) << "list " << i;
            }
        }
    }
}

// Keywords match in their exact case in C, C++, Java and JavaScript, in any case elsewhere:
// the rule shows in the scan, not only in the stored flag.
TEST(BuiltinLanguages, KeywordCaseRuleShowsInTheScan) {
    // coloured says whether word must scan as a token whose style belongs to the "Reserved word"
    // element.
    struct Case {
        const char* key;
        const char* word;
        bool coloured;
    };
    // Each case-sensitive language is tried with a keyword in its own case and the same word in
    // another case, which must fall outside "Reserved word".
    const Case cases[] = {
        {"c", "while", true},        {"c", "WHILE", false},        {"cpp", "class", true},
        {"cpp", "Class", false},     {"java", "public", true},     {"java", "Public", false},
        {"javascript", "var", true}, {"javascript", "VAR", false},
    };
    for (const Case& c : cases) {
        TTintEditParser parser("Parser");
        Load(parser, c.key);
        // The trailing blank ends the word, so the first token covers the word alone: "while"
        // gives length 5.
        std::string text = std::string(c.word) + " ";
        TBufferCharSource source(text);
        parser.ResetState(0);
        int32_t length = 0;
        int token = parser.NextToken(source, length);
        int style = parser.Settings().GetTokenStyle(token);
        std::string name;
        int editable = 0;
        std::string element;
        // Reverse lookup from style to element: the first named slot using the token's style;
        // element stays empty when none does, which also counts as not coloured.
        for (int i = 1; i <= kEditableStyleCount; ++i)
            if (parser.Settings().GetEditableStyle(i, name, editable) && editable == style && !name.empty()) {
                element = name;
                break;
            }
        EXPECT_EQ(element == "Reserved word", c.coloured) << c.key << " " << c.word << " gave " << element;
        EXPECT_EQ(length, static_cast<int32_t>(std::string(c.word).size())) << c.key << " " << c.word;
    }
}

// Only the part after the last dot of the file name counts, compared without case: "x/y.z/util.h"
// ignores the directory's dot and picks cpp, "dir.c/Makefile" falls back to plain, "archive.tar.c"
// uses only ".c", and unknown or empty extensions give plain.
TEST(BuiltinLanguages, ExtensionsPickTheLanguage) {
    struct Case {
        const char* path;
        const char* key;
    };
    const Case cases[] = {
        {"main.c", "c"},         {"INDEX.HTML", "html"},  {"page.htm", "html"},  {"x/y.z/util.h", "cpp"},
        {"notes.ems", "email"},  {"app.JAVA", "java"},    {"old.jav", "java"},   {"lib.js", "javascript"},
        {"q.sql", "sql"},        {"win.ini", "ini"},      {"m.vb", "vbscript"},  {"u.pas", "pascal"},
        {"readme.txt", "plain"}, {"letter.doc", "plain"}, {"Makefile", "plain"}, {"dir.c/Makefile", "plain"},
        {"archive.tar.c", "c"},  {"trailing.", "plain"},
    };
    for (const Case& c : cases) EXPECT_STREQ(LanguageForFile(c.path).Key, c.key) << c.path;
}

// An entry matches only when it is "*." followed by exactly the extension's text after its dot,
// compared without case: blanks are not trimmed, "*" after the dot is literal rather than a
// wildcard, the whole entry must match, and an empty list matches nothing.
TEST(BuiltinLanguages, ExtensionListEntriesCompareAsWritten) {
    EXPECT_TRUE(ExtensionListMatches("*.htm;*.html", ".HTML"));
    EXPECT_TRUE(ExtensionListMatches("*.C", ".c"));
    EXPECT_FALSE(ExtensionListMatches("*.htm; *.html", ".html"));  // a leading blank never matches
    EXPECT_FALSE(ExtensionListMatches("c;.c", ".c"));              // nor an entry without "*."
    EXPECT_FALSE(ExtensionListMatches("*.*", ".c"));
    EXPECT_TRUE(ExtensionListMatches("*.*", ".*"));
    EXPECT_FALSE(ExtensionListMatches("", ""));
    EXPECT_FALSE(ExtensionListMatches("*.cpp", ".c"));
}

}  // namespace
