// The eleven languages of the main window: menu items, parser names, extension lists.
#pragma once

#include <array>
#include <string_view>

namespace tintora::app {

struct TLanguageEntry {
    int Tag;                      // 1 .. 11: order of the menu, the options and the filters
    std::string_view MenuItem;    // the menu item's component name
    std::string_view Caption;     // the menu caption until the options rewrite it
    std::string_view Parser;      // the parser component's name
    std::string_view DefaultExt;  // the default extension list
    std::string_view ValueName;   // the settings value that holds the list
    std::string_view CaptionPrefix;
    std::string_view FilterPrefix;
};

inline constexpr int kLanguageCount = 11;
inline constexpr int kPlainTextTag = 11;

inline constexpr std::array<TLanguageEntry, kLanguageCount> kLanguages = {{
    {1, "HTML1", "HTML (*.htm,*.html)", "HTMLParser", "*.htm;*.html", "ExtHTML", "HTML (", "HTML-Files ("},
    {2, "Pascal1", "Pascal (*.pas)", "PascalParser", "*.pas", "ExtPascal", "Pascal (", "Pascal-Files ("},
    {3, "Java1", "Java (*.jav,*.java)", "JavaParser", "*.jav;*.java", "ExtJava", "Java (", "Java-Files ("},
    {4, "JavaScript1", "JavaScript (*.js)", "JavaScriptParser", "*.js", "ExtJavaScript", "JavaScrip (",
     "JavaScript-Files ("},
    {5, "SQL1", "SQL (*.sql)", "SQLParser", "*.sql", "ExtSQL", "SQL (", "SQL-Files ("},
    {6, "IniFiles1", "IniFiles (*.ini)", "IniFilesParser", "*.ini", "ExtIni", "IniFiles (", "Ini-Files ("},
    {7, "VisualBasic1", "VisualBasic (*.vb)", "VisualBasicParser", "*.vb", "ExtVB", "VisualBasic (",
     "VisualBasic-Files ("},
    {8, "C1", "C (*.c)", "C_Parser", "*.c", "ExtC", "C (", "C-Files ("},
    {9, "C2", "C++ (*.h)", "Cpp_Parser", "*.h", "ExtCpp", "C++ (", "C++-Files ("},
    {10, "EMailScript1", "EMailScript ", "EMailScriptParser", "*.ems", "ExtEMail", "EMailScript (",
     "E-Mail-Script-Files ("},
    {11, "PlainText1", "PlainText (*.txt)", "PlainTextParser", "*.txt", "ExtPlain", "PlainText (",
     "PlainText-Files ("},
}};

}  // namespace tintora::app
