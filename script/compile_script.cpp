// Entry points that compile a syntax script into a parser component.
#include "script/compile_script.h"

#include "base/exceptions.h"
#include "parser/tintedit_parser.h"
#include "script/script_compiler.h"
#include "script/script_tables.h"
#include "script/settings_stores.h"
#include "script/tables_writer.h"

namespace tintora {

void CompileScript(TTintEditParser& parser, const std::string& scriptText, const TScriptFiles& files,
                   const std::string& includeFolder, TScriptStores& stores, TScriptPosition* reached) {
    // The tables are built apart from the parser and written into it only once the compile has
    // ended, whether it ended in success or failure.
    TScriptTables tables;
    TScriptCompiler compiler(tables, parser.Settings(), stores);
    try {
        compiler.Compile(scriptText, includeFolder, files);
    } catch (...) {
        // What was compiled before the error stays, as a parser whose compile failed shows it.
        if (reached) *reached = TScriptPosition{compiler.Line(), compiler.Column()};
        // Written on failure too, so the parser holds what was compiled before the error. The bare
        // rethrow keeps the original exception and its type.
        WriteScriptTables(tables, parser);
        throw;
    }
    if (reached) *reached = TScriptPosition{compiler.Line(), compiler.Column()};
    WriteScriptTables(tables, parser);
}

void CompileScript(TTintEditParser& parser, const std::string& scriptText, const TScriptFiles& files,
                   const std::string& includeFolder, TScriptPosition* reached) {
    // These stores work on the parser's own settings, for callers that supply none.
    TSettingsScriptStores stores(parser.Settings());
    CompileScript(parser, scriptText, files, includeFolder, stores, reached);
}

std::string ScriptFolder(const std::string& path) {
    // Both separators count. In "a/b\c.syn" the cut falls at the backslash, which gives "a/b".
    size_t cut = path.find_last_of("/\\");
    if (cut == std::string::npos) return std::string();
    // A separator at index 0 is kept, so "/x.syn" gives "/" and not an empty folder.
    if (cut == 0) return path.substr(0, 1);
    return path.substr(0, cut);
}

void CompileScriptFile(TTintEditParser& parser, const std::string& path) {
    TDiskScriptFiles files;
    std::string text;
    // A read failure throws before any compile starts, so the parser is left as it was.
    if (!files.ReadFile(path, text)) throw EFOpenError("Cannot open file \"" + path + "\"");
    CompileScript(parser, text, files, ScriptFolder(path));
}

void InstallScriptCompiler() {
    // Each reload makes a fresh disk reader and uses the script path only for its folder. A bare
    // file name gives an empty include folder.
    TTintEditParser::SetScriptCompiler(
        [](TTintEditParser& parser, const std::string& scriptText, const std::string& scriptPath) {
            TDiskScriptFiles files;
            CompileScript(parser, scriptText, files, ScriptFolder(scriptPath));
        });
}

}  // namespace tintora
