// tintora-tool: choosing the parser a command highlights with.
#include "tools/tool_language.h"

#include "base/stream.h"
#include "languages/builtin_languages.h"
#include "parser/tintedit_parser.h"
#include "tools/tool.h"

namespace tintora::tool {

// Keys appear in the order BuiltinLanguages gives them, with single blanks between them; an empty
// list gives "".
std::string LanguageNames() {
    std::string names;
    for (const TBuiltinLanguage& l : BuiltinLanguages()) {
        if (!names.empty()) names += ' ';
        names += l.Key;
    }
    return names;
}

// Both options are taken before the conflict check, so neither is left behind as a positional
// argument.
ParserChoice TakeParserChoice(std::vector<std::string>& args) {
    ParserChoice choice;
    bool haveLang = TakeOption(args, "--lang", choice.language);
    bool haveParser = TakeOption(args, "--parser", choice.parserFile);
    if (haveLang && haveParser) throw UsageError("--lang and --parser exclude each other");
    if (haveLang && !FindBuiltinLanguage(choice.language))
        throw UsageError("unknown language " + choice.language + " (one of: " + LanguageNames() + ")");
    return choice;
}

// Precedence: a parser file, then --lang, then plain text for "-", then the input's extension; a
// parser file is read whole and loaded with BeginLoading before ReadData.
void LoadParser(const ParserChoice& choice, const std::string& input, TTintEditParser& parser) {
    if (!choice.parserFile.empty()) {
        std::string bytes = ReadFileBytes(choice.parserFile);
        TMemoryStream in(bytes.data(), bytes.size());
        parser.BeginLoading();
        parser.ReadData(in);
        return;
    }
    const TBuiltinLanguage* language = nullptr;
    // The pointer is dereferenced below without a check, so the name must already have passed
    // TakeParserChoice's lookup.
    if (!choice.language.empty())
        language = FindBuiltinLanguage(choice.language);
    else
        language = input == "-" ? &PlainTextLanguage() : &LanguageForFile(input);
    LoadBuiltinLanguage(parser, *language);
}

}  // namespace tintora::tool
