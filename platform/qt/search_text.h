// The texts of the find and replace dialogs as the bytes the control searches for: Windows-1252
// or UTF-8, as the control reads its text.
#pragma once

#include <QString>
#include <string>
#include <string_view>

#include "base/text_encoding.h"

namespace tintora::qt {

// In Windows-1252 characters outside it become "?"; in UTF-8 every character is kept.
std::string SearchTextBytes(const QString& text, TTextEncoding encoding);
// Invalid UTF-8 bytes show as replacement characters.
QString SearchTextString(std::string_view bytes, TTextEncoding encoding);

}  // namespace tintora::qt
