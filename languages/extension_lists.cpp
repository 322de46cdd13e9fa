// Captions, filters and the extension test built from the extension lists.
#include "languages/extension_lists.h"

namespace tintora {

TExtensionLists DefaultExtensionLists() {
    TExtensionLists lists;
    // Slot Tag−1 holds each language's list, the same index the other functions here use.
    for (const TBuiltinLanguage& l : BuiltinLanguages()) lists[l.Tag - 1] = l.DefaultExtensions;
    return lists;
}

void FillEmptyLists(TExtensionLists& lists) {
    for (std::string& list : lists)
        if (list.empty()) list = kEmptyListReplacement;
}

std::string LanguageCaption(const TBuiltinLanguage& language, std::string_view list) {
    std::string caption = language.CaptionPrefix;
    caption += list;
    caption += ')';
    return caption;
}

// Each language with a list adds a "label (list)|list|" pair after the all-files pair. A language
// with an empty list is left out.
std::string BuildFileFilter(const TExtensionLists& lists) {
    std::string filter = "Alle Dateien (*.*)|*.*|";
    for (const TBuiltinLanguage& l : BuiltinLanguages()) {
        const std::string& list = lists[l.Tag - 1];
        if (list.empty()) continue;
        filter += l.FilterLabelPrefix;
        filter += list;
        filter += ")|";
        filter += list;
        filter += '|';
    }
    return filter;
}

std::string DefaultExtension(std::string_view list) {
    std::string first(list.substr(0, list.find(';')));
    // One pass from left to right: what closes up behind a removed "*." stays.
    for (size_t at = first.find("*."); at != std::string::npos; at = first.find("*.", at)) first.erase(at, 2);
    return first;
}

// Every matching Tag, in Tag order; LanguageForFile takes the last one.
std::vector<int> LanguagesForExtension(const TExtensionLists& lists, std::string_view ext) {
    std::vector<int> tags;
    for (const TBuiltinLanguage& l : BuiltinLanguages())
        if (ExtensionListMatches(lists[l.Tag - 1], ext)) tags.push_back(l.Tag);
    return tags;
}

}  // namespace tintora
