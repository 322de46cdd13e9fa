// What the HTML and RTF writers share: colours, the document description, buffered output.
#include "control/export_writer.h"

#include <algorithm>

#include "base/utf8.h"
#include "text/text_store.h"

#include "base/stream.h"
#include "parser/settings.h"

namespace tintora {

TExportDocument ExportDocumentOf(const TSM_Settings& settings) {
    // Only font name, size and charset come from the settings; the other fields keep their
    // defaults.
    TExportDocument d;
    d.fontName = settings.FontName();
    d.fontSize = settings.FontSize();
    d.charset = settings.Charset();
    return d;
}

namespace export_detail {

// A system colour goes through the document's resolver, or the defaults without one; the mask
// keeps only the 24 colour bits.
TColor ResolveColor(TColor color, const TExportDocument& document) {
    if (IsSystemColor(color)) {
        const int index = SystemColorIndex(color);
        color = document.sysColor ? document.sysColor(index) : DefaultSysColor(index);
        // A resolver may hand back another system colour; the defaults end the chain.
        if (IsSystemColor(color)) color = DefaultSysColor(SystemColorIndex(color));
    }
    return color & 0xFFFFFF;
}

TOutBuffer::TOutBuffer(TStream& stream) : stream_(stream) { text_.reserve(kFlushSize + 32 * 1024); }

void TOutBuffer::Flush() {
    // An empty buffer writes nothing; the buffer is emptied after each write.
    if (!text_.empty()) stream_.Write(text_.data(), text_.size());
    text_.clear();
}

void AppendCharacters(std::string& out, const char* s, size_t n, TTextEncoding encoding,
                      const std::array<std::string, 256>& escapes, std::string (*character)(char32_t)) {
    const auto* bytes = reinterpret_cast<const uint8_t*>(s);
    for (size_t i = 0; i < n;) {
        // Outside UTF-8 every byte, and in UTF-8 every ASCII byte, goes through the 256-entry
        // escape table; a UTF-8 multi-byte character is decoded, written by the callback, and
        // skipped by its decoded length.
        if (encoding != TTextEncoding::Utf8 || bytes[i] < 0x80) {
            out += escapes[bytes[i++]];
            continue;
        }
        const utf8::TDecoded d = utf8::Decode(bytes + i, n - i);
        out += character(d.cp);
        i += static_cast<size_t>(d.length);
    }
}

void Utf8RunBounds(const TLineNode* row, int32_t to, int32_t done, int32_t& i, int32_t& j) {
    const auto* bytes = reinterpret_cast<const uint8_t*>(row->Chars());
    // The run never starts before done, and an end j inside a sequence moves to that sequence's
    // end, capped at to: j 5 inside a three-byte sequence from 4 becomes min(to, 7).
    i = std::max(i, done);
    if (j < to) {
        const int32_t start = utf8::CharStart(bytes, 0, j, row->length);
        if (start < j) j = std::min(to, start + utf8::SequenceLength(bytes + start, static_cast<size_t>(row->length - start)));
    }
}

}  // namespace export_detail
}  // namespace tintora
