#include "control/word_wrapper.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "base/utf8.h"

namespace tintora {

namespace {

constexpr int32_t kMeasureRun = 5;

int64_t RunWidth(const TWrapParams& p, const char* text, int32_t count) {
    if (count <= 0) return 0;
    if (!p.measure) return static_cast<int64_t>(count) * std::max(p.cellWidth, 0);
    // A font that reports nothing (or nonsense) must not make the width shrink.
    return std::max(p.measure(text, count), 0);
}

int32_t TabStop(const TWrapParams& p, int32_t column) {
    int32_t next = p.nextTabStop ? p.nextTabStop(column) : (column / 8 + 1) * 8;
    return std::max(next, column + 1);
}

// How many characters from `start` stay below the wrap width; at least 1. Measures runs of a
// few characters and steps back one at a time only at the end of the row.
int32_t Fit(std::string_view line, int32_t start, int32_t limit, const TWrapParams& p) {
    const int64_t wrap = p.wrapWidth < 1 ? 8 : p.wrapWidth;
    const char* s = line.data();
    int64_t width = 0;
    int32_t column = 0;
    int32_t i = start;
    while (i < limit) {
        if (s[i] == '\t') {
            int32_t next = TabStop(p, column);
            int64_t w = width + static_cast<int64_t>(next - column) * std::max(p.cellWidth, 0);
            if (w >= wrap) break;
            width = w;
            column = next;
            ++i;
            continue;
        }
        int32_t j = i;
        while (j < limit && j - i < kMeasureRun && s[j] != '\t') ++j;
        int64_t w = width + RunWidth(p, s + i, j - i);
        if (w >= wrap) {
            int32_t k = j - 1;
            while (k > i && width + RunWidth(p, s + i, k - i) >= wrap) --k;
            i = k;
            break;
        }
        width = w;
        column += j - i;
        i = j;
    }
    return std::max(i - start, 1);
}

int32_t BuiltInWordStart(std::string_view line, int32_t start, int32_t pos) {
    const auto n = static_cast<int32_t>(line.size());
    if (IsWrapDelimiter(static_cast<uint8_t>(line[pos]))) {
        while (pos < n && IsWrapDelimiter(static_cast<uint8_t>(line[pos]))) ++pos;
        return pos;
    }
    int32_t k = pos;
    while (k > start && !IsWrapDelimiter(static_cast<uint8_t>(line[k - 1]))) --k;
    return k > start ? k : pos;  // no delimiter before it in the row: the word is cut hard
}

bool LeftWhole(std::string_view line, const TWrapParams& p) {
    if (line.size() > static_cast<size_t>(kMaxRowLength)) return false;
    if (!p.wordWrap) return true;
    return p.overrideOn && !line.empty() && p.overrideChars.find(line[0]) != std::string::npos;
}

}  // namespace

int32_t WrapWidthPixels(int32_t wrapAtColumn, int32_t cellWidth, int32_t controlWidth,
                        int32_t textLeft, int32_t scrollBarWidth) {
    int64_t w = wrapAtColumn > 0 ? static_cast<int64_t>(wrapAtColumn) * cellWidth
                                 : static_cast<int64_t>(controlWidth) - textLeft - 2LL * scrollBarWidth;
    if (w < 1) return 8;
    return static_cast<int32_t>(std::min<int64_t>(w, INT32_MAX));
}

int32_t WrapBreak(std::string_view line, int32_t start, const TWrapParams& params) {
    const auto n = static_cast<int32_t>(line.size());
    const int32_t contentEnd = (n > 0 && line[n - 1] == kCR) ? n - 1 : n;
    const int32_t rowEnd = start + std::min(kMaxRowLength, n - start);
    int32_t end = start + Fit(line, start, std::min(contentEnd, rowEnd), params);
    if (end >= contentEnd && n - start <= kMaxRowLength) return n;
    int32_t brk = end;
    if (end < n) {
        brk = params.wordStart ? params.wordStart(line, end) : BuiltInWordStart(line, start, end);
        if (brk <= start || brk > n) brk = end;
    }
    brk = std::clamp(brk, start + 1, rowEnd);
    if (params.encoding == TTextEncoding::Utf8 && brk < n) {
        // A break after the first bytes of a sequence moves before them, as the store cuts rows.
        const auto* bytes = reinterpret_cast<const uint8_t*>(line.data());
        const int32_t at = start + static_cast<int32_t>(utf8::CutBefore(bytes + start, static_cast<size_t>(brk - start)));
        brk = at > start ? at : start + utf8::SequenceLength(bytes + start, static_cast<size_t>(n - start));
    }
    return brk;
}

namespace {

struct TLineWork {
    std::string text;
    std::vector<uint8_t> styles;
    std::vector<int32_t> cuts;  // row lengths wanted
};

// Moves the row boundaries of the line starting at `row` to the wanted lengths; returns the
// row after the line. Splits and joins keep the rows up to the one they work on in place.
TLineNode* Realize(TTextStore& store, TLineNode* row, const std::vector<int32_t>& cuts,
                   TWrapResult& result) {
    row->marks &= static_cast<uint16_t>(~kMarkContinuation);
    TLineNode* r = row;
    for (size_t c = 0; c < cuts.size(); ++c) {
        const int32_t want = cuts[c];
        while (r->length < want) {
            TLineNode* next = store.Next(r);
            int32_t need = want - r->length;
            if (next->length > need) store.SplitRow(next, need);
            store.JoinWithNext(r);
            result.changed = true;
        }
        if (r->length > want) {
            store.SplitRow(r, want);
            result.changed = true;
        }
        result.widest = std::max<int32_t>(result.widest, r->length);
        ++result.rowsAfter;
        r = store.Next(r);
    }
    return r;
}

}  // namespace

TWrapResult RewrapRows(TTextStore& store, int32_t firstIndex, int32_t lastIndex,
                       const TWrapParams& params) {
    TWrapResult result;
    if (store.Empty()) return result;
    if (firstIndex < 0) {
        firstIndex = 0;
        lastIndex = store.RowCount() - 1;
    }
    firstIndex = std::clamp(firstIndex, 0, store.RowCount() - 1);
    lastIndex = std::clamp(lastIndex, firstIndex, store.RowCount() - 1);
    TLineNode* row = store.RowAt(firstIndex);
    for (TLineNode* prev = store.Prev(row); prev && !prev->EndsInCR(); prev = store.Prev(row)) row = prev;
    // Count the lines of the range before any row moves: nodes may vanish on the way.
    int32_t lines = 1;
    {
        int32_t index = firstIndex;
        TLineNode* walk = store.RowAt(firstIndex);
        for (; walk && index < lastIndex; walk = store.Next(walk), ++index)
            if (walk->EndsInCR()) ++lines;
    }
    TLineWork w;
    for (int32_t line = 0; line < lines && row; ++line) {
        TLineNode* next = store.Next(row);
        if (!params.wordWrap && (row->EndsInCR() || !next)) {
            // A line of one row stays whole without word wrap: what the general path below
            // would do to it, without copying it first (millions of them after a load). Only
            // the row's record is read, never its text.
            ++result.rowsBefore;
            if (!store.Styles(row)) row->flags |= kRowRescan | kRowRepaint;
            row->marks &= static_cast<uint16_t>(~kMarkContinuation);
            result.widest = std::max<int32_t>(result.widest, row->length);
            ++result.rowsAfter;
            row = next;
            continue;
        }
        w.text.clear();
        w.styles.clear();
        bool styled = true;
        TLineNode* end = row;
        for (;; end = store.Next(end)) {
            w.text.append(end->Chars(), end->length);
            if (const uint8_t* styles = store.Styles(end)) w.styles.insert(w.styles.end(), styles, styles + end->length);
            else styled = false;
            ++result.rowsBefore;
            if (end->EndsInCR() || !store.Next(end)) break;
        }
        if (!styled)
            for (TLineNode* r = row;; r = store.Next(r)) {
                if (store.Styles(r)) store.SetStyles(r, nullptr);
                r->flags |= kRowRescan | kRowRepaint;
                if (r == end) break;
            }
        w.cuts.clear();
        std::string_view text(w.text);
        if (LeftWhole(text, params)) {
            w.cuts.push_back(static_cast<int32_t>(text.size()));
        } else {
            for (int32_t start = 0; start < static_cast<int32_t>(text.size());) {
                int32_t next = WrapBreak(text, start, params);
                w.cuts.push_back(next - start);
                start = next;
            }
        }
        row = Realize(store, row, w.cuts, result);
    }
    return result;
}

}  // namespace tintora
