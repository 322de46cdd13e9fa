// tintora-tool: loading an input file the way the editor control loads text.
#include "tools/tool_text.h"

namespace tintora::tool {

std::unique_ptr<TTextStore> LoadTextStore(const std::string& path) {
    auto store = std::make_unique<TTextStore>();
    store->LoadFromFile(path);
    return store;
}

std::string LoadText(const std::string& path) { return LoadTextStore(path)->Text(); }

}  // namespace tintora::tool
