// The breakpoints, the code-break marker and the line marks of a text, kept in step with its
// edits, and the answers painting asks of them.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "control/row_renderer.h"

namespace tintora {

struct TSM_BreakpointData {
    int32_t offset = 0;  // the start of its row
    bool enabled = true;
    std::string name;
    int32_t value1 = 0, value2 = 0;  // for the owner
};

class TRowMarks final : public TRowDecorations {
public:
    // --- breakpoints
    TSM_BreakpointData& AddBreakpoint(int32_t offset, bool enabled = true);
    void RemoveBreakpoint(const TSM_BreakpointData& bp);
    void SetBreakpointEnabled(TSM_BreakpointData& bp, bool enabled);
    size_t BreakpointCount() const { return breakpoints_.size(); }
    // The execution line: active while shown.
    void SetCodeBreak(int32_t offset, bool active);
    const TSM_BreakpointData& CodeBreak() const { return codeBreak_; }
    bool CodeBreakActive() const { return codeBreakActive_; }
    std::function<void(TSM_BreakpointData& bp)> OnBreakpointFree;
    std::function<void(TSM_BreakpointData& bp)> OnBreakpointStateChange;

    // --- line marks
    void AddMark(const TLineMarkSpan& mark);
    const std::vector<TLineMarkSpan>& Marks() const { return marks_; }
    std::function<void(const TLineMarkSpan& mark)> OnMarkFree;
    std::function<void(const TLineMarkSpan& mark)> OnMarkChange;

    // The text changed at start: extent characters inserted (> 0) or removed (< 0).
    void TextChanged(int32_t start, int32_t extent);
    // Frees everything (a new text).
    void Clear();

    // --- TRowDecorations (drawing is left to the control's events)
    bool BreakpointAt(int32_t rowStart, TBreakpointLook& look) override;
    void MarksIn(int32_t start, int32_t end, std::vector<TLineMarkSpan>& marks) override;
    bool DrawMark(TSurface&, const TRect&, const TLineMarkSpan&) override { return false; }
    bool DrawLine(TLineDrawData&) override { return false; }

private:
    void SortBreakpoints();
    void MarksChanged(int32_t start, int32_t extent);

    std::vector<std::unique_ptr<TSM_BreakpointData>> breakpoints_;
    bool sorted_ = true;
    TSM_BreakpointData codeBreak_;
    bool codeBreakActive_ = false;
    std::vector<TLineMarkSpan> marks_;  // sorted by start
};

}  // namespace tintora
