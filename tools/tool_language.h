// tintora-tool: choosing the parser a command highlights with (--lang, --parser or the file's
// extension).
#pragma once

#include <string>
#include <vector>

namespace tintora {
class TTintEditParser;
}

namespace tintora::tool {

// What --lang L or --parser FILE asked for.
struct ParserChoice {
    std::string language;    // a built-in language name, or ""
    std::string parserFile;  // a stored parser value, or ""
};

// Takes --lang and --parser out of args; both at once, or an unknown language name, is a
// usage error.
ParserChoice TakeParserChoice(std::vector<std::string>& args);

// Loads the chosen parser. With no choice the language follows the extension of input by the
// default extension lists, plain text when none matches (and for standard input, "-").
void LoadParser(const ParserChoice& choice, const std::string& input, TTintEditParser& parser);

// The language names --lang accepts, separated by blanks.
std::string LanguageNames();

}  // namespace tintora::tool
