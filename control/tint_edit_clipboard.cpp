// Cut, copy and paste of the editor control through the clipboard interface, each as one
// undo group, with the filter that trims pasted or dropped HTML.
#include <algorithm>
#include <climits>
#include <new>
#include <optional>
#include <string>

#include "base/exceptions.h"
#include "base/utf8.h"
#include "control/data_block.h"
#include "control/tint_edit.h"
#include "platform/clipboard.h"
#include "text/text_editor.h"

namespace tintora {

namespace {
constexpr int32_t kGroupPaste = 16;
constexpr int32_t kGroupCut = 17;
}  // namespace

std::string FilterHtml(const std::string& text, TSourceTypes sourceTypes) {
    if (!(sourceTypes & stHTML) || (sourceTypes & stPreserveHTML)) return text;
    if (!(sourceTypes & (stHTMLFromTag | stHTMLFragment))) return text;
    size_t tag = text.find('<');
    std::string out = tag == std::string::npos ? std::string() : text.substr(tag);
    if (sourceTypes & stHTMLFragment) {
        static const std::string kStart = "<!--StartFragment-->";
        static const std::string kEnd = "<!--EndFragment-->";
        size_t start = out.find(kStart);
        if (start != std::string::npos) {
            size_t end = out.find(kEnd, start);
            if (end != std::string::npos && end > start + 20) {
                size_t from = start + kStart.size();
                out = out.substr(from, end - from);
            }
        }
    }
    return out;
}

std::optional<std::string> TCustomTintEdit::PasteData(TClipboard& clip, TSourceTypes types) const {
    // Plain text in the document's own encoding, converted from the other one when it is all
    // the clipboard has; else the HTML block as it stands.
    const bool utf8Mode = encoding_ == TTextEncoding::Utf8;
    const TClipFormat own = utf8Mode ? TClipFormat::UnicodeText : TClipFormat::Text;
    if (types & (utf8Mode ? stUnicodeText : stText)) return clip.GetText(own);
    if (types & (utf8Mode ? stText : stUnicodeText)) {
        std::optional<std::string> other = clip.GetText(utf8Mode ? TClipFormat::Text : TClipFormat::UnicodeText);
        if (other) *other = utf8Mode ? utf8::Cp1252ToUtf8(*other) : utf8::Utf8ToCp1252(*other);
        return other;
    }
    if (!(types & stHTML)) return std::nullopt;
    return clip.GetText(TClipFormat::Html);
}

TClipboard* TCustomTintEdit::ActiveClipboard() const {
    if (clipboard_) return clipboard_;
    return host_ ? host_->Clipboard() : nullptr;
}

TLResult TCustomTintEdit::DoCopy() {
    TClipboard* clip = ActiveClipboard();
    if (!clip) return 0;
    const int32_t a = sel_.Start(), b = sel_.End();
    // Copying nothing leaves the clipboard as it is rather than emptying it.
    if (a == b) return 0;
    std::vector<std::pair<TClipFormat, std::string>> items;
    if (clipCopyFormats_ & smTEXT) {
        // A UTF-8 document's text goes as characters; a byte that is no character goes as U+FFFD.
        if (encoding_ == TTextEncoding::Utf8)
            items.emplace_back(TClipFormat::UnicodeText, utf8::Sanitized(store_->GetText(a, b, TLineBreak::CRLF)));
        else
            items.emplace_back(TClipFormat::Text, store_->GetText(a, b, TLineBreak::CRLF));
    }
    if ((clipCopyFormats_ & smRTF) && rtfWriter_) items.emplace_back(TClipFormat::Rtf, rtfWriter_(a, b));
    if (items.empty()) return 0;
    clip->SetData(items);
    return 1;
}

TLResult TCustomTintEdit::DoCut() {
    if (readOnly_) return 0;
    if (sel_.Empty()) return 0;
    editor_->OpenGroup(kGroupCut);
    TRollback close([&] { editor_->CloseGroup(kGroupCut); });
    DoCopy();
    DoReplaceSel(nullptr, true);
    return 1;
}

TLResult TCustomTintEdit::DoPaste() {
    if (readOnly_) return 0;
    TClipboard* clip = ActiveClipboard();
    if (!clip) return 0;
    TSourceTypes types = 0;
    if (clip->HasFormat(TClipFormat::Html)) types |= stHTML;
    if (clip->HasFormat(TClipFormat::Text)) types |= stText;
    if (clip->HasFormat(TClipFormat::UnicodeText)) types |= stUnicodeText;
    if (!types) return 0;
    types |= stFromClipboard;
    if (OnDataDrop) OnDataDrop(*this, types);
    if (!(types & (stText | stUnicodeText | stHTML))) return 0;
    std::optional<std::string> data;
    try {
        data = PasteData(*clip, types);
    } catch (const std::bad_alloc&) {
        throw ETintEdit("Cannot alloc memory for buffer!!");
    }
    if (!data) return 0;
    std::string text = TakeDataBlock(*data, int64_t{store_->CharCount()} - (sel_.End() - sel_.Start()));
    if (text.empty()) return 0;
    // The filter trims an HTML block; plain text taken while HTML is also offered stays whole.
    if (types & stHTML && !(types & (stText | stUnicodeText))) text = FilterHtml(text, types);

    {
        const bool wasOn = redraw_;
        redraw_ = false;
        editor_->OpenGroup(kGroupPaste);
        TRollback close([&] {
            editor_->CloseGroup(kGroupPaste);
            redraw_ = wasOn;
        });
        TMemoryStream stream(text.data(), text.size());
        MarkSelectionRows(sel_.Anchor(), sel_.Caret());
        editor_->ReplaceSelectionFromStream(stream);
        AddChange(ckText | ckSelection);
    }
    ScrollCaretIntoView();
    UpdateScrollBars();
    Change();
    InvalidateAll();
    return 1;
}

}  // namespace tintora
