// A settings store kept in memory.
#include "platform/memory_settings_store.h"

#include <cctype>

namespace tintora {

std::string TMemorySettingsStore::Lower(const std::string& s) {
    std::string out = s;
    for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

// Leading and doubled separators are dropped; forward slashes count as backslashes.
std::string TMemorySettingsStore::Normalize(const std::string& path) {
    // For example, "/Software//Ed/" becomes "Software\Ed". A leading separator is skipped because
    // out is still empty, and the last separator is trimmed after the loop.
    std::string out;
    for (char c : path) {
        if (c == '/') c = '\\';
        if (c == '\\' && (out.empty() || out.back() == '\\')) continue;
        out += c;
    }
    while (!out.empty() && out.back() == '\\') out.pop_back();
    return out;
}

bool TMemorySettingsStore::OpenKey(const std::string& path, bool create) {
    std::string norm = Normalize(path);
    std::string lower = Lower(norm);
    if (!keys_.count(lower)) {
        // Without create, a missing key fails and the key that was open stays open.
        if (!create) return false;
        // Creating a key creates its parents, as the registry does.
        for (size_t pos = lower.find('\\'); pos != std::string::npos; pos = lower.find('\\', pos + 1))
            keys_.try_emplace(lower.substr(0, pos));
        keys_.try_emplace(lower);
    }
    // current_ keeps the caller's case for CurrentPath, and every lookup lowers it again.
    current_ = norm;
    open_ = true;
    return true;
}

bool TMemorySettingsStore::KeyExists(const std::string& path) {
    return keys_.count(Lower(Normalize(path))) != 0;
}

// Returns nullptr while no key is open, so every read, write and delete on the open key then does
// nothing or reports failure.
TMemorySettingsStore::TKey* TMemorySettingsStore::Current() {
    if (!open_) return nullptr;
    auto it = keys_.find(Lower(current_));
    return it == keys_.end() ? nullptr : &it->second;
}

const TMemorySettingsStore::TValue* TMemorySettingsStore::Get(const std::string& name) {
    TKey* key = Current();
    if (!key) return nullptr;
    auto it = key->find(Lower(name));
    return it == key->end() ? nullptr : &it->second.Value;
}

void TMemorySettingsStore::Put(const std::string& name, TValue value) {
    TKey* key = Current();
    if (!key) return;
    // try_emplace keeps the name's case as first written. A later write under another case only
    // replaces the value, and it may change the type, such as a string written over an integer.
    auto [it, inserted] = key->try_emplace(Lower(name), TEntry{name, value});
    if (!inserted) it->second.Value = std::move(value);
}

bool TMemorySettingsStore::ValueExists(const std::string& name) { return Get(name) != nullptr; }

std::vector<std::string> TMemorySettingsStore::ValueNames() {
    std::vector<std::string> out;
    if (TKey* key = Current())
        for (const auto& [lower, entry] : *key) out.push_back(entry.Name);
    return out;
}

bool TMemorySettingsStore::DeleteValue(const std::string& name) {
    TKey* key = Current();
    // False both when no key is open and when the value does not exist.
    return key && key->erase(Lower(name)) != 0;
}

std::optional<int32_t> TMemorySettingsStore::ReadInteger(const std::string& name) {
    const TValue* v = Get(name);
    // A value of another type reads as absent, so ReadInteger on a string value gives nullopt.
    if (v && std::holds_alternative<int32_t>(*v)) return std::get<int32_t>(*v);
    return std::nullopt;
}

std::optional<std::string> TMemorySettingsStore::ReadString(const std::string& name) {
    const TValue* v = Get(name);
    if (v && std::holds_alternative<std::string>(*v)) return std::get<std::string>(*v);
    return std::nullopt;
}

std::optional<bool> TMemorySettingsStore::ReadBool(const std::string& name) {
    auto i = ReadInteger(name);
    if (!i) return std::nullopt;
    // Any nonzero integer reads as true, so an integer 5 written with WriteInteger reads back as
    // true.
    return *i != 0;
}

std::optional<std::vector<uint8_t>> TMemorySettingsStore::ReadBinary(const std::string& name) {
    const TValue* v = Get(name);
    if (v && std::holds_alternative<std::vector<uint8_t>>(*v)) return std::get<std::vector<uint8_t>>(*v);
    return std::nullopt;
}

void TMemorySettingsStore::WriteInteger(const std::string& name, int32_t value) { Put(name, value); }
void TMemorySettingsStore::WriteString(const std::string& name, const std::string& value) {
    Put(name, value);
}
void TMemorySettingsStore::WriteBool(const std::string& name, bool value) {
    // Stored as the integer 0 or 1, so ReadInteger sees a Boolean as well.
    Put(name, int32_t{value ? 1 : 0});
}
void TMemorySettingsStore::WriteBinary(const std::string& name, const std::vector<uint8_t>& value) {
    Put(name, value);
}

// Looks up any key path directly, without opening it and without touching the open key.
const TMemorySettingsStore::TValue* TMemorySettingsStore::Find(const std::string& path,
                                                               const std::string& name) const {
    auto k = keys_.find(Lower(Normalize(path)));
    if (k == keys_.end()) return nullptr;
    auto v = k->second.find(Lower(name));
    return v == k->second.end() ? nullptr : &v->second.Value;
}

}  // namespace tintora
