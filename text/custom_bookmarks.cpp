// Named bookmarks: character offsets with a name that follow every insertion and deletion.
#include "text/custom_bookmarks.h"

namespace tintora {

// Destruction goes through Clear, so the free callback hears of every bookmark still held at that
// point.
TCustomBookmarks::~TCustomBookmarks() { Clear(); }

// Detaches b from the offset-sorted list and patches first_ or last_ when b sits at an end; the
// index entry is left for the caller to erase or keep.
void TCustomBookmarks::Unlink(TCustBookmark* b) {
    (b->prev ? b->prev->next : first_) = b->next;
    (b->next ? b->next->prev : last_) = b->prev;
    b->next = b->prev = nullptr;
}

// Example: with offsets 5, 9, 9, 12 and a new 9, the walk from last_ stops at the second 9, so the
// new node follows it and comes before 12. Walking from the end means an append at the greatest
// offset takes no steps.
void TCustomBookmarks::LinkSorted(TCustBookmark* b) {
    // Equal offsets keep their order of arrival: insert after the last one not greater.
    TCustBookmark* after = last_;
    while (after && after->offset > b->offset) after = after->prev;
    b->prev = after;
    b->next = after ? after->next : first_;
    (b->next ? b->next->prev : last_) = b;
    (after ? after->next : first_) = b;
}

// An existing name keeps its node and index entry and is only relinked at the new offset, so each
// name has at most one bookmark.
void TCustomBookmarks::Add(const std::string& name, int32_t offset) {
    if (offset < 0) offset = 0;
    auto it = index_.find(name);
    TCustBookmark* b;
    if (it != index_.end()) {
        b = it->second;
        Unlink(b);
    } else {
        b = new TCustBookmark{name, offset, nullptr, nullptr};
        index_.emplace(name, b);
    }
    b->offset = offset;
    LinkSorted(b);
}

bool TCustomBookmarks::Remove(const std::string& name) {
    auto it = index_.find(name);
    if (it == index_.end()) return false;
    TCustBookmark* b = it->second;
    index_.erase(it);
    Unlink(b);
    delete b;
    return true;
}

int32_t TCustomBookmarks::Find(const std::string& name) const {
    auto it = index_.find(name);
    return it == index_.end() ? -1 : it->second->offset;
}

std::vector<std::pair<std::string, int32_t>> TCustomBookmarks::Entries() const {
    std::vector<std::pair<std::string, int32_t>> out;
    for (auto* b = first_; b; b = b->next) out.emplace_back(b->name, b->offset);
    return out;
}

// The list is sorted, so the walk back from last_ stops at the first bookmark before `offset`. A
// bookmark exactly at `offset` moves too. Example: length 3 at offset 10 turns 10 and 15 into 13
// and 18, while 9 stays.
void TCustomBookmarks::Shift(int32_t length, int32_t offset) {
    if (length <= 0) return;
    for (auto* b = last_; b && b->offset >= offset; b = b->prev) b->offset += length;
}

// Example: length 4 at offset 10 frees bookmarks at 10 to 13, turns 14 into 10 and 20 into 16, and
// leaves 9 alone.
void TCustomBookmarks::Adjust(int32_t length, int32_t offset) {
    if (length <= 0) return;
    TCustBookmark* b = first_;
    while (b && b->offset < offset) b = b->next;
    while (b) {
        // Taken before b may be deleted below.
        TCustBookmark* next = b->next;
        auto it = index_.find(b->name);
        if (it == index_.end() || it->second != b) break;  // index out of step: stop here
        if (b->offset < offset + length) {
            // The name is copied out because the callback runs after the node is gone.
            std::string name = b->name;
            Unlink(b);
            index_.erase(it);
            delete b;
            if (onFree_) onFree_(name);
        } else {
            b->offset -= length;
        }
        b = next;
    }
}

void TCustomBookmarks::Clear() {
    while (first_) {
        TCustBookmark* b = first_;
        Unlink(b);
        index_.erase(b->name);
        // Moved out before the delete, since the callback needs the name after the node is freed.
        std::string name = std::move(b->name);
        delete b;
        if (onFree_) onFree_(name);
    }
    index_.clear();
}

}  // namespace tintora
