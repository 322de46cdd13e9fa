// Opens one file in the editor control (the built-in C language, restyle on, an 800x600 window
// that is never shown) and works with it as a user would: the first screen painted, Ctrl+End,
// a scroll-bar jump to the middle, one character typed there, some idle restyling. Prints one
// line: what the control holds against what the file's bytes give, or the error the load
// raised, and whether the control works afterwards. bench/bad_input.sh runs it on bad input.
//
// Usage: bench_bad_input_open FILE
//        bench_bad_input_open --count FILE   prints the characters the file's bytes give
// Exit status: 0 the file loaded whole (what a pipe gave) and the control works; 3 the load failed with a clear
// error ("cannot be opened for reading", "Not enough memory for operation") and the control
// is empty and works; 1 anything else (a half-loaded text, a wrong count, another error).
#include <time.h>

#include <cstdint>
#include <cstdio>
#include <exception>
#include <filesystem>
#include <memory>
#include <string>

#include "base/exceptions.h"
#include "control/tint_edit.h"
#include "languages/builtin_languages.h"
#include "parser/tintedit_parser.h"
#include "platform/fake_host.h"
#include "platform/keys.h"
#include "platform/recording_surface.h"

using namespace tintora;

namespace {

double CpuMs() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) / 1e6;
}

// The characters the control should hold for the file's bytes as they are on disk now: every
// CR LF and LF CR pair counts once. Read independently of the store. -1 when unreadable or not
// a regular file (a pipe cannot be read twice).
int64_t ExpectedCharacters(const std::string& path) {
    std::error_code ec;
    if (!std::filesystem::is_regular_file(path, ec)) return -1;
    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) return -1;
    static char buffer[1 << 20];
    int64_t chars = 0;
    int pending = 0;  // the last byte was a CR (13) or LF (10) that ended a line
    size_t got;
    while ((got = std::fread(buffer, 1, sizeof buffer, f)) > 0) {
        for (size_t i = 0; i < got; ++i) {
            const int c = static_cast<unsigned char>(buffer[i]);
            if ((c == 10 && pending == 13) || (c == 13 && pending == 10)) {
                pending = 0;
                continue;
            }
            pending = c == 13 || c == 10 ? c : 0;
            ++chars;
        }
    }
    std::fclose(f);
    return chars;
}

bool ClearError(const std::string& message) {
    return message.find("cannot be opened for reading") != std::string::npos ||
           message == "Not enough memory for operation";
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 3 && std::string(argv[1]) == "--count") {
        std::printf("%lld\n", static_cast<long long>(ExpectedCharacters(argv[2])));
        return 0;
    }
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s [--count] FILE\n", argv[0]);
        return 2;
    }
    const std::string path = argv[1];
    TTintEditParser parser("C_Parser");
    LoadBuiltinLanguage(parser, *FindBuiltinLanguage("c"));
    TFakeHost host{TSize{800, 600}};
    auto edit = std::make_unique<TTintEdit>();
    edit->AttachHost(&host);
    edit->SetParser(1, &parser);
    TRecordingSurface surface{TSize{800, 600}};
    const TRect screen{0, 0, 800, 600};

    // Whether the control still takes a character at its start and gives it back by undo.
    auto works = [&]() {
        const int32_t before = edit->Store().CharCount();
        TSelectionPair at{0, 0};
        edit->Perform(SMM_SELECTION, SMP_SET, reinterpret_cast<TLParam>(&at));
        edit->Perform(EM_REPLACESEL, 1, reinterpret_cast<TLParam>("x"));
        const bool took = edit->Store().CharCount() == before + 1 && edit->Store().GetText(0, 1) == "x";
        edit->Undo();
        edit->Paint(surface, screen);
        surface.Clear();
        return took && edit->Store().CharCount() == before;
    };

    double t = CpuMs();
    std::string error;
    try {
        edit->LoadFromFile(path);
    } catch (const std::exception& e) {
        error = e.what();
    }
    const double loadMs = CpuMs() - t;
    if (!error.empty()) {
        const bool empty = edit->Store().CharCount() == 0;
        const bool ok = works();
        std::printf("error \"%s\" after %.0f ms; text %s; control %s\n", error.c_str(), loadMs,
                    empty ? "empty" : "NOT EMPTY (half loaded)", ok ? "works" : "BROKEN");
        return ClearError(error) && empty && ok ? 3 : 1;
    }

    TTextStore& store = edit->Store();
    const int64_t expected = ExpectedCharacters(path);
    t = CpuMs();
    edit->Paint(surface, screen);
    surface.Clear();
    const double paintMs = CpuMs() - t;
    t = CpuMs();
    edit->KeyDown(keys::VK_END, keys::scCtrl);
    edit->Paint(surface, screen);
    surface.Clear();
    const double endMs = CpuMs() - t;
    t = CpuMs();
    const TScrollInfo bar = host.GetScrollInfo(TScrollBarKind::Vertical);
    edit->Scroll(TScrollBarKind::Vertical, SB_THUMBTRACK, (bar.Min + bar.Max) / 2);
    edit->Paint(surface, screen);
    surface.Clear();
    const double jumpMs = CpuMs() - t;
    t = CpuMs();
    const int32_t count = store.CharCount();
    const int32_t middle = count / 2;
    TSelectionPair at{middle, middle};
    edit->Perform(SMM_SELECTION, SMP_SET, reinterpret_cast<TLParam>(&at));
    // A key as the window sends it: the key goes down, then its character comes.
    edit->KeyDown('Y', 0);
    edit->KeyPress('y');
    edit->Paint(surface, screen);
    surface.Clear();
    const double typeMs = CpuMs() - t;
    const bool typed = store.CharCount() == count + 1;
    edit->Undo();
    // A few idle slices of restyling.
    for (int i = 0; i < 50 && edit->RestylePending(); ++i) edit->Timer(TCustomTintEdit::kRestyleTimer);
    const bool ok = works();
    const bool whole = expected < 0 || store.CharCount() == expected;
    std::printf("rows %d, characters %d of %lld expected; load %.0f ms, first screen %.0f ms, Ctrl+End %.0f ms, "
                "jump %.0f ms, typed %.0f ms; control %s\n",
                store.RowCount(), store.CharCount(), static_cast<long long>(expected), loadMs, paintMs, endMs,
                jumpMs, typeMs, ok && typed ? "works" : "BROKEN");
    return whole && ok && typed ? 0 : 1;
}
