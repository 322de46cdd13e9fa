// The table of built-in languages and the extension test.
#include "languages/builtin_languages.h"

#include <array>
#include <vector>

#include "base/stream.h"
#include "languages/extension_lists.h"
#include "parser/tintedit_parser.h"

// The compiled values, one generated source per script.
#define TINTORA_LANGUAGE(sym)                \
    namespace tintora::languages {           \
    extern const unsigned char sym##_data[]; \
    extern const std::size_t sym##_size;     \
    }
// Each line declares one language's compiled byte array and its size, defined in that script's
// generated source.
TINTORA_LANGUAGE(html)
TINTORA_LANGUAGE(pascal)
TINTORA_LANGUAGE(java)
TINTORA_LANGUAGE(javascript)
TINTORA_LANGUAGE(sql)
TINTORA_LANGUAGE(ini)
TINTORA_LANGUAGE(vbscript)
TINTORA_LANGUAGE(c)
TINTORA_LANGUAGE(cpp)
TINTORA_LANGUAGE(email)
TINTORA_LANGUAGE(plain)
#undef TINTORA_LANGUAGE

namespace tintora {
namespace {

using namespace languages;

// Fills the last two fields, Data and Size, of a row.
#define BLOB(sym) sym##_data, sym##_size

// The captions, names and lists are the program's own, exactly as the shell shows and stores
// them ("JavaScrip (" included).
const std::array<TBuiltinLanguage, 11>& Table() {
    // Built once, on the first call. Row i holds Tag i+1; PlainTextLanguage and LanguageForFile
    // index by that.
    static const std::array<TBuiltinLanguage, 11> table = {{
        {1, "html", "HTMLParser", "HTML1", "ExtHTML", "*.htm;*.html", "HTML (", "HTML-Files (", BLOB(html)},
        {2, "pascal", "PascalParser", "Pascal1", "ExtPascal", "*.pas", "Pascal (", "Pascal-Files (",
         BLOB(pascal)},
        {3, "java", "JavaParser", "Java1", "ExtJava", "*.jav;*.java", "Java (", "Java-Files (", BLOB(java)},
        {4, "javascript", "JavaScriptParser", "JavaScript1", "ExtJavaScript", "*.js", "JavaScrip (",
         "JavaScript-Files (", BLOB(javascript)},
        {5, "sql", "SQLParser", "SQL1", "ExtSQL", "*.sql", "SQL (", "SQL-Files (", BLOB(sql)},
        {6, "ini", "IniFilesParser", "IniFiles1", "ExtIni", "*.ini", "IniFiles (", "Ini-Files (", BLOB(ini)},
        {7, "vbscript", "VisualBasicParser", "VisualBasic1", "ExtVB", "*.vb", "VisualBasic (",
         "VisualBasic-Files (", BLOB(vbscript)},
        {8, "c", "C_Parser", "C1", "ExtC", "*.c", "C (", "C-Files (", BLOB(c)},
        {9, "cpp", "Cpp_Parser", "C2", "ExtCpp", "*.h", "C++ (", "C++-Files (", BLOB(cpp)},
        {10, "email", "EMailScriptParser", "EMailScript1", "ExtEMail", "*.ems", "EMailScript (",
         "E-Mail-Script-Files (", BLOB(email)},
        {11, "plain", "PlainTextParser", "PlainText1", "ExtPlain", "*.txt", "PlainText (",
         "PlainText-Files (", BLOB(plain)},
    }};
    return table;
}

#undef BLOB

std::string Lower(std::string_view s) {
    std::string out(s);
    // ASCII only, whatever the process locale: the lists and names are Windows-1252 bytes.
    for (char& c : out)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return out;
}

}  // namespace

std::span<const TBuiltinLanguage> BuiltinLanguages() { return Table(); }

const TBuiltinLanguage* FindBuiltinLanguage(std::string_view key) {
    for (const TBuiltinLanguage& l : Table())
        if (key == l.Key) return &l;
    return nullptr;
}

// Index 10 is Tag 11, the last row.
const TBuiltinLanguage& PlainTextLanguage() { return Table()[10]; }

// Only '/' splits path parts, and the dot is searched only in the last part. "dir/a.tar.gz" gives
// ".gz", "d.x/name" gives "", and ".bashrc" gives ".bashrc".
std::string FileExtension(std::string_view path) {
    size_t slash = path.find_last_of('/');
    std::string_view name = slash == std::string_view::npos ? path : path.substr(slash + 1);
    size_t dot = name.rfind('.');
    return dot == std::string_view::npos ? std::string() : std::string(name.substr(dot));
}

bool ExtensionListMatches(std::string_view list, std::string_view ext) {
    // ".HTML" becomes "*.html", which is compared with each ';'-separated entry of the lowered
    // list, such as "*.htm" and then "*.html".
    const std::string wanted = "*" + Lower(ext);
    const std::string lower = Lower(list);
    size_t start = 0;
    for (;;) {
        size_t end = lower.find(';', start);
        std::string_view entry =
            std::string_view(lower).substr(start, end == std::string::npos ? std::string::npos : end - start);
        if (entry == wanted) return true;
        // Reached after the last entry, so a list with no ';' is tested as one whole entry.
        if (end == std::string::npos) return false;
        start = end + 1;
    }
}

const TBuiltinLanguage& LanguageForFile(std::string_view path) {
    // The shell's test on the shipped lists: the last language listing the extension wins.
    const std::vector<int> tags = LanguagesForExtension(DefaultExtensionLists(), FileExtension(path));
    // Tags arrive in Tag order, so back() is the last match; Tag minus one is its row.
    return tags.empty() ? PlainTextLanguage() : Table()[tags.back() - 1];
}

void LoadBuiltinLanguage(TTintEditParser& parser, const TBuiltinLanguage& language) {
    // The stream reads the built-in bytes in place, and the three parser calls bracket that one
    // read in this order.
    TMemoryStream in(reinterpret_cast<const char*>(language.Data), language.Size);
    parser.BeginLoading();
    parser.ReadData(in);
    parser.Loaded();
}

}  // namespace tintora
