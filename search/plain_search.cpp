// TPlainSearch: Boyer-Moore-Horspool over a character source.
#include "search/plain_search.h"

#include <algorithm>
#include <array>

#include "search/text_reader.h"

namespace tintora {

namespace {

constexpr std::array<uint8_t, 256> MakeUpperTable() {
    std::array<uint8_t, 256> t{};
    for (int c = 0; c < 256; ++c) t[c] = static_cast<uint8_t>(c);
    for (int c = 'a'; c <= 'z'; ++c) t[c] = static_cast<uint8_t>(c - 32);
    for (int c = 0xE0; c <= 0xFE; ++c)
        if (c != 0xF7) t[c] = static_cast<uint8_t>(c - 32);
    t[0x9A] = 0x8A;  // s caron
    t[0x9C] = 0x8C;  // oe
    t[0x9E] = 0x8E;  // z caron
    t[0xFF] = 0x9F;  // y diaeresis
    return t;
}

constexpr std::array<uint8_t, 256> kUpper = MakeUpperTable();

constexpr std::array<uint8_t, 256> MakeIdentityTable() {
    std::array<uint8_t, 256> t{};
    for (int c = 0; c < 256; ++c) t[c] = static_cast<uint8_t>(c);
    return t;
}

constexpr std::array<uint8_t, 256> kIdentity = MakeIdentityTable();

void BuildTables(std::string_view p, int32_t* fwd, int32_t* back) {
    const int32_t len = static_cast<int32_t>(p.size());
    std::fill(fwd, fwd + 256, len);
    std::fill(back, back + 256, len);
    for (int32_t i = 0; i + 1 < len; ++i) fwd[static_cast<uint8_t>(p[i])] = len - 1 - i;
    for (int32_t i = len - 1; i >= 1; --i) back[static_cast<uint8_t>(p[i])] = i;
}

// The scans, over anything that gives the character at an offset: raw memory or a reader.
struct Scan {
    const uint8_t* pat;
    int32_t len;
    const uint8_t* map;
    const int32_t* skip;
    int32_t length;
    bool wholeWord;
    const TWordTests* words;

    template <class Get>
    bool IsWhole(Get& get, int32_t pos) const {
        auto isWordChar = [this](uint8_t c) { return words->IsInWord(c) || words->StartsWord(c); };
        if (pos > 0 && isWordChar(get(pos - 1))) return false;
        if (pos + len < length && isWordChar(get(pos + len))) return false;
        return true;
    }

    template <class Get>
    int32_t Forward(Get get, int32_t pos) const {
        const int32_t last = length - len;
        const uint8_t lastChar = pat[len - 1];
        while (pos <= last) {
            uint8_t c = map[get(pos + len - 1)];
            if (c == lastChar) {
                int32_t i = 0;
                while (i < len - 1 && map[get(pos + i)] == pat[i]) ++i;
                if (i == len - 1) {
                    if (!wholeWord || IsWhole(get, pos)) return pos;
                    ++pos;
                    continue;
                }
            }
            pos += skip[c];
        }
        return -1;
    }

    template <class Get>
    int32_t Backward(Get get, int32_t pos) const {
        pos = std::min(pos, length - len);
        const uint8_t firstChar = pat[0];
        while (pos >= 0) {
            uint8_t c = map[get(pos)];
            if (c == firstChar) {
                int32_t i = 1;
                while (i < len && map[get(pos + i)] == pat[i]) ++i;
                if (i == len) {
                    if (!wholeWord || IsWhole(get, pos)) return pos;
                    --pos;
                    continue;
                }
            }
            pos -= skip[c];
        }
        return -1;
    }
};

// The forward scan over memory, in the tight form: the skip table is indexed by the raw
// character (case folding folded into it) and holds 0 for characters that end the pattern, so
// the skip loop runs with two loads per step and is unrolled where three full skips still fit.
int32_t ForwardInMemory(const Scan& scan, const uint8_t* data, int32_t pos) {
    const int32_t len = scan.len;
    const int32_t last = scan.length - len;
    const uint8_t lastChar = scan.pat[len - 1];
    int32_t shift[256];
    for (int c = 0; c < 256; ++c) {
        uint8_t m = scan.map[c];
        shift[c] = m == lastChar ? 0 : scan.skip[m];
    }
    const int32_t afterMismatch = scan.skip[lastChar];
    const uint8_t* end = data + len - 1;  // end[pos] is the character under the pattern's end
    const int32_t unrolledLimit = last - 3 * len;
    while (pos <= last) {
        while (pos <= unrolledLimit) {
            pos += shift[end[pos]];
            pos += shift[end[pos]];
            pos += shift[end[pos]];
            if (shift[end[pos]] == 0) break;
        }
        while (pos <= last && shift[end[pos]] != 0) pos += shift[end[pos]];
        if (pos > last) break;
        int32_t i = 0;
        while (i < len - 1 && scan.map[data[pos + i]] == scan.pat[i]) ++i;
        if (i == len - 1) {
            if (!scan.wholeWord) return pos;
            auto get = [data](int32_t k) { return data[k]; };
            if (scan.IsWhole(get, pos)) return pos;
            ++pos;
            continue;
        }
        pos += afterMismatch;
    }
    return -1;
}

}  // namespace

uint8_t UpperChar(uint8_t c) { return kUpper[c]; }

bool SameTextIgnoringCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (kUpper[static_cast<uint8_t>(a[i])] != kUpper[static_cast<uint8_t>(b[i])]) return false;
    return true;
}

void TPlainSearch::SetPattern(std::string_view text) {
    if (built_ && text == pattern_) return;
    pattern_.assign(text);
    upper_.resize(pattern_.size());
    for (size_t i = 0; i < pattern_.size(); ++i) upper_[i] = static_cast<char>(kUpper[static_cast<uint8_t>(pattern_[i])]);
    BuildTables(pattern_, fwd_, back_);
    BuildTables(upper_, fwdUpper_, backUpper_);
    built_ = true;
}

int32_t TPlainSearch::Find(TCharSource& source, std::string_view text, int32_t from, bool forward, bool matchCase,
                           bool wholeWord, const TWordTests& words) {
    if (text.empty()) return -1;
    SetPattern(text);
    TTextReader reader(source);
    const int32_t length = reader.Length();
    const int32_t len = static_cast<int32_t>(pattern_.size());
    if (len > length) return -1;
    const bool upper = !matchCase;
    Scan scan{reinterpret_cast<const uint8_t*>(upper ? upper_.data() : pattern_.data()),
              len,
              upper ? kUpper.data() : kIdentity.data(),
              forward ? ForwardSkip(upper) : BackwardSkip(upper),
              length,
              wholeWord,
              &words};
    int32_t result;
    if (const uint8_t* data = reader.Contiguous()) {
        auto get = [data](int32_t i) { return data[i]; };
        result = forward ? ForwardInMemory(scan, data, std::max(from, 0)) : scan.Backward(get, from);
    } else {
        auto get = [&reader](int32_t i) { return reader.At(i); };
        result = forward ? scan.Forward(get, std::max(from, 0)) : scan.Backward(get, from);
    }
    return result;
}

}  // namespace tintora
