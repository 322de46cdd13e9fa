// What the %%keys, %%autoreplace and %%templates sections write into: the settings block's key
// map, auto-replace list and code templates, seen through one small interface.
#pragma once

#include <cstdint>
#include <string>

namespace tintora {

class TScriptStores {
public:
    virtual ~TScriptStores() = default;
    // No bindings and no command names.
    virtual void ResetKeys() = 0;
    // second is 0 for a one-chord binding. A conflict raises a tintora::Exception whose message
    // the compiler reports at the script position.
    virtual void AddBinding(uint16_t first, uint16_t second, int32_t command) = 0;
    virtual void SetCommandName(int32_t command, const std::string& name) = 0;

    virtual void ClearAutoReplace() = 0;
    virtual void AddReplacement(const std::string& word, const std::string& replacement) = 0;
    virtual void SetActKeys(const std::string& text) = 0;

    virtual void ClearTemplates() = 0;
    virtual void AddTemplate(const std::string& name, const std::string& description,
                             const std::string& text) = 0;
    virtual void SetTemplateHotKey(uint16_t chord) = 0;
};

// Modifier bits of a key chord.
inline constexpr uint16_t kChordShift = 0x2000;
inline constexpr uint16_t kChordCtrl = 0x4000;
inline constexpr uint16_t kChordAlt = 0x8000;

}  // namespace tintora
