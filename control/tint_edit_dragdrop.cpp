// Drag and drop of the editor control: the control as the target of a drag (text, HTML or files
// from anywhere, its own selection included) and as the source of a drag of its selection.
#include <algorithm>
#include <string>
#include <vector>

#include "base/utf8.h"
#include "control/data_block.h"
#include "control/tint_edit.h"
#include "parser/settings.h"
#include "text/text_editor.h"

namespace tintora {

namespace {
constexpr int32_t kGroupDrop = 13;
constexpr TSourceTypes kFormatBits = stFiles | stUnicodeText | stText | stHTML;

std::vector<std::string> SplitLines(const std::string& text) {
    std::vector<std::string> lines;
    size_t from = 0;
    while (from < text.size()) {
        size_t end = text.find_first_of("\r\n", from);
        if (end == std::string::npos) end = text.size();
        if (end > from) lines.push_back(text.substr(from, end - from));
        from = end + 1;
    }
    return lines;
}

std::string JoinLines(const std::vector<std::string>& lines) {
    std::string text;
    for (size_t i = 0; i < lines.size(); ++i) {
        if (i) text += "\r\n";
        text += lines[i];
    }
    return text;
}
}  // namespace

TSourceTypes TCustomTintEdit::DropSourceTypes(const TDropData& data) const {
    TSourceTypes types = 0;
    if (HasOption(smoProcessDroppedFiles) && data.Has(TDropFormat::Files)) types |= stFiles;
    if (data.Has(TDropFormat::UnicodeText)) types |= stUnicodeText;
    if (data.Has(TDropFormat::Text)) types |= stText;
    if (data.Has(TDropFormat::Html)) types |= stHTML;
    return types;
}

// Move unless Ctrl is held. A drop that would insert nothing answers None, so that the source of
// a move does not delete text that arrived nowhere: onto a read-only control, and the control's
// own selection onto itself. Files are only ever copied: a file manager that is told "moved"
// may remove the originals.
TDropEffect TCustomTintEdit::DropEffectFor(TSourceTypes available, keys::TShiftState shift,
                                           int32_t offset) const {
    if (!(available & kFormatBits)) return TDropEffect::None;
    const bool textOffered = available & (stUnicodeText | stText | stHTML);
    if (!textOffered)
        return OnFilesDropped ? TDropEffect::Copy : (readOnly_ ? TDropEffect::None : TDropEffect::Copy);
    if (readOnly_) return TDropEffect::None;
    if (mouse_.DraggingOut() && sel_.Contains(offset)) return TDropEffect::None;
    return (shift & keys::scCtrl) ? TDropEffect::Copy : TDropEffect::Move;
}

int32_t TCustomTintEdit::DropOffsetAt(int32_t x, int32_t y, bool autoScroll) {
    EnsureMetrics();
    if (autoScroll) {
        // Near an edge the view moves one step per move of the mouse, so a drop can reach text
        // that is out of sight.
        const int32_t rowHeight = metrics_.RowHeight(), cell = metrics_.CellWidth();
        const int32_t topRow = scroller_.TopRow(), leftColumn = scroller_.LeftColumn();
        int32_t row = topRow, column = leftColumn;
        if (y < 2 * rowHeight && topRow > 0)
            --row;
        else if (y > metrics_.ClientHeight() - 2 * rowHeight && topRow + 1 < store_->RowCount())
            ++row;
        if (x < 2 * cell && leftColumn > 0)
            --column;
        else if (x > metrics_.ClientWidth() - 2 * cell && !WordWrap())
            ++column;
        if (row != topRow || column != leftColumn) ScrollTo(column, row);
    }
    return CharFromPos(std::max(x, TextLeftEdge()),
                       std::clamp(y, 0, std::max(0, metrics_.ClientHeight() - 1)));
}

TDropEffect TCustomTintEdit::DragEnter(const TDropData& data, keys::TShiftState shift, int32_t x, int32_t y) {
    if (!MouseUsable()) return TDropEffect::None;
    const TSourceTypes available = DropSourceTypes(data);
    const int32_t offset = DropOffsetAt(x, y, false);
    const TDropEffect effect = DropEffectFor(available, shift, offset);
    if (!(available & kFormatBits)) return TDropEffect::None;
    mouse_.HoverDrop(offset);
    PlaceCaret();
    return effect;
}

TDropEffect TCustomTintEdit::DragOver(const TDropData& data, keys::TShiftState shift, int32_t x, int32_t y) {
    if (!MouseUsable()) return TDropEffect::None;
    const TSourceTypes available = DropSourceTypes(data);
    if (!(available & kFormatBits)) {
        DragLeave();
        return TDropEffect::None;
    }
    const int32_t offset = DropOffsetAt(x, y, true);
    mouse_.HoverDrop(offset);
    TDropEffect effect = DropEffectFor(available, shift, offset);
    if (OnOLEDragOver) OnOLEDragOver(*this, data, TPoint{x, y}, effect);
    PlaceCaret();
    return effect;
}

void TCustomTintEdit::DragLeave() {
    if (!mouse_.DropHover()) return;
    mouse_.EndDropHover();
    if (!host_) return;
    if (focused_)
        PlaceCaret();
    else
        host_->DestroyCaret();
}

TDropEffect TCustomTintEdit::Drop(const TDropData& data, keys::TShiftState shift, int32_t x, int32_t y) {
    DragLeave();
    if (!MouseUsable()) return TDropEffect::None;
    const TSourceTypes available = DropSourceTypes(data);
    if (!(available & kFormatBits)) return TDropEffect::None;
    const int32_t offset = DropOffsetAt(x, y, false);
    const TDropEffect effect = DropEffectFor(available, shift, offset);
    TSourceTypes types = available | stPreserveHTML | stFilesEvent;
    std::string text;
    if (!ReadDrop(data, available, types, text)) return TDropEffect::None;
    return DropText(std::move(text), effect, types, offset, TPoint{x, y});
}

// Exactly one format is read: HTML, then text, then Unicode text, then the file list. The
// handler may take formats away or refuse the drop.
bool TCustomTintEdit::ReadDrop(const TDropData& data, TSourceTypes available, TSourceTypes& types,
                               std::string& text) {
    if (OnDataDrop) OnDataDrop(*this, types);
    if ((types & stRefuse) || !(types & available & kFormatBits)) return false;
    const TSourceTypes taken = types & available;
    std::optional<std::string> block;
    TSourceTypes read = 0;
    // Plain text is read in the document's own encoding first, and converted when only the
    // other one is offered.
    const bool utf8Mode = encoding_ == TTextEncoding::Utf8;
    const auto own = utf8Mode ? std::pair{stUnicodeText, TDropFormat::UnicodeText} : std::pair{stText, TDropFormat::Text};
    const auto other = utf8Mode ? std::pair{stText, TDropFormat::Text} : std::pair{stUnicodeText, TDropFormat::UnicodeText};
    for (auto [bit, format] : {std::pair{stHTML, TDropFormat::Html}, own, other}) {
        if (!(taken & bit)) continue;
        block = data.Text(format);
        read = bit;
        break;
    }
    if (!read) {
        block = JoinLines(data.Files());
        read = stFiles;
    }
    if (!block) return false;
    // What was read is the only format left in the set the drop handler sees.
    types = (types & ~kFormatBits) | read;
    text = TakeDataBlock(*block, int64_t{store_->CharCount()});
    if (read == other.first) {
        // Converted after the cut at the first NUL; the conversion may grow the block, so the
        // size check runs again on what is inserted.
        text = TakeDataBlock(utf8Mode ? utf8::Cp1252ToUtf8(text) : utf8::Utf8ToCp1252(text),
                             int64_t{store_->CharCount()});
    }
    return true;
}

TDropEffect TCustomTintEdit::DropText(std::string text, TDropEffect effect, TSourceTypes types,
                                      int32_t offset, TPoint at) {
    text = FilterHtml(text, types);
    if ((types & stFiles) && (types & stFilesEvent) && HasOption(smoProcessDroppedFiles) && OnFilesDropped) {
        std::vector<std::string> files = SplitLines(text);
        OnFilesDropped(*this, files, at);
        text = JoinLines(files);
        // The event took the files: with no names left there is nothing to insert either.
        if (!(types & stPreserveHTML) || text.empty()) {
            if (host_) host_->SetFocus();
            return TDropEffect::Copy;
        }
        effect = TDropEffect::Copy;
    }
    const bool own = mouse_.DraggingOut();
    if (own && sel_.Contains(offset)) return TDropEffect::None;
    if (readOnly_ || text.empty() || effect == TDropEffect::None) return TDropEffect::None;
    // The selection is only taken away here when it moves within this control; a move to
    // elsewhere is finished by the source once the drag has ended.
    InsertDropped(text, offset, own && effect == TDropEffect::Move);
    if (host_) host_->SetFocus();
    return effect;
}

void TCustomTintEdit::InsertDropped(const std::string& text, int32_t offset, bool ownMove) {
    const bool own = mouse_.DraggingOut();
    editor_->OpenGroup(kGroupDrop);
    // A drag inside the control keeps the group open until the drag ends, so that the move (or
    // copy) is one undo step; a drop from elsewhere is one now.
    TRollback close([&] { editor_->CloseGroup(kGroupDrop); });
    if (ownMove) {
        const int32_t start = sel_.Start(), end = sel_.End();
        if (offset > end) offset -= end - start;
        MarkSelectionRows(sel_.Anchor(), sel_.Caret());
        editor_->ReplaceSelection({});
    }
    offset = std::clamp(offset, 0, store_->CharCount());
    editor_->SetSelection(offset, offset, false);
    MarkSelectionRows(offset, offset);
    TMemoryStream stream(text.data(), text.size());
    editor_->ReplaceSelectionFromStream(stream);
    const int32_t end = sel_.Caret();
    // The dropped text stays selected where a drag inside the control put it.
    if (own) editor_->SetSelection(offset, end, false);
    MarkSelectionRows(offset, end);
    AddChange(ckText | ckSelection);
    if (own) {
        close.Dismiss();
        dropGroupOpen_ = true;
        droppedInside_ = true;
    } else {
        close.RestoreNow();
    }
    ScrollCaretIntoView();
    UpdateScrollBars();
    Change();
    InvalidateAll();
}

void TCustomTintEdit::DragSelectionOut() {
    const int32_t start = sel_.Start(), end = sel_.End();
    const std::string text = store_->GetText(start, end, TLineBreak::CRLF);
    mouse_.SetDraggingOut(true);
    droppedInside_ = false;
    dropGroupOpen_ = false;
    TRollback done([&] {
        mouse_.SetDraggingOut(false);
        if (dropGroupOpen_) {
            dropGroupOpen_ = false;
            editor_->CloseGroup(kGroupDrop);
        }
    });
    const TDropEffect effect = host_->DoDragDrop(text, !readOnly_, encoding_ == TTextEncoding::Utf8);
    if (effect != TDropEffect::Move || droppedInside_ || readOnly_) return;
    // Moved to elsewhere: the text goes from here, unless it is no longer the text that left.
    if (end > store_->CharCount() || store_->GetText(start, end, TLineBreak::CRLF) != text) return;
    editor_->OpenGroup(kGroupDrop);
    TRollback close([&] { editor_->CloseGroup(kGroupDrop); });
    editor_->SetSelection(start, end, false);
    MarkSelectionRows(start, end);
    editor_->ReplaceSelection({});
    AddChange(ckText | ckSelection);
    close.RestoreNow();
    done.RestoreNow();
    ScrollCaretIntoView();
    UpdateScrollBars();
    Change();
    InvalidateAll();
}

}  // namespace tintora
