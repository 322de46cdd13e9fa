// tintora-tool compile: a syntax script compiled into a parser's stored value.
#include <string>
#include <vector>

#include "base/stream.h"
#include "parser/tintedit_parser.h"
#include "script/compile_script.h"
#include "tools/tool.h"

namespace tintora::tool {
namespace {

int Run(const std::vector<std::string>& args) {
    if (args.size() != 2) throw UsageError("compile needs SCRIPT and OUT");
    TTintEditParser parser("Parser");
    // A failed compile raises before anything is written.
    CompileScriptFile(parser, args[0]);
    TMemoryStream out;
    parser.WriteData(out);
    WriteFileBytes(args[1], std::string(out.Data().begin(), out.Data().end()));
    return 0;
}

static Registrar reg{{"compile", "compile SCRIPT OUT", &Run}};

}  // namespace
}  // namespace tintora::tool
