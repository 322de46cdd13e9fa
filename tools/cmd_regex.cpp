// tintora-tool regex: compiles a pattern and searches a loaded file as the control's
// regular-expression search does, printing the match and its element log.
#include <algorithm>
#include <cstdio>
#include <iostream>
#include <string>
#include <vector>

#include "search/chunk_provider.h"
#include "search/re_parser.h"
#include "tools/tool.h"
#include "tools/tool_text.h"

namespace tintora::tool {
namespace {

int Run(const std::vector<std::string>& argsIn) {
    std::vector<std::string> args = argsIn;
    bool backward = TakeFlag(args, "--backward");
    std::string fromText;
    bool hasFrom = TakeOption(args, "--from", fromText);
    if (args.size() != 2) throw UsageError("regex needs a pattern and an input file");
    long from = hasFrom ? ParseNumber(fromText) : -1;
    const TLoadedText text = LoadText(args[1]);
    TSpanCharSource source(text);
    if (!hasFrom) from = backward ? static_cast<long>(text.size()) : 0;

    TREParser re;
    if (!re.CompilePattern(args[0])) {
        std::cerr << RegexMessage(re.ErrorId()) << " at " << re.ErrorPosition() << "\n";
        return 2;
    }
    // As the control's search core with an empty selection at N: nothing lies before the start
    // or after the end, so those searches end before they begin.
    if (backward ? from <= 0 : from >= static_cast<long>(text.size())) {
        std::printf("no match\n");
        return 1;
    }
    try {
        source.SetPosition(static_cast<int32_t>(std::min<long>(from, static_cast<long>(text.size()))));
        bool found = re.Search(&source, !backward);
        int32_t start = found ? re.LogPosition(0) : 0;
        int32_t end = found ? re.LogPosition(re.ElementCount()) : 0;
        if (!found || end <= start) {
            std::printf("no match\n");
            return 1;
        }
        std::printf("match %d %d\n", start, end);
        for (int k = 1; k <= re.ElementCount(); ++k)
            std::printf("element %d %d %d\n", k, re.LogPosition(k - 1), re.LogPosition(k));
        return 0;
    } catch (const ERegularExpression& e) {
        std::cerr << e.what() << " at " << e.Position() << "\n";
        return 2;
    }
}

Registrar reg{{"regex",
               "regex [--from N] [--backward] PATTERN IN\n"
               "      searches from an empty selection at N (default: the start, or the end backward);\n"
               "      backward from 0 and forward from the end find nothing",
               &Run}};

}  // namespace
}  // namespace tintora::tool
