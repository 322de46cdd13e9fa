// TWordStore: the script compiler's case-insensitive word trie for its vocabulary and macro texts.
#pragma once

#include <array>
#include <cstdint>
#include <deque>
#include <optional>
#include <string>
#include <string_view>

namespace tintora {

class TWordStore {
public:
    TWordStore() { firstCharIndex_.fill(nullptr); }
    TWordStore(const TWordStore&) = delete;
    TWordStore& operator=(const TWordStore&) = delete;

    // Stores or replaces the word's text. Empty words are ignored.
    void AddText(const std::string& word, const std::string& text);
    void AddValue(const std::string& word, int32_t value);
    // The word's text, or null when the word is unknown or has none.
    const std::string* FindText(const std::string& word) const;
    bool Contains(const std::string& word) const;
    // The value of the longest stored word at text[pos] that ends on a word boundary; pos moves
    // past it. −1 (and pos unchanged) when there is none.
    int32_t MatchLongest(std::string_view text, size_t& pos) const;
    void Clear();

private:
    struct TNode {
        uint8_t Char = 0;
        TNode* NextSibling = nullptr;  // insertion order
        TNode* FirstChild = nullptr;
        bool IsEnd = false;
        int32_t Value = -1;
        std::optional<std::string> Text;
    };

    TNode* Ensure(const std::string& word);
    const TNode* Find(const std::string& word) const;

    std::array<TNode*, 256> firstCharIndex_;
    std::deque<TNode> nodes_;
};

}  // namespace tintora
