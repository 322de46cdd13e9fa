// What the HTML and RTF writers share: colours, the document description, buffered output.
#include "control/export_writer.h"

#include "base/stream.h"
#include "parser/settings.h"

namespace tintora {

TExportDocument ExportDocumentOf(const TSM_Settings& settings) {
    TExportDocument d;
    d.fontName = settings.FontName();
    d.fontSize = settings.FontSize();
    d.charset = settings.Charset();
    return d;
}

namespace export_detail {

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
    if (!text_.empty()) stream_.Write(text_.data(), text_.size());
    text_.clear();
}

}  // namespace export_detail
}  // namespace tintora
