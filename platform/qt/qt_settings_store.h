// The settings store on QSettings: organisation "Kelvaro", application "Tintora".
#pragma once

#include <QString>
#include <memory>

#include "platform/settings_store.h"

class QSettings;

namespace tintora::qt {

// The program's own key "Software\Kelvaro\Tintora" is the top of the settings file; its subkeys
// are groups below it; any other key path becomes a group of the same path. Strings are bytes
// kept through Windows-1252, so every byte string comes back unchanged; text given as UTF-8
// (file names) is kept as the characters it stands for, so the file shows it as written. Booleans
// are written as the integers 0 and 1, as the registry keeps them.
class TQtSettingsStore final : public TSettingsStore {
public:
    // The user's settings of the program (the configuration folder of the platform).
    TQtSettingsStore();
    // A settings file of its own, for tests and portable use.
    explicit TQtSettingsStore(const QString& fileName);
    ~TQtSettingsStore() override;

    bool OpenKey(const std::string& path, bool create) override;
    void CloseKey() override;
    std::string CurrentPath() const override { return path_; }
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
    std::optional<std::string> ReadText(const std::string& name) override;
    void WriteText(const std::string& name, const std::string& utf8) override;
    void Flush() override;

    QString FileName() const;

private:
    static QString GroupOf(const std::string& path);
    QString Key(const std::string& name) const;
    std::optional<QString> ReadQString(const std::string& name);

    std::unique_ptr<QSettings> settings_;
    std::string path_;
    QString group_;
    bool open_ = false;
};

}  // namespace tintora::qt
