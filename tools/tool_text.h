// tintora-tool: loading an input file the way the editor control loads text.
#pragma once

#include <memory>
#include <string>

#include <optional>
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

// The loaded text as one string, so that every offset is a character offset of the control.
std::string LoadText(const std::string& path);

}  // namespace tintora::tool
