// The eleven languages built into the program: their names, default file extensions and
// compiled values, and the extension test that picks one for a file. No Qt: the tool, the
// core tests and the application shell share this table.
#pragma once

#include <cstddef>
#include <span>
#include <string>
#include <string_view>

namespace tintora {

class TTintEditParser;

inline constexpr int kBuiltinLanguageCount = 11;
// Plain text comes last; a file no list claims opens in it.
inline constexpr int kPlainTextTag = 11;

struct TBuiltinLanguage {
    int Tag;                        // 1..11: menu order, filter order, extension test order
    const char* Key;                // short name on the command line: "html", "c", ...
    const char* Component;          // parser component name on the main window
    const char* MenuItem;           // menu item name
    const char* RegistryValue;      // value name of its extension list
    const char* DefaultExtensions;  // "*.htm;*.html"
    const char* CaptionPrefix;      // menu caption: prefix, list, ")"
    const char* FilterLabelPrefix;  // file dialog filter label: prefix, list, ")"
    const unsigned char* Data;      // the compiled parser value, checked at build time
    std::size_t Size;
};

// All eleven, in Tag order.
std::span<const TBuiltinLanguage> BuiltinLanguages();

// By its Key ("c", "cpp", "email", ...); nullptr for an unknown name.
const TBuiltinLanguage* FindBuiltinLanguage(std::string_view key);

// The plain-text language, which every file without a matching extension gets.
const TBuiltinLanguage& PlainTextLanguage();

// The extension of a file name as the shell sees it: from the last "." of the last path part,
// the dot included; "" when the name has none.
std::string FileExtension(std::string_view path);

// Whether an extension list ("*.htm;*.html") names ext (".html"). Both sides are compared in
// lower case; entries are taken as written, so " *.c" or "c" never match.
bool ExtensionListMatches(std::string_view list, std::string_view ext);

// The language a file opens in by the default extension lists: every list is tried in Tag
// order and the last match wins; plain text when none matches.
const TBuiltinLanguage& LanguageForFile(std::string_view path);

// Loads a built-in language into a parser component.
void LoadBuiltinLanguage(TTintEditParser& parser, const TBuiltinLanguage& language);

}  // namespace tintora
