// tintora-tool pack: compresses a file into the compressor's container.
#include <string>
#include <vector>

#include "highlight/compressor.h"
#include "tools/tool.h"

namespace tintora::tool {
namespace {

int RunPack(const std::vector<std::string>& argsIn) {
    std::vector<std::string> args = argsIn;
    // Without --method the block method is used; auto selects the compressor's advise mode, and
    // any other name is a usage error.
    std::string method = "block";
    TakeOption(args, "--method", method);
    uint8_t mode;
    if (method == "block")
        mode = cmoBlock;
    else if (method == "lzh")
        mode = cmoLzh;
    else if (method == "auto")
        mode = cmoAdvise;
    else
        throw UsageError("unknown method: " + method);
    // Once the option is taken out, exactly the input and output paths must remain; Compress then
    // reads the first and writes the second.
    if (args.size() != 2) throw UsageError("needs IN and OUT");
    TCompressor compressor;
    compressor.SetMode(mode);
    compressor.SetInputFile(args[0]);
    compressor.SetOutputFile(args[1]);
    compressor.Compress();
    return 0;
}

Registrar reg{{"pack", "pack [--method block|lzh|auto] IN OUT", &RunPack}};

}  // namespace
}  // namespace tintora::tool
