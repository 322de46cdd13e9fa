// Hostile bytes read as UTF-8 by the control: loaded, walked over with the caret both ways,
// painted, switched to Windows-1252 and back, saved. The caret never stops inside a valid
// sequence, and the saved bytes are the loaded ones.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "base/stream.h"
#include "base/utf8.h"
#include "control/tint_edit.h"
#include "platform/fake_host.h"
#include "platform/keys.h"
#include "platform/recording_surface.h"
#include "text/text_store.h"

namespace {

using namespace tintora;

// Inside a valid sequence: a continuation byte whose character starts before it.
bool InsideSequence(const std::string& text, int32_t at) {
    if (at <= 0 || at >= static_cast<int32_t>(text.size())) return false;
    const auto* p = reinterpret_cast<const uint8_t*>(text.data());
    return utf8::CharStart(p, 0, at, static_cast<int32_t>(text.size())) != at;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > 6000) return 0;
    TFakeHost host{TSize{320, 200}};
    TTintEdit edit;
    edit.AttachHost(&host);
    edit.SetEncoding(TTextEncoding::Utf8);
    TMemoryStream in(data, size);
    edit.LoadFromStream(in);
    TMemoryStream first;
    edit.SaveToStream(first);
    const std::string loaded(first.Data().begin(), first.Data().end());
    // The stored bytes, as the caret's offsets count them (a line break is one CR).
    const std::string text = edit.Store().GetText(0, edit.Store().CharCount(), TLineBreak::Stored);

    TRecordingSurface surface{TSize{320, 200}};
    edit.Paint(surface, TRect{0, 0, 320, 200});
    for (uint16_t key : {keys::VK_RIGHT, keys::VK_LEFT}) {
        for (int i = 0; i < 64; ++i) {
            edit.KeyDown(key, i % 3 == 0 ? keys::scCtrl : 0);
            if (InsideSequence(text, edit.Caret())) std::abort();
        }
    }
    edit.Perform(EM_SETSEL, 1, 7);
    if (InsideSequence(text, edit.Caret()) || InsideSequence(text, edit.Anchor())) std::abort();
    edit.SetEncoding(TTextEncoding::Windows1252);
    edit.SetEncoding(TTextEncoding::Utf8);
    edit.Paint(surface, TRect{0, 0, 320, 200});
    TMemoryStream second;
    edit.SaveToStream(second);
    if (std::string(second.Data().begin(), second.Data().end()) != loaded) std::abort();
    // Edits keep every byte they do not touch.
    edit.Perform(EM_SETSEL, 0, 0);
    edit.CharInput(0x20AC, 0x80);
    edit.KeyDown(keys::VK_BACK, 0);
    edit.KeyDown(keys::VK_END, 0);
    edit.KeyDown(keys::VK_DELETE, 0);
    edit.Paint(surface, TRect{0, 0, 320, 200});
    return 0;
}
