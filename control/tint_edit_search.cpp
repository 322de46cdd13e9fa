// Search and replace in the editor control: the programmatic search (SetupSearch, FindNext,
// SMM_FIND), what the find and replace dialogs call, replace one at a time with a question
// before each match, replace-all as one undo step, and the messages the user sees.
#include <algorithm>
#include <memory>
#include <string>

#include "control/tint_edit.h"
#include "platform/host_window.h"
#include "search/ed_stream_source.h"
#include "search/search_engine.h"
#include "text/ed_stream.h"
#include "text/text_editor.h"

namespace tintora {

namespace {

// The undo group of a replace-all.
constexpr int32_t kGroupReplaceAll = 50;

constexpr const char* kSearchCaption = "Search";
constexpr const char* kErrorCaption = "Error";
constexpr const char* kReplaceCaption = "Replace";

// The dialog's options keep their bits; the control adds its regular-expression mode and
// always searches directly.
uint8_t DialogSearchFlags(uint8_t dialogFlags, bool regExprMode) {
    uint8_t flags = ksfDirect | (dialogFlags & (ksfMatchCase | ksfWholeWord | ksfBackward));
    if (regExprMode) flags |= ksfRegExpr;
    return flags;
}

// Shows the hourglass while a long operation runs and puts the previous cursor back.
class TWaitCursor {
public:
    explicit TWaitCursor(THostWindow* host) : host_(host) {
        if (host_) {
            previous_ = host_->Cursor();
            host_->SetCursor(TCursorShape::Wait);
        }
    }
    ~TWaitCursor() {
        if (host_) host_->SetCursor(previous_);
    }
    TWaitCursor(const TWaitCursor&) = delete;
    TWaitCursor& operator=(const TWaitCursor&) = delete;

private:
    THostWindow* host_;
    TCursorShape previous_ = TCursorShape::Default;
};

}  // namespace

struct TSearchState {
    std::string text;
    uint8_t flags = 0;
    bool regExprMode = false;
    int32_t lastHit = -1;
    // The cursor over the text, made on first use and attached again before every search,
    // because an edit invalidates it.
    TTextStore* streamStore = nullptr;
    std::unique_ptr<TEdStream> stream;
    std::unique_ptr<TEdStreamSource> source;
    // The regular-expression parser and the plain-search tables live in here.
    TSearchEngine engine;

    // The cursor is placed near where the search starts: the searches move it from there, and
    // walking to a far position row by row would cost as much as the search itself.
    TEdStreamSource& SourceFor(TTextStore& store, int32_t at) {
        if (!stream || streamStore != &store) {
            source.reset();
            stream = std::make_unique<TEdStream>(store);
            source = std::make_unique<TEdStreamSource>(*stream);
            streamStore = &store;
        }
        at = std::clamp(at, 0, store.CharCount());
        TRowPos p = store.FindRow(at);
        if (p.row)
            stream->Attach(p.row, at - p.start, at);
        else
            stream->Attach(nullptr, 0, 0);
        return *source;
    }
};

void TSearchStateDeleter::operator()(TSearchState* state) const { delete state; }

// One replace-one-at-a-time run: what it replaces and where it goes on.
struct TCustomTintEdit::TReplaceRun {
    const std::string& findText;
    const std::string& replaceText;
    const TSearchOptions options;
    int32_t from;
    bool all;
};

struct TCustomTintEdit::TCoreResult {
    int32_t position = -1;
    TSearchOutcome outcome;
    bool dialogOpened = false;
    bool errorShown = false;
};

TSearchState& TCustomTintEdit::SearchState() {
    if (!search_) search_.reset(new TSearchState);
    return *search_;
}

const std::string& TCustomTintEdit::SearchText() const {
    static const std::string empty;
    return search_ ? search_->text : empty;
}
uint8_t TCustomTintEdit::SearchFlags() const { return search_ ? search_->flags : 0; }
bool TCustomTintEdit::RegExprMode() const { return search_ && search_->regExprMode; }
int32_t TCustomTintEdit::LastHit() const { return search_ ? search_->lastHit : -1; }

// ---------------------------------------------------------------- the search core

TCustomTintEdit::TCoreResult TCustomTintEdit::RunSearchCore(uint8_t flags, const std::string& text,
                                                            int32_t selStart, int32_t selEnd, bool stepBack) {
    TSearchState& st = SearchState();
    st.flags = flags;
    st.text = text;
    st.regExprMode = (flags & ksfRegExpr) != 0;
    TCoreResult result;
    if (!(flags & ksfDirect)) {
        OpenSearchDialog(TSearchDialogKind::Find, flags, text);
        result.dialogOpened = true;
        return result;
    }
    // An empty search text finds nothing (the pattern compiler would only complain about it).
    if (store_->CharCount() == 0 || text.empty()) return result;
    TSearchOptions options{flags, WordTests(), encoding_};
    TEdStreamSource& source = st.SourceFor(*store_, std::min(selStart, selEnd));
    if (stepBack) {
        const int32_t s = std::min(selStart, selEnd);
        if (s > 0) result.outcome = st.engine.FindAt(source, text, options, s - 1);
    } else {
        result.outcome = st.engine.SearchCore(source, text, options, selStart, selEnd);
    }
    const TSearchOutcome& o = result.outcome;
    if (o.error) {
        ShowRegexError(text, o.compileError, o.errorMessage, o.errorPosition);
        result.errorShown = true;
        return result;
    }
    if (!o.found) return result;
    if (options.RegExpr()) DoSetSel(o.start, o.end, true);
    st.lastHit = o.start;
    result.position = o.start;
    return result;
}

TWordTests TCustomTintEdit::WordTests() const {
    TWordTests words;
    words.isInWord = [this](uint8_t c) { return CharIsInWord(c); };
    words.startsWord = [this](uint8_t c) { return CharStartsWord(c); };
    return words;
}

TLResult TCustomTintEdit::DoFind(uint8_t flags, const char* text) {
    std::string searchText = text ? std::string(text) : SearchText();
    return RunSearchCore(flags, searchText, sel_.Anchor(), sel_.Caret()).position;
}

bool TCustomTintEdit::SetupSearch(const std::string& text, uint8_t flags, int32_t& position) {
    return Operate([&] {
        TCoreResult result = RunSearchCore(flags, text, sel_.Anchor(), sel_.Caret());
        if (result.position < 0) return false;
        position = result.position;
        return true;
    });
}

bool TCustomTintEdit::FindNext(int32_t& position) {
    return Operate([&] { return FindNextNow(position); });
}

bool TCustomTintEdit::FindNextNow(int32_t& position) {
    TSearchState& st = SearchState();
    if (st.text.empty()) return false;
    const std::string text = st.text;
    const uint8_t flags = st.flags;
    const bool forward = !(flags & ksfBackward);
    int32_t s = sel_.Start(), e = sel_.End();
    bool stepBack = false;
    if (s < e) {
        std::string selected;
        if (static_cast<size_t>(e - s) == text.size()) selected = store_->GetText(s, e);
        if (forward) {
            // The current match is not found again.
            AdjustSelectionForFindNext(selected, text, true, s, e, encoding_);
        } else if (st.lastHit == s || SameTextIgnoringCase(selected, text, encoding_)) {
            // Upward the same holds: a match starting at S would be found again.
            stepBack = true;
        }
    }
    TCoreResult result = RunSearchCore(flags, text, s, e, stepBack);
    if (result.dialogOpened) return false;
    if (result.position < 0) {
        if (!result.errorShown) ReportSearchFailure(text);
        return false;
    }
    if ((flags & ksfDirect) && !(flags & ksfRegExpr))
        DoSetSel(result.outcome.start, result.outcome.end, true);
    position = result.position;
    return true;
}

// ---------------------------------------------------------------- messages to the user

void TCustomTintEdit::ReportSearchFailure(const std::string& text) {
    if (OnSearchFail) {
        OnSearchFail(*this, text);
        return;
    }
    if (host_) host_->MessageBox(NotFoundText(text), kSearchCaption, MB_OK | MB_ICONINFORMATION);
}

void TCustomTintEdit::ShowRegexError(const std::string& pattern, bool compileError,
                                     const std::string& message, int errorPosition) {
    if (!host_) {
        Beep();
        return;
    }
    // Only a compile error has a place in the pattern to point at; a search stopped at the
    // engine's work limit shows the pattern without a marker.
    std::string text =
        compileError ? RegexErrorBoxText(message, pattern, errorPosition) : message + "\r\n" + pattern;
    host_->MessageBox(text, kErrorCaption, MB_OK | MB_ICONERROR);
}

TReplaceAnswer TCustomTintEdit::AskReplace(const std::string& question) {
    if (OnReplaceQuery) return OnReplaceQuery(*this, question);
    if (!host_) return TReplaceAnswer::Cancel;
    if (TSearchDialogs* dialogs = host_->SearchDialogs()) return dialogs->AskReplace(question);
    switch (host_->MessageBox(question, kReplaceCaption, MB_YESNOCANCEL | MB_ICONQUESTION)) {
        case IDYES:
            return TReplaceAnswer::Yes;
        case IDNO:
            return TReplaceAnswer::No;
        default:
            return TReplaceAnswer::Cancel;
    }
}

// ---------------------------------------------------------------- dialogs

void TCustomTintEdit::OpenSearchDialog(TSearchDialogKind kind, uint8_t flags, const std::string& findText) {
    TSearchState& st = SearchState();
    st.lastHit = -1;
    TSearchDialogs* dialogs = host_ ? host_->SearchDialogs() : nullptr;
    if (!OnSearchDialog && !dialogs) return;
    SetHideSelection(false);
    std::string initial = findText;
    if (initial.empty() && !sel_.Empty() && !st.regExprMode) initial = store_->GetText(sel_.Start(), sel_.End());
    if (OnSearchDialog) return OnSearchDialog(*this, kind, initial, flags);
    dialogs->Show(kind, initial, flags,
                  {[this](const std::string& f, uint8_t o) { return DialogFindNext(f, o); },
                   [this](const std::string& f, const std::string& r, uint8_t o, bool first) {
                       DialogReplace(f, r, o, first);
                   },
                   [this](const std::string& f, const std::string& r, uint8_t o) {
                       return DialogReplaceAll(f, r, o);
                   },
                   encoding_ == TTextEncoding::Utf8});
}

void TCustomTintEdit::OpenFindDialog(uint8_t flags, const std::string& findText) {
    Operate([&] { RunSearchCore(static_cast<uint8_t>(flags & ~ksfDirect), findText, sel_.Anchor(), sel_.Caret()); });
}

void TCustomTintEdit::OpenReplaceDialog(uint8_t flags, const std::string& findText) {
    Operate([&] {
        TSearchState& st = SearchState();
        st.flags = flags;
        st.regExprMode = (flags & ksfRegExpr) != 0;
        OpenSearchDialog(TSearchDialogKind::Replace, flags, findText);
    });
}

bool TCustomTintEdit::DialogFindNext(const std::string& findText, uint8_t dialogFlags) {
    return Operate([&] { return DialogFindNextNow(findText, dialogFlags); });
}

bool TCustomTintEdit::DialogFindNextNow(const std::string& findText, uint8_t dialogFlags) {
    TSearchState& st = SearchState();
    const uint8_t flags = DialogSearchFlags(dialogFlags, st.regExprMode);
    st.text = findText;
    st.flags = flags;
    if (findText.empty() || store_->CharCount() == 0) {
        ReportSearchFailure(findText);
        return false;
    }
    TSearchOptions options{flags, WordTests(), encoding_};
    TSearchOutcome o = st.engine.FindFromDialog(st.SourceFor(*store_, sel_.Anchor()), findText, options,
                                                sel_.Anchor(), sel_.Caret(), st.lastHit);
    if (o.error) {
        ShowRegexError(findText, o.compileError, o.errorMessage, o.errorPosition);
        return false;
    }
    if (!o.found) {
        ReportSearchFailure(findText);
        return false;
    }
    DoSetSel(o.start, o.end, true);
    st.lastHit = o.start;
    return true;
}

void TCustomTintEdit::DialogReplace(const std::string& findText, const std::string& replaceText,
                                    uint8_t dialogFlags, bool findFirst) {
    if (findFirst && !DialogFindNext(findText, dialogFlags)) return;
    TSearchState& st = SearchState();
    const uint8_t flags = DialogSearchFlags(dialogFlags, st.regExprMode);
    st.text = findText;
    st.flags = flags;
    if (findText.empty()) {
        ReportSearchFailure(findText);
        return;
    }
    if (readOnly_) {
        Beep();
        return;
    }
    // The run starts at the selection, so that a match the user has just found is offered
    // first rather than skipped.
    TReplaceRun run{findText, replaceText, TSearchOptions{flags, WordTests(), encoding_}, sel_.Start(), false};
    st.lastHit = run.from;
    // Each step reports its changes before the next question is asked.
    while (Operate([&] { return ReplaceStep(run); })) {
    }
}

bool TCustomTintEdit::ReplaceStep(TReplaceRun& run) {
    TSearchState& st = SearchState();
    if (run.from < 0) {
        ReportSearchFailure(run.findText);
        return false;
    }
    TEdStreamSource& source = st.SourceFor(*store_, run.from);
    TSearchOutcome o = st.engine.FindAt(source, run.findText, run.options, run.from);
    if (o.error) {
        ShowRegexError(run.findText, o.compileError, o.errorMessage, o.errorPosition);
        return false;
    }
    if (!o.found) {
        ReportSearchFailure(run.findText);
        return false;
    }
    DoSetSel(o.start, o.end, true);
    st.lastHit = o.end;
    // Built now, while the stream still shows the text the match was found in.
    const std::string replacement = st.engine.ReplacementFor(source, run.replaceText, run.options);
    TReplaceAnswer answer =
        run.all ? TReplaceAnswer::All : AskReplace(ReplaceQuestionText(run.findText, replacement));
    if (answer == TReplaceAnswer::Cancel) return false;
    const bool backward = run.options.Backward();
    if (answer == TReplaceAnswer::No) {
        run.from = backward ? o.start - 1 : o.end;
        return true;
    }
    if (answer == TReplaceAnswer::All) run.all = true;
    MarkSelectionRows(sel_.Anchor(), sel_.Caret());
    editor_->ReplaceSelection(replacement);
    AddChange(ckText | ckSelection);
    ScrollCaretIntoView();
    UpdateScrollBars();
    Invalidate();
    // Go on behind the replacement (upward: before it), so that it is never searched again.
    const int32_t inserted = sel_.Caret() - o.start;
    st.lastHit = o.start + inserted;
    run.from = backward ? o.start - 1 : o.start + inserted;
    return true;
}

int32_t TCustomTintEdit::DialogReplaceAll(const std::string& findText, const std::string& replaceText,
                                          uint8_t dialogFlags) {
    return Operate([&] { return DialogReplaceAllNow(findText, replaceText, dialogFlags); });
}

int32_t TCustomTintEdit::DialogReplaceAllNow(const std::string& findText, const std::string& replaceText,
                                             uint8_t dialogFlags) {
    TSearchState& st = SearchState();
    const uint8_t flags = DialogSearchFlags(dialogFlags, st.regExprMode);
    st.text = findText;
    st.flags = flags;
    const TSearchOptions options{flags, WordTests(), encoding_};
    if (findText.empty()) {
        if (options.RegExpr()) Beep();
        return 0;
    }
    if (readOnly_) {
        Beep();
        return 0;
    }
    TReplaceAllResult r;
    {
        TWaitCursor wait(host_);
        r = st.engine.ReplaceAll(st.SourceFor(*store_, sel_.Start()), findText, replaceText, options, sel_.Start());
    }
    if (r.compileError) {
        Beep();
        return 0;
    }
    if (r.failure.error) {
        ShowRegexError(findText, false, r.failure.errorMessage, r.failure.errorPosition);
        return 0;
    }
    if (r.edits.empty()) {
        if (options.RegExpr()) ReportSearchFailure(findText);
        return 0;
    }
    ApplyReplacements(r.edits);
    return static_cast<int32_t>(r.edits.size());
}

void TCustomTintEdit::ApplyReplacements(const std::vector<TReplacement>& edits) {
    TWaitCursor wait(host_);
    int32_t lastStart = 0;
    {
        // The single edits neither scroll nor repaint; the whole change is shown once at the end.
        const bool redrawWas = redraw_;
        redraw_ = false;
        // A failure repaints everything once the group is closed and redrawing is back.
        TRollback repaint([&] { InvalidateAll(); });
        TRollback restore([&] {
            editor_->CloseGroup(kGroupReplaceAll);
            redraw_ = redrawWas;
        });
        editor_->SetSelection(sel_.Anchor(), sel_.Caret(), false);
        editor_->OpenGroup(kGroupReplaceAll);
        // The starts come shifted by the lengths of the replacement texts; the store may insert
        // fewer characters than a text has (line breaks are normalised), so the shift is taken
        // again from what was actually inserted.
        int64_t textShift = 0, actualShift = 0;
        for (const TReplacement& edit : edits) {
            const auto at = static_cast<int32_t>(edit.start - textShift + actualShift);
            editor_->SetSelection(at, at + edit.length, false);
            editor_->ReplaceSelection(edit.text);
            textShift += static_cast<int64_t>(edit.text.size()) - edit.length;
            actualShift += static_cast<int64_t>(sel_.Caret() - at) - edit.length;
            lastStart = at;
        }
        editor_->SetSelection(lastStart, lastStart, false);
        repaint.Dismiss();
    }
    SearchState().lastHit = lastStart;
    AddChange(ckText | ckSelection);
    if (redraw_) {
        ScrollCaretIntoView();
        UpdateScrollBars();
        InvalidateAll();
    }
}

}  // namespace tintora
