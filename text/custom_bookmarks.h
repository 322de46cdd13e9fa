// Named bookmarks: character offsets with a name that follow every insertion and deletion.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace tintora {

struct TCustBookmark {
    std::string name;
    int32_t offset = 0;
    TCustBookmark* next = nullptr;
    TCustBookmark* prev = nullptr;
};

// Called with the name of every bookmark that a deletion or a clear removes.
using TCustomBookmarkFreeEvent = std::function<void(const std::string& bmName)>;

// A list sorted by offset plus an index by name (one bookmark per name).
class TCustomBookmarks {
public:
    TCustomBookmarks() = default;
    ~TCustomBookmarks();
    TCustomBookmarks(const TCustomBookmarks&) = delete;
    TCustomBookmarks& operator=(const TCustomBookmarks&) = delete;

    // Adds a bookmark, or moves the one of that name; offsets below 0 are taken as 0.
    void Add(const std::string& name, int32_t offset);
    // Removes one bookmark without calling the free callback; false when there is none.
    bool Remove(const std::string& name);
    // The bookmark's offset, or -1 when there is none of that name.
    int32_t Find(const std::string& name) const;
    int Count() const { return static_cast<int>(index_.size()); }
    const TCustBookmark* First() const { return first_; }
    // (name, offset) pairs in offset order.
    std::vector<std::pair<std::string, int32_t>> Entries() const;

    // Every bookmark at or after `offset` moves by +length.
    void Shift(int32_t length, int32_t offset);
    // Bookmarks inside offset .. offset+length-1 are freed (callback), later ones move back.
    void Adjust(int32_t length, int32_t offset);
    // Frees every bookmark, calling the callback first to last.
    void Clear();

    void SetOnFree(TCustomBookmarkFreeEvent onFree) { onFree_ = std::move(onFree); }

private:
    void Unlink(TCustBookmark* b);
    void LinkSorted(TCustBookmark* b);

    TCustBookmark* first_ = nullptr;
    TCustBookmark* last_ = nullptr;
    std::map<std::string, TCustBookmark*> index_;
    TCustomBookmarkFreeEvent onFree_;
};

}  // namespace tintora
