// The control's HTML and RTF documents: the sfHTML/sfRTF saves (and SMM_SAVESTREAM's RTF and
// HTML bits, which save through the same path) and the RTF copy on the clipboard.
#include <ctime>
#include <string>

#include "base/stream.h"
#include "control/export_writer.h"
#include "control/restyler.h"
#include "control/tint_edit.h"
#include "text/text_editor.h"

namespace tintora {

namespace {
std::string ShortDate() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char buf[64];
    return std::strftime(buf, sizeof buf, "%x", &local) ? buf : "";
}
}  // namespace

void TCustomTintEdit::WriteDocument(TStream& stream, TSaveFormat format, int32_t start, int32_t end) {
    // The rows of the range carry the styles of the text as it is now.
    if (RestylePending() && !store_->Empty()) restyler_->RestyleUpTo(store_->FindRow(end).index);
    TExportDocument document = ExportDocumentOf(*settings_);
    document.encoding = encoding_;
    document.fileName = title_;
    document.date = ShortDate();
    if (THostWindow* host = host_) document.sysColor = [host](int index) { return host->SysColor(index); };
    if (format == sfHTML) WriteHtml(*store_, start, end, *settings_, document, stream);
    else WriteRtf(*store_, start, end, *settings_, document, stream);
}

void TCustomTintEdit::InstallWriters() {
    editor_->SetExporter([this](TStream& stream, TSaveFormat format, int32_t start, int32_t end) {
        WriteDocument(stream, format, start, end);
    });
    rtfWriter_ = [this](int32_t start, int32_t end) {
        TMemoryStream out;
        WriteDocument(out, sfRTF, start, end);
        std::string bytes(static_cast<size_t>(out.Size()), '\0');
        out.Seek(0, SeekOrigin::Begin);
        out.Read(bytes.data(), bytes.size());
        return bytes;
    };
}

}  // namespace tintora
