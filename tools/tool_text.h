// tintora-tool: loading an input file the way the editor control loads text.
#pragma once

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/text_encoding.h"
#include "text/text_store.h"

namespace tintora::tool {

// The file ("-" for standard input) loaded into a text store: line breaks become one CR, other control characters but
// TAB become ".". A missing file raises EFOpenError "File '%s' cannot be opened for reading".
std::unique_ptr<TTextStore> LoadTextStore(const std::string& path);
// The same with an encoding: rows are cut for it; none (auto) takes the editor's detection rule.
// `chosen`, when given, receives the encoding used.
std::unique_ptr<TTextStore> LoadTextStore(const std::string& path, std::optional<TTextEncoding> encoding,
                                          TTextEncoding* chosen = nullptr);
// Takes "--encoding utf-8|windows-1252|auto" from the arguments; none or auto gives no encoding.
// Raises UsageError for another value.
std::optional<TTextEncoding> TakeEncoding(std::vector<std::string>& args);

// The characters of a loaded text in one block of memory, which grows in place as it is read
// where the system allows it (a large block is remapped, not copied).
class TLoadedText {
public:
    TLoadedText() = default;
    TLoadedText(TLoadedText&& other) noexcept;
    TLoadedText& operator=(TLoadedText&& other) noexcept;
    TLoadedText(const TLoadedText&) = delete;
    TLoadedText& operator=(const TLoadedText&) = delete;
    ~TLoadedText();

    const char* data() const { return data_ ? data_ : ""; }
    size_t size() const { return size_; }
    std::string_view View() const { return {data(), size_}; }
    operator std::string_view() const { return View(); }

private:
    friend TLoadedText ReadInput(const std::string& path, bool normalise);
    char* data_ = nullptr;
    size_t size_ = 0;
};

// The file ("-" for standard input) as the characters the control would hold, so that every
// offset is a character offset of the control: read in pieces straight into one block and
// normalised in place, so that the searches need only this one copy of the file. A file that
// cannot be read raises EFOpenError "File '%s' cannot be opened for reading"; a text past the
// 32-bit offsets or the memory raises ETintEdit "Not enough memory for operation".
TLoadedText LoadText(const std::string& path);
// The file's bytes as they are (normalise false) or as LoadText gives them, with its errors.
TLoadedText ReadInput(const std::string& path, bool normalise);

}  // namespace tintora::tool
