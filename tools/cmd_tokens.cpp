// tintora-tool tokens: the token runs a parser gives a text, one "OFFSET LENGTH TOKEN" line each.
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "base/char_source.h"
#include "base/stream.h"
#include "parser/tintedit_parser.h"
#include "tools/tool.h"
#include "tools/tool_language.h"
#include "tools/tool_text.h"

namespace tintora::tool {
namespace {

int Run(const std::vector<std::string>& argsIn) {
    std::vector<std::string> args = argsIn;
    ParserChoice choice = TakeParserChoice(args);
    // Tokens are runs of bytes in either encoding: the option is taken (and checked) so that
    // one command line serves tokens, export and stats alike.
    static_cast<void>(TakeEncoding(args));
    if (args.size() != 1) throw UsageError("tokens needs one input file");
    TTintEditParser parser("Parser");
    LoadParser(choice, args[0], parser);

    // The text as the control would hold it.
    const TLoadedText loaded = LoadText(args[0]);
    const std::string_view text = loaded;

    TBufferCharSource source(text);
    parser.ResetState(0);
    std::string out;
    while (!source.AtEnd()) {
        int32_t start = source.Position();
        int32_t length = 0;
        int token = parser.NextToken(source, length);
        // A token never ends before it starts; should a table manage it anyway, step one
        // character so that the listing always ends.
        if (source.Position() <= start) {
            source.SetPosition(start + 1);
            length = 1;
        }
        out += std::to_string(start) + " " + std::to_string(length) + " " + std::to_string(token) + "\n";
        if (out.size() > 1 << 16) {
            std::fwrite(out.data(), 1, out.size(), stdout);
            out.clear();
        }
    }
    std::fwrite(out.data(), 1, out.size(), stdout);
    return 0;
}

static Registrar reg{{"tokens", "tokens [--lang L | --parser FILE] IN [--encoding utf-8|windows-1252|auto]", &Run}};

}  // namespace
}  // namespace tintora::tool
