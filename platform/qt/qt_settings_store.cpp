// The settings store on QSettings.
#include "platform/qt/qt_settings_store.h"

#include <QSettings>
#include <QStringDecoder>
#include <QStringList>

#include "platform/qt/ansi.h"

namespace tintora::qt {

namespace {
// Lower case, but every comparison against it ignores case.
const QString programKey = QStringLiteral("software/kelvaro/tintora");
// Marks a key that exists without values yet (QSettings forgets empty groups).
const QString keyMarker = QStringLiteral(".key");
}  // namespace

// An INI file in the user's scope, at the platform's usual place for that organisation and
// application.
TQtSettingsStore::TQtSettingsStore()
    : settings_(std::make_unique<QSettings>(QSettings::IniFormat, QSettings::UserScope,
                                            QStringLiteral("Kelvaro"), QStringLiteral("Tintora"))) {}

TQtSettingsStore::TQtSettingsStore(const QString& fileName)
    : settings_(std::make_unique<QSettings>(fileName, QSettings::IniFormat)) {}

// Syncs so that pending writes reach the file before QSettings is destroyed.
TQtSettingsStore::~TQtSettingsStore() { settings_->sync(); }

QString TQtSettingsStore::FileName() const { return settings_->fileName(); }

// Splits on both slashes and backslashes and drops empty parts: "\\A\\\\B\\" gives "A/B". The
// program key on its own gives the empty top group, and the program key followed by "\\Fonts"
// gives "Fonts".
QString TQtSettingsStore::GroupOf(const std::string& path) {
    QStringList parts;
    for (const QString& p : FromAnsi(path).replace('/', '\\').split('\\', Qt::SkipEmptyParts)) parts << p;
    QString joined = parts.join('/');
    if (joined.compare(programKey, Qt::CaseInsensitive) == 0) return QString();
    if (joined.startsWith(programKey + '/', Qt::CaseInsensitive)) return joined.mid(programKey.size() + 1);
    return joined;
}

// For example, name "a/b" in group "G" becomes "G/a%2Fb". ValueNames turns "%2F" back into "/".
QString TQtSettingsStore::Key(const std::string& name) const {
    QString n = FromAnsi(name);
    // QSettings reads slashes as group separators; value names may contain them.
    n.replace('/', QStringLiteral("%2F"));
    return group_.isEmpty() ? n : group_ + '/' + n;
}

// The top group always opens. A missing group fails when create is false and leaves the open key
// unchanged. When create is true, writing the marker value makes the group exist in the file.
bool TQtSettingsStore::OpenKey(const std::string& path, bool create) {
    QString group = GroupOf(path);
    if (!group.isEmpty() && !KeyExists(path)) {
        if (!create) return false;
        settings_->setValue(group + '/' + keyMarker, 1);
    }
    group_ = group;
    path_ = path;
    open_ = true;
    return true;
}

// Afterwards, reads return nothing and writes are dropped until OpenKey runs again.
void TQtSettingsStore::CloseKey() {
    open_ = false;
    path_.clear();
    group_.clear();
}

// allKeys includes subgroups and the marker, so a group counts as existing if anything at all lies
// below it.
bool TQtSettingsStore::KeyExists(const std::string& path) {
    QString group = GroupOf(path);
    if (group.isEmpty()) return true;
    settings_->beginGroup(group);
    bool exists = !settings_->allKeys().isEmpty();
    settings_->endGroup();
    return exists;
}

bool TQtSettingsStore::ValueExists(const std::string& name) {
    return open_ && settings_->contains(Key(name));
}

// childKeys lists only direct values, not subgroups. The marker is skipped because it is not a
// real value.
std::vector<std::string> TQtSettingsStore::ValueNames() {
    std::vector<std::string> out;
    if (!open_) return out;
    if (!group_.isEmpty()) settings_->beginGroup(group_);
    for (QString k : settings_->childKeys()) {
        if (k == keyMarker) continue;
        out.push_back(ToAnsi(k.replace(QStringLiteral("%2F"), QStringLiteral("/"))));
    }
    if (!group_.isEmpty()) settings_->endGroup();
    return out;
}

bool TQtSettingsStore::DeleteValue(const std::string& name) {
    if (!ValueExists(name)) return false;
    settings_->remove(Key(name));
    return true;
}

// Binary values are refused. INI values come back as text, so the number is parsed from the
// string: "12" gives 12, while "abc" or an out-of-range number gives nothing.
std::optional<int32_t> TQtSettingsStore::ReadInteger(const std::string& name) {
    if (!ValueExists(name)) return std::nullopt;
    QVariant v = settings_->value(Key(name));
    if (v.typeId() == QMetaType::QByteArray) return std::nullopt;
    bool ok = false;
    int32_t i = v.toString().toInt(&ok);
    if (ok) return i;
    return std::nullopt;
}

std::optional<QString> TQtSettingsStore::ReadQString(const std::string& name) {
    if (!ValueExists(name)) return std::nullopt;
    QVariant v = settings_->value(Key(name));
    if (v.typeId() == QMetaType::QByteArray) return std::nullopt;
    // A list comes back when the text holds a comma; it is one value all the same.
    if (v.typeId() == QMetaType::QStringList) return v.toStringList().join(',');
    return v.toString();
}

// ToAnsi maps each character back to its Windows-1252 byte.
std::optional<std::string> TQtSettingsStore::ReadString(const std::string& name) {
    std::optional<QString> v = ReadQString(name);
    if (!v) return std::nullopt;
    return ToAnsi(*v);
}

std::optional<std::string> TQtSettingsStore::ReadText(const std::string& name) {
    std::optional<QString> v = ReadQString(name);
    if (!v) return std::nullopt;
    // Earlier versions stored UTF-8 text byte by byte as Windows-1252 characters ("Ãœbung" for
    // "Übung"). Such a value maps back onto bytes that are valid UTF-8 with at least one
    // multi-byte sequence; text written as itself practically never does (it would need a name
    // like "Ã©"), so those bytes are the text that was meant.
    bool allAnsi = true, high = false;
    for (QChar ch : *v) {
        // A character with no Windows-1252 byte cannot come from the byte-by-byte storage. NUL is
        // excluded from this test because it legitimately maps to 0.
        if (ch.unicode() != 0 && ToAnsiChar(ch) == 0) {
            allAnsi = false;
            break;
        }
        // Pure ASCII never sets high; it reads the same either way and falls through to the plain
        // conversion.
        if (ch.unicode() >= 0x80) high = true;
    }
    if (allAnsi && high) {
        std::string bytes = ToAnsi(*v);
        QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
        QString decoded = decoder.decode(QByteArrayView(bytes.data(), static_cast<qsizetype>(bytes.size())));
        // Only the error flag matters; decoded is not used. Bytes that are not valid UTF-8 fall
        // through and are returned as the string's own UTF-8.
        if (!decoder.hasError()) return bytes;
    }
    return v->toUtf8().toStdString();
}

// Trims the text, then accepts "true" or "false" in any case, or an integer: "2" gives true, and
// "yes" gives nothing.
std::optional<bool> TQtSettingsStore::ReadBool(const std::string& name) {
    if (!ValueExists(name)) return std::nullopt;
    QString s = settings_->value(Key(name)).toString().trimmed();
    if (s.compare(QStringLiteral("true"), Qt::CaseInsensitive) == 0) return true;
    if (s.compare(QStringLiteral("false"), Qt::CaseInsensitive) == 0) return false;
    bool ok = false;
    int i = s.toInt(&ok);
    if (ok) return i != 0;
    return std::nullopt;
}

// Only values stored as byte arrays count as binary.
std::optional<std::vector<uint8_t>> TQtSettingsStore::ReadBinary(const std::string& name) {
    if (!ValueExists(name)) return std::nullopt;
    QVariant v = settings_->value(Key(name));
    if (v.typeId() != QMetaType::QByteArray) return std::nullopt;
    QByteArray b = v.toByteArray();
    return std::vector<uint8_t>(b.begin(), b.end());
}

// Like every write here, this is dropped while no key is open.
void TQtSettingsStore::WriteInteger(const std::string& name, int32_t value) {
    if (open_) settings_->setValue(Key(name), value);
}

void TQtSettingsStore::WriteString(const std::string& name, const std::string& value) {
    if (open_) settings_->setValue(Key(name), FromAnsi(value));
}

// Stores the characters the UTF-8 bytes stand for, which ReadText converts back to UTF-8.
void TQtSettingsStore::WriteText(const std::string& name, const std::string& utf8) {
    if (open_)
        settings_->setValue(Key(name), QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size())));
}

void TQtSettingsStore::WriteBool(const std::string& name, bool value) {
    if (open_) settings_->setValue(Key(name), value ? 1 : 0);
}

void TQtSettingsStore::WriteBinary(const std::string& name, const std::vector<uint8_t>& value) {
    if (open_)
        settings_->setValue(Key(name), QByteArray(reinterpret_cast<const char*>(value.data()),
                                                  static_cast<qsizetype>(value.size())));
}

void TQtSettingsStore::Flush() { settings_->sync(); }

}  // namespace tintora::qt
