// TAutoReplace: words replaced when an act key (space, punctuation, Return, Tab) follows them.
#include "commands/auto_replace.h"

#include <algorithm>
#include <cctype>

#include "base/exceptions.h"
#include "commands/key_names.h"

namespace tintora {

// The constructor clears the four flags it inherits and installs the default act keys.
TAutoReplace::TAutoReplace() {
    consumesKey_ = false;
    smartIndent_ = false;
    caretMarker_ = false;
    popupList_ = false;
    SetActKeys(kDefaultActKeys);
}

// The text is stored before it is parsed, so after a "Bad key specifier" throw, ActKeyText holds
// the whole text while the list keeps only the keys read before the error. For example,
// "\{Return}" gives the name "return", which KeyCodeByName maps to 13.
void TAutoReplace::SetActKeys(const std::string& text) {
    actKeyText_ = text;
    actKeys_.clear();
    auto add = [this](uint16_t value) {
        if (std::find(actKeys_.begin(), actKeys_.end(), value) == actKeys_.end()) actKeys_.push_back(value);
    };
    const size_t n = text.size();
    for (size_t i = 0; i < n; ++i) {
        const uint8_t c = static_cast<uint8_t>(text[i]);
        // Plain characters are added through KeyScan, and so is a lone backslash at the very end
        // of the text.
        if (c != '\\' || i + 1 == n) {
            add(KeyScan(c));
            continue;
        }
        const uint8_t e = static_cast<uint8_t>(text[++i]);
        switch (e) {
            case 'n':
            case 'N':
            case 'r':
            case 'R':
                add(kVkReturn);
                break;
            case 's':
                add(kVkSpace);
                break;
            case 't':
                add(kVkTab);
                break;
            case '{': {
                size_t close = text.find('}', i + 1);
                if (close == std::string::npos) throw ETintEdit("Bad key specifier");
                std::string name;
                for (size_t k = i + 1; k < close; ++k) {
                    const unsigned char ch = static_cast<unsigned char>(text[k]);
                    // Only letters and digits are kept, in lower case, so "\{Page Down}" looks up
                    // "pagedown" and yields 34.
                    if (std::isalnum(ch)) name += static_cast<char>(std::tolower(ch));
                }
                add(KeyCodeByName(name));
                i = close;
                break;
            }
            default: {
                // The bare key of the character; a character that needs a modifier has none.
                uint16_t scan = KeyScan(e);
                // For example, "\:" gives KeyScan(':') = 0x1BA. Its high byte is set, so the value
                // 0 is added instead.
                add((scan & 0xFF00) == 0 ? scan : 0);
                break;
            }
        }
    }
}

void TAutoReplace::Clear() {
    TCodeTemplates::Clear();
    SetActKeys(kDefaultActKeys);
}

bool TAutoReplace::IsTriggerKey(uint16_t key, TKeyShift shift) const {
    // An empty act-key text turns triggering off even when the list is not empty.
    if (!Enabled() || actKeyText_.empty()) return false;
    return std::find(actKeys_.begin(), actKeys_.end(), ActKeyValue(key, shift)) != actKeys_.end();
}

void TAutoReplace::SaveToStream(TStream& stream) const {
    TCodeTemplates::SaveToStream(stream);
    stream.WriteShortString(actKeyText_);
}

void TAutoReplace::LoadFromStream(TStream& stream) {
    TCodeTemplates::LoadFromStream(stream);
    SetActKeys(stream.ReadShortString());
}

}  // namespace tintora
