// The script sections' view of a settings block's key map, auto-replace list and templates.
#pragma once

#include <cstdint>
#include <string>

#include "script/script_stores.h"

namespace tintora {

class TSM_Settings;

// Writes the %%keys, %%autoreplace and %%templates sections into a settings block's own
// stores; their rules and messages (key conflicts above all) are the stores' own.
class TSettingsScriptStores : public TScriptStores {
public:
    explicit TSettingsScriptStores(TSM_Settings& settings) : settings_(settings) {}

    void ResetKeys() override;
    void AddBinding(uint16_t first, uint16_t second, int32_t command) override;
    void SetCommandName(int32_t command, const std::string& name) override;
    void ClearAutoReplace() override;
    void AddReplacement(const std::string& word, const std::string& replacement) override;
    void SetActKeys(const std::string& text) override;
    void ClearTemplates() override;
    void AddTemplate(const std::string& name, const std::string& description,
                     const std::string& text) override;
    void SetTemplateHotKey(uint16_t chord) override;

private:
    TSM_Settings& settings_;
};

}  // namespace tintora
