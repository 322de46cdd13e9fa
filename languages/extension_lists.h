// The eleven extension lists that tie file names to languages, and what the shell builds from
// them: the language menu captions, the filter of the file dialogs, the save dialog's default
// extension and the test that picks a loaded file's language. No Qt: the tool and the shell
// share it. Lists are byte strings ("*.htm;*.html"); only ASCII letters change case.
#pragma once

#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "languages/builtin_languages.h"

namespace tintora {

// One list per language, indexed by Tag - 1.
using TExtensionLists = std::array<std::string, kBuiltinLanguageCount>;

// The lists as shipped.
TExtensionLists DefaultExtensionLists();

// What an emptied list stands for: it matches only the extension ".*", so in practice no file.
inline constexpr std::string_view kEmptyListReplacement = "*.*";

// Replaces every empty list by "*.*", as the shell does before it rebuilds captions and filters.
void FillEmptyLists(TExtensionLists& lists);

// The menu caption of a language: its caption prefix, the list and ")".
std::string LanguageCaption(const TBuiltinLanguage& language, std::string_view list);

// "Alle Dateien (*.*)|*.*|" and, for each language with a non-empty list in Tag order, its
// filter label prefix, the list, ")|", the list and "|".
std::string BuildFileFilter(const TExtensionLists& lists);

// The first entry of a list with every "*." removed: "*.htm;*.html" gives "htm".
std::string DefaultExtension(std::string_view list);

// The tags (1..11, ascending) of every language whose list names ext (".html", the dot
// included). The shell applies each in turn, so the last one ends up current.
std::vector<int> LanguagesForExtension(const TExtensionLists& lists, std::string_view ext);

}  // namespace tintora
