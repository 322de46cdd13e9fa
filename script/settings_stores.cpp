// The script sections' view of a settings block's key map, auto-replace list and templates.
#include "script/settings_stores.h"

#include "base/exceptions.h"
#include "base/format.h"
#include "parser/settings.h"

namespace tintora {

// The settings block does not yet take key maps, auto-replace entries or templates from
// outside; until it does, bindings are checked for conflicts here so that scripts report the
// same errors, and the rest is dropped.
void TSettingsScriptStores::ResetKeys() { bindings_.clear(); }

void TSettingsScriptStores::AddBinding(uint16_t first, uint16_t second, int32_t command) {
    uint16_t bare = static_cast<uint16_t>(second & 0xFF);
    for (const Binding& b : bindings_) {
        if (b.first != first) continue;
        bool conflict = (bare == 0) != (b.second == 0) || b.second == bare;
        if (conflict)
            throw Exception(Format("Duplicate key sequence definition for\r\n\"%d\" and \"%d\"", command, b.command));
    }
    bindings_.push_back(Binding{first, bare, command});
}

void TSettingsScriptStores::SetCommandName(int32_t, const std::string&) {}
void TSettingsScriptStores::ClearAutoReplace() {}
void TSettingsScriptStores::AddReplacement(const std::string&, const std::string&) {}
void TSettingsScriptStores::SetActKeys(const std::string&) {}
void TSettingsScriptStores::ClearTemplates() {}
void TSettingsScriptStores::AddTemplate(const std::string&, const std::string&, const std::string&) {}
void TSettingsScriptStores::SetTemplateHotKey(uint16_t) {}

}  // namespace tintora
