// The document's text as a doubly linked list of rows: row allocation, lookup and editing.
#include "text/text_store.h"
#include "text/row_cut.h"

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <new>

#include "base/exceptions.h"
#include "text/text_normaliser.h"
#include "text/text_view.h"

namespace tintora {

namespace {

constexpr char kTab = 9;

}  // namespace

TTextStore::TTextStore() : undo_(std::make_unique<TUndoStack>()) {}

TTextStore::~TTextStore() {
    bookmarks_.SetOnFree(nullptr);
    Clear();
}

void TTextStore::InstallView(TTextView* view) {
    if (!view) return;
    if (std::find(views_.begin(), views_.end(), view) == views_.end()) views_.push_back(view);
    view_ = view;
    bookmarks_.SetOnFree([this](const std::string& name) {
        if (view_) view_->CustomBookmarkFree(name);
    });
    cache_ = {};
}

void TTextStore::RemoveView(TTextView* view) {
    views_.erase(std::remove(views_.begin(), views_.end(), view), views_.end());
    if (view_ == view) view_ = views_.empty() ? nullptr : views_.back();
    cache_ = {};
}

void TTextStore::Notify(int32_t start, int32_t extent) {
    for (TTextView* v : views_) v->TextChanged(start, extent);
}

// ---------------------------------------------------------------- rows

TLineNode* TTextStore::NewRow(const char* text, size_t length) {
    // The node and its first text share one block: a row costs one allocation.
    void* mem = std::malloc(sizeof(TLineNode) + length + 1);
    if (!mem) throw std::bad_alloc();
    auto* row = new (mem) TLineNode;
    row->text = reinterpret_cast<char*>(row + 1);
    std::memcpy(row->text, text, length);
    row->text[length] = 0;
    row->length = static_cast<uint16_t>(length);
    row->capacity = static_cast<uint16_t>(length);
    return row;
}

void TTextStore::FreeRow(TLineNode* row, bool freeObject) {
    if (freeObject) delete row->object;
    std::free(row->styles);
    if (row->storage & kRowOwnText) std::free(row->text);
    const bool inBlock = (row->storage & kRowInBlock) != 0;
    row->~TLineNode();
    // A loaded row's memory goes back with its block when the text is cleared.
    if (!inBlock) std::free(row);
}

void TTextStore::Clear() {
    for (TLineNode* r = first_; r;) {
        TLineNode* next = r->next;
        FreeRow(r);
        r = next;
    }
    FreeBlocks();
    ClearIndex();
    first_ = last_ = nullptr;
    cache_ = {};
    lineCache_ = {};
    rowCount_ = 0;
    charCount_ = 0;
    longestRow_ = 0;
    longestExact_ = true;
    bookmarks_.Clear();
}

void TTextStore::ResetLongestRow() {
    // Right after a load the walk over millions of rows would only find the same number.
    if (longestExact_) return;
    int32_t longest = 0;
    for (TLineNode* r = first_; r; r = r->next) longest = std::max<int32_t>(longest, r->length);
    longestRow_ = longest;
    longestExact_ = true;
}

int32_t TTextStore::LogicalLineCount() const {
    int32_t lines = 0;
    for (uint32_t id : order_) lines += groups_[id].lines;
    if (last_ && !last_->EndsInCR()) ++lines;
    return lines;
}

TLineNode* TTextStore::Splice(TLineNode* prev, TLineNode* next, int32_t firstIndex,
                              int32_t firstStart, const char* text, size_t length,
                              TLineNode* heir) {
    lineCache_ = {};
    longestExact_ = false;
    // Cut the new rows before touching the list, so that a failed allocation leaves it whole.
    TLineNode* head = nullptr;
    TLineNode* tail = nullptr;
    int32_t made = 0;
    int32_t longest = longestRow_;
    try {
        bool continuation = prev && !prev->EndsInCR();
        size_t pos = 0;
        while (pos < length) {
            size_t take = RowCutLength(text + pos, length - pos, encoding_);
            if (const void* cr = std::memchr(text + pos, kCR, take))
                take = static_cast<size_t>(static_cast<const char*>(cr) - (text + pos)) + 1;
            TLineNode* row = NewRow(text + pos, take);
            row->flags = kRowRepaint | kRowRescan;
            if (std::memchr(text + pos, kTab, take)) row->flags |= kRowHasTab;
            row->marks = continuation ? kMarkContinuation : 0;
            continuation = text[pos + take - 1] != kCR;
            row->prev = tail;
            (tail ? tail->next : head) = row;
            tail = row;
            ++made;
            longest = std::max<int32_t>(longest, static_cast<int32_t>(take));
            pos += take;
        }
        ReserveGroups(static_cast<size_t>(made / kGroupRows) + 2);
    } catch (...) {
        while (head) {
            TLineNode* n = head->next;
            FreeRow(head);
            head = n;
        }
        throw;
    }

    if (head && heir) {
        head->marks = static_cast<uint16_t>((heir->marks & ~kMarkContinuation) |
                                            (head->marks & kMarkContinuation));
        head->track = heir->track;
        head->textColor = heir->textColor;
        head->backColor = heir->backColor;
        head->object = heir->object;
        heir->object = nullptr;
        if (head->object) head->object->row_ = head;
    }

    for (TLineNode* r = prev ? prev->next : first_; r != next;) {
        TLineNode* n = r->next;
        GroupRemove(r);
        FreeRow(r);
        --rowCount_;
        r = n;
    }

    if (head) {
        head->prev = prev;
        (prev ? prev->next : first_) = head;
        tail->next = next;
        (next ? next->prev : last_) = tail;
    } else {
        (prev ? prev->next : first_) = next;
        (next ? next->prev : last_) = prev;
    }
    rowCount_ += made;
    longestRow_ = longest;
    if (head) {
        // The new rows join the group of the row before them, else of the row after them.
        const uint32_t g = prev ? prev->group : next ? next->group : NewGroup(order_.size());
        for (TLineNode* r = head;; r = r->next) {
            GroupAdd(r, g);
            if (r == tail) break;
        }
        GroupBalance(g);
    }

    // The row after the change may have gained or lost its predecessor's line end.
    if (next) {
        TLineNode* before = next->prev;
        uint16_t marks = before && !before->EndsInCR()
                             ? static_cast<uint16_t>(next->marks | kMarkContinuation)
                             : static_cast<uint16_t>(next->marks & ~kMarkContinuation);
        if (marks != next->marks) {
            next->marks = marks;
            next->flags |= kRowRepaint;
        }
    }

    // The rows that follow may continue a construct that now starts differently.
    if (head) {
        int32_t n = (view_ ? view_->VisibleRowCount() : 40) + 2;
        for (TLineNode* r = head; r && n > 0; r = r->next, --n) r->flags |= kRowRescan;
        cache_ = {head, firstIndex, firstStart};
    } else if (next) {
        cache_ = {next, firstIndex, firstStart};
    } else {
        cache_ = {};
    }
    return head;
}

TRowPos TTextStore::FindRow(int32_t offset) {
    if (!first_) return {};
    offset = std::clamp(offset, 0, charCount_);
    if (offset >= charCount_ - last_->length) return {last_, rowCount_ - 1, charCount_ - last_->length};
    // Near the cached row (typing, painting the next row) a short walk beats the index.
    constexpr int32_t kNear = 4096;
    TRowPos p;
    if (cache_.row && offset >= cache_.start - kNear && offset < cache_.start + kNear) p = cache_;
    else p = GroupOfOffset(offset);
    while (offset < p.start) {
        p.row = p.row->prev;
        --p.index;
        p.start -= p.row->length;
    }
    while (offset >= p.start + p.row->length) {
        p.start += p.row->length;
        p.row = p.row->next;
        ++p.index;
    }
    cache_ = p;
    return p;
}

TRowPos TTextStore::LocateIndex(int32_t index) {
    if (!first_) return {};
    index = std::clamp(index, 0, rowCount_ - 1);
    TRowPos p;
    if (index == rowCount_ - 1) p = {last_, rowCount_ - 1, charCount_ - last_->length};
    else if (cache_.row && std::abs(index - cache_.index) <= kGroupRows) p = cache_;
    else p = GroupOfIndex(index);
    while (p.index < index) {
        p.start += p.row->length;
        p.row = p.row->next;
        ++p.index;
    }
    while (p.index > index) {
        p.row = p.row->prev;
        --p.index;
        p.start -= p.row->length;
    }
    cache_ = p;
    return p;
}

TLineNode* TTextStore::RowAt(int32_t index) { return LocateIndex(index).row; }

int32_t TTextStore::RowStart(int32_t index) {
    if (index >= rowCount_) return charCount_;
    return LocateIndex(index).start;
}

int32_t TTextStore::IndexOf(const TLineNode* row) {
    if (!row || !first_ || row->group >= groups_.size()) return -1;
    const TRowGroup& group = groups_[row->group];
    if (group.rows == 0) return -1;
    EnsurePrefix();
    int32_t i = rowsBefore_[group.order];
    for (const TLineNode* r = group.first; r && r->group == row->group; r = r->next, ++i)
        if (r == row) return i;
    return -1;
}

void TTextStore::SetCachedRow(TLineNode* row, int32_t index, int32_t start) {
    cache_ = row ? TRowPos{row, index, start} : TRowPos{};
}

// ---------------------------------------------------------------- row index

uint32_t TTextStore::NewGroup(size_t orderPos) {
    uint32_t id;
    if (!freeGroups_.empty()) {
        id = freeGroups_.back();
        freeGroups_.pop_back();
        groups_[id] = {};
    } else {
        if (groups_.size() >= (1u << 24)) throw std::bad_alloc();
        id = static_cast<uint32_t>(groups_.size());
        groups_.emplace_back();
    }
    order_.insert(order_.begin() + static_cast<std::ptrdiff_t>(orderPos), id);
    // The groups behind keep their old, now too small, positions until the next prefix update
    // renumbers them: a position that is too small only makes Touch() more cautious.
    groups_[id].order = static_cast<uint32_t>(orderPos);
    validPrefix_ = std::min(validPrefix_, orderPos);
    return id;
}

void TTextStore::ReserveGroups(size_t more) {
    // Edits reserve room for the groups they may open before they touch the list, so that
    // the index cannot fail half-way through a change.
    if (groups_.size() + more > groups_.capacity()) groups_.reserve(std::max(groups_.size() + more, groups_.size() * 2));
    if (order_.size() + more > order_.capacity()) order_.reserve(std::max(order_.size() + more, order_.size() * 2));
}

void TTextStore::GroupAdd(TLineNode* row, uint32_t g) {
    row->group = g;
    TRowGroup& group = groups_[g];
    if (group.rows == 0 || !row->prev || row->prev->group != g) group.first = row;
    ++group.rows;
    group.chars += row->length;
    group.lines += row->EndsInCR() ? 1 : 0;
    Touch(g);
}

void TTextStore::GroupRemove(TLineNode* row) {
    const uint32_t g = row->group;
    TRowGroup& group = groups_[g];
    --group.rows;
    group.chars -= row->length;
    group.lines -= row->EndsInCR() ? 1 : 0;
    if (group.first == row) group.first = group.rows > 0 ? row->next : nullptr;
    if (group.rows == 0) ++deadGroups_;
    Touch(g);
}

void TTextStore::GroupChars(const TLineNode* row, int32_t delta) {
    groups_[row->group].chars += delta;
    Touch(row->group);
}

void TTextStore::GroupBalance(uint32_t g) {
    if (groups_[g].rows <= 2 * kGroupRows) return;
    // Keep the first kGroupRows rows here and deal the rest out to new groups behind it.
    TLineNode* r = groups_[g].first;
    int32_t left = groups_[g].rows;
    size_t at = groups_[g].order;
    while (order_[at] != g) ++at;
    uint32_t cur = g;
    groups_[g].rows = 0;
    groups_[g].chars = 0;
    groups_[g].lines = 0;
    int32_t inCur = 0;
    while (left > 0) {
        if (inCur == kGroupRows && left > kGroupRows / 2) {
            cur = NewGroup(++at);
            groups_[cur].first = r;
            inCur = 0;
        }
        r->group = cur;
        ++groups_[cur].rows;
        groups_[cur].chars += r->length;
        groups_[cur].lines += r->EndsInCR() ? 1 : 0;
        ++inCur;
        --left;
        r = r->next;
    }
    Touch(g);
}

void TTextStore::EnsurePrefix() {
    if (deadGroups_ > 64 && deadGroups_ * 2 > order_.size()) {
        size_t k = 0;
        for (uint32_t id : order_) {
            if (groups_[id].rows == 0) {
                freeGroups_.push_back(id);
                continue;
            }
            groups_[id].order = static_cast<uint32_t>(k);
            order_[k++] = id;
        }
        order_.resize(k);
        deadGroups_ = 0;
        validPrefix_ = 0;
    }
    if (validPrefix_ >= order_.size() && rowsBefore_.size() == order_.size() + 1) return;
    validPrefix_ = std::min(validPrefix_, rowsBefore_.empty() ? size_t{0} : rowsBefore_.size() - 1);
    rowsBefore_.resize(order_.size() + 1);
    charsBefore_.resize(order_.size() + 1);
    linesBefore_.resize(order_.size() + 1);
    rowsBefore_[0] = charsBefore_[0] = linesBefore_[0] = 0;
    for (size_t k = validPrefix_; k < order_.size(); ++k) {
        groups_[order_[k]].order = static_cast<uint32_t>(k);
        rowsBefore_[k + 1] = rowsBefore_[k] + groups_[order_[k]].rows;
        charsBefore_[k + 1] = charsBefore_[k] + groups_[order_[k]].chars;
        linesBefore_[k + 1] = linesBefore_[k] + groups_[order_[k]].lines;
    }
    validPrefix_ = order_.size();
}

void TTextStore::ClearIndex() {
    groups_.clear();
    groups_.shrink_to_fit();
    freeGroups_.clear();
    order_.clear();
    order_.shrink_to_fit();
    rowsBefore_.clear();
    charsBefore_.clear();
    linesBefore_.clear();
    validPrefix_ = 0;
    deadGroups_ = 0;
}

TRowPos TTextStore::GroupOfIndex(int32_t index) {
    EnsurePrefix();
    // The last group that starts at or before the row; empty groups start where the next one
    // does, so upper_bound never lands on one.
    auto it = std::upper_bound(rowsBefore_.begin() + 1, rowsBefore_.end(), index);
    const size_t k = static_cast<size_t>(it - (rowsBefore_.begin() + 1));
    return {groups_[order_[k]].first, rowsBefore_[k], charsBefore_[k]};
}

TRowPos TTextStore::GroupOfOffset(int32_t offset) {
    EnsurePrefix();
    auto it = std::upper_bound(charsBefore_.begin() + 1, charsBefore_.end(), offset);
    const size_t k = static_cast<size_t>(it - (charsBefore_.begin() + 1));
    return {groups_[order_[k]].first, rowsBefore_[k], charsBefore_[k]};
}

// ---------------------------------------------------------------- editing

void TTextStore::CheckRoom(size_t more) const {
    // Offsets are 32-bit: a text that would not fit counts as running out of memory.
    if (static_cast<int64_t>(charCount_) + static_cast<int64_t>(more) > INT32_MAX - 1)
        throw ETintEdit("Not enough memory for operation");
}

void TTextStore::InsertInPlace(TRowPos pos, int32_t local, char c) {
    TLineNode* row = pos.row;
    lineCache_ = {};
    if (row->length + 1 > row->capacity) {
        // Typing usually goes on in the same row: leave room for a few more characters.
        size_t cap = std::min<size_t>(kMaxRowLength, row->length + 16u);
        auto* buf = static_cast<char*>(std::malloc(cap + 1));
        if (!buf) throw std::bad_alloc();
        std::memcpy(buf, row->text, row->length + 1u);
        if (row->storage & kRowOwnText) std::free(row->text);
        row->text = buf;
        row->storage |= kRowOwnText;
        row->capacity = static_cast<uint16_t>(cap);
    }
    std::memmove(row->text + local + 1, row->text + local, static_cast<size_t>(row->length - local) + 1);
    row->text[local] = c;
    ++row->length;
    GroupChars(row, 1);
    row->flags |= kRowRepaint | kRowRescan;
    if (c == kTab) row->flags |= kRowHasTab;
    std::free(row->styles);
    row->styles = nullptr;
    longestRow_ = std::max<int32_t>(longestRow_, row->length);
    cache_ = pos;
}

int32_t TTextStore::InsertNormalised(int32_t offset, const char* chars, size_t length) {
    if (length == 0) return 0;
    CheckRoom(length);
    offset = std::clamp(offset, 0, charCount_);
    if (!first_) {
        Splice(nullptr, nullptr, 0, 0, chars, length, nullptr);
    } else {
        TRowPos pos = FindRow(offset);
        TLineNode* row = pos.row;
        const int32_t local = offset - pos.start;
        if (length == 1 && chars[0] != kCR && row->length < kMaxRowLength &&
            (local < row->length || !row->EndsInCR())) {
            InsertInPlace(pos, local, chars[0]);
        } else {
            work_.assign(row->text, static_cast<size_t>(local));
            work_.append(chars, length);
            work_.append(row->text + local, static_cast<size_t>(row->length - local));
            Splice(row->prev, row->next, pos.index, pos.start, work_.data(), work_.size(), row);
        }
    }
    charCount_ += static_cast<int32_t>(length);
    bookmarks_.Shift(static_cast<int32_t>(length), offset);
    return static_cast<int32_t>(length);
}

int32_t TTextStore::Insert(int32_t offset, std::string_view bytes) {
    if (bytes.empty()) return 0;
    offset = std::clamp(offset, 0, charCount_);
    int32_t total = 0;
    if (bytes.size() == 1) {
        char c = bytes[0] == 10 ? kCR : bytes[0];
        total = InsertNormalised(offset, &c, 1);
    } else {
        // Large blocks go through a fixed work buffer; the normaliser carries a pending
        // CR/LF pair from one piece to the next.
        TTextNormaliser normaliser;
        char piece[kBlockSize];
        for (size_t pos = 0; pos < bytes.size(); pos += kBlockSize) {
            size_t take = std::min(kBlockSize, bytes.size() - pos);
            size_t n = normaliser.Feed(bytes.data() + pos, take, piece);
            total += InsertNormalised(offset + total, piece, n);
        }
    }
    Notify(offset, total);
    return total;
}

int32_t TTextStore::InsertRaw(int32_t offset, std::string_view chars) {
    if (chars.empty()) return 0;
    offset = std::clamp(offset, 0, charCount_);
    int32_t total = 0;
    for (size_t pos = 0; pos < chars.size(); pos += kBlockSize) {
        size_t take = std::min(kBlockSize, chars.size() - pos);
        total += InsertNormalised(offset + total, chars.data() + pos, take);
    }
    Notify(offset, total);
    return total;
}

void TTextStore::Delete(int32_t start, int32_t end) {
    start = std::clamp(start, 0, charCount_);
    end = std::clamp(end, 0, charCount_);
    if (start > end) std::swap(start, end);
    if (start == end || !first_) return;

    const TRowPos p0 = FindRow(start);
    TLineNode* endRow = p0.row;
    int32_t endStart = p0.start;
    while (endRow && end >= endStart + endRow->length) {
        endStart += endRow->length;
        endRow = endRow->next;
    }
    const int32_t removed = end - start;
    charCount_ -= removed;
    bookmarks_.Adjust(removed, start);
    if (charCount_ == 0) {
        Clear();
        Notify(0, 0);
        return;
    }
    const int32_t headLength = start - p0.start;
    const int32_t tailFrom = endRow ? end - endStart : 0;
    if (headLength == 0 && endRow && tailFrom == 0) {
        // Whole rows go: the row after them keeps its own marks.
        Splice(p0.row->prev, endRow, p0.index, p0.start, nullptr, 0, nullptr);
    } else {
        work_.assign(p0.row->text, static_cast<size_t>(headLength));
        if (endRow) work_.append(endRow->text + tailFrom, static_cast<size_t>(endRow->length - tailFrom));
        Splice(p0.row->prev, endRow ? endRow->next : nullptr, p0.index, p0.start, work_.data(),
               work_.size(), p0.row);
    }
    Notify(start, -removed);
}

// ---------------------------------------------------------------- word-wrap helpers

TLineNode* TTextStore::SplitRow(TLineNode* row, int32_t at) {
    if (!row || at <= 0 || at >= row->length) return nullptr;
    lineCache_ = {};
    longestExact_ = false;
    ReserveGroups(2);
    TLineNode* tail = NewRow(row->text + at, static_cast<size_t>(row->length - at));
    if (row->styles) {
        tail->styles = static_cast<uint8_t*>(std::malloc(tail->length));
        if (tail->styles) std::memcpy(tail->styles, row->styles + at, tail->length);
    }
    tail->flags = kRowRepaint | (row->flags & kRowRescan);
    if (std::memchr(tail->text, kTab, tail->length)) tail->flags |= kRowHasTab;
    tail->marks = kMarkContinuation;
    row->length = static_cast<uint16_t>(at);
    row->text[at] = 0;
    row->flags |= kRowRepaint;
    if (!std::memchr(row->text, kTab, row->length)) row->flags &= ~kRowHasTab;
    tail->prev = row;
    tail->next = row->next;
    (row->next ? row->next->prev : last_) = tail;
    row->next = tail;
    GroupChars(row, -tail->length);
    groups_[row->group].lines -= tail->EndsInCR() ? 1 : 0;  // the CR moves on to the tail
    GroupAdd(tail, row->group);
    GroupBalance(row->group);
    ++rowCount_;
    if (cache_.row != row) cache_ = {};
    return tail;
}

bool TTextStore::JoinWithNext(TLineNode* row) {
    TLineNode* next = row ? row->next : nullptr;
    if (!next || row->EndsInCR() || row->length + next->length > kMaxRowLength) return false;
    lineCache_ = {};
    longestExact_ = false;
    const size_t joined = static_cast<size_t>(row->length) + next->length;
    if (joined > row->capacity) {
        auto* buf = static_cast<char*>(std::malloc(joined + 1));
        if (!buf) throw std::bad_alloc();
        std::memcpy(buf, row->text, row->length);
        if (row->storage & kRowOwnText) std::free(row->text);
        row->text = buf;
        row->storage |= kRowOwnText;
        row->capacity = static_cast<uint16_t>(joined);
    }
    std::memcpy(row->text + row->length, next->text, next->length);
    row->text[joined] = 0;
    if (row->styles && next->styles) {
        auto* styles = static_cast<uint8_t*>(std::realloc(row->styles, joined));
        if (!styles) throw std::bad_alloc();
        std::memcpy(styles + row->length, next->styles, next->length);
        row->styles = styles;
    } else {
        std::free(row->styles);
        row->styles = nullptr;
        row->flags |= kRowRescan;
    }
    row->length = static_cast<uint16_t>(joined);
    row->flags |= kRowRepaint | (next->flags & kRowHasTab);
    if (!(row->marks & kMarkBookmarks)) row->marks |= next->marks & kMarkBookmarks;
    if (!row->object && next->object) {
        row->object = next->object;
        row->object->row_ = row;
        next->object = nullptr;
    }
    if (cache_.row == next) cache_ = {row, cache_.index - 1, cache_.start - (static_cast<int32_t>(joined) - next->length)};
    else if (cache_.row != row) cache_ = {};
    GroupRemove(next);
    GroupChars(row, next->length);
    groups_[row->group].lines += next->EndsInCR() ? 1 : 0;
    row->next = next->next;
    (next->next ? next->next->prev : last_) = row;
    FreeRow(next);
    --rowCount_;
    return true;
}

// ---------------------------------------------------------------- styles

void TTextStore::SetStyles(TLineNode* row, const uint8_t* styles) {
    std::free(row->styles);
    row->styles = nullptr;
    if (!styles) return;
    row->styles = static_cast<uint8_t*>(std::malloc(row->length ? row->length : 1));
    if (!row->styles) throw std::bad_alloc();
    std::memcpy(row->styles, styles, row->length);
}

void TTextStore::SetRowColors(TLineNode* row, int32_t text, int32_t back) {
    row->textColor = text;
    row->backColor = back;
}

void TTextStore::SetObject(TLineNode* row, TRowObject* object) {
    if (row->object == object) return;
    delete row->object;
    row->object = object;
    if (object) object->row_ = row;
}

void TTextStore::InvalidateStyles() {
    for (TLineNode* r = first_; r; r = r->next) {
        std::free(r->styles);
        r->styles = nullptr;
        r->flags |= kRowRescan | kRowRepaint;
    }
}

}  // namespace tintora
