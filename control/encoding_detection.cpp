// The detection rule over the stored rows.
#include "control/encoding_detection.h"

#include "base/utf8.h"
#include "text/text_store.h"

namespace tintora {

TTextEncoding DetectStoredEncoding(const TTextStore& store) {
    utf8::TDetector detector;
    // Rows may have been cut inside a sequence while the text was read as Windows-1252; the
    // detector carries a sequence on from one piece to the next.
    for (const TLineNode* row = store.First(); row && !detector.Decided(); row = store.Next(row))
        detector.Feed(reinterpret_cast<const uint8_t*>(row->text), static_cast<size_t>(row->length));
    return detector.Result();
}

}  // namespace tintora
