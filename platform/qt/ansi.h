// Conversion between the program's Windows-1252 byte strings and Qt's Unicode strings.
#pragma once

#include <QString>
#include <string>
#include <string_view>

namespace tintora::qt {

// Every byte maps to one character, so a round trip keeps the bytes (the five bytes that
// Windows-1252 leaves undefined map to the C1 control characters of the same value).
QString FromAnsi(std::string_view bytes);
QChar FromAnsiChar(uint8_t byte);
// Characters outside Windows-1252 become "?".
std::string ToAnsi(const QString& text);
// 0 when the character has no Windows-1252 byte.
uint8_t ToAnsiChar(QChar ch);

// File names: the bytes the file system uses (UTF-8 on this platform).
std::string ToFileName(const QString& path);
QString FromFileName(const std::string& path);

}  // namespace tintora::qt
