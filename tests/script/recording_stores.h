// A TScriptStores that records what the key, auto-replace and template sections write.
#pragma once

#include <string>
#include <tuple>
#include <vector>

#include "base/exceptions.h"
#include "script/script_stores.h"

namespace tintora::test {

// Records what a script's key, auto-replace and template sections write, in public fields a test
// reads afterwards. Each clearing call empties its own vectors, and each Add or Set call appends
// or overwrites, so the fields show only what came after the last clear. A binding whose two-key
// sequence is already recorded throws instead of being stored.
class TRecordingStores : public TScriptStores {
public:
    using Binding = std::tuple<uint16_t, uint16_t, int32_t>;

    // Names go with the bindings, and the counter shows how many times the key section started
    // over.
    void ResetKeys() override {
        bindings.clear();
        names.clear();
        ++keyResets;
    }
    // A sequence is a duplicate by its two keys alone, whatever its command; the message is fixed
    // text, not built from the keys.
    void AddBinding(uint16_t first, uint16_t second, int32_t command) override {
        for (const Binding& b : bindings)
            if (std::get<0>(b) == first && std::get<1>(b) == second)
                throw Exception("Duplicate key sequence definition for\r\n\"x\" and \"y\"");
        bindings.emplace_back(first, second, command);
    }
    void SetCommandName(int32_t command, const std::string& name) override {
        names.emplace_back(command, name);
    }
    void ClearAutoReplace() override {
        replacements.clear();
        // After a clear the act keys read "default" until SetActKeys overwrites them, so a test
        // can tell a cleared section from one that set them.
        actKeys = "default";
    }
    void AddReplacement(const std::string& word, const std::string& text) override {
        replacements.emplace_back(word, text);
    }
    void SetActKeys(const std::string& text) override { actKeys = text; }
    void ClearTemplates() override { templates.clear(); }
    void AddTemplate(const std::string& name, const std::string& description,
                     const std::string& text) override {
        templates.emplace_back(name, description, text);
    }
    void SetTemplateHotKey(uint16_t chord) override { hotKey = chord; }

    int keyResets = 0;
    std::vector<Binding> bindings;
    std::vector<std::pair<int32_t, std::string>> names;
    std::vector<std::pair<std::string, std::string>> replacements;
    std::string actKeys;
    std::vector<std::tuple<std::string, std::string, std::string>> templates;
    // Stays 0 unless a template section sets a chord.
    uint16_t hotKey = 0;
};

}  // namespace tintora::test
