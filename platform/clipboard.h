// The clipboard as the control uses it: text in a few named formats.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace tintora {

// Formats by their registered names. Plain text is bytes in Windows-1252; RTF and HTML are the
// documents as the export writers make them (bytes, HTML in UTF-8 as the "HTML Format" wants).
// UnicodeText is plain text in UTF-8 (a UTF-8 document's copies and pastes); on the system
// clipboard it is the same text as Text, read and written without the code page.
enum class TClipFormat : uint8_t { Text, Rtf, Html, UnicodeText };

inline constexpr std::string_view CF_RTF_NAME = "Rich Text Format";
inline constexpr std::string_view CF_HTML_NAME = "HTML Format";

// The format for a registered name, if it is one of those the program knows.
std::optional<TClipFormat> ClipFormatFromName(std::string_view name);

class TClipboard {
public:
    virtual ~TClipboard() = default;
    virtual bool HasFormat(TClipFormat format) = 0;
    // Empty optional when the clipboard holds nothing in that format.
    virtual std::optional<std::string> GetText(TClipFormat format) = 0;
    // Replaces the whole clipboard content with these formats at once.
    virtual void SetData(const std::vector<std::pair<TClipFormat, std::string>>& items) = 0;
    void SetText(TClipFormat format, std::string text) { SetData({{format, std::move(text)}}); }
    virtual void Clear() = 0;
};

}  // namespace tintora
