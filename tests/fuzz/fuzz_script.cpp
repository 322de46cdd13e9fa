// libFuzzer target: arbitrary bytes compiled as a syntax script (includes disabled) into a
// parser, which then scans a short text and drives a control (layout, painting, a few messages).
// Compile errors are expected; anything else is a fault.
#include <cstddef>
#include <cstdint>
#include <string>

#include "base/char_source.h"
#include "base/exceptions.h"
#include "parser/tintedit_parser.h"
#include "script/compile_script.h"
#include "script/script_files.h"
#include "control_exercise.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace tintora;
    std::string script(reinterpret_cast<const char*>(data), size);
    TTintEditParser parser("fuzz");
    TNoScriptFiles files;
    bool compiled = true;
    try {
        CompileScript(parser, script, files, "inc");
    } catch (const Exception&) {
        compiled = false;
    }
    if (compiled) {
        static const std::string kText = "int x = 1.5e3; /* c */ \"s\\\"\" 'c' <a href=\"x\">\r// end\r";
        TBufferCharSource source(kText);
        parser.ResetState(0);
        for (int guard = 0; !source.AtEnd() && guard < 1000; ++guard) {
            int32_t length = 0;
            parser.NextToken(source, length);
        }
        fuzz::ExerciseControl(parser);
    }
    return 0;
}
