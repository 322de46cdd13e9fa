// The extension lists and what is built from them: captions, filters, default extension and
// the test that picks a file's language.
#include "languages/extension_lists.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace tintora;

namespace {

// Tags are 1-based: tag t is BuiltinLanguages()[t - 1] and uses lists[t - 1].
const TBuiltinLanguage& Lang(int tag) { return BuiltinLanguages()[tag - 1]; }

TEST(ExtensionLists, DefaultsAndCaptionsAsShipped) {
    const TExtensionLists lists = DefaultExtensionLists();
    const char* const captions[kBuiltinLanguageCount] = {
        "HTML (*.htm;*.html)", "Pascal (*.pas)",      "Java (*.jav;*.java)", "JavaScrip (*.js)",
        "SQL (*.sql)",         "IniFiles (*.ini)",    "VisualBasic (*.vb)",  "C (*.c)",
        "C++ (*.h)",           "EMailScript (*.ems)", "PlainText (*.txt)"};
    // Each caption is the language name followed by its extension list in parentheses.
    for (int tag = 1; tag <= kBuiltinLanguageCount; ++tag)
        EXPECT_EQ(LanguageCaption(Lang(tag), lists[tag - 1]), captions[tag - 1]) << tag;
}

TEST(ExtensionLists, FilterOfTheDefaultListsByteForByte) {
    // The filter starts with the all-files pair. Each language then adds a caption and pattern
    // pair, and every pair ends with "|", including the last one.
    EXPECT_EQ(BuildFileFilter(DefaultExtensionLists()),
              "Alle Dateien (*.*)|*.*|"
              "HTML-Files (*.htm;*.html)|*.htm;*.html|"
              "Pascal-Files (*.pas)|*.pas|"
              "Java-Files (*.jav;*.java)|*.jav;*.java|"
              "JavaScript-Files (*.js)|*.js|"
              "SQL-Files (*.sql)|*.sql|"
              "Ini-Files (*.ini)|*.ini|"
              "VisualBasic-Files (*.vb)|*.vb|"
              "C-Files (*.c)|*.c|"
              "C++-Files (*.h)|*.h|"
              "E-Mail-Script-Files (*.ems)|*.ems|"
              "PlainText-Files (*.txt)|*.txt|");
}

TEST(ExtensionLists, EmptyListIsLeftOutOfTheFilterAndBecomesStarDotStarWhenFilled) {
    TExtensionLists lists = DefaultExtensionLists();
    // Index 1 is Pascal. Its empty list drops its pair from the filter, so the HTML pair runs
    // straight into the Java pair.
    lists[1].clear();  // Pascal
    const std::string filter = BuildFileFilter(lists);
    EXPECT_EQ(filter.find("Pascal"), std::string::npos);
    EXPECT_NE(filter.find("|HTML-Files (*.htm;*.html)|*.htm;*.html|Java-Files ("), std::string::npos);

    // Only the empty list becomes "*.*". Filled lists, such as HTML's, stay as they were.
    FillEmptyLists(lists);
    EXPECT_EQ(lists[1], "*.*");
    EXPECT_EQ(lists[0], "*.htm;*.html");
    EXPECT_EQ(LanguageCaption(Lang(2), lists[1]), "Pascal (*.*)");
    EXPECT_NE(BuildFileFilter(lists).find("|Pascal-Files (*.*)|*.*|"), std::string::npos);
    // "*.*" names the extension ".*" only.
    EXPECT_EQ(LanguagesForExtension(lists, ".pas"), std::vector<int>{});
    EXPECT_EQ(LanguagesForExtension(lists, ".*"), std::vector<int>{2});
}

// Only the first ";"-separated entry counts, with every "*." removed from it. For example,
// "a*.b*.c" gives "abc", and ";*.c" gives "" because its first entry is empty.
TEST(ExtensionLists, DefaultExtensionIsTheFirstEntryWithoutStarDot) {
    struct Case {
        const char* list;
        const char* ext;
    } cases[] = {
        {"*.htm;*.html", "htm"},
        {"*.h", "h"},
        {"*.*", "*"},
        {"", ""},
        {"htm;*.html", "htm"},
        {"*.tar.gz", "tar.gz"},
        {";*.c", ""},
        {"a*.b*.c", "abc"},
        // A single pass: "*." closing up behind a removed one stays.
        {"**..", "*."},
    };
    for (const Case& c : cases) EXPECT_EQ(DefaultExtension(c.list), c.ext) << c.list;
}

// The extension is passed with its leading dot and compared without regard to case. "c" without a
// dot, and "." alone, match no list.
TEST(ExtensionLists, ExtensionTestFollowsTheLists) {
    const TExtensionLists defaults = DefaultExtensionLists();
    struct Case {
        const char* ext;
        std::vector<int> tags;
    } cases[] = {
        {".c", {8}},  {".HTML", {1}}, {".Htm", {1}}, {".ems", {10}}, {".h", {9}},
        {".doc", {}}, {"", {}},       {".", {}},     {"c", {}},      {".txt", {11}},
    };
    for (const Case& c : cases) EXPECT_EQ(LanguagesForExtension(defaults, c.ext), c.tags) << c.ext;

    TExtensionLists lists = defaults;
    lists[7] = "*.c;*.H";  // C now claims headers too, in capitals: both sides are lower-cased
    // The tags come out in ascending order, one for each list that holds a matching entry.
    EXPECT_EQ(LanguagesForExtension(lists, ".h"), (std::vector<int>{8, 9}));  // C++ applied last
    lists[7] = "*.c; *.i;i;*.I ";  // entries are compared as written
    // " *.i" has a leading space, "i" lacks "*.", and "*.I " has a trailing space, so none of them
    // matches "*.i".
    EXPECT_EQ(LanguagesForExtension(lists, ".i"), std::vector<int>{});
    lists[7] = "*.c;;*.cc;";  // empty entries match only an empty "*" + ext, which needs ext ""
    EXPECT_EQ(LanguagesForExtension(lists, ".cc"), std::vector<int>{8});
    // The empty extension matches none of the lists, even though this list holds empty entries.
    EXPECT_EQ(LanguagesForExtension(lists, ""), std::vector<int>{});
}

}  // namespace
