// The per-user settings store, standing in for the registry key of the program.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace tintora {

// Key paths use backslashes ("Software\Kelvaro\Tintora"). A read of a value that is absent, or
// that holds another type that cannot be converted, gives an empty optional so that the caller
// keeps its default. Value names are used exactly as the program spells them.
class TSettingsStore {
public:
    virtual ~TSettingsStore() = default;
    // Opens a key below the current user's root; with create, a missing key is made.
    // False when the key is missing and create is false.
    virtual bool OpenKey(const std::string& path, bool create) = 0;
    virtual void CloseKey() = 0;
    virtual std::string CurrentPath() const = 0;
    virtual bool KeyExists(const std::string& path) = 0;

    virtual bool ValueExists(const std::string& name) = 0;
    virtual std::vector<std::string> ValueNames() = 0;
    virtual bool DeleteValue(const std::string& name) = 0;

    virtual std::optional<int32_t> ReadInteger(const std::string& name) = 0;
    virtual std::optional<std::string> ReadString(const std::string& name) = 0;
    virtual std::optional<bool> ReadBool(const std::string& name) = 0;
    virtual std::optional<std::vector<uint8_t>> ReadBinary(const std::string& name) = 0;

    virtual void WriteInteger(const std::string& name, int32_t value) = 0;
    virtual void WriteString(const std::string& name, const std::string& value) = 0;
    virtual void WriteBool(const std::string& name, bool value) = 0;
    virtual void WriteBinary(const std::string& name, const std::vector<uint8_t>& value) = 0;

    // Text that is not Windows-1252 (file names) as UTF-8. A store that keeps plain bytes keeps it
    // as a string value; one that keeps Unicode text keeps it as the characters it stands for.
    virtual std::optional<std::string> ReadText(const std::string& name) { return ReadString(name); }
    virtual void WriteText(const std::string& name, const std::string& utf8) { WriteString(name, utf8); }

    // Makes sure everything written so far is on disk.
    virtual void Flush() = 0;
};

}  // namespace tintora
