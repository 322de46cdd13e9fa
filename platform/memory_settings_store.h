// A settings store kept in memory, for tests and for hosts that persist nothing.
#pragma once

#include <map>
#include <variant>

#include "platform/settings_store.h"

namespace tintora {

// Key paths and value names compare without regard to case, as the registry does. A Boolean is
// kept as the integer 0 or 1, so ReadInteger and ReadBool read each other's values.
class TMemorySettingsStore final : public TSettingsStore {
public:
    using TValue = std::variant<int32_t, std::string, std::vector<uint8_t>>;

    bool OpenKey(const std::string& path, bool create) override;
    void CloseKey() override {
        current_.clear();
        open_ = false;
    }
    std::string CurrentPath() const override { return current_; }
    bool KeyExists(const std::string& path) override;

    bool ValueExists(const std::string& name) override;
    std::vector<std::string> ValueNames() override;
    bool DeleteValue(const std::string& name) override;

    std::optional<int32_t> ReadInteger(const std::string& name) override;
    std::optional<std::string> ReadString(const std::string& name) override;
    std::optional<bool> ReadBool(const std::string& name) override;
    std::optional<std::vector<uint8_t>> ReadBinary(const std::string& name) override;

    void WriteInteger(const std::string& name, int32_t value) override;
    void WriteString(const std::string& name, const std::string& value) override;
    void WriteBool(const std::string& name, bool value) override;
    void WriteBinary(const std::string& name, const std::vector<uint8_t>& value) override;
    void Flush() override {}

    // Direct access for tests: the value under an absolute key path.
    const TValue* Find(const std::string& path, const std::string& name) const;

private:
    struct TEntry {
        std::string Name;  // as first written
        TValue Value;
    };
    using TKey = std::map<std::string, TEntry>;  // by lower-case name

    static std::string Normalize(const std::string& path);
    static std::string Lower(const std::string& s);
    TKey* Current();
    const TValue* Get(const std::string& name);
    void Put(const std::string& name, TValue value);

    std::map<std::string, TKey> keys_;  // by lower-case normalised path
    std::string current_;
    bool open_ = false;
};

}  // namespace tintora
