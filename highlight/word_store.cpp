// TWordStore: the script compiler's case-insensitive word trie for its vocabulary and macro texts.
#include "highlight/word_store.h"

#include "highlight/keywords.h"

namespace tintora {

namespace {

bool IsWordChar(uint8_t c) {
    return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_';
}

}  // namespace

// Walks the word one lowered character at a time. The first character is looked up in
// firstCharIndex_, and each later one in the sibling list of the node before it. A missing node is
// appended and linked in. The word must not be empty, or node stays null; AddText and AddValue
// check this.
TWordStore::TNode* TWordStore::Ensure(const std::string& word) {
    TNode* parent = nullptr;
    TNode* node = nullptr;
    for (char raw : word) {
        const uint8_t ch = KeywordLower(static_cast<uint8_t>(raw));
        TNode** link = parent ? &parent->FirstChild : &firstCharIndex_[ch];
        while (*link && (*link)->Char != ch) link = &(*link)->NextSibling;
        if (!*link) {
            // A deque keeps earlier nodes at their addresses on emplace_back, which the raw
            // sibling and child links rely on.
            TNode& fresh = nodes_.emplace_back();
            fresh.Char = ch;
            *link = &fresh;
        }
        node = *link;
        parent = node;
    }
    node->IsEnd = true;
    return node;
}

// The same walk, but it never creates nodes. A stored word's prefix fails because its last node
// lacks IsEnd.
const TWordStore::TNode* TWordStore::Find(const std::string& word) const {
    if (word.empty()) return nullptr;
    const TNode* node = nullptr;
    for (char raw : word) {
        const uint8_t ch = KeywordLower(static_cast<uint8_t>(raw));
        const TNode* sibling = node ? node->FirstChild : firstCharIndex_[ch];
        while (sibling && sibling->Char != ch) sibling = sibling->NextSibling;
        if (!sibling) return nullptr;
        node = sibling;
    }
    return node->IsEnd ? node : nullptr;
}

void TWordStore::AddText(const std::string& word, const std::string& text) {
    if (word.empty()) return;
    Ensure(word)->Text = text;
}

void TWordStore::AddValue(const std::string& word, int32_t value) {
    if (word.empty()) return;
    Ensure(word)->Value = value;
}

const std::string* TWordStore::FindText(const std::string& word) const {
    const TNode* node = Find(word);
    return node && node->Text ? &*node->Text : nullptr;
}

bool TWordStore::Contains(const std::string& word) const { return Find(word) != nullptr; }

// The walk goes on past each match, so a longer stored word replaces a shorter one found earlier.
int32_t TWordStore::MatchLongest(std::string_view text, size_t& pos) const {
    const TNode* node = nullptr;
    const TNode* best = nullptr;
    size_t bestEnd = pos;
    for (size_t i = pos; i < text.size(); ++i) {
        const uint8_t raw = static_cast<uint8_t>(text[i]);
        const uint8_t ch = KeywordLower(raw);
        const TNode* sibling = node ? node->FirstChild : firstCharIndex_[ch];
        while (sibling && sibling->Char != ch) sibling = sibling->NextSibling;
        if (!sibling) break;
        node = sibling;
        if (node->IsEnd) {
            // Stored "end" in "endif": at 'd' both 'd' and the next 'i' are word characters, so it
            // is skipped. A stored "+" before "a" counts, since '+' is not a word character.
            const bool after = i + 1 < text.size() && IsWordChar(static_cast<uint8_t>(text[i + 1]));
            if (!(IsWordChar(raw) && after)) {
                best = node;
                bestEnd = i + 1;
            }
        }
    }
    if (!best) return -1;
    pos = bestEnd;
    return best->Value;
}

// The index points into nodes_, so it must be reset along with it.
void TWordStore::Clear() {
    nodes_.clear();
    firstCharIndex_.fill(nullptr);
}

}  // namespace tintora
