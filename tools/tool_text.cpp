// tintora-tool: loading an input file the way the editor control loads text.
#include "tools/tool_text.h"

#include <iostream>
#include <iterator>

#include "base/stream.h"

namespace tintora::tool {

std::unique_ptr<TTextStore> LoadTextStore(const std::string& path) {
    auto store = std::make_unique<TTextStore>();
    if (path == "-") {
        // Standard input: read whole, then loaded as a file's bytes would be.
        std::string bytes((std::istreambuf_iterator<char>(std::cin)), std::istreambuf_iterator<char>());
        TMemoryStream in(bytes.data(), bytes.size());
        store->LoadFromStream(in);
    } else {
        store->LoadFromFile(path);
    }
    return store;
}

std::string LoadText(const std::string& path) { return LoadTextStore(path)->Text(); }

}  // namespace tintora::tool
