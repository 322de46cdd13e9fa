// TAutoReplace: words replaced when an act key (space, punctuation, Return, Tab) follows them.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "commands/code_templates.h"

namespace tintora {

class TAutoReplace : public TCodeTemplates {
public:
    static constexpr const char* kDefaultActKeys = ";,:.=()[]\\{Return}\\{Tab}\\{Space}";

    TAutoReplace();

    // Parses the act-key text into the act-key list and keeps the text. "\{" without its
    // closing brace raises ETintEdit "Bad key specifier"; the keys read before it stay.
    void SetActKeys(const std::string& text);
    const std::string& ActKeyText() const { return actKeyText_; }
    // Act-key values (see ActKeyValue), without duplicates, in the order of the text.
    const std::vector<uint16_t>& ActKeys() const { return actKeys_; }

    void AddReplacement(const std::string& word, const std::string& replacement) {
        AddEntry(word, std::string(), false, replacement);
    }
    // Also restores the default act keys.
    void Clear() override;
    bool IsTriggerKey(uint16_t key, TKeyShift shift) const override;

    // The stores' form followed by the act-key text.
    void SaveToStream(TStream& stream) const override;
    void LoadFromStream(TStream& stream) override;

    const char* ClassName() const override { return "TAutoReplace"; }

protected:
    std::unique_ptr<TSM_Base> NewInstance() const override { return std::make_unique<TAutoReplace>(); }

private:
    std::string actKeyText_;
    std::vector<uint16_t> actKeys_;
};

}  // namespace tintora
