// tintora-tool: loading an input file the way the editor control loads text.
#pragma once

#include <memory>
#include <string>

#include "text/text_store.h"

namespace tintora::tool {

// The file ("-" for standard input) loaded into a text store: line breaks become one CR, other control characters but
// TAB become ".". A missing file raises EFOpenError "File '%s' cannot be opened for reading".
std::unique_ptr<TTextStore> LoadTextStore(const std::string& path);

// The loaded text as one string, so that every offset is a character offset of the control.
std::string LoadText(const std::string& path);

}  // namespace tintora::tool
