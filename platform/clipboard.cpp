// Clipboard format names.
#include "platform/clipboard.h"

namespace tintora {

std::optional<TClipFormat> ClipFormatFromName(std::string_view name) {
    if (name == CF_RTF_NAME) return TClipFormat::Rtf;
    if (name == CF_HTML_NAME) return TClipFormat::Html;
    // Plain text answers to two names, "CF_TEXT" and "Text"; no name maps to UnicodeText, and any
    // other gives nullopt.
    if (name == "CF_TEXT" || name == "Text") return TClipFormat::Text;
    return std::nullopt;
}

}  // namespace tintora
