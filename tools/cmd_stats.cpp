// tintora-tool stats: the row, character, logical line and longest-row counts of a loaded file.
#include <cstdio>
#include <string>
#include <vector>

#include "tools/tool.h"
#include "tools/tool_text.h"

namespace tintora::tool {
namespace {

int Run(const std::vector<std::string>& argsIn) {
    std::vector<std::string> args = argsIn;
    const std::optional<TTextEncoding> encoding = TakeEncoding(args);
    if (args.size() != 1) throw UsageError("stats needs one input file");
    // The encoding decides where long lines are cut into rows; "characters" counts bytes.
    auto store = LoadTextStore(args[0], encoding);
    // Right after loading, the longest-row counter is exact.
    std::printf("rows %d\ncharacters %d\nlines %d\nlongest %d\n", store->RowCount(), store->CharCount(),
                store->LogicalLineCount(), store->LongestRow());
    // The process ends here: taking millions of rows apart one by one would only cost time
    // (a leak-checking build still frees them).
#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define TINTORA_LEAK_CHECKED 1
#endif
#endif
#if !defined(__SANITIZE_ADDRESS__) && !defined(TINTORA_LEAK_CHECKED)
    static_cast<void>(store.release());
#endif
    return 0;
}

Registrar reg{{"stats", "stats IN [--encoding utf-8|windows-1252|auto]", &Run}};

}  // namespace
}  // namespace tintora::tool
