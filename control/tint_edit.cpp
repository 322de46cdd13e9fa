// The editor control's state: construction, properties with their limits, the settings block
// and the parser slots, and the row helpers the other parts of the control share.
#include "control/tint_edit.h"

#include <algorithm>
#include <cmath>

#include "base/exceptions.h"
#include "control/tint_edit_strings.h"
#include "parser/settings.h"
#include "parser/tintedit_parser.h"
#include "text/text_editor.h"

namespace tintora {

namespace {
// Smallest nonzero gutter in pixels that SetGutter accepts; 0 turns the gutter off.
constexpr int32_t kMinGutter = 34;
constexpr int32_t kMaxIndentStep = 19;
}  // namespace

// The control starts on its own settings block. The option word and wrap column are copied so that
// SelectSettings can later tell whether switching blocks changed wrapping. The store is shared,
// and the editor works on it and on this control.
TCustomTintEdit::TCustomTintEdit() {
    ownSettings_ = std::make_unique<TSM_Settings>();
    settings_ = ownSettings_.get();
    settings_->AttachControl(this);
    lastOptionWord_ = settings_->OptionWord();
    lastWrapColumn_ = settings_->WrapColumn();

    storeRef_ = std::make_shared<TTextStore>();
    store_ = storeRef_.get();
    editor_ = std::make_unique<TTextEditor>(*store_, *this);
    InstallWriters();
    lines_ = std::make_unique<TTintEditStrings>(*this);

    // A new control starts unmodified with an empty history.
    editor_->SetRecording(true);
    // The undo stack may be null, and is cleared only when present.
    if (store_->UndoStack()) store_->UndoStack()->Clear();
}

// destroying_ is set first so that SetParser, SelectSettings and Change neither reattach nor
// notify during teardown. The store is shared, so this view only removes itself from it. The
// editor is released before the other members.
TCustomTintEdit::~TCustomTintEdit() {
    destroying_ = true;
    for (TTintEditParser*& p : parsers_) {
        if (p) p->DetachControl(this);
        p = nullptr;
    }
    if (settings_) settings_->DetachControl(this);
    if (store_) store_->RemoveView(this);
    editor_.reset();
}

// ---------------------------------------------------------------- row helpers

int32_t TCustomTintEdit::CharCount() const { return store_->CharCount(); }

// The end of a text that ends in a line break stands at the start of the row after the last.
static bool AfterFinalBreak(TTextStore& store, int32_t offset) {
    // True only for a nonempty text whose last row ends in CR, at or past its end.
    return !store.Empty() && offset >= store.CharCount() && store.Last()->EndsInCR();
}

// For "ab\r", offset 3 lies after the final break and gives RowCount(), one past the last row
// index.
int32_t TCustomTintEdit::RowOfOffset(int32_t offset) {
    if (store_->Empty()) return 0;
    if (AfterFinalBreak(*store_, offset)) return store_->RowCount();
    return store_->FindRow(offset).index;
}

// Counts columns with tabs expanded, from the row start to the offset. The position after a final
// break is column 0.
int32_t TCustomTintEdit::ColumnOfOffset(int32_t offset) {
    if (store_->Empty() || AfterFinalBreak(*store_, offset)) return 0;
    TRowPos pos = store_->FindRow(offset);
    return CharToColumn(RowTextOf(*store_, pos.row, encoding_), TabStops(), offset - pos.start);
}

// A row past the end gives the end of the text, and a negative row is read as row 0. The column is
// turned back into a character count within the row.
int32_t TCustomTintEdit::OffsetOfColumn(int32_t row, int32_t column) {
    if (store_->Empty()) return 0;
    if (row >= store_->RowCount()) return store_->CharCount();
    if (row < 0) row = 0;
    TLineNode* node = store_->RowAt(row);
    int32_t start = store_->RowStart(row);
    return start + ColumnToChar(RowTextOf(*store_, node, encoding_), TabStops(), column);
}

int32_t TCustomTintEdit::NextTabStop(int32_t column) { return tintora::NextTabStop(TabStops(), column); }

TTabStops TCustomTintEdit::TabStops() const { return TabStopsOf(*settings_); }

// Either order is accepted, and both ends are clamped to existing rows. Callers pass RowCount() to
// mean "to the last row", and it clamps to RowCount() - 1. The walk also stops if Next runs out of
// rows.
void TCustomTintEdit::MarkRowsForRepaint(int32_t from, int32_t to) {
    if (store_->Empty()) return;
    if (from > to) std::swap(from, to);
    int32_t count = store_->RowCount();
    from = std::clamp(from, 0, count - 1);
    to = std::clamp(to, 0, count - 1);
    TLineNode* row = store_->RowAt(from);
    for (int32_t i = from; row && i <= to; ++i, row = store_->Next(row)) row->flags |= kRowRepaint;
}

void TCustomTintEdit::MarkSelectionRows(int32_t a, int32_t b) {
    if (a > b) std::swap(a, b);
    MarkRowsForRepaint(RowOfOffset(a), RowOfOffset(b));
}

// fullRepaint_ is set even when Invalidate posts nothing, so the next paint redraws everything.
void TCustomTintEdit::InvalidateAll() {
    fullRepaint_ = true;
    Invalidate();
}

void TCustomTintEdit::Invalidate() {
    // Does nothing without a host, with redraw off, or while updateLock_ is set.
    if (host_ && redraw_ && !updateLock_) host_->Invalidate(nullptr);
}

// ---------------------------------------------------------------- text

std::string TCustomTintEdit::Text() {
    // The buffer is one byte longer than the reported length for the terminator, and the result is
    // cut to the count WM_GETTEXT returns.
    std::string s(static_cast<size_t>(Perform(WM_GETTEXTLENGTH)), '\0');
    if (!s.empty()) {
        std::vector<char> buf(s.size() + 1);
        TLResult n = Perform(WM_GETTEXT, buf.size(), reinterpret_cast<TLParam>(buf.data()));
        s.assign(buf.data(), static_cast<size_t>(n));
    }
    return s;
}

void TCustomTintEdit::SetText(const std::string& text) {
    Perform(WM_SETTEXT, 0, reinterpret_cast<TLParam>(text.c_str()));
}

// Redraw is off while everything is replaced and is turned back on only if it was on before.
// Emptying the undo buffer afterwards makes the clear impossible to undo.
void TCustomTintEdit::Clear() {
    Operate([&] {
        bool wasOn = redraw_;
        Perform(WM_SETREDRAW, 0);
        Perform(EM_SETSEL, 0, -1);
        Perform(SMM_REPLACESEL, SMP_SET | SMP_NOREPAINT, 0);
        if (wasOn) Perform(WM_SETREDRAW, 1);
        Perform(EM_EMPTYUNDOBUFFER);
    });
}

void TCustomTintEdit::SelectAll() { Perform(EM_SETSEL, 0, -1); }

void TCustomTintEdit::ClearSelection() { Perform(SMM_REPLACESEL, SMP_SET, 0); }

std::string TCustomTintEdit::SelText() {
    // With the CRLF style the text comes back with CRLF line ends; otherwise the breaks are as
    // stored.
    TLineBreak form = SelLineStyle() == lsCRLF ? TLineBreak::CRLF : TLineBreak::Stored;
    return store_->GetText(sel_.Start(), sel_.End(), form);
}

void TCustomTintEdit::SetSelText(const std::string& text) {
    Perform(EM_REPLACESEL, 0, reinterpret_cast<TLParam>(text.c_str()));
}

int32_t TCustomTintEdit::SelStart() { return sel_.Start(); }

void TCustomTintEdit::SetSelStart(int32_t value) { Perform(EM_SETSEL, static_cast<TWParam>(value), value); }

// A selection over "a\rb" in CRLF style has length 3 + 1 = 4. A CR counts only when its position
// end - 1 lies within [a, b).
int32_t TCustomTintEdit::SelLength() {
    const int32_t a = sel_.Start(), b = sel_.End();
    int32_t length = b - a;
    if (length > 0 && SelLineStyle() == lsCRLF) {
        // One more per line end: count the CRs inside the selection row by row.
        TRowPos pos = store_->FindRow(a);
        TLineNode* row = pos.row;
        int32_t start = pos.start;
        while (row && start < b) {
            int32_t end = start + row->length;
            if (row->EndsInCR() && end - 1 >= a && end - 1 < b) ++length;
            start = end;
            row = store_->Next(row);
        }
    }
    return length;
}

void TCustomTintEdit::SetSelLength(int32_t value) {
    int32_t start = SelStart();
    // In 64 bits, so that a huge length selects to the end instead of wrapping round.
    auto end = static_cast<int32_t>(std::clamp<int64_t>(int64_t{start} + value, 0, store_->CharCount()));
    TSelectionPair pair{start, end};
    Perform(SMM_SELECTION, SMP_SET, reinterpret_cast<TLParam>(&pair));
}

TSelLineStyle TCustomTintEdit::SelLineStyle() const { return store_->SelLineStyle(); }

void TCustomTintEdit::SetSelLineStyle(TSelLineStyle style) { store_->SetSelLineStyle(style); }

// The undo buffer is emptied after the load, so the loaded text cannot be undone.
void TCustomTintEdit::LoadFromFile(const std::string& fileName) {
    Operate([&] {
        // A directory or a missing file raises before the text is touched.
        std::unique_ptr<TStream> file = TTextStore::OpenForReading(fileName);
        LoadFromStream(*file);
        Perform(EM_EMPTYUNDOBUFFER);
        if (HasOption(smoTitleAsFilename)) title_ = fileName;
    });
}

void TCustomTintEdit::SaveToFile(const std::string& fileName) {
    Operate([&] {
        // The file is replaced only once the whole text is written beside it.
        {
            // While saving, updateLock_ suppresses Invalidate and Change. TRollback restores the
            // previous value even when the save throws.
            const bool wasLocked = updateLock_;
            updateLock_ = true;
            TRollback unlock([&] { updateLock_ = wasLocked; });
            editor_->SaveToFile(fileName, saveFormat_);
        }
        Perform(EM_EMPTYUNDOBUFFER);
        if (HasOption(smoTitleAsFilename)) title_ = fileName;
    });
}

void TCustomTintEdit::LoadFromStream(TStream& stream) {
    Operate([&] { LoadText(stream); });
}

void TCustomTintEdit::SaveToStream(TStream& stream) {
    // UNIX, RTF and HTML choose their own form. Otherwise the CRLF selection style picks CRLF, and
    // anything else saves line ends as stored (0).
    TWParam form = saveFormat_ == sfUNIX      ? SMS_LF
                   : saveFormat_ == sfRTF     ? SMS_RTF
                   : saveFormat_ == sfHTML    ? SMS_HTML
                   : SelLineStyle() == lsCRLF ? SMS_CRLF
                                              : 0;
    Perform(SMM_SAVESTREAM, form, reinterpret_cast<TLParam>(&stream));
}

bool TCustomTintEdit::Modified() { return Perform(SMM_MODIFIED) != 0; }

void TCustomTintEdit::SetModified(bool value) { Perform(SMM_MODIFIED, SMP_SET, value ? 1 : 0); }

bool TCustomTintEdit::CanUndo() { return Perform(EM_CANUNDO) != 0; }
bool TCustomTintEdit::CanRedo() { return Perform(SMM_CANREDO) != 0; }
void TCustomTintEdit::Undo() { Perform(EM_UNDO); }
void TCustomTintEdit::Redo() { Perform(SMM_REDO); }

void TCustomTintEdit::CutToClipboard() { Perform(WM_CUT); }
void TCustomTintEdit::CopyToClipboard() { Perform(WM_COPY); }
// Repaints everything after the paste.
void TCustomTintEdit::PasteFromClipboard() {
    Operate([&] {
        Perform(WM_PASTE);
        InvalidateAll();
    });
}

// Repaints only when the mode actually changed.
void TCustomTintEdit::SetInsertMode(bool on) {
    if (sel_.SetInsertMode(on)) Invalidate();
}

int32_t TCustomTintEdit::TextLeftEdge() const { return TextLeftOf(*settings_); }

std::string TCustomTintEdit::Version() const { return std::string("TCustomTintEdit ") + TINTORA_VERSION; }

// ---------------------------------------------------------------- settings properties

TSMOptions TCustomTintEdit::Options() const { return settings_->Options(); }

void TCustomTintEdit::SetOptions(TSMOptions options) { Perform(SMM_OPTIONS, SMP_SET, options.ToWord()); }

uint32_t TCustomTintEdit::OptionWord() const { return settings_->OptionWord(); }

bool TCustomTintEdit::HasOption(TSMOption option) const { return settings_->HasOption(option); }

bool TCustomTintEdit::WordWrap() { return settings_->WordWrap(); }

// Flips only the word wrap bit and goes through SMM_OPTIONS, the same path SetOptions takes.
void TCustomTintEdit::SetWordWrap(bool on) {
    uint32_t word = settings_->OptionWord();
    word = on ? word | OptionMask(smoWordWrap) : word & ~OptionMask(smoWordWrap);
    Perform(SMM_OPTIONS, SMP_SET, word);
}

int32_t TCustomTintEdit::Gutter() const { return settings_->GutterWidth(); }

// Rejected without a word while the client width is unknown, for nonzero values under 34, or above
// a rounded 20% share. With a width of 500, 102 pixels rounds to 20 and is accepted; 103 rounds to
// 21 and is refused.
void TCustomTintEdit::SetGutter(int32_t pixels) {
    const int32_t clientWidth = metrics_.ClientWidth();
    if (clientWidth <= 0) return;
    if (pixels != 0 && pixels < kMinGutter) return;
    // The gutter may take at most a fifth of the window.
    double share = std::round(static_cast<double>(pixels) * 100.0 / clientWidth);
    if (share > 20) return;
    settings_->SetGutterWidth(pixels);
    ApplySettingsBlock(false);
}

int32_t TCustomTintEdit::Margin() const { return settings_->LeftMargin(); }

void TCustomTintEdit::SetMargin(int32_t pixels) {
    // Metrics come first because the cell width is the upper limit.
    EnsureMetrics();
    if (pixels < 0 || pixels > metrics_.CellWidth()) return;
    settings_->SetLeftMargin(pixels);
    ApplySettingsBlock(false);
}

int32_t TCustomTintEdit::RightMargin() const { return settings_->RightMargin(); }

void TCustomTintEdit::SetRightMargin(int32_t column) {
    settings_->SetRightMargin(column);
    ApplySettingsBlock(false);
}

int32_t TCustomTintEdit::WrapAtColumn() const { return settings_->WrapColumn(); }

void TCustomTintEdit::SetWrapAtColumn(int32_t column) {
    // The range fits the 16-bit field. lastWrapColumn_ follows so that a later SelectSettings does
    // not see this as a change of block.
    if (column < 0 || column > 65535) return;
    settings_->SetWrapColumn(static_cast<uint16_t>(column));
    lastWrapColumn_ = column;
    ApplySettingsBlock(false);
}

int32_t TCustomTintEdit::IndentStep() const { return settings_->IndentStep(); }

void TCustomTintEdit::SetIndentStep(int32_t step) {
    // Out-of-range steps are ignored, and no settings apply or repaint follows.
    if (step < 1 || step > kMaxIndentStep) return;
    settings_->SetIndentStep(step);
}

int32_t TCustomTintEdit::TabDefault() const { return settings_->TabDefault(); }

void TCustomTintEdit::SetTabDefault(int32_t width) {
    // Unlike the other setters, an invalid value throws instead of being ignored.
    if (width <= 0) throw ETintEdit("=Illegal default tab stop value, must be > 0");
    settings_->SetTabDefault(width);
    // Every row's tab expansion changes, so all rows are marked.
    MarkRowsForRepaint(0, store_->RowCount());
    ApplySettingsBlock(false);
}

std::string TCustomTintEdit::TabColumns() const { return FormatTabColumns(settings_->TabColumns()); }

void TCustomTintEdit::SetTabColumns(const std::string& text) {
    settings_->SetTabColumns(ParseTabColumns(text));
    MarkRowsForRepaint(0, store_->RowCount());
    ApplySettingsBlock(false);
}

TColor TCustomTintEdit::MarginColor() const { return settings_->MarginColor(); }
void TCustomTintEdit::SetMarginColor(TColor color) {
    settings_->SetMarginColor(color);
    ApplySettingsBlock(false);
}
TColor TCustomTintEdit::GutterColor() const { return settings_->GutterColor(); }
void TCustomTintEdit::SetGutterColor(TColor color) {
    settings_->SetGutterColor(color);
    ApplySettingsBlock(false);
}
TColor TCustomTintEdit::SelTextColor() const { return settings_->SelTextColor(); }
void TCustomTintEdit::SetSelTextColor(TColor color) {
    settings_->SetSelTextColor(color);
    ApplySettingsBlock(false);
}
TColor TCustomTintEdit::SelTextBack() const { return settings_->SelTextBack(); }
void TCustomTintEdit::SetSelTextBack(TColor color) {
    settings_->SetSelTextBack(color);
    ApplySettingsBlock(false);
}

TColor TCustomTintEdit::DefTextColor() const { return settings_->GetStyle(0).Foreground; }
void TCustomTintEdit::SetDefTextColor(TColor color) {
    // Style 0 is the default style. It is copied, one field is changed, and it is written back
    // whole.
    TSM_Style s = settings_->GetStyle(0);
    s.Foreground = color;
    settings_->SetStyle(0, s);
    ApplySettingsBlock(false);
}
TColor TCustomTintEdit::DefBackColor() const { return settings_->GetStyle(0).Background; }
void TCustomTintEdit::SetDefBackColor(TColor color) {
    TSM_Style s = settings_->GetStyle(0);
    s.Background = color;
    settings_->SetStyle(0, s);
    ApplySettingsBlock(false);
}
uint8_t TCustomTintEdit::DefFontStyle() const { return settings_->GetStyle(0).FontStyle; }
void TCustomTintEdit::SetDefFontStyle(uint8_t style) {
    TSM_Style s = settings_->GetStyle(0);
    s.FontStyle = style;
    settings_->SetStyle(0, s);
    ApplySettingsBlock(false);
}

std::string TCustomTintEdit::WrapOverride() const { return settings_->WrapOverride(); }
void TCustomTintEdit::SetWrapOverride(const std::string& chars) {
    settings_->SetWrapOverride(chars);
    // Only wrapped text depends on these characters, so layout is redone only when wrapping is on.
    if (settings_->WordWrap()) Relayout();
}

TLogFont TCustomTintEdit::Font() const {
    TLogFont f;
    f.Name = settings_->FontName();
    f.Size = settings_->FontSize();
    f.Charset = settings_->Charset();
    return f;
}

void TCustomTintEdit::SetFont(const TLogFont& font) {
    Operate([&] {
        settings_->SetFontName(font.Name);
        // A size of 0 or less keeps the current size. Name and charset are always taken.
        if (font.Size > 0) settings_->SetFontSize(font.Size);
        settings_->SetCharset(font.Charset);
        metrics_.Invalidate();
        MarkRowsForRepaint(0, store_->RowCount());
        ApplySettingsBlock(true);
    });
}

void TCustomTintEdit::SetEncoding(TTextEncoding encoding) {
    if (encoding_ == encoding) return;
    encoding_ = encoding;
    // The bytes stay; rows are cut again where a cut would now split a sequence, and the
    // caret moves off any sequence it stands inside.
    store_->SetEncoding(encoding);
    store_->ResetLongestRow();
    // Rewraps when word wrap is on, when a wrap layout was already made, or when the longest row
    // reaches the given limit.
    if (settings_->WordWrap() || wrapLaidOut_ || store_->LongestRow() >= kMaxRowLength - 3) Rewrap(-1, -1);
    Relayout(false);
    // Setting the selection again moves the caret off any sequence it stands inside under the new
    // encoding.
    SelectRange(sel_.Anchor(), sel_.Caret());
    InvalidateAll();
}

void TCustomTintEdit::SetHideSelection(bool on) {
    if (hideSelection_ == on) return;
    hideSelection_ = on;
    // Only the selected rows change their look, so only they are marked.
    MarkSelectionRows(sel_.Anchor(), sel_.Caret());
    Invalidate();
}

void TCustomTintEdit::SetShowFocusLine(bool on) {
    if (showFocusLine_ == on) return;
    showFocusLine_ = on;
    MarkRowsForRepaint(RowOfOffset(sel_.Caret()), RowOfOffset(sel_.Caret()));
    Invalidate();
}

void TCustomTintEdit::SetScrollBars(TScrollBars bars) {
    scrollBars_ = bars;
    if (host_) {
        // Both bars are shown or hidden to match the chosen setting, then their ranges are
        // updated.
        bool h = bars == TScrollBars::Horizontal || bars == TScrollBars::Both;
        bool v = bars == TScrollBars::Vertical || bars == TScrollBars::Both;
        host_->ShowScrollBar(TScrollBarKind::Horizontal, h);
        host_->ShowScrollBar(TScrollBarKind::Vertical, v);
    }
    UpdateScrollBars();
}

// ---------------------------------------------------------------- settings block and parsers

TTintEditParser* TCustomTintEdit::Parser(int slot) const {
    // Slots are numbered from 1 to kParserSlots; anything else gives null.
    if (slot < 1 || slot > kParserSlots) return nullptr;
    return parsers_[slot - 1];
}

void TCustomTintEdit::SetParser(int slot, TTintEditParser* parser) {
    if (slot < 1 || slot > kParserSlots) throw ETintEdit("Parser index out of range");
    TTintEditParser*& held = parsers_[slot - 1];
    // Putting the same parser back does nothing.
    if (held == parser) return;
    TTintEditParser* old = held;
    held = parser;
    // A parser may sit in more than one slot: it forgets the control only when none holds it.
    if (old && std::find(parsers_.begin(), parsers_.end(), old) == parsers_.end()) old->DetachControl(this);
    // A change to the active slot switches the settings: to the parser's block, or to the
    // control's own block when the slot is emptied.
    if (slot == activeParser_) SelectSettings(parser ? &parser->Settings() : ownSettings_.get());
    if (parser && !destroying_) parser->AttachControl(this);
}

void TCustomTintEdit::SetActiveParser(int slot) {
    if (slot < 1 || slot > kParserSlots) throw ETintEdit("Parser index out of range");
    // The slot may be empty, and then the control's own block is used.
    activeParser_ = slot;
    TTintEditParser* p = Parser(slot);
    SelectSettings(p ? &p->Settings() : ownSettings_.get());
}

void TCustomTintEdit::SelectSettings(TSM_Settings* block) {
    // Attachment is skipped while loading or destroying. Even when the block is unchanged, the
    // rest still runs, which is what RefreshParser relies on.
    if (block != settings_) {
        if (settings_) settings_->DetachControl(this);
        settings_ = block;
        if (!loading_ && !destroying_) settings_->AttachControl(this);
    }
    // Only the word wrap bit and the wrap column, compared against the last copies, count as a
    // wrap change.
    bool wrapChanged = ((settings_->OptionWord() ^ lastOptionWord_) & OptionMask(smoWordWrap)) != 0 ||
                       settings_->WrapColumn() != lastWrapColumn_;
    lastOptionWord_ = settings_->OptionWord();
    lastWrapColumn_ = settings_->WrapColumn();
    if (host_) host_->AcceptFiles(settings_->HasOption(smoProcessDroppedFiles));
    // A wrap change puts the view back at column 0 and keeps the top row.
    if (wrapChanged) scroller_.Reset(0, scroller_.TopRow());
    metrics_.Invalidate();
    MarkRowsForRepaint(0, store_->RowCount());
    ApplySettingsBlock(true);
}

// Metrics are rebuilt before the wrap layout because the layout uses them. Restyling runs only
// when asked for and a store exists. The shift-extend keys are derived again from the key
// bindings, and the change is reported before the scroll bars are refreshed.
void TCustomTintEdit::ApplySettingsBlock(bool restyle) {
    metrics_.Invalidate();
    EnsureMetrics();
    UpdateWrapLayout();
    if (restyle && store_) RestyleReset();
    settings_->SetStylesChanged(false);
    shiftExtend_ = ShiftExtendKeysOf(settings_->KeyBindings());
    AddChange(ckStyle);
    Change();
    UpdateScrollBars();
    InvalidateAll();
}

void TCustomTintEdit::ApplySettings() { ApplySettingsBlock(true); }

void TCustomTintEdit::RefreshParser() {
    TTintEditParser* p = CurrentParser();
    SelectSettings(p ? &p->Settings() : ownSettings_.get());
}

void TCustomTintEdit::ParserDestroyed(TTintEditParser* parser) {
    // Every slot holding the parser is cleared, but only the active slot falls back to the
    // control's own settings.
    for (int slot = 1; slot <= kParserSlots; ++slot) {
        if (parsers_[slot - 1] != parser) continue;
        parsers_[slot - 1] = nullptr;
        if (slot == activeParser_) SelectSettings(ownSettings_.get());
    }
    parser->DetachControl(this);
}

void TCustomTintEdit::Relayout(bool rewrap) {
    store_->ResetLongestRow();
    // Lines of 2048 characters or more are cut by the wrap rule even without word wrap.
    if (rewrap && (settings_->WordWrap() || wrapLaidOut_ || store_->LongestRow() >= kMaxRowLength)) {
        Rewrap(-1, -1);
        store_->ResetLongestRow();
        InvalidateAll();
    }
    // A left column beyond the widest row returns to 0, keeping the top row.
    if (scroller_.LeftColumn() > WidestColumns()) scroller_.Reset(0, scroller_.TopRow());
    AddChange(ckLayout);
    UpdateScrollBars();
    InvalidateAll();
}

// ---------------------------------------------------------------- change notification

void TCustomTintEdit::Change() {
    // Held back while nested, locked, loading, destroying or with redraw off. pending_ is kept, so
    // a later call still reports the change.
    if (depth_ > 0 || updateLock_ || loading_ || destroying_ || !redraw_) return;
    if (store_) RestyleForChange();
    // Restyling runs even when nothing is pending; only the OnChange call needs pending changes.
    if (pending_ == 0) return;
    pending_ = 0;
    if (OnChange) OnChange(*this);
}

// ---------------------------------------------------------------- text view

void TCustomTintEdit::GetSelection(int32_t& anchor, int32_t& caret) {
    anchor = sel_.Anchor();
    caret = sel_.Caret();
}

void TCustomTintEdit::SetSelection(int32_t anchor, int32_t caret, bool repaint) {
    // With repaint the selection goes through SMM_SELECTION; without it, sel_ is set directly,
    // given the text length.
    if (repaint) {
        TSelectionPair pair{anchor, caret};
        Perform(SMM_SELECTION, SMP_SET, reinterpret_cast<TLParam>(&pair));
        return;
    }
    sel_.Set(anchor, caret, store_->CharCount());
}

void TCustomTintEdit::TextChanged(int32_t start, int32_t extent) {
    AddChange(ckText);
    // During a load only the change mark and the row count are kept up to date. Rewrapping,
    // restyling and row marks wait for TextLoaded.
    if (!loading_) RewrapTouched(start, extent);
    // Rows below an edit that adds or removes rows move on screen: draw them all again.
    if (store_->RowCount() != rowCountSeen_) {
        rowCountSeen_ = store_->RowCount();
        fullRepaint_ = true;
    }
    // An emptied text collapses the selection to offset 0.
    if (store_->Empty()) sel_.Set(0, 0, 0);
    scroller_.ClampTopRow(store_->RowCount());
    // A load restyles the whole new text once it is done.
    if (!loading_) Restyler().TextChanged(start, extent);
    if (!loading_) rowMarks_.TextChanged(start, extent);
    // A load reports the whole new text once when it is done, not each block it inserts.
    if (loading_) return;
    if (OnTextChange) OnTextChange(*this, start, extent);
}

// After a load the view goes back to the top-left, the selection to offset 0, row marks are
// cleared and the whole text is restyled.
void TCustomTintEdit::TextLoaded() {
    rowCountSeen_ = store_->RowCount();
    fullRepaint_ = true;
    scroller_.Reset();
    sel_.Set(0, 0, 0);
    rowMarks_.Clear();
    RestyleReset();
    AddChange(ckText | ckSelection);
}

void TCustomTintEdit::Beep() {
    if (host_) host_->Beep();
}

// A replay step only records the changes; layout and notification wait for ReplayFinished.
void TCustomTintEdit::ReplayStep() { AddChange(ckText | ckSelection); }

void TCustomTintEdit::ReplayFinished() {
    // Each step of the replay re-wrapped the lines it touched.
    Relayout(false);
    ScrollCaretIntoView();
    Change();
}

}  // namespace tintora
