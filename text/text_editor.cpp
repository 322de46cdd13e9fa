// Editing operations on a store and a view's selection: replace, undo and redo, load, save
// and numbered bookmarks.
#include "text/text_editor.h"

#include <algorithm>
#include <cstring>

#include "base/exceptions.h"
#include "base/rollback.h"
#include "text/safe_file_writer.h"
#include "text/text_normaliser.h"
#include "text/text_view.h"

namespace tintora {

namespace {

// Reads 8 KiB pieces until a read returns 0, so the stream is left at its end.
std::string ReadRest(TStream& stream) {
    std::string data;
    char chunk[8192];
    for (;;) {
        size_t got = stream.Read(chunk, sizeof chunk);
        if (got == 0) break;
        data.append(chunk, got);
    }
    return data;
}

// A record that lacks the shape a step expects raises EUndoError. Replay catches it, drops the log
// and beeps.
[[noreturn]] void BadState() { throw EUndoError("Bad do/undo stack state"); }

void Expect(const TUndoRecord* r, int32_t type) {
    if (r->type != type) BadState();
}

// A closing marker must match the opening one in both its kind (value) and its code (first).
void ExpectMarker(const TUndoRecord* r, int32_t value, int32_t code) {
    if (r->type != urMarker || r->value != value || r->first != code) BadState();
}

}  // namespace

// The view is registered with the store for the editor's lifetime. The destructor and SetStore
// take it off again.
TTextEditor::TTextEditor(TTextStore& store, TTextView& view) : store_(&store), view_(view) {
    store_->InstallView(&view_);
}

TTextEditor::~TTextEditor() { store_->RemoveView(&view_); }

void TTextEditor::SetStore(TTextStore& store) {
    if (&store == store_) return;
    store_->RemoveView(&view_);
    store_ = &store;
    store_->InstallView(&view_);
    // A transaction begun on the old store holds that store's text, so it is dropped.
    pending_ = TPending{};
}

// ---------------------------------------------------------------- selection

void TTextEditor::Selection(int32_t& anchor, int32_t& caret) {
    // The view's selection may lag behind the text, so both ends are clamped into 0..character
    // count.
    view_.GetSelection(anchor, caret);
    anchor = std::clamp(anchor, 0, store_->CharCount());
    caret = std::clamp(caret, 0, store_->CharCount());
}

void TTextEditor::SetSelection(int32_t anchor, int32_t caret, bool repaint) {
    const int32_t count = store_->CharCount();
    // An anchor of -1 selects the whole text; SaveToStream uses this.
    if (anchor == -1) {
        anchor = 0;
        caret = count;
    }
    view_.SetSelection(std::clamp(anchor, 0, count), std::clamp(caret, 0, count), repaint);
}

std::string TTextEditor::SelectedText(TLineBreak form) {
    int32_t a, c;
    Selection(a, c);
    return store_->GetText(a, c, form);
}

void TTextEditor::ReplaceSelection(std::string_view text) {
    int32_t anchor, caret;
    Selection(anchor, caret);
    const int32_t s = std::min(anchor, caret), e = std::max(anchor, caret);
    // An empty selection with nothing to insert changes nothing and leaves no undo step.
    if (s == e && text.empty()) return;
    OpenGroup(kGroupReplaceSel);
    // Inside a BeginTransaction/EndTransaction pair, the pending transaction records the whole
    // change, so nothing is pushed here.
    const bool record = CanRecord() && !pending_.active;
    try {
        std::unique_ptr<std::string> old;
        // The old text is captured before the delete, since it is gone afterwards.
        if (record && s < e) old = std::make_unique<std::string>(store_->GetText(s, e));
        store_->Delete(s, e);
        const int32_t n = store_->Insert(s, text);
        view_.SetSelection(s + n, s + n, true);
        if (record) {
            std::unique_ptr<std::string> now;
            // The new text is read back from the store over s..s+n, so the log holds what the
            // store kept rather than the argument.
            if (n > 0) now = std::make_unique<std::string>(store_->GetText(s, s + n));
            PushTransaction(kTransText, anchor, caret, std::move(old), TUndoRecord::Text(now.get()), s + n, s + n);
        }
    } catch (...) {
        // The text may have changed without its record: the log no longer fits the text.
        ClearUndo();
        throw;
    }
    // An exception skips this call; ClearUndo has already reset the log's group state by then.
    CloseGroup(kGroupReplaceSel);
}

void TTextEditor::ReplaceSelectionFromStream(TStream& stream) {
    int32_t anchor, caret;
    Selection(anchor, caret);
    const int32_t s = std::min(anchor, caret), e = std::max(anchor, caret);
    OpenGroup(kGroupReplaceSel);
    const bool record = CanRecord() && !pending_.active;
    try {
        // The stream is read into memory first, so a failing read throws before the text is
        // touched.
        std::string data = ReadRest(stream);
        std::unique_ptr<std::string> old;
        if (record && s < e) old = std::make_unique<std::string>(store_->GetText(s, e));
        store_->Delete(s, e);
        const int32_t n = store_->Insert(s, data);
        view_.SetSelection(s + n, s + n, true);
        if (record) {
            auto* content = new TUndoRecord;
            content->type = urStream;
            // The redo content is a memory copy of the bytes read, which RedoSteps inserts again
            // through Insert.
            content->stream = std::make_unique<TMemoryStream>(data.data(), data.size());
            PushTransaction(kTransStream, anchor, caret, std::move(old), content, s + n, s + n);
        }
    } catch (...) {
        ClearUndo();
        throw;
    }
    CloseGroup(kGroupReplaceSel);
}

// ---------------------------------------------------------------- recording

bool TTextEditor::CanRecord() const { return recording_ && !replaying_ && store_->UndoStack(); }

bool TTextEditor::CanUndo() const {
    const TUndoStack* log = store_->UndoStack();
    return log && log->UndoableCount() > 0;
}

bool TTextEditor::CanRedo() const {
    const TUndoStack* log = store_->UndoStack();
    // Records above the current position are redo steps.
    return log && !log->AtTop();
}

void TTextEditor::SetModified(bool modified) {
    // Marking the text unmodified drops the undo log; true leaves everything as it is.
    if (!modified) ClearUndo();
}

// Empties the log, closes any open group and forgets a pending transaction.
void TTextEditor::ClearUndo() {
    if (TUndoStack* log = store_->UndoStack()) {
        log->Clear();
        log->SetGroup(false, 0);
    }
    pending_ = TPending{};
}

// Pushes six records in order: marker, selection before, old text, content, selection after,
// marker. UndoSteps reads them top down and RedoSteps bottom up. `owned` frees the content when
// there is no log. A null oldText still gives a urText record.
void TTextEditor::PushTransaction(int32_t code, int32_t anchorBefore, int32_t caretBefore,
                                  std::unique_ptr<std::string> oldText, TUndoRecord* content,
                                  int32_t anchorAfter, int32_t caretAfter) {
    std::unique_ptr<TUndoRecord> owned(content);
    TUndoStack* log = store_->UndoStack();
    if (!log) return;
    auto* old = new TUndoRecord;
    old->type = urText;
    old->text = std::move(oldText);
    log->Push(TUndoRecord::Marker(umPlain, code));
    log->Push(TUndoRecord::Selection(anchorBefore, caretBefore));
    log->Push(old);
    log->Push(owned.release());
    log->Push(TUndoRecord::Selection(anchorAfter, caretAfter));
    log->Push(TUndoRecord::Marker(umPlain, code));
}

// An unmatched Begin or End drops the log, beeps and throws ETintEdit.
void TTextEditor::BadTransaction() {
    ClearUndo();
    view_.Beep();
    throw ETintEdit("Bad transaction log entry");
}

void TTextEditor::BeginTransaction(int32_t type, std::string_view newText) {
    if (!CanRecord()) return;
    // A nested Begin or an unknown type is an error.
    if (pending_.active || (type != kTransText && type != kTransStream)) BadTransaction();
    TPending p;
    p.active = true;
    p.type = type;
    Selection(p.anchor, p.caret);
    const int32_t s = std::min(p.anchor, p.caret), e = std::max(p.anchor, p.caret);
    if (s < e) p.oldText = std::make_unique<std::string>(store_->GetText(s, e));
    if (type == kTransText) {
        // Kept in the form the insertion will store, so that a replay gives the same text.
        if (!newText.empty()) p.newText = std::make_unique<std::string>(TTextNormaliser::NormaliseBlock(newText));
    } else {
        // Stream transactions keep the new bytes as they are, in a memory stream.
        p.newStream = std::make_unique<TMemoryStream>(newText.data(), newText.size());
    }
    pending_ = std::move(p);
}

void TTextEditor::BeginTransaction(int32_t type, TStream& newContent) {
    if (!CanRecord()) return;
    // The position is saved and restored, so the caller can still read the content after it has
    // been recorded.
    const int64_t pos = newContent.Position();
    std::string data = ReadRest(newContent);
    newContent.Seek(pos, SeekOrigin::Begin);
    BeginTransaction(type, data);
}

void TTextEditor::EndTransaction(int32_t type) {
    // An End without a Begin is an error only while recording, when a Begin would have been
    // accepted.
    if (!pending_.active) {
        if (!CanRecord()) return;
        BadTransaction();
    }
    if (pending_.type != type) BadTransaction();
    // pending_ is reset before anything is pushed, so the next Begin is accepted.
    TPending p = std::move(pending_);
    pending_ = TPending{};
    if (!store_->UndoStack()) return;
    int32_t anchor, caret;
    // The after-selection is whatever the caller's edit left when End is called.
    Selection(anchor, caret);
    TUndoRecord* content;
    if (type == kTransText) {
        content = TUndoRecord::Text(p.newText.get());
    } else {
        content = new TUndoRecord;
        content->type = urStream;
        content->stream = std::move(p.newStream);
    }
    PushTransaction(type, p.anchor, p.caret, std::move(p.oldText), content, anchor, caret);
}

// Only the outermost group is recorded: an open while a group is open does nothing. The begin
// triple (marker, selection, marker) lets undo restore the selection from before the group.
void TTextEditor::OpenGroup(int32_t code) {
    TUndoStack* log = store_->UndoStack();
    if (!CanRecord() || log->Grouping()) return;
    int32_t anchor, caret;
    Selection(anchor, caret);
    log->Push(TUndoRecord::Marker(umGroupBegin, code));
    log->Push(TUndoRecord::Selection(anchor, caret));
    log->Push(TUndoRecord::Marker(umGroupBegin, code));
    log->SetGroup(true, code);
}

void TTextEditor::CloseGroup(int32_t code) {
    TUndoStack* log = store_->UndoStack();
    if (!log || !log->Grouping() || log->GroupCode() != code) return;
    log->SetGroup(false, 0);
    // A group that recorded nothing leaves no trace (no empty undo step).
    if (log->Count() >= 3 && log->AtTop()) {
        TUndoRecord* top = log->PopTop();
        if (top->type == urMarker && top->value == umGroupBegin && top->first == code) {
            delete top;
            delete log->PopTop();
            delete log->PopTop();
            return;
        }
        // Something was recorded, so the top record goes back before the end triple is pushed.
        log->Push(top);
    }
    int32_t anchor, caret;
    Selection(anchor, caret);
    log->Push(TUndoRecord::Marker(umGroupEnd, code));
    log->Push(TUndoRecord::Selection(anchor, caret));
    log->Push(TUndoRecord::Marker(umGroupEnd, code));
}

// Records the removal of n blanks at p: the old text is n spaces and there is no new text. Undo
// replaces p..p with the spaces and restores the selection p..p+n.
void TTextEditor::RecordBlanksRemoved(int32_t p, int32_t n) {
    if (!CanRecord() || n <= 0) return;
    PushTransaction(kTransText, p, p + n, std::make_unique<std::string>(static_cast<size_t>(n), ' '),
                    TUndoRecord::Text(nullptr), p, p);
}

// For characters already inserted at p: undo deletes p..end and leaves the caret at p.
void TTextEditor::RecordInserted(int32_t p, std::string_view chars) {
    if (!CanRecord() || chars.empty()) return;
    const std::string text(chars);
    const int32_t end = p + static_cast<int32_t>(chars.size());
    PushTransaction(kTransText, p, p, nullptr, TUndoRecord::Text(&text), end, end);
}

// ---------------------------------------------------------------- replay

void TTextEditor::ReplaceRange(int32_t start, int32_t end, const std::string* chars) {
    // The selection is set without a repaint; the range is then deleted and the logged characters
    // stored through InsertRaw.
    SetSelection(start, end, false);
    store_->Delete(start, end);
    if (chars) store_->InsertRaw(start, *chars);
}

void TTextEditor::Undo() {
    if (CanUndo()) Replay(&TTextEditor::UndoSteps);
}

void TTextEditor::Redo() {
    if (CanRedo()) Replay(&TTextEditor::RedoSteps);
}

// Runs one undo or redo step with recording off. A log that does not fit the text is dropped
// with a beep; any other failure drops it too, since the text no longer matches it.
void TTextEditor::Replay(void (TTextEditor::*steps)()) {
    {
        // `restore` puts the recording flags back on every exit. `dropLog` clears the log unless
        // Dismiss is reached, that is, on any exception other than EUndoError, which then goes on
        // to the caller.
        const bool wasRecording = recording_;
        recording_ = false;
        replaying_ = true;
        TRollback restore([&] {
            recording_ = wasRecording;
            replaying_ = false;
        });
        TRollback dropLog([&] { ClearUndo(); });
        try {
            (this->*steps)();
        } catch (const EUndoError&) {
            ClearUndo();
            view_.Beep();
        }
        dropLog.Dismiss();
    }
    // Reached only when no exception left the block above.
    view_.ReplayFinished();
}

// Walks down the log. A group is met from its end triple, and `group` stays true until its begin
// triple, so one call undoes the whole group. Example: a group of two text transactions spans 3 +
// 6 + 6 + 3 = 18 records.
void TTextEditor::UndoSteps() {
    TUndoStack& log = *store_->UndoStack();
    bool group = false;
    do {
        TUndoRecord* m = log.StepDown();
        Expect(m, urMarker);
        const int32_t code = m->first;
        if (m->value == umGroupEnd) {
            Expect(log.StepDown(), urSelection);
            ExpectMarker(log.StepDown(), umGroupEnd, code);
            group = true;
        } else if (m->value == umGroupBegin) {
            TUndoRecord* sel = log.StepDown();
            Expect(sel, urSelection);
            ExpectMarker(log.StepDown(), umGroupBegin, code);
            group = false;
            // The group's begin selection is the one from before the group.
            SetSelection(sel->first, sel->second, true);
        } else if (m->value == umPlain && (code == kTransText || code == kTransStream)) {
            TUndoRecord* after = log.StepDown();
            TUndoRecord* content = log.StepDown();
            TUndoRecord* old = log.StepDown();
            TUndoRecord* before = log.StepDown();
            Expect(after, urSelection);
            Expect(content, code == kTransText ? urText : urStream);
            Expect(old, urText);
            Expect(before, urSelection);
            ExpectMarker(log.StepDown(), umPlain, code);
            // Example: replacing 5..8 with "xy" logs before (5,8) and after (7,7), so start is 5
            // and end is 7, and the old text goes back at 5.
            const int32_t start = std::min(before->first, before->second);
            const int32_t end = code == kTransText ? std::max(after->first, after->second) : after->second;
            ReplaceRange(start, end, old->text.get());
            // Inside a group the repaint is left to the view's ReplayStep and the group's final
            // selection.
            SetSelection(before->first, before->second, !group);
            if (group) view_.ReplayStep();
        } else {
            BadState();
        }
    } while (group);
}

// Mirrors UndoSteps while walking up, so a group is met from its begin triple.
void TTextEditor::RedoSteps() {
    TUndoStack& log = *store_->UndoStack();
    bool group = false;
    do {
        TUndoRecord* m = log.StepUp();
        Expect(m, urMarker);
        const int32_t code = m->first;
        if (m->value == umGroupBegin) {
            Expect(log.StepUp(), urSelection);
            ExpectMarker(log.StepUp(), umGroupBegin, code);
            group = true;
        } else if (m->value == umGroupEnd) {
            TUndoRecord* sel = log.StepUp();
            Expect(sel, urSelection);
            ExpectMarker(log.StepUp(), umGroupEnd, code);
            group = false;
            SetSelection(sel->first, sel->second, true);
        } else if (m->value == umPlain && (code == kTransText || code == kTransStream)) {
            TUndoRecord* before = log.StepUp();
            TUndoRecord* old = log.StepUp();
            TUndoRecord* content = log.StepUp();
            TUndoRecord* after = log.StepUp();
            Expect(before, urSelection);
            Expect(old, urText);
            Expect(content, code == kTransText ? urText : urStream);
            Expect(after, urSelection);
            ExpectMarker(log.StepUp(), umPlain, code);
            // Redo replaces the before-range with the content. Example: before (5,8) with "xy"
            // deletes 5..8 and inserts xy at 5.
            const int32_t start = std::min(before->first, before->second);
            const int32_t end = std::max(before->first, before->second);
            if (code == kTransText) {
                ReplaceRange(start, end, content->text.get());
            } else {
                ReplaceRange(start, end, nullptr);
                // The stream is rewound because an earlier redo may have read it to its end.
                content->stream->SetPosition(0);
                store_->Insert(start, ReadRest(*content->stream));
            }
            SetSelection(after->first, after->second, !group);
            if (group) view_.ReplayStep();
        } else {
            BadState();
        }
    } while (group);
}

// ---------------------------------------------------------------- loading and saving

void TTextEditor::LoadFromStream(TStream& stream) {
    // The log is cleared before loading, and `startOver` runs whether the load succeeds or throws.
    ClearUndo();
    // Loaded or not, the view starts over on what the store now holds.
    TRollback startOver([&] {
        ClearUndo();
        view_.SetSelection(0, 0, false);
        view_.TextLoaded();
    });
    store_->LoadFromStream(stream);
}

void TTextEditor::LoadFromFile(const std::string& fileName) {
    std::unique_ptr<TStream> file = TTextStore::OpenForReading(fileName);
    LoadFromStream(*file);
}

void TTextEditor::SetText(const char* text) {
    // A null text loads an empty stream.
    TMemoryStream stream(text, text ? std::strlen(text) : 0);
    LoadFromStream(stream);
}

void TTextEditor::WriteAll(TStream& stream, TSaveFormat format) {
    const int32_t count = store_->CharCount();
    // RTF and HTML go through exporter_; without one the save fails.
    if (format == sfRTF || format == sfHTML) {
        if (!exporter_) throw EFileSaveError("Could not save text to stream");
        exporter_(stream, format, 0, count);
    } else {
        store_->WriteText(stream, format, 0, count);
    }
}

void TTextEditor::SaveToStream(TStream* stream, TSaveFormat format) {
    if (!stream) throw EFileSaveError("Bad TStream instance");
    // The log is dropped before and after saving. While writing, the whole text is selected;
    // `reselect` restores the old selection on any exit.
    ClearUndo();
    int32_t anchor, caret;
    Selection(anchor, caret);
    SetSelection(-1, 0, false);
    const int64_t start = stream->Position();
    const int32_t count = store_->CharCount();
    {
        TRollback reselect([&] { SetSelection(anchor, caret, false); });
        // A stream that takes less than the text gets the text again from the same place.
        for (int attempt = 1;; ++attempt) {
            WriteAll(*stream, format);
            // Success is measured by how far the stream's position moved. Example: count 1000 from
            // start 0 passes at position 1000. At 600 the text is written again from 0, with up to
            // three attempts in all.
            if (stream->Position() - start >= count) break;
            if (attempt == 3) throw EFileSaveError("Could not save text to stream");
            stream->Seek(start, SeekOrigin::Begin);
        }
    }
    ClearUndo();
}

void TTextEditor::SaveToFile(const std::string& fileName, TSaveFormat format) {
    // SaveToStream runs as the writer's producer, so a throw from it removes the temporary file
    // and leaves the target as it was.
    TSafeFileWriter::Write(fileName, [&](TStream& stream) { SaveToStream(&stream, format); });
}

// ---------------------------------------------------------------- bookmarks

void TTextEditor::SetBookmark(int index, int32_t line, int32_t column) {
    if (index < 0 || index >= TTextStore::kBookmarkCount) throw ETintEdit("Bookmark index range error");
    auto& columns = store_->BookmarkColumns();
    const uint16_t bit = static_cast<uint16_t>(1u << index);
    TLineNode* found = nullptr;
    // A nonzero column means the bookmark is set. Its row is found by scanning for the bit. A row
    // holds one numbered bookmark at a time: clearing and setting here both replace all ten bits.
    if (columns[index] != 0) {
        for (TLineNode* r = store_->First(); r; r = store_->Next(r)) {
            if (r->marks & bit) {
                found = r;
                r->marks &= static_cast<uint16_t>(~kMarkBookmarks);
                r->flags |= kRowRepaint;
                break;
            }
        }
    }
    // On an empty store the old mark is removed and nothing new is set.
    if (store_->Empty()) return;
    TLineNode* target;
    int32_t col;
    if (line == -1) {
        int32_t anchor, caret;
        Selection(anchor, caret);
        TRowPos p = store_->FindRow(caret);
        target = p.row;
        // Columns count from 1. Example: caret 105 in a row starting at 100 gives column 6.
        col = caret - p.start + 1;
    } else {
        // Line numbers count from 1 and are clamped to 1..row count.
        target = store_->RowAt(std::min(std::max(line, 1), store_->RowCount()) - 1);
        col = std::max(column, 1);
    }
    if (target == found) {
        // Setting a bookmark on its own row takes it away.
        view_.BookmarkClear(index);
        return;
    }
    // With word wrap, the mark goes on the first row of the wrapped line.
    if (view_.WordWrap())
        while (target->IsContinuation() && store_->Prev(target)) target = store_->Prev(target);
    if (target == found) {
        columns[index] = 0;
    } else {
        target->marks = static_cast<uint16_t>((target->marks & ~kMarkBookmarks) | bit);
        target->flags |= kRowRepaint;
        // The column is stored in 16 bits, so it is capped at 0xFFFF.
        columns[index] = static_cast<uint16_t>(std::min(col, 0xFFFF));
    }
    view_.BookmarkSet(index);
}

void TTextEditor::GotoBookmark(int index) {
    if (index < 0 || index >= TTextStore::kBookmarkCount) throw ETintEdit("Bookmark index range error");
    const uint16_t bit = static_cast<uint16_t>(1u << index);
    int32_t start = 0, row = 0;
    TLineNode* r = store_->First();
    // `start` adds up the lengths of the rows before the marked one, and `row` counts them.
    for (; r && !(r->marks & bit); r = store_->Next(r), ++row) start += r->length;
    if (!r) return;
    const int32_t column = store_->BookmarkColumns()[index];
    // Example: column 6 in a row of length 4 starting at 100 gives caret 103. Column 0 gives the
    // row's start.
    const int32_t caret = start + std::max(std::min<int32_t>(column, r->length) - 1, 0);
    SetSelection(caret, caret, true);
    // Scrolls so the row sits about halfway down the visible rows.
    view_.SetTopRow(row - view_.VisibleRowCount() / 2);
}

void TTextEditor::AddNamedBookmark(const std::string& name, int32_t offset) {
    // The offset is clamped into the text here; the bookmarks themselves only raise offsets below
    // 0.
    store_->Bookmarks().Add(name, std::clamp(offset, 0, store_->CharCount()));
}

}  // namespace tintora
