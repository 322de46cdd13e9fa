// The script sections' view of a settings block's key map, auto-replace list and templates.
#include "script/settings_stores.h"

#include "parser/settings.h"

namespace tintora {

// Each method forwards its arguments unchanged to the matching store of the referenced settings
// block. Nothing is checked or converted here, so conflicts and messages come from the stores
// themselves.
void TSettingsScriptStores::ResetKeys() { settings_.KeyBindings().Reset(); }

void TSettingsScriptStores::AddBinding(uint16_t first, uint16_t second, int32_t command) {
    settings_.KeyBindings().AddBinding(first, second, command);
}

void TSettingsScriptStores::SetCommandName(int32_t command, const std::string& name) {
    settings_.KeyBindings().SetCommandName(command, name);
}

void TSettingsScriptStores::ClearAutoReplace() { settings_.AutoReplace().Clear(); }

void TSettingsScriptStores::AddReplacement(const std::string& word, const std::string& replacement) {
    settings_.AutoReplace().AddReplacement(word, replacement);
}

// The action-key text reaches the auto-replace store exactly as the section wrote it.
void TSettingsScriptStores::SetActKeys(const std::string& text) { settings_.AutoReplace().SetActKeys(text); }

void TSettingsScriptStores::ClearTemplates() { settings_.Templates().Clear(); }

void TSettingsScriptStores::AddTemplate(const std::string& name, const std::string& description,
                                        const std::string& text) {
    settings_.Templates().AddTemplate(name, description, text);
}

// The chord is one 16-bit key value, of the same width as AddBinding's first and second keys.
void TSettingsScriptStores::SetTemplateHotKey(uint16_t chord) { settings_.Templates().SetHotKey(chord); }

}  // namespace tintora
