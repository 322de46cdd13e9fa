// Word wrap in the control: when the rows of the text are laid out again, with the width of
// the window or of the wrap column, and how the view keeps its place meanwhile.
#include <algorithm>
#include <cstdint>

#include "base/utf8.h"
#include "control/tint_edit.h"
#include "control/word_wrapper.h"
#include "parser/settings.h"
#include "platform/host_window.h"

namespace tintora {

TWrapParams TCustomTintEdit::WrapParams() {
    EnsureMetrics();
    TWrapParams p;
    p.wordWrap = settings_->WordWrap();
    p.overrideOn = settings_->HasOption(smoWrapOverride);
    p.overrideChars = settings_->WrapOverride();
    p.cellWidth = metrics_.CellWidth();
    const int32_t scrollBar = host_ ? host_->SystemMetric(SM_CXVSCROLL) : DefaultSystemMetric(SM_CXVSCROLL);
    p.wrapWidth = WrapWidthPixels(settings_->WrapColumn(), metrics_.CellWidth(), metrics_.ClientWidth(),
                                  metrics_.TextLeft(), scrollBar);
    // Without word wrap a long line is only cut to the longest row a row can hold, not to the
    // window: the text must not wrap at the edge when the user asked it not to.
    if (!p.wordWrap) p.wrapWidth = INT32_MAX;
    const TTabStops stops = TabStops();
    p.nextTabStop = [stops](int32_t column) { return tintora::NextTabStop(stops, column); };
    p.encoding = encoding_;
    if (encoding_ == TTextEncoding::Utf8) {
        // The cell grid, as UTF-8 rows are drawn: one or two cells a character.
        const int32_t cell = metrics_.CellWidth();
        p.measure = [cell](const char* text, int32_t count) {
            const auto* bytes = reinterpret_cast<const uint8_t*>(text);
            int32_t cells = 0;
            for (int32_t i = 0; i < count;) {
                const utf8::TDecoded d = utf8::Decode(bytes + i, static_cast<size_t>(count - i));
                cells += utf8::CellWidth(d.cp);
                i += d.length;
            }
            return cells * cell;
        };
    } else if (!metrics_.FixedPitch() && host_) {
        TSurface* surface = &host_->MeasureSurface();
        surface->SetFont(Font());
        p.measure = [surface](const char* text, int32_t count) {
            return surface->TextExtent(std::string_view(text, static_cast<size_t>(count))).Width;
        };
    }
    return p;
}

void TCustomTintEdit::Rewrap(int32_t firstRow, int32_t lastRow) {
    if (store_->Empty()) return;
    const TWrapParams params = WrapParams();
    // The view stays on the line its top row shows.
    const int32_t topOffset = store_->RowStart(scroller_.TopRow());
    TWrapResult r = RewrapRows(*store_, firstRow, lastRow, params);
    if (firstRow < 0) {
        wrapLaidOut_ = params.wordWrap;
        wrapWidth_ = params.wordWrap ? params.wrapWidth : -1;
    }
    if (!r.changed) return;
    scroller_.Reset(scroller_.LeftColumn(), store_->FindRow(topOffset).index);
    scroller_.ClampTopRow(store_->RowCount());
    if (r.rowsBefore != r.rowsAfter) fullRepaint_ = true;
    rowCountSeen_ = store_->RowCount();
    AddChange(ckLayout);
}

void TCustomTintEdit::RewrapTouched(int32_t start, int32_t extent) {
    if (store_->Empty() || (start == 0 && extent == 0)) return;
    const int32_t first = store_->FindRow(start).index;
    const int32_t last = store_->FindRow(start + std::max(extent, 0)).index;
    Rewrap(first, last);
}

void TCustomTintEdit::UpdateWrapLayout() {
    if (!store_ || store_->Empty()) return;
    const bool wrap = settings_->WordWrap();
    if (wrap == wrapLaidOut_ && (!wrap || WrapParams().wrapWidth == wrapWidth_)) return;
    Rewrap(-1, -1);
    store_->ResetLongestRow();
    if (!wrap) scroller_.Reset(0, scroller_.TopRow());
    InvalidateAll();
}

}  // namespace tintora
