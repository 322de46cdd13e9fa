// The document's text as a sequence of rows in chunks: row records, lookup and editing.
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
// Chunks are carved from slabs of this many at a time, so one allocation serves 64 chunks.
constexpr size_t kChunksPerSlab = 64;

// Decides kRowHasTab for rows built or split here; a row keeps the flag only while a TAB is among
// its bytes.
bool HasTabIn(const char* text, size_t length) { return std::memchr(text, kTab, length) != nullptr; }

}  // namespace

// Slabs are cut into kChunkBytes strides, so a row chunk must fit in one stride.
TTextStore::TTextStore() : undo_(std::make_unique<TUndoStack>()) {
    static_assert(sizeof(TRowChunk) <= kChunkBytes);
}

TTextStore::~TTextStore() {
    // The free callback is removed first, so the bookmarks that Clear drops at its end are not
    // reported to any view.
    bookmarks_.SetOnFree(nullptr);
    Clear();
}

void TTextStore::InstallView(TTextView* view) {
    // A null view is ignored and a view already present is not added twice; the view installed
    // last becomes view_, which receives bookmark-free callbacks and whose visible row count sizes
    // the rescan after a splice.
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
    // When the current view goes, the last view remaining in the list takes its place, or none
    // when the list is empty.
    if (view_ == view) view_ = views_.empty() ? nullptr : views_.back();
    cache_ = {};
}

void TTextStore::Notify(int32_t start, int32_t extent) {
    // The extent is the number of characters inserted, or minus the number removed (Delete passes
    // -removed), so views can shift their own positions.
    for (TTextView* v : views_) v->TextChanged(start, extent);
}

// ---------------------------------------------------------------- row records

char* TTextStore::NewOwnText(const char* text, size_t length, size_t capacity) {
    // The TOwnText header sits right before the characters and the caller only gets the character
    // pointer; FreeOwnText steps back one header to find it. Capacity is at least the length and
    // at least 1, so no buffer has size zero. ownTexts_ counts live buffers so that Clear can skip
    // its walk when there are none.
    capacity = std::max<size_t>({capacity, length, 1});
    void* mem = std::malloc(sizeof(TOwnText) + capacity);
    if (!mem) throw std::bad_alloc();
    ++ownTexts_;
    auto* head = new (mem) TOwnText;
    head->capacity = static_cast<uint16_t>(capacity);
    char* chars = reinterpret_cast<char*>(head + 1);
    if (length) std::memcpy(chars, text, length);
    return chars;
}

void TTextStore::FreeOwnText(char* text) {
    // The style bytes hang off the same header and are freed with it.
    TOwnText* head = reinterpret_cast<TOwnText*>(text) - 1;
    std::free(head->styles);
    std::free(head);
    --ownTexts_;
}

void TTextStore::FreeRecordText(TLineNode& row) {
    // Rows with a nonzero block point into a load block and own nothing; only own-text rows give
    // back their buffer and their slot, which goes on the free list for the next SetOwnChars.
    if (!row.block && row.where != TLineNode::kNoText) {
        FreeOwnText(ownSlots_[row.where]);
        ownSlots_[row.where] = nullptr;
        freeSlots_.push_back(row.where);  // never grows past its reserve: see SetOwnChars
    }
    row.block = 0;
    row.where = TLineNode::kNoText;
}

// Takes ownership of chars: on success they become the row's text in a slot, on failure they are
// freed before the exception leaves, so the caller never frees them.
void TTextStore::SetOwnChars(TLineNode& row, char* chars) {
    uint32_t slot;
    if (!freeSlots_.empty()) {
        slot = freeSlots_.back();
        freeSlots_.pop_back();
    } else {
        try {
            // Slot numbers must stay below the kNoText marker, so running out of them counts as
            // running out of memory.
            if (ownSlots_.size() >= TLineNode::kNoText) throw std::bad_alloc();
            ownSlots_.push_back(nullptr);
            // Room for every slot to come free, so that freeing one cannot fail.
            freeSlots_.reserve(ownSlots_.capacity());
        } catch (...) {
            // If push_back succeeded but the reserve failed, the new slot is taken back so that
            // freeSlots_ can still hold every slot.
            if (ownSlots_.size() > freeSlots_.capacity()) ownSlots_.pop_back();
            FreeOwnText(chars);
            throw;
        }
        slot = static_cast<uint32_t>(ownSlots_.size() - 1);
    }
    // The row's old text goes only now that the new one has its place.
    FreeRecordText(row);
    ownSlots_[slot] = chars;
    row.block = 0;
    row.where = slot;
}

TTextStore::TRowExtra& TTextStore::EditExtra(TLineNode* row) {
    // extras_ is keyed by the row's address and the kHasExtra bit mirrors whether an entry exists;
    // the bit is set only after emplace succeeds, so a failed insertion leaves the two in step.
    if (!(row->state & kHasExtra)) {
        extras_.emplace(row, TRowExtra{});
        row->state |= kHasExtra;
    }
    return extras_.find(row)->second;
}

void TTextStore::DropExtraIfPlain(TLineNode* row) {
    if (!(row->state & kHasExtra)) return;
    auto it = extras_.find(row);
    // An entry stays while Plain() reports something in it; otherwise the entry and the flag go
    // together.
    if (!it->second.Plain()) return;
    extras_.erase(it);
    row->state &= static_cast<uint16_t>(~kHasExtra);
}

TTextStore::TExtraNode TTextStore::TakeExtra(TLineNode* row) {
    // The node handle is cut out without freeing it, so GiveExtra can re-key it to another row
    // without allocating, which keeps the commit part of Splice from failing.
    if (!(row->state & kHasExtra)) return {};
    row->state &= static_cast<uint16_t>(~kHasExtra);
    return extras_.extract(row);
}

void TTextStore::GiveExtra(TLineNode* row, TExtraNode&& extra) {
    if (extra.empty()) return;
    extra.key() = row;
    // The object keeps a pointer back to its row, so it must follow the entry to the new address.
    if (TRowObject* object = extra.mapped().object) object->row_ = row;
    extras_.insert(std::move(extra));
    row->state |= kHasExtra;
}

void TTextStore::DropExtra(TLineNode& row) {
    if (!(row.state & kHasExtra)) return;
    auto it = extras_.find(&row);
    // Unlike DropExtraIfPlain this deletes the row's object too; it serves rows that are going
    // away.
    delete it->second.object;
    extras_.erase(it);
    row.state &= static_cast<uint16_t>(~kHasExtra);
}

void TTextStore::MoveRecords(TLineNode* to, TLineNode* from, int32_t n) {
    if (n <= 0 || to == from) return;
    // Records are plain bytes and move by memmove, but extras are keyed by address and must be
    // re-keyed to where each record now lies.
    std::memmove(static_cast<void*>(to), static_cast<const void*>(from), static_cast<size_t>(n) * sizeof(TLineNode));
    if (extras_.empty()) return;
    // Re-key in the order that never lands on a key still to be moved.
    auto move = [&](int32_t i) {
        TLineNode* now = to + i;
        if (!(now->state & kHasExtra)) return;
        auto node = extras_.extract(from + i);
        node.key() = now;
        if (TRowObject* object = node.mapped().object) object->row_ = now;
        extras_.insert(std::move(node));
    };
    // Example: to = from + 1 and n = 3 re-keys from+2, from+1, from in that order, so each new key
    // from+3, from+2, from+1 is free when inserted; the opposite order would hit keys not yet
    // moved.
    if (to > from)
        for (int32_t i = n - 1; i >= 0; --i) move(i);
    else
        for (int32_t i = 0; i < n; ++i) move(i);
}

// ---------------------------------------------------------------- chunks

TTextStore::TRowChunk* TTextStore::NewChunk() {
    // A free chunk is made available first if none is left, then taken from the back of the free
    // list.
    ReserveChunks(1);
    void* mem = freeChunks_.back();
    freeChunks_.pop_back();
    auto* c = new (mem) TRowChunk;
    c->owner = this;
    return c;
}

void TTextStore::FreeChunk(TRowChunk* c) {
    // The chunk's memory stays in its slab for reuse; only Clear gives slabs back.
    c->count = 0;
    c->owner = nullptr;
    freeChunks_.push_back(c);
}

void TTextStore::ReserveChunks(size_t more) {
    // Edits reserve what they may need before they touch the rows, so that a change cannot
    // fail half-way.
    while (freeChunks_.size() < more) {
        const size_t bytes = kChunkBytes * kChunksPerSlab;
        // Slabs together with load blocks are held to LoadBudget().
        if (blockBytes_ + slabBytes_ + bytes > LoadBudget()) throw std::bad_alloc();
        // Both vectors get their room before the slab is allocated, so the pushes after
        // aligned_alloc cannot throw and lose the slab.
        slabs_.reserve(slabs_.size() + 1);
        freeChunks_.reserve(freeChunks_.size() + kChunksPerSlab);
        void* slab = std::aligned_alloc(kChunkBytes, bytes);
        if (!slab) throw std::bad_alloc();
        slabs_.push_back(slab);
        slabBytes_ += bytes;
        // Pushed from the last stride down, so the free list hands out a slab's chunks from its
        // start.
        for (size_t i = kChunksPerSlab; i-- > 0;)
            freeChunks_.push_back(reinterpret_cast<TRowChunk*>(static_cast<char*>(slab) + i * kChunkBytes));
    }
    // The order vector and the three prefix vectors get room for the new chunks too, so LinkChunk
    // and EnsurePrefix do not allocate during a change; the prefix vectors hold one entry more
    // than the order.
    const size_t want = order_.size() + more + 1;
    if (order_.capacity() < want) order_.reserve(std::max(want, order_.size() * 2));
    for (auto* v : {&rowsBefore_, &charsBefore_, &linesBefore_})
        if (v->capacity() < want + 1) v->reserve(std::max(want + 1, v->size() * 2));
}

// With no after, the chunk goes first. Every chunk from position k on is renumbered, so linking
// costs time in the number of chunks behind it, and prefix sums from k on become stale.
void TTextStore::LinkChunk(TRowChunk* c, TRowChunk* after) {
    TRowChunk* before = after ? after->next : (order_.empty() ? nullptr : order_.front());
    c->prev = after;
    c->next = before;
    if (after) after->next = c;
    if (before) before->prev = c;
    const size_t k = after ? after->order + 1 : 0;
    order_.insert(order_.begin() + static_cast<std::ptrdiff_t>(k), c);
    for (size_t i = k; i < order_.size(); ++i) order_[i]->order = static_cast<uint32_t>(i);
    validPrefix_ = std::min(validPrefix_, k);
}

// A chunk keeps its character count and the number of its rows ending in CR, which the prefix sums
// and LogicalLineCount add up.
void TTextStore::Recount(TRowChunk* c) {
    int32_t chars = 0, lines = 0;
    for (int32_t i = 0; i < c->count; ++i) {
        chars += c->rows[i].length;
        lines += c->rows[i].EndsInCR() ? 1 : 0;
    }
    c->chars = chars;
    c->lines = lines;
    Touch(c);
}

void TTextStore::EnsurePrefix() {
    // For chunk position k the three prefix vectors hold the rows, characters and CR-ended rows of
    // all chunks before it, entry 0 being zero; only entries from validPrefix_ on are recomputed.
    // Example: chunks of 10 and 20 rows give rowsBefore_ = 0, 10, 30.
    if (validPrefix_ >= order_.size() && rowsBefore_.size() == order_.size() + 1) return;
    validPrefix_ = std::min(validPrefix_, rowsBefore_.empty() ? size_t{0} : rowsBefore_.size() - 1);
    rowsBefore_.resize(order_.size() + 1);
    charsBefore_.resize(order_.size() + 1);
    linesBefore_.resize(order_.size() + 1);
    rowsBefore_[0] = charsBefore_[0] = linesBefore_[0] = 0;
    for (size_t k = validPrefix_; k < order_.size(); ++k) {
        rowsBefore_[k + 1] = rowsBefore_[k] + order_[k]->count;
        charsBefore_[k + 1] = charsBefore_[k] + order_[k]->chars;
        linesBefore_[k + 1] = linesBefore_[k] + order_[k]->lines;
    }
    validPrefix_ = order_.size();
}

TTextStore::TChunkPos TTextStore::ChunkOfIndex(int32_t index) {
    EnsurePrefix();
    // Binary search finds the first chunk whose end exceeds the index, and an index past the end
    // lands in the last chunk. Example: rowsBefore_ = 0, 10, 30 and index 10 give position 1, the
    // second chunk, whose first row is row 10. Callers check that the text is not empty, since
    // order_ must have a chunk.
    auto it = std::upper_bound(rowsBefore_.begin() + 1, rowsBefore_.end(), index);
    const size_t k = std::min(static_cast<size_t>(it - (rowsBefore_.begin() + 1)), order_.size() - 1);
    return {order_[k], rowsBefore_[k], charsBefore_[k]};
}

TTextStore::TChunkPos TTextStore::ChunkOfOffset(int32_t offset) {
    EnsurePrefix();
    // The same search on character counts: an offset equal to a chunk's end belongs to the next
    // chunk.
    auto it = std::upper_bound(charsBefore_.begin() + 1, charsBefore_.end(), offset);
    const size_t k = std::min(static_cast<size_t>(it - (charsBefore_.begin() + 1)), order_.size() - 1);
    return {order_[k], rowsBefore_[k], charsBefore_[k]};
}

TLineNode* TTextStore::PlaceRecords(TRowChunk* c, int32_t at, const TLineNode* records, int32_t n) {
    // Records are copied bit for bit, so the chunk takes over their text; rowCount_ is left to the
    // caller. When everything fits, the rows behind the insertion point shift up inside the chunk.
    if (c->count + n <= kChunkRows) {
        MoveRecords(c->rows + at + n, c->rows + at, c->count - at);
        std::memcpy(static_cast<void*>(c->rows + at), records, static_cast<size_t>(n) * sizeof(TLineNode));
        c->count += n;
        Recount(c);
        return c->rows + at;
    }
    // The rows behind the insertion point go to a chunk of their own; the new ones fill this
    // chunk and as many fresh ones as they need in between.
    const int32_t behind = c->count - at;
    // Example: inserting 5 records at place 100 of a chunk too full for them moves the rows from
    // 100 on into a new chunk linked after it; the 5 records then start at 100, spilling into
    // fresh chunks only if the chunk still lacks room.
    if (behind > 0) {
        TRowChunk* tail = NewChunk();
        LinkChunk(tail, c);
        MoveRecords(tail->rows, c->rows + at, behind);
        tail->count = behind;
        c->count = at;
        Recount(tail);
    }
    TLineNode* first = nullptr;
    TRowChunk* cur = c;
    for (int32_t i = 0; i < n;) {
        if (cur->count == kChunkRows) {
            // Fresh chunks link right after cur, so they stay between the original chunk and the
            // chunk holding the rows from behind.
            TRowChunk* fresh = NewChunk();
            LinkChunk(fresh, cur);
            Recount(cur);
            cur = fresh;
        }
        const int32_t k = std::min(n - i, kChunkRows - cur->count);
        std::memcpy(static_cast<void*>(cur->rows + cur->count), records + i, static_cast<size_t>(k) * sizeof(TLineNode));
        if (!first) first = cur->rows + cur->count;
        cur->count += k;
        i += k;
    }
    Recount(cur);
    if (cur != c) Recount(c);
    return first;
}

void TTextStore::RemoveRows(TRowChunk* c, int32_t at, int32_t n) {
    // Removal may span several chunks; each removed row loses its extras, object included, and its
    // own text.
    bool emptied = false;
    while (n > 0 && c) {
        const int32_t k = std::min(n, c->count - at);
        for (int32_t i = at; i < at + k; ++i) {
            DropExtra(c->rows[i]);
            FreeRecordText(c->rows[i]);
        }
        MoveRecords(c->rows + at, c->rows + at + k, c->count - at - k);
        c->count -= k;
        rowCount_ -= k;
        n -= k;
        TRowChunk* next = c->next;
        // An emptied chunk leaves the linked list here but stays in order_ until the pass below;
        // rowCount_ is lowered here, unlike in PlaceRecords.
        if (c->count == 0) {
            if (c->prev) c->prev->next = c->next;
            if (c->next) c->next->prev = c->prev;
            emptied = true;
        }
        Recount(c);
        c = next;
        at = 0;
    }
    if (!emptied) return;
    // Empty chunks leave the order in one pass, however many there are.
    size_t k = 0, firstGone = order_.size();
    // Survivors are packed forward and renumbered, and prefix sums become stale from the first
    // removed position.
    for (size_t i = 0; i < order_.size(); ++i) {
        if (order_[i]->count == 0) {
            firstGone = std::min(firstGone, i);
            FreeChunk(order_[i]);
            continue;
        }
        order_[i]->order = static_cast<uint32_t>(k);
        order_[k++] = order_[i];
    }
    order_.resize(k);
    validPrefix_ = std::min(validPrefix_, firstGone);
}

// ---------------------------------------------------------------- whole text

void TTextStore::Clear() {
    // Loaded rows own nothing: only a text that edits gave buffers needs the walk.
    for (size_t k = 0; k < order_.size() && ownTexts_ > 0; ++k)
        for (int32_t i = 0; i < order_[k]->count; ++i) FreeRecordText(order_[k]->rows[i]);
    // The walk above stops once no own text is left. Objects are deleted with their extras, slabs
    // are freed whole so chunks need no release of their own, and bookmarks go last through their
    // own Clear.
    for (auto& [row, extra] : extras_) delete extra.object;
    extras_.clear();
    order_.clear();
    order_.shrink_to_fit();
    freeChunks_.clear();
    freeChunks_.shrink_to_fit();
    ownSlots_.clear();
    ownSlots_.shrink_to_fit();
    freeSlots_.clear();
    freeSlots_.shrink_to_fit();
    for (void* slab : slabs_) std::free(slab);
    slabs_.clear();
    slabBytes_ = 0;
    FreeBlocks();
    rowsBefore_.clear();
    charsBefore_.clear();
    linesBefore_.clear();
    validPrefix_ = 0;
    made_.clear();
    made_.shrink_to_fit();
    cache_ = {};
    lineCache_ = {};
    rowCount_ = 0;
    charCount_ = 0;
    longestRow_ = 0;
    longestExact_ = true;
    knownAscii_ = true;
    detectedOnLoad_.reset();
    loadCutsFitUtf8_ = true;
    bookmarks_.Clear();
}

void TTextStore::ResetLongestRow() {
    // Right after a load the walk over millions of rows would only find the same number.
    if (longestExact_) return;
    // After edits longestRow_ may no longer match the longest row; a walk over every row gives the
    // exact value.
    int32_t longest = 0;
    for (const TRowChunk* c : order_)
        for (int32_t i = 0; i < c->count; ++i) longest = std::max<int32_t>(longest, c->rows[i].length);
    longestRow_ = longest;
    longestExact_ = true;
}

int32_t TTextStore::LogicalLineCount() const {
    // Each row ending in CR counts as a line, plus one for a last row without CR. Example: "ab" CR
    // "cd" gives 1 + 1 = 2, "ab" CR gives 1, and an empty text 0.
    int32_t lines = 0;
    for (const TRowChunk* c : order_) lines += c->lines;
    const TLineNode* last = Last();
    if (last && !last->EndsInCR()) ++lines;
    return lines;
}

// ---------------------------------------------------------------- splicing

void TTextStore::Splice(int32_t index, int32_t count, int32_t firstStart, const char* text, size_t length,
                        const TLineNode* heir) {
    // Replaces count rows from index by rows cut from text, firstStart being the offset of the row
    // at index; charCount_, bookmarks and view notification are left to the callers. heir is an
    // old row whose marks and extras pass to the first new row.
    knownAscii_ = false;
    detectedOnLoad_.reset();
    lineCache_ = {};
    longestExact_ = false;
    // Cut the new rows before touching the old ones, so that a failed allocation leaves the
    // text whole.
    made_.clear();
    int32_t longest = longestRow_;
    try {
        const TLineNode* before = index > 0 ? RowAt(index - 1) : nullptr;
        // A new row continues the previous one when that row was cut without a CR.
        bool continuation = before && !before->EndsInCR();
        for (size_t pos = 0; pos < length;) {
            // Each row ends just after its first CR, or where RowCutLength cuts it when no CR
            // comes sooner.
            size_t take = RowCutLength(text + pos, length - pos, encoding_);
            if (const void* cr = std::memchr(text + pos, kCR, take))
                take = static_cast<size_t>(static_cast<const char*>(cr) - (text + pos)) + 1;
            TLineNode row;
            // SetOwnChars takes the buffer even when it fails, so nothing is lost here.
            SetOwnChars(row, NewOwnText(text + pos, take, take));
            row.length = static_cast<uint16_t>(take);
            row.flags = kRowRepaint | kRowRescan | (HasTabIn(text + pos, take) ? kRowHasTab : 0);
            row.marks = continuation ? kMarkContinuation : 0;
            continuation = text[pos + take - 1] != kCR;
            row.state = continuation ? 0 : TLineNode::kEndsInCR;
            // The row already owns its text, so a failed push frees it before the outer catch
            // frees the rows made before it.
            try {
                made_.push_back(row);
            } catch (...) {
                FreeRecordText(row);
                throw;
            }
            longest = std::max<int32_t>(longest, static_cast<int32_t>(take));
            pos += take;
        }
        // Room for the new rows' chunks plus two more, covering a split of the target chunk, so
        // the steps after this point do not throw.
        ReserveChunks(made_.size() / static_cast<size_t>(kChunkRows) + 2);
    } catch (...) {
        for (TLineNode& row : made_) FreeRecordText(row);
        made_.clear();
        throw;
    }
    const int32_t made = static_cast<int32_t>(made_.size());

    // The first new row takes over the old row's marks and extras; without new rows they go
    // with it.
    // Rows move from here on: the cached row is found again at the end.
    cache_ = {};
    // heir's marks and extras are copied out before RemoveRows, which frees the removed rows'
    // extras and may overwrite heir's record.
    TExtraNode heirExtra;
    uint16_t heirMarks = 0;
    if (heir && made > 0) {
        heirMarks = heir->marks;
        heirExtra = TakeExtra(const_cast<TLineNode*>(heir));
    }
    if (count > 0) {
        const TChunkPos cp = ChunkOfIndex(index);
        RemoveRows(cp.chunk, index - cp.index, count);
    }

    TLineNode* head = nullptr;
    if (made > 0) {
        TRowChunk* c;
        int32_t at;
        if (order_.empty()) {
            c = NewChunk();
            LinkChunk(c, nullptr);
            at = 0;
        } else if (index >= rowCount_) {
            c = order_.back();
            at = c->count;
        } else {
            const TChunkPos cp = ChunkOfIndex(index);
            c = cp.chunk;
            at = index - cp.index;
            // At the front of a chunk, a previous chunk with room takes the rows instead.
            if (at == 0 && c->prev && c->prev->count + made <= kChunkRows) {
                c = c->prev;
                at = c->count;
            }
        }
        head = PlaceRecords(c, at, made_.data(), made);
        made_.clear();
        rowCount_ += made;
        if (heir) {
            // The heir's marks pass on except the continuation bit, which follows the new row's
            // own position.
            head->marks = static_cast<uint16_t>((heirMarks & ~kMarkContinuation) | (head->marks & kMarkContinuation));
            GiveExtra(head, std::move(heirExtra));
        }
    }
    longestRow_ = longest;

    // The row after the change may have gained or lost its predecessor's line end.
    TLineNode* after = nullptr;
    if (head) {
        TLineNode* last = head;
        for (int32_t i = 1; i < made; ++i) last = Next(last);
        after = Next(last);
    } else if (index < rowCount_) {
        after = RowAt(index);
    }
    if (after) {
        const TLineNode* before = Prev(after);
        const uint16_t marks = before && !before->EndsInCR()
                                   ? static_cast<uint16_t>(after->marks | kMarkContinuation)
                                   : static_cast<uint16_t>(after->marks & ~kMarkContinuation);
        if (marks != after->marks) {
            after->marks = marks;
            after->flags |= kRowRepaint;
        }
    }

    // The rows that follow may continue a construct that now starts differently.
    if (head) {
        // The new rows and the next visible screenful plus two are marked for rescan; without a
        // view 42 rows are marked.
        int32_t n = (view_ ? view_->VisibleRowCount() : 40) + 2;
        for (TLineNode* r = head; r && n > 0; r = Next(r), --n) r->flags |= kRowRescan;
        // The cache points at the first new row, or else at the row now holding index, starting at
        // firstStart either way.
        cache_ = {head, index, firstStart};
    } else if (after) {
        cache_ = {after, index, firstStart};
    } else {
        cache_ = {};
    }
}

// ---------------------------------------------------------------- lookup

TRowPos TTextStore::FindRow(int32_t offset) {
    // An empty text gives the default TRowPos. Offsets from the last row's start up to charCount_
    // itself go to the last row, so the end of the text lies in it.
    if (Empty()) return {};
    offset = std::clamp(offset, 0, charCount_);
    TLineNode* last = Last();
    if (offset >= charCount_ - last->length) return {last, rowCount_ - 1, charCount_ - last->length};
    // Near the cached row (typing, painting the next row) a short walk beats the index.
    constexpr int32_t kNear = 4096;
    TRowPos p;
    // Within 4096 characters of the cached row the walk goes row by row in either direction;
    // otherwise the chunk comes from the binary search and the row from a walk inside it.
    if (cache_.row && offset >= cache_.start - kNear && offset < cache_.start + kNear) {
        p = cache_;
        while (offset < p.start) {
            p.row = Prev(p.row);
            --p.index;
            p.start -= p.row->length;
        }
        while (offset >= p.start + p.row->length) {
            p.start += p.row->length;
            p.row = Next(p.row);
            ++p.index;
        }
    } else {
        const TChunkPos cp = ChunkOfOffset(offset);
        const TLineNode* rows = cp.chunk->rows;
        int32_t i = 0, start = cp.start;
        while (offset >= start + rows[i].length) start += rows[i++].length;
        p = {cp.chunk->rows + i, cp.index + i, start};
    }
    // The result becomes the cache, so the next nearby lookup starts from it.
    cache_ = p;
    return p;
}

TRowPos TTextStore::LocateIndex(int32_t index) {
    // Indexes are clamped to existing rows; the last row is computed from charCount_ directly, and
    // within 64 rows of the cache a walk adds or takes off each passed row's length.
    if (Empty()) return {};
    index = std::clamp(index, 0, rowCount_ - 1);
    TRowPos p;
    if (index == rowCount_ - 1) {
        TLineNode* last = Last();
        p = {last, rowCount_ - 1, charCount_ - last->length};
    } else if (cache_.row && std::abs(index - cache_.index) <= 64) {
        p = cache_;
        while (p.index < index) {
            p.start += p.row->length;
            p.row = Next(p.row);
            ++p.index;
        }
        while (p.index > index) {
            p.row = Prev(p.row);
            --p.index;
            p.start -= p.row->length;
        }
    } else {
        const TChunkPos cp = ChunkOfIndex(index);
        const int32_t at = index - cp.index;
        int32_t start = cp.start;
        for (int32_t i = 0; i < at; ++i) start += cp.chunk->rows[i].length;
        p = {cp.chunk->rows + at, index, start};
    }
    cache_ = p;
    return p;
}

TLineNode* TTextStore::RowAt(int32_t index) {
    if (Empty()) return nullptr;
    index = std::clamp(index, 0, rowCount_ - 1);
    // No start offset is needed: the chunk gives the row at once.
    if (cache_.row && cache_.index == index) return cache_.row;
    const TChunkPos cp = ChunkOfIndex(index);
    return cp.chunk->rows + (index - cp.index);
}

int32_t TTextStore::RowStart(int32_t index) {
    // An index past the last row gives the end of the text, so RowStart(rowCount_) works as an end
    // position.
    if (index >= rowCount_) return charCount_;
    return LocateIndex(index).start;
}

int32_t TTextStore::IndexOf(const TLineNode* row) {
    if (!row || Empty()) return -1;
    const TRowChunk* c = ChunkOf(row);
    // The owner check rejects rows of chunks that belong to another store or lie on the free list,
    // whose owner FreeChunk sets to null; the count check rejects a place past the chunk's used
    // rows. Both give -1.
    if (c->owner != this || row >= c->rows + c->count) return -1;
    EnsurePrefix();
    return rowsBefore_[c->order] + static_cast<int32_t>(row - c->rows);
}

void TTextStore::SetCachedRow(TLineNode* row, int32_t index, int32_t start) {
    // A null row empties the cache.
    cache_ = row ? TRowPos{row, index, start} : TRowPos{};
}

// ---------------------------------------------------------------- editing

void TTextStore::CheckRoom(size_t more) const {
    // Offsets are 32-bit: a text that would not fit counts as running out of memory.
    if (static_cast<int64_t>(charCount_) + static_cast<int64_t>(more) > INT32_MAX - 1)
        throw ETintEdit("Not enough memory for operation");
}

void TTextStore::InsertInPlace(TRowPos pos, int32_t local, char c) {
    // Adds one character without splicing; the caller has checked it is not CR and that the row
    // has room. A row in a load block, or an own buffer at capacity, first gets a fresh own buffer
    // with 16 spare places, capped at kMaxRowLength, and loses its style bytes. Example: a loaded
    // row of 100 characters gets a buffer of capacity 116.
    TLineNode* row = pos.row;
    knownAscii_ = false;
    detectedOnLoad_.reset();
    lineCache_ = {};
    if (row->block || row->length + 1 > OwnTextOf(row)->capacity) {
        // Typing usually goes on in the same row: leave room for a few more characters.
        const size_t cap = std::min<size_t>(kMaxRowLength, row->length + 16u);
        SetOwnChars(*row, NewOwnText(RowChars(*row), row->length, cap));
        row->state &= static_cast<uint16_t>(~kStyled);
    }
    char* text = RowChars(*row);
    std::memmove(text + local + 1, text + local, static_cast<size_t>(row->length - local));
    text[local] = c;
    ++row->length;
    TRowChunk* chunk = ChunkOf(row);
    // Only the chunk's character count changes, so it is bumped instead of recounted; charCount_
    // and bookmarks are left to InsertNormalised.
    ++chunk->chars;
    Touch(chunk);
    row->flags |= kRowRepaint | kRowRescan;
    if (c == kTab) row->flags |= kRowHasTab;
    SetStyles(row, nullptr);
    longestRow_ = std::max<int32_t>(longestRow_, row->length);
    // The row, its index and its start are unchanged by the insertion, so pos stays valid as the
    // cache.
    cache_ = pos;
}

int32_t TTextStore::InsertNormalised(int32_t offset, const char* chars, size_t length) {
    // Expects text already in store form. The in-place path takes a single non-CR character when
    // the row has room and the place is not after the row's CR; every other case rebuilds the row
    // as head, new text and tail and splices it over the old row, which is also the heir.
    if (length == 0) return 0;
    CheckRoom(length);
    offset = std::clamp(offset, 0, charCount_);
    if (Empty()) {
        Splice(0, 0, 0, chars, length, nullptr);
    } else {
        TRowPos pos = FindRow(offset);
        TLineNode* row = pos.row;
        const int32_t local = offset - pos.start;
        if (length == 1 && chars[0] != kCR && row->length < kMaxRowLength &&
            (local < row->length || !row->EndsInCR())) {
            InsertInPlace(pos, local, chars[0]);
        } else {
            // Example: inserting "X" CR "Y" at place 1 of the row "ab" CR builds "aX" CR "Yb" CR,
            // which Splice cuts into "aX" CR and "Yb" CR.
            work_.assign(RowChars(*row), static_cast<size_t>(local));
            work_.append(chars, length);
            work_.append(RowChars(*row) + local, static_cast<size_t>(row->length - local));
            Splice(pos.index, 1, pos.start, work_.data(), work_.size(), row);
        }
    }
    // charCount_ and bookmarks change only after the rows are in place, so a failed splice leaves
    // them as they were.
    charCount_ += static_cast<int32_t>(length);
    bookmarks_.Shift(static_cast<int32_t>(length), offset);
    return static_cast<int32_t>(length);
}

int32_t TTextStore::Insert(int32_t offset, std::string_view bytes) {
    if (bytes.empty()) return 0;
    offset = std::clamp(offset, 0, charCount_);
    int32_t total = 0;
    // A single byte is taken as it is, only LF becoming CR, so no control character turns into "."
    // on this path.
    if (bytes.size() == 1) {
        char c = bytes[0] == 10 ? kCR : bytes[0];
        total = InsertNormalised(offset, &c, 1);
    } else {
        // Large blocks go through a fixed work buffer; the normaliser carries a pending
        // CR/LF pair from one piece to the next.
        TTextNormaliser normaliser;
        // The normaliser never writes more bytes than it reads, so a piece of kBlockSize is
        // enough; each piece goes in right after the text the pieces before it added.
        char piece[kBlockSize];
        for (size_t pos = 0; pos < bytes.size(); pos += kBlockSize) {
            size_t take = std::min(kBlockSize, bytes.size() - pos);
            size_t n = normaliser.Feed(bytes.data() + pos, take, piece);
            total += InsertNormalised(offset + total, piece, n);
        }
    }
    // Views hear of the whole insertion once, with the count of characters after normalising,
    // which can be less than the bytes given.
    Notify(offset, total);
    return total;
}

// Like Insert, but the bytes are taken as already in store form.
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
    // The range is clamped and put in order, so reversed or out-of-range ends are accepted; an
    // empty range or text does nothing.
    start = std::clamp(start, 0, charCount_);
    end = std::clamp(end, 0, charCount_);
    if (start > end) std::swap(start, end);
    if (start == end || Empty()) return;

    // The row holding `end` (none when the range runs to the end of the text).
    TLineNode* endRow = nullptr;
    int32_t endStart = charCount_, endIndex = rowCount_;
    // When end reaches the end of the text no row holds it, and the deletion runs through the last
    // row.
    if (end < charCount_) {
        const TRowPos pe = FindRow(end);
        endRow = pe.row;
        endStart = pe.start;
        endIndex = pe.index;
    }
    const TRowPos p0 = FindRow(start);
    const int32_t removed = end - start;
    charCount_ -= removed;
    bookmarks_.Adjust(removed, start);
    // Deleting everything clears the store, bookmarks included, and views are told with a start
    // and extent of 0.
    if (charCount_ == 0) {
        Clear();
        Notify(0, 0);
        return;
    }
    const int32_t headLength = start - p0.start;
    const int32_t tailFrom = endRow ? end - endStart : 0;
    // Example: rows "ab" CR at 0, "cd" CR at 3 and "ef" at 6; deleting [3, 6) starts and ends on
    // row starts, so row 1 is removed alone and "ef" keeps its marks.
    if (headLength == 0 && endRow && tailFrom == 0) {
        // Whole rows go: the row after them keeps its own marks.
        Splice(p0.index, endIndex - p0.index, p0.start, nullptr, 0, nullptr);
    } else {
        // Otherwise the first row's head and the end row's tail become one text that replaces
        // every row from the first to the end row. Example: deleting [1, 4) in the rows above
        // joins "a" and "d" CR into "ad" CR over rows 0 and 1.
        work_.assign(RowChars(*p0.row), static_cast<size_t>(headLength));
        if (endRow) work_.append(RowChars(*endRow) + tailFrom, static_cast<size_t>(endRow->length - tailFrom));
        Splice(p0.index, (endRow ? endIndex + 1 : rowCount_) - p0.index, p0.start, work_.data(), work_.size(),
               p0.row);
    }
    Notify(start, -removed);
}

// ---------------------------------------------------------------- word-wrap helpers

TLineNode* TTextStore::SplitRow(TLineNode* row, int32_t at) {
    // Returns null for a place at or outside the row's ends. Chunks are reserved first, so once
    // the row changes the placement cannot fail; charCount_ is unaffected and no view is notified.
    if (!row || at <= 0 || at >= row->length) return nullptr;
    ReserveChunks(2);
    TLineNode tail;
    tail.length = static_cast<uint16_t>(row->length - at);
    tail.marks = kMarkContinuation;
    tail.flags = static_cast<uint8_t>(kRowRepaint | (row->flags & kRowRescan));
    if (row->block) {
        // A loaded row's halves both stay in the block, and so do their style bytes.
        tail.block = row->block;
        // The tail starts at the split place inside the same block.
        tail.where = row->where + static_cast<uint32_t>(at);
        tail.state = row->state & kStyled;
    } else {
        SetOwnChars(tail, NewOwnText(RowChars(*row) + at, tail.length, tail.length));
        if (const uint8_t* styles = Styles(row)) {
            auto* copy = static_cast<uint8_t*>(std::malloc(tail.length));
            if (copy) {
                std::memcpy(copy, styles + at, tail.length);
                OwnTextOf(&tail)->styles = copy;
                tail.state = kStyled;
            } else {
                // Without memory for the tail's style bytes the tail is rescanned instead of
                // failing the split.
                tail.flags |= kRowRescan;
            }
        }
    }
    lineCache_ = {};
    longestExact_ = false;
    if (HasTabIn(RowChars(tail), tail.length)) tail.flags |= kRowHasTab;
    // The row's CR, if any, moves to the tail, which is marked as a continuation.
    tail.state |= row->state & TLineNode::kEndsInCR;
    row->state &= static_cast<uint16_t>(~TLineNode::kEndsInCR);
    // The row keeps its own buffer at its old capacity.
    row->length = static_cast<uint16_t>(at);
    row->flags |= kRowRepaint;
    if (!HasTabIn(RowChars(*row), row->length)) row->flags &= static_cast<uint8_t>(~kRowHasTab);
    TRowChunk* c = ChunkOf(row);
    TLineNode* placed = PlaceRecords(c, static_cast<int32_t>(row - c->rows) + 1, &tail, 1);
    ++rowCount_;
    // The cache survives only when it holds the split row itself, whose index and start do not
    // change.
    if (cache_.row != row) cache_ = {};
    return placed;
}

// Joins only rows split without a CR: a row ending in CR, a last row, or a result longer than
// kMaxRowLength gives false. Example: rows of 10 and 5 characters, the first without CR, become
// one row of 15.
bool TTextStore::JoinWithNext(TLineNode* row) {
    TLineNode* next = row ? Next(row) : nullptr;
    if (!next || row->EndsInCR() || row->length + next->length > kMaxRowLength) return false;
    const size_t joined = static_cast<size_t>(row->length) + next->length;
    // Style bytes survive only when both rows have them; otherwise the joined row is rescanned.
    const bool styled = (row->state & kStyled) && (next->state & kStyled);
    // The next row's object comes over to a row without one; its place is made first, so
    // that nothing can fail once the rows change.
    const bool takeObject = !Object(row) && Object(next);
    if (takeObject) EditExtra(row);
    // Two pieces lying end to end in one load block only need the first row's length extended.
    if (row->block && next->block == row->block && row->where + row->length == next->where) {
        // Neighbours in a load block are already one piece of text, and of style bytes.
        if (!styled) SetStyles(row, nullptr);
    } else {
        // Otherwise the joined text, and style bytes when both rows have them, go into new buffers
        // before the row changes, so a failure leaves both rows as they were.
        char* buf = NewOwnText(RowChars(*row), row->length, joined);
        std::memcpy(buf + row->length, RowChars(*next), next->length);
        uint8_t* styles = nullptr;
        if (styled) {
            styles = static_cast<uint8_t*>(std::malloc(joined));
            if (!styles) {
                FreeOwnText(buf);
                throw std::bad_alloc();
            }
            std::memcpy(styles, Styles(row), row->length);
            std::memcpy(styles + row->length, Styles(next), next->length);
        }
        try {
            SetOwnChars(*row, buf);
        } catch (...) {
            std::free(styles);
            throw;
        }
        OwnTextOf(row)->styles = styles;
        if (styles) row->state |= kStyled;
        else row->state &= static_cast<uint16_t>(~kStyled);
    }
    if (!styled) row->flags |= kRowRescan;
    lineCache_ = {};
    longestExact_ = false;
    const int32_t oldLength = row->length;
    row->length = static_cast<uint16_t>(joined);
    row->state = static_cast<uint16_t>((row->state & ~TLineNode::kEndsInCR) | (next->state & TLineNode::kEndsInCR));
    row->flags |= kRowRepaint | (next->flags & kRowHasTab);
    // The row keeps its own bookmark bits; only a row without any takes the next row's.
    if (!(row->marks & kMarkBookmarks)) row->marks |= next->marks & kMarkBookmarks;
    if (takeObject) {
        TRowExtra& from = EditExtra(next);
        TRowObject* object = from.object;
        from.object = nullptr;
        DropExtraIfPlain(next);
        EditExtra(row).object = object;
        object->row_ = row;
    }
    // A cache at next moves to row: next at index 5 starting at 100 after a row of 30 becomes row
    // at index 4 starting at 70.
    if (cache_.row == next) cache_ = {row, cache_.index - 1, cache_.start - oldLength};
    else if (cache_.row != row) cache_ = {};
    TRowChunk* rc = ChunkOf(row);
    TRowChunk* nc = ChunkOf(next);
    // The next row is removed with whatever extras it still has; its object has already moved
    // over.
    RemoveRows(nc, static_cast<int32_t>(next - nc->rows), 1);
    // Within one chunk RemoveRows recounts it; otherwise the row's chunk needs its own recount for
    // the longer row.
    if (rc != nc) Recount(rc);
    return true;
}

// ---------------------------------------------------------------- styles and extras

void TTextStore::SetStyles(TLineNode* row, const uint8_t* styles) {
    // Null drops a row's style bytes and flag; a row in a block leaves its bytes in the block's
    // shadow.
    if (!styles) {
        if (!row->block) {
            TOwnText* head = OwnTextOf(row);
            std::free(head->styles);
            head->styles = nullptr;
        }
        row->state &= static_cast<uint16_t>(~kStyled);
        return;
    }
    uint8_t* to;
    if (row->block) {
        // A load block has one shadow array of style bytes as large as the block, made on first
        // use, and each row writes at its own place in it.
        TLoadBlock& b = blocks_[row->block - 1u];
        if (!b.shadow) {
            b.shadow = static_cast<uint8_t*>(std::malloc(b.size));
            if (!b.shadow) throw std::bad_alloc();
        }
        to = b.shadow + row->where;
    } else {
        // An own buffer of style bytes is never shorter than its row: rows only shrink while
        // they keep them, and growing drops them.
        TOwnText* head = OwnTextOf(row);
        if (!head->styles) {
            // An empty row still gets one byte, so malloc is never asked for zero.
            head->styles = static_cast<uint8_t*>(std::malloc(row->length ? row->length : 1));
            if (!head->styles) throw std::bad_alloc();
        }
        to = head->styles;
    }
    std::memcpy(to, styles, row->length);
    row->state |= kStyled;
}

void TTextStore::InvalidateStyles() {
    // Every row drops its style bytes and is marked for rescan and repaint; block shadows are
    // freed at the end.
    for (TRowChunk* c : order_)
        for (TLineNode *r = c->rows, *end = c->rows + c->count; r != end; ++r) {
            if (r->state & kStyled) [[unlikely]] SetStyles(r, nullptr);
            r->flags |= kRowRescan | kRowRepaint;
        }
    for (TLoadBlock& b : blocks_) {
        std::free(b.shadow);
        b.shadow = nullptr;
    }
}

void TTextStore::SetRowColors(TLineNode* row, int32_t text, int32_t back) {
    // Colours of -1 on a row without extras need no entry; an entry left plain by the change is
    // removed.
    if (!(row->state & kHasExtra) && text == -1 && back == -1) return;
    TRowExtra& e = EditExtra(row);
    e.textColor = text;
    e.backColor = back;
    DropExtraIfPlain(row);
}

void TTextStore::SetTrack(TLineNode* row, uint16_t track) {
    // A track of 0 on a row without extras needs no entry; an entry left plain is removed.
    if (!(row->state & kHasExtra) && track == 0) return;
    EditExtra(row).track = track;
    DropExtraIfPlain(row);
}

void TTextStore::SetObject(TLineNode* row, TRowObject* object) {
    // Takes ownership of the object: it is deleted when the extra cannot be made, and an object it
    // replaces is deleted. Passing the row's current object again changes nothing.
    if (!(row->state & kHasExtra) && !object) return;
    TRowExtra* extra;
    try {
        extra = &EditExtra(row);
    } catch (...) {
        delete object;  // it was handed over
        throw;
    }
    TRowExtra& e = *extra;
    if (e.object != object) {
        delete e.object;
        e.object = object;
        if (object) object->row_ = row;
    }
    DropExtraIfPlain(row);
}

}  // namespace tintora
