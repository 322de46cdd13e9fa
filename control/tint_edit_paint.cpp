// The control's painting: hands the rows to the row renderer with the view as it stands, then
// draws the focus line and places the host's caret.
#include <algorithm>
#include <string>

#include "control/tint_edit.h"
#include "parser/settings.h"

namespace tintora {

// With no host the colour passes through unchanged; otherwise the host's mapping of it is what
// gets drawn.
TColor TCustomTintEdit::Resolve(TColor c) const { return host_ ? host_->ResolveColor(c) : c; }

void TCustomTintEdit::Paint(TSurface& surface, const TRect& /*rect*/) {
    // Painting stops while a print job runs because PrintRows swaps metrics_ for the printer's
    // page geometry until the job ends.
    if (!host_ || updateLock_ || !redraw_ || printing_ || loading_ || destroying_ || !host_->Visible()) return;
    // The host's caret is hidden before the rows are drawn over it and shown again by PlaceCaret
    // once they are done.
    if (focused_ || mouse_.DropHover()) host_->HideCaret();
    if (!metrics_.Valid()) MeasureOn(surface);
    RenderRows(surface, TRect{0, 0, metrics_.ClientWidth(), metrics_.ClientHeight()});
    PaintFocusLine(surface);
    PlaceCaret();
    UpdateScrollBars();
}

TRenderView TCustomTintEdit::RenderViewNow() const {
    TRenderView view;
    view.topRow = scroller_.TopRow();
    view.leftColumn = scroller_.LeftColumn();
    // The selection is drawn only when it is not empty and either the control has focus or
    // hideSelection_ is off.
    view.selectionShown = !sel_.Empty() && (focused_ || !hideSelection_);
    view.selStart = sel_.Start();
    view.selEnd = sel_.End();
    // A control without a host counts as enabled.
    view.enabled = !host_ || host_->Enabled();
    view.readOnlyColors = readOnly_ && readOnlyColors_;
    view.encoding = encoding_;
    view.decorations = const_cast<TDecorationRelay*>(&decorationRelay_);
    // The lambda captures nothing, so it reaches Resolve by casting resolveContext, set on the
    // next line, back to this control.
    view.resolve = [](TColor c, const void* edit) { return static_cast<const TCustomTintEdit*>(edit)->Resolve(c); };
    view.resolveContext = this;
    if (mouse_.MarginDrag()) {
        // The dragged line is drawn where the mouse has it.
        (mouse_.MarginDragIsRight() ? view.rightMarginColumn : view.wrapColumn) = mouse_.MarginDragColumn();
    }
    return view;
}

void TCustomTintEdit::RenderRows(TSurface& surface, const TRect& area) {
    EnsureMetrics();
    if (fullRepaint_) {
        // The marked span runs two rows past the visible count; for example, top row 10 with 30
        // visible rows passes 10 and 42.
        MarkRowsForRepaint(scroller_.TopRow(), scroller_.TopRow() + metrics_.VisibleRows() + 2);
        fullRepaint_ = false;
    }
    RestyleForPaint();
    renderer_.Render(surface, area, TRenderMode::Screen, *store_, *settings_, metrics_, RenderViewNow());
}

void TCustomTintEdit::PaintFocusLine(TSurface& surface) {
    if (!showFocusLine_ || store_->Empty()) return;
    const int32_t row = RowOfOffset(sel_.Caret()), topRow = scroller_.TopRow();
    // One row past the visible count still gets the focus line; a caret row further down, or above
    // the top row, gets none.
    if (row < topRow || row >= topRow + metrics_.VisibleRows() + 1) return;
    // The colour is the resolved background of style 0 XORed with clWhite, which keeps it apart
    // from that background.
    TColor colour = Resolve(settings_->StyleBackground(0)) ^ clWhite;
    TRowRenderer::FocusLine(surface, metrics_.RowToY(row, topRow), TextLeftEdge(), metrics_.ClientWidth(),
                            metrics_.RowHeight(), colour);
}

int32_t TCustomTintEdit::CaretWidth() {
    // Insert mode, or overwrite without the block option, uses a two-pixel bar.
    if (sel_.InsertMode() || !HasOption(smoBlockOverwriteCursor)) return 2;
    // The block of the overwrite mode covers the character it would replace.
    const int32_t caret = sel_.Caret();
    // At the end of the text, or in a fixed-pitch font, the block is one cell wide; otherwise it
    // is the measured width of the character under the caret.
    if (caret >= store_->CharCount() || metrics_.FixedPitch()) return metrics_.CellWidth();
    TSurface& s = host_->MeasureSurface();
    s.SetFont(Font());
    return s.TextExtent(store_->GetText(caret, caret + 1)).Width;
}

void TCustomTintEdit::PlaceCaret() {
    if (!host_) return;
    // While a drag hovers, the caret shows where it would drop, focused or not.
    const bool hover = mouse_.DropHover();
    if (!focused_ && !hover) return;
    TPoint p = PosFromChar(hover ? mouse_.DropOffset() : sel_.Caret());
    // Past the row's end the caret stands at its virtual column (fixed pitch only).
    if (sel_.PastEnd() && !hover)
        p.X = TextLeftEdge() + (sel_.VirtualColumn() - scroller_.LeftColumn()) * metrics_.CellWidth();
    // A caret position that falls outside the client area or left of the text edge destroys the
    // caret instead of drawing it there.
    if (p.Y < 0 || p.Y >= metrics_.ClientHeight() || p.X < TextLeftEdge() || p.X >= metrics_.ClientWidth()) {
        host_->DestroyCaret();
        return;
    }
    // A drop position always shows the two-pixel bar, never the overwrite block.
    host_->CreateCaret(hover ? 2 : CaretWidth(), metrics_.RowHeight());
    host_->SetCaretPos(p.X, p.Y);
    host_->ShowCaret();
}

// ---------------------------------------------------------------- the renderer's questions

bool TCustomTintEdit::TDecorationRelay::BreakpointAt(int32_t rowStart, TBreakpointLook& look) {
    return edit->markSource_ && edit->markSource_->BreakpointAt(rowStart, look);
}

void TCustomTintEdit::TDecorationRelay::MarksIn(int32_t start, int32_t end, std::vector<TLineMarkSpan>& marks) {
    if (edit->markSource_) edit->markSource_->MarksIn(start, end, marks);
}

bool TCustomTintEdit::TDecorationRelay::DrawMark(TSurface& surface, const TRect& rect, const TLineMarkSpan& mark) {
    // An OnDrawMark handler takes over the drawing entirely, and the mark source is asked only
    // when no handler is set.
    if (edit->OnDrawMark) {
        edit->OnDrawMark(*edit, rect, mark);
        return true;
    }
    return edit->markSource_ && edit->markSource_->DrawMark(surface, rect, mark);
}

bool TCustomTintEdit::TDecorationRelay::DrawLine(TLineDrawData& data) {
    // The handler's data.handled, not the call itself, tells the renderer whether the line is
    // already drawn.
    if (!edit->OnDrawLine) return false;
    edit->OnDrawLine(*edit, data);
    return data.handled;
}

}  // namespace tintora
