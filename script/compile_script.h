// Entry points that compile a syntax script into a parser component.
#pragma once

#include <string>

#include "script/script_files.h"
#include "script/script_stores.h"

namespace tintora {

class TTintEditParser;

// Where a compile stopped, 0-based (reported one-based in messages).
struct TScriptPosition {
    int Line = 0;
    int Column = 0;
};

// Compiles script text into the parser: its tables and its settings block are reset and filled.
// Includes are read through files; the angle form looks in includeFolder. Errors raise
// ESYM_COMP_ERROR ("** ERROR near line L, Column C: …"), or ETintEdit for the two errors that
// carry no position; what was compiled up to the error stays in the parser, which is then not
// usable until the next successful compile or load. When reached is given it receives the
// position the reader stood at when the compile ended, after an error too.
void CompileScript(TTintEditParser& parser, const std::string& scriptText, const TScriptFiles& files,
                   const std::string& includeFolder = std::string(), TScriptPosition* reached = nullptr);

// As above, with the key map, auto-replace and template sections written through stores.
void CompileScript(TTintEditParser& parser, const std::string& scriptText, const TScriptFiles& files,
                   const std::string& includeFolder, TScriptStores& stores,
                   TScriptPosition* reached = nullptr);

// Reads the script file and compiles it with its own folder as the include folder. A file that
// cannot be read raises EFOpenError.
void CompileScriptFile(TTintEditParser& parser, const std::string& path);

// The folder part of a script path, without the final separator ("" for a bare name).
std::string ScriptFolder(const std::string& path);

// Makes TTintEditParser::ReloadScript compile through CompileScript (includes from disk, the
// script's folder as include folder). Call once at start-up.
void InstallScriptCompiler();

}  // namespace tintora
