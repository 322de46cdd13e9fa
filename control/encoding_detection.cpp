// The detection rule over the stored rows.
#include "control/encoding_detection.h"

#include "base/utf8.h"
#include "text/text_store.h"

namespace tintora {

TTextEncoding DetectStoredEncoding(const TTextStore& store) {
    // A text without a byte from 128 up has neither a multi-byte sequence nor a byte order mark.
    if (store.KnownAscii()) return TTextEncoding::Windows1252;
    // The load ran the rule over the bytes as it read them.
    if (const auto loaded = store.DetectedOnLoad()) return *loaded;
    utf8::TDetector detector;
    // Rows may have been cut inside a sequence while the text was read as Windows-1252; the
    // detector carries a sequence on from one piece to the next. Loaded rows lie one after the
    // other in memory, so they are handed over in long runs.
    const char* run = nullptr;
    size_t length = 0;
    for (const TLineNode* row = store.First(); row && !detector.Decided(); row = store.Next(row)) {
        if (run && run + length == row->Chars()) {
            length += row->length;
            if (length < (size_t{1} << 20)) continue;
            detector.Feed(reinterpret_cast<const uint8_t*>(run), length);
            run = nullptr;
            length = 0;
            continue;
        }
        if (run) detector.Feed(reinterpret_cast<const uint8_t*>(run), length);
        run = row->Chars();
        length = row->length;
    }
    if (run && !detector.Decided()) detector.Feed(reinterpret_cast<const uint8_t*>(run), length);
    return detector.Result();
}

}  // namespace tintora
