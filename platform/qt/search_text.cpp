// The dialogs' texts in the control's encoding.
#include "platform/qt/search_text.h"

#include "platform/qt/ansi.h"

namespace tintora::qt {

// Converts dialog text to the control's bytes: its UTF-8 encoding, or one Windows-1252 byte per
// character.
std::string SearchTextBytes(const QString& text, TTextEncoding encoding) {
    if (encoding == TTextEncoding::Utf8) return text.toUtf8().toStdString();
    return ToAnsi(text);
}

// The reverse, used to fill the find fields and the replace question from the control's bytes.
QString SearchTextString(std::string_view bytes, TTextEncoding encoding) {
    if (encoding == TTextEncoding::Utf8) return QString::fromUtf8(bytes.data(), static_cast<qsizetype>(bytes.size()));
    return FromAnsi(bytes);
}

}  // namespace tintora::qt
