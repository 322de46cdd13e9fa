// tintora-tool find: the control's plain-text search over a loaded file.
#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "search/chunk_provider.h"
#include "search/plain_search.h"
#include "tools/tool.h"
#include "tools/tool_text.h"

namespace tintora::tool {
namespace {

int Run(const std::vector<std::string>& argsIn) {
    std::vector<std::string> args = argsIn;
    bool backward = TakeFlag(args, "--backward");
    bool matchCase = TakeFlag(args, "--case");
    bool wholeWord = TakeFlag(args, "--word");
    std::string fromText;
    bool hasFrom = TakeOption(args, "--from", fromText);
    if (args.size() != 2) throw UsageError("find needs a text and an input file");
    long from = hasFrom ? ParseNumber(fromText) : -1;
    const TLoadedText text = LoadText(args[1]);
    if (!hasFrom) from = backward ? static_cast<long>(text.size()) : 0;
    from = std::min<long>(from, static_cast<long>(text.size()));

    // As the control's search core with an empty selection at N: nothing lies before the start
    // or after the end, so those searches end before they begin.
    if (backward ? from <= 0 : from >= static_cast<long>(text.size())) {
        std::printf("no match\n");
        return 1;
    }

    TSpanCharSource source(text);
    TPlainSearch search;
    int32_t at = search.Find(source, args[0], static_cast<int32_t>(from), !backward, matchCase, wholeWord);
    if (at < 0) {
        std::printf("no match\n");
        return 1;
    }
    std::printf("match %d\n", at);
    return 0;
}

Registrar reg{{"find",
               "find [--from N] [--backward] [--case] [--word] TEXT IN\n"
               "      searches from an empty selection at N (default: the start, or the end backward);\n"
               "      backward from 0 and forward from the end find nothing",
               &Run}};

}  // namespace
}  // namespace tintora::tool
