// tintora-tool unpack: decompresses a container of either kind.
#include <string>
#include <vector>

#include "highlight/compressor.h"
#include "tools/tool.h"

namespace tintora::tool {
namespace {

int RunUnpack(const std::vector<std::string>& args) {
    if (args.size() != 2) throw UsageError("needs IN and OUT");
    TCompressor compressor;
    compressor.SetInputFile(args[0]);
    compressor.SetOutputFile(args[1]);
    compressor.Decompress();
    return 0;
}

Registrar reg{{"unpack", "unpack IN OUT", &RunUnpack}};

}  // namespace
}  // namespace tintora::tool
