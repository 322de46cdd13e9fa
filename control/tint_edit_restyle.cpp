// The control's side of highlighting: keeps the restyler fed with the edits, the loads and the
// parser in use, and runs it so that the first screen of a big file never waits for the whole
// text -- the rows on screen are restyled at once, the rest in short slices in idle time.
#include <algorithm>

#include "control/tint_edit.h"
#include "parser/settings.h"
#include "parser/tintedit_parser.h"

namespace tintora {

namespace {
// One idle slice: short enough that a key pressed meanwhile waits at most a few milliseconds
// (the restyler looks at the clock every few rows and overshoots by well under a millisecond).
constexpr int64_t kSliceMicros = 4000;
// What a paint or an edit may spend restyling the rows on screen before it shows them, once
// it has written a screenful of rows (so that a busy machine never leaves a first screen
// half done). One key press may run several changes, each with this budget.
constexpr int64_t kScreenMicros = 4000;
}  // namespace

void TCustomTintEdit::TTokenRelay::TokenSeen(int tokenValue, int32_t extentStart, int32_t extentEnd) {
    if (edit->OnTokenSeen) edit->OnTokenSeen(*edit, tokenValue, extentStart, extentEnd);
}

TRestyler& TCustomTintEdit::Restyler() {
    if (!restyler_ || restylerStore_ != store_) {
        // A store shared from another control: its rows' bytes may stem from another parser.
        restyler_ = std::make_unique<TRestyler>(*store_);
        restyler_->SetListener(&tokenRelay_);
        restylerStore_ = store_;
        scannedParser_ = nullptr;
        scanner_.reset();
        SyncRestyleParser();
        restyler_->TextLoaded();
    }
    return *restyler_;
}

void TCustomTintEdit::SyncRestyleParser() {
    // Without an OnTokenSeen handler nobody looks at single tokens, and the restyler may take a
    // row's tokens in one call; every run passes here first.
    restyler_->SetListener(OnTokenSeen ? &tokenRelay_ : nullptr);
    TTintEditParser* p = settings_->HasOption(smoSyntaxHighlight) ? CurrentParser() : nullptr;
    if (p == scannedParser_ && (p != nullptr) == (scanner_ != nullptr)) return;
    restyler_->SetParser(nullptr);
    scanner_.reset();
    scannedParser_ = p;
    if (p) {
        scanner_ = std::make_unique<TTokenizerScanner>(*p, this);
        restyler_->SetParser(scanner_.get());
    }
}

void TCustomTintEdit::RestyleReset() {
    TRestyler& r = Restyler();
    SyncRestyleParser();
    r.TextLoaded();
}

bool TCustomTintEdit::RestylePending() {
    TRestyler& r = Restyler();
    SyncRestyleParser();
    return r.Pending();
}

void TCustomTintEdit::RowsRestyled(const TRestyledRows& rows) {
    if (rows.Empty()) return;
    const int32_t top = scroller_.TopRow();
    if (rows.last >= top && rows.first <= top + metrics_.VisibleRows() + 1) Invalidate();
}

void TCustomTintEdit::RestyleForChange() {
    if (!RestylePending()) return;
    TRestyler& r = *restyler_;
    if (!host_) {
        // Without a window there is no idle time to wait for.
        RowsRestyled(r.Restyle());
        return;
    }
    const int32_t bottom = scroller_.TopRow() + metrics_.VisibleRows() + 1;
    // Whatever the screen did not need waits for the idle slices.
    RowsRestyled(r.RestyleUpTo(bottom, kScreenMicros, metrics_.VisibleRows() + 2));
    if (restyler_->Pending() && !restyleTimer_) {
        restyleTimer_ = true;
        host_->SetTimer(kRestyleTimer, 0);
    }
}

void TCustomTintEdit::RestyleForPaint() {
    if (!RestylePending()) return;
    // The rows it writes carry the repaint bit, so this paint draws them. Rows far beyond
    // where the idle restyle has got to (a jump to the end of a huge text) are drawn with the
    // bytes they have and drawn again when the idle slices reach them.
    if (!host_) {
        restyler_->RestyleUpTo(scroller_.TopRow() + metrics_.VisibleRows() + 1);
        return;
    }
    const int32_t bottom = scroller_.TopRow() + metrics_.VisibleRows() + 1;
    restyler_->RestyleUpTo(bottom, kScreenMicros, metrics_.VisibleRows() + 2);
    if (restyler_->Pending() && !restyleTimer_) {
        restyleTimer_ = true;
        host_->SetTimer(kRestyleTimer, 0);
    }
}

void TCustomTintEdit::RestyleIdle() {
    if (loading_ || destroying_) return;
    if (RestylePending()) RowsRestyled(restyler_->RestyleSlice(0, kSliceMicros));
    if (!restyler_->Pending()) StopRestyleTimer();
}

void TCustomTintEdit::StopRestyleTimer() {
    if (!restyleTimer_) return;
    restyleTimer_ = false;
    if (host_) host_->KillTimer(kRestyleTimer);
}

void TCustomTintEdit::RestyleFrom(int32_t row) {
    Operate([&] {
        TRestyler& r = Restyler();
        SyncRestyleParser();
        r.MarkRow(row);
        RowsRestyled(r.Restyle());
    });
}

void TCustomTintEdit::RestyleAll() {
    Operate([&] {
        RestyleReset();
        RowsRestyled(restyler_->Restyle());
    });
}

}  // namespace tintora
