// Breakpoints and line marks follow the edits: later entries move, entries whose text is
// removed are freed (the code-break marker is switched off instead), and marks that lose part
// of their text shrink.
#include "control/row_marks.h"

#include <algorithm>

namespace tintora {

// Keeps breakpoints, one code-break marker and line-mark spans at text offsets, and moves them
// with each edit. Breakpoints are held through unique_ptr, so a reference handed out by
// AddBreakpoint stays valid while the list is erased from or sorted. The list is sorted lazily,
// only when BreakpointAt needs to look one up by row start. Marks are kept sorted by start on
// every insert, which lets MarksIn stop early. TextChanged shifts or frees the breakpoints and the
// code break, passes the marks to MarksChanged, and fires the breakpoint free callbacks only after
// every position has been updated.
TSM_BreakpointData& TRowMarks::AddBreakpoint(int32_t offset, bool enabled) {
    auto bp = std::make_unique<TSM_BreakpointData>();
    bp->offset = offset;
    bp->enabled = enabled;
    breakpoints_.push_back(std::move(bp));
    sorted_ = false;
    return *breakpoints_.back();
}

void TRowMarks::RemoveBreakpoint(const TSM_BreakpointData& bp) {
    auto it = std::find_if(breakpoints_.begin(), breakpoints_.end(), [&](const auto& p) { return p.get() == &bp; });
    if (it == breakpoints_.end()) return;
    // Ownership is taken out before the erase, so the callback receives an object that is still
    // alive but no longer in the list.
    std::unique_ptr<TSM_BreakpointData> gone = std::move(*it);
    breakpoints_.erase(it);
    if (OnBreakpointFree) OnBreakpointFree(*gone);
}

void TRowMarks::SetBreakpointEnabled(TSM_BreakpointData& bp, bool enabled) {
    // Only a real change of state reaches OnBreakpointStateChange.
    if (bp.enabled == enabled) return;
    bp.enabled = enabled;
    if (OnBreakpointStateChange) OnBreakpointStateChange(bp);
}

void TRowMarks::SetCodeBreak(int32_t offset, bool active) {
    codeBreak_.offset = offset;
    codeBreakActive_ = active;
}

void TRowMarks::SortBreakpoints() {
    if (sorted_) return;
    // A stable sort keeps breakpoints that share an offset in the order they were added.
    std::stable_sort(breakpoints_.begin(), breakpoints_.end(),
                     [](const auto& a, const auto& b) { return a->offset < b->offset; });
    sorted_ = true;
}

void TRowMarks::AddMark(const TLineMarkSpan& mark) {
    // upper_bound places the new mark after any existing marks with the same start, keeping marks_
    // in start order.
    auto at = std::upper_bound(marks_.begin(), marks_.end(), mark.start,
                               [](int32_t s, const TLineMarkSpan& m) { return s < m.start; });
    marks_.insert(at, mark);
}

void TRowMarks::Clear() {
    while (!breakpoints_.empty()) RemoveBreakpoint(*breakpoints_.back());
    codeBreakActive_ = false;
    // The list is emptied before the callbacks run, so a callback sees no marks left.
    std::vector<TLineMarkSpan> gone;
    gone.swap(marks_);
    if (OnMarkFree)
        for (const TLineMarkSpan& m : gone) OnMarkFree(m);
}

void TRowMarks::TextChanged(int32_t start, int32_t extent) {
    if (extent == 0) return;
    // For start 10 and extent -5, removedEnd is 15. For an insertion, removedEnd equals start, so
    // every entry from start on shifts.
    const int32_t removedEnd = extent < 0 ? start - extent : start;
    // A row start strictly inside the removed text: that row is gone with it. A row that starts
    // where the removal starts is gone too when a later row start moves onto it (the whole
    // row lay inside the removed text).
    auto removedRow = [&](int32_t offset) { return extent < 0 && offset > start && offset < removedEnd; };
    bool movedOnto = false;
    // In that example an entry at 15 moves onto 10, so the row that started at 10 lay wholly
    // inside the removal, and entries at 10 are dropped.
    for (const auto& bp : breakpoints_) movedOnto |= extent < 0 && bp->offset == removedEnd;
    movedOnto |= extent < 0 && codeBreakActive_ && codeBreak_.offset == removedEnd;
    auto gone = [&](int32_t offset) { return removedRow(offset) || (movedOnto && offset == start); };
    std::vector<std::unique_ptr<TSM_BreakpointData>> freed;
    for (auto it = breakpoints_.begin(); it != breakpoints_.end();) {
        TSM_BreakpointData& bp = **it;
        if (gone(bp.offset)) {
            freed.push_back(std::move(*it));
            it = breakpoints_.erase(it);
            continue;
        }
        // An entry at 15 becomes 10; for an insertion of 3 at 10, one at 10 becomes 13.
        if (bp.offset >= removedEnd) bp.offset += extent;
        ++it;
    }
    if (codeBreakActive_ && gone(codeBreak_.offset)) codeBreakActive_ = false;
    else if (codeBreak_.offset >= removedEnd) codeBreak_.offset += extent;
    MarksChanged(start, extent);
    if (OnBreakpointFree)
        for (auto& bp : freed) OnBreakpointFree(*bp);
}

void TRowMarks::MarksChanged(int32_t start, int32_t extent) {
    std::vector<TLineMarkSpan> freed, changed;
    if (extent > 0) {
        for (TLineMarkSpan& m : marks_) {
            if (m.start >= start) m.start += extent, m.end += extent;
            else if (m.end > start) m.end += extent;  // the insertion lies inside the mark
        }
        return;
    }
    const int32_t removedEnd = start - extent;
    std::vector<TLineMarkSpan> kept;
    for (TLineMarkSpan m : marks_) {
        // Only marks of nonzero length that lie wholly inside the removed text are freed; empty
        // marks are clamped and kept.
        if (m.start >= start && m.end <= removedEnd && m.end > m.start) {
            freed.push_back(m);
            continue;
        }
        const TLineMarkSpan before = m;
        // Offsets inside the removal clamp to start, so mark [12,20) after removing 10..15 becomes
        // [10,15); the mapping never reverses order, so marks_ stays sorted.
        auto moved = [&](int32_t o) { return o <= start ? o : std::max(start, o + extent); };
        m.start = moved(m.start);
        m.end = moved(m.end);
        if (m.start != before.start || m.end != before.end) changed.push_back(m);
        kept.push_back(m);
    }
    marks_.swap(kept);
    if (OnMarkFree)
        for (const TLineMarkSpan& m : freed) OnMarkFree(m);
    if (OnMarkChange)
        for (const TLineMarkSpan& m : changed) OnMarkChange(m);
}

bool TRowMarks::BreakpointAt(int32_t rowStart, TBreakpointLook& look) {
    if (codeBreakActive_ && codeBreak_.offset == rowStart) {
        look = CodeBreakLook();
        return true;
    }
    SortBreakpoints();
    // The code break takes precedence over a breakpoint at the same row. lower_bound needs the
    // order that SortBreakpoints has just ensured.
    auto it = std::lower_bound(breakpoints_.begin(), breakpoints_.end(), rowStart,
                               [](const auto& bp, int32_t o) { return bp->offset < o; });
    if (it == breakpoints_.end() || (*it)->offset != rowStart) return false;
    look = (*it)->enabled ? EnabledBreakpointLook() : DisabledBreakpointLook();
    return true;
}

void TRowMarks::MarksIn(int32_t start, int32_t end, std::vector<TLineMarkSpan>& out) {
    for (const TLineMarkSpan& m : marks_) {
        // Because marks are in start order, the first mark that starts at or past end ends the
        // search.
        if (m.start >= end) break;
        if (m.end > start) out.push_back(m);
    }
}

}  // namespace tintora
