// tintora-tool runs: the runs a language gives a text, with their element names, one per line;
// the readable form the language reference files are kept in.
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "base/char_source.h"
#include "parser/tintedit_parser.h"
#include "tools/tool.h"
#include "tools/tool_language.h"
#include "tools/tool_text.h"

namespace tintora::tool {
namespace {

// The element a token is painted as: the editable style of its style number, or the bare
// style number for styles no element names.
std::string ElementName(const TSM_Settings& s, int token) {
    int style = s.GetTokenStyle(token);
    for (int i = 1; i <= kEditableStyleCount; ++i) {
        std::string name;
        int editable = 0;
        if (s.GetEditableStyle(i, name, editable) && !name.empty() && editable == style) return name;
    }
    return "style " + std::to_string(style);
}

std::string Quoted(std::string_view text) {
    std::string out = "\"";
    char buf[8];
    for (unsigned char c : text) {
        if (c == 13)
            out += "\\n";
        else if (c == 9)
            out += "\\t";
        else if (c == '"' || c == '\\')
            out += {'\\', static_cast<char>(c)};
        else if (c < 32 || c >= 127) {
            std::snprintf(buf, sizeof buf, "\\x%02x", c);
            out += buf;
        } else
            out += static_cast<char>(c);
    }
    return out + "\"";
}

struct Run {
    int32_t start, end;
    int token;
};

int RunCommand(const std::vector<std::string>& argsIn) {
    std::vector<std::string> args = argsIn;
    ParserChoice choice = TakeParserChoice(args);
    if (args.size() != 1) throw UsageError("runs needs one input file");
    TTintEditParser parser("Parser");
    LoadParser(choice, args[0], parser);
    const TLoadedText loaded = LoadText(args[0]);
    const std::string_view text = loaded;

    // Tokens as the scan gives them. Blanks and line ends in the default style are left out,
    // and default text is kept in runs between them, so that the listing shows what is
    // coloured and where.
    const TSM_Settings& settings = parser.Settings();
    auto isBlank = [&](int32_t i) {
        unsigned char c = static_cast<unsigned char>(text[i]);
        return c == ' ' || c == 9 || c == 13;
    };
    std::vector<Run> runs;
    TBufferCharSource source(text);
    parser.ResetState(0);
    while (!source.AtEnd()) {
        int32_t start = source.Position();
        int32_t length = 0;
        int token = parser.NextToken(source, length);
        if (source.Position() <= start) source.SetPosition(start + 1);
        int32_t end = source.Position();
        if (token != 0) {
            bool allBlank = true;
            for (int32_t i = start; i < end && allBlank; ++i) allBlank = isBlank(i);
            if (!(allBlank && settings.GetTokenStyle(token) == 0)) runs.push_back({start, end, token});
            continue;
        }
        for (int32_t i = start; i < end; ++i) {
            if (isBlank(i)) continue;
            if (!runs.empty() && runs.back().token == 0 && runs.back().end == i && !(i > 0 && isBlank(i - 1)))
                runs.back().end = i + 1;
            else
                runs.push_back({i, i + 1, 0});
        }
    }

    std::string out;
    int line = 1;
    int32_t lineStart = 0, scanned = 0;
    for (const Run& r : runs) {
        for (; scanned < r.start; ++scanned)
            if (text[scanned] == 13) {
                ++line;
                lineStart = scanned + 1;
            }
        std::string where = std::to_string(line) + ":" + std::to_string(r.start - lineStart + 1);
        std::string element = ElementName(settings, r.token);
        where.resize(std::max<size_t>(where.size() + 1, 9), ' ');
        element.resize(std::max<size_t>(element.size() + 1, 25), ' ');
        out += where + element + Quoted(text.substr(r.start, r.end - r.start)) + "\n";
    }
    std::fwrite(out.data(), 1, out.size(), stdout);
    return 0;
}

static Registrar reg{{"runs", "runs [--lang L | --parser FILE] IN", &RunCommand}};

}  // namespace
}  // namespace tintora::tool
