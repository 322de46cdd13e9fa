// TMacroKeywords: named texts (templates, auto-replace words) matched backwards from the caret.
#include "commands/macro_keywords.h"

#include <algorithm>

#include "base/exceptions.h"
#include "base/format.h"
#include "commands/key_names.h"
#include "highlight/char_group.h"

namespace tintora {

namespace {

// One length byte holds at most 255.
constexpr size_t kMaxShortString = 255;

}  // namespace

bool TMacroNameLess::operator()(const std::string& a, const std::string& b) const {
    size_t n = std::min(a.size(), b.size());
    for (size_t i = 0; i < n; ++i) {
        uint8_t x = KeywordLower(static_cast<uint8_t>(a[i]));
        uint8_t y = KeywordLower(static_cast<uint8_t>(b[i]));
        if (x != y) return x < y;
    }
    // Only reached when one name is a prefix of the other ignoring case, or both are equal so: the
    // shorter comes first, then raw bytes order case variants, so "Ab" (0x41) precedes "ab" and
    // both can be keys.
    if (a.size() != b.size()) return a.size() < b.size();
    return a < b;
}

TMacroKeywords::TMacroKeywords() = default;

std::string TMacroKeywords::NormaliseText(const std::string& text) {
    const size_t n = text.size();
    // A one-character text only has LF turned into CR; a lone control character is kept.
    if (n == 1) return text[0] == '\n' ? std::string("\r") : text;
    std::string out;
    out.reserve(n);
    // The text store normalises in pieces of 8192 characters, never splitting a CR LF pair,
    // and leaves the last character of a piece alone but for LF.
    size_t start = 0;
    while (start < n) {
        size_t length = std::min<size_t>(8192, n - start);
        // A full piece whose last byte is CR is cut to 8191, so that CR opens the next piece
        // together with its LF.
        if (length == 8192 && text[start + 8191] == '\r') length = 8191;
        const size_t end = start + length;
        for (size_t i = start; i < end;) {
            const uint8_t c = static_cast<uint8_t>(text[i]);
            // Example: "ab\n" ends a piece with LF and becomes "ab\r"; a trailing 0x01 stays as it
            // is.
            if (i + 1 == end) {
                out += c == '\n' ? '\r' : static_cast<char>(c);
                ++i;
            } else if (c == '\r' || c == '\n') {
                out += '\r';
                const uint8_t other = c == '\r' ? '\n' : '\r';
                // Skips the partner of a CR LF or LF CR pair; the partner may be the piece's last
                // byte.
                i += static_cast<uint8_t>(text[i + 1]) == other ? 2 : 1;
            } else {
                // Bytes from 128 up are kept as they are.
                out += c == '\t' || c >= 32 ? static_cast<char>(c) : '.';
                ++i;
            }
        }
        start = end;
    }
    return out;
}

void TMacroKeywords::AddToTree(const std::string& key, const TMacroEntry& entry) {
    if (key.empty()) return;
    // Keys are stored reversed because matching runs backwards from the caret.
    std::string reversed(key.rbegin(), key.rend());
    TSM_CharGroup noFollow;
    // The keyword data is the address of the record inside the map; std::map elements keep their
    // address while other elements are inserted or erased, so the pointer stays valid until this
    // entry is erased.
    AddKeyword(reversed, true, reinterpret_cast<intptr_t>(&entry), TStateSet{0}, noFollow);
}

void TMacroKeywords::RebuildTree() {
    TKeywords::Clear();
    for (const auto& [key, entry] : entries_) AddToTree(key, entry);
}

void TMacroKeywords::AddEntry(const std::string& name, const std::string& description, bool caseSensitive,
                              const std::string& text) {
    // Names and descriptions are stored with one length byte.
    std::string key = name.substr(0, kMaxShortString);
    // TMacroNameLess keeps exact-byte differences, so a case-sensitive "Ab" and a lower-cased "ab"
    // are separate entries.
    if (!caseSensitive) key = KeywordLower(key);
    TMacroEntry record{description.substr(0, kMaxShortString), NormaliseText(text)};
    auto it = entries_.find(key);
    if (it != entries_.end()) {
        // Same name, same path in the tree: the tree already points at this record.
        it->second = std::move(record);
        return;
    }
    auto inserted = entries_.emplace(key, std::move(record)).first;
    AddToTree(inserted->first, inserted->second);
}

void TMacroKeywords::Delete(const std::string& name) {
    const std::string wanted = KeywordLower(name);
    // Removes only the first entry, in map order, whose name matches ignoring case; with "Ab" and
    // "ab" both stored, Delete("AB") removes "Ab".
    auto it = std::find_if(entries_.begin(), entries_.end(),
                           [&](const auto& e) { return KeywordLower(e.first) == wanted; });
    if (it == entries_.end()) return;
    entries_.erase(it);
    RebuildTree();
}

void TMacroKeywords::Clear() {
    TKeywords::Clear();
    entries_.clear();
}

bool TMacroKeywords::Lookup(const std::string& name, std::string& text) const {
    std::string reversed(name.rbegin(), name.rend());
    const TKeywordNode* node = FindNode(reversed, true);
    if (!node || !node->Entries) return false;
    text = reinterpret_cast<const TMacroEntry*>(node->Entries->Data)->text;
    return true;
}

bool TMacroKeywords::MatchBeforeCaret(TCharSource& source, int32_t caret, std::string& word,
                                      std::string& text) const {
    if (caret <= 0 || caret > source.Length() || Empty()) return false;
    // Position caret - 1 is the character just before the caret, where the backward match starts.
    source.SetPosition(caret - 1);
    int32_t length = 0;
    int32_t startPosition = 0;
    int32_t startColumn = 0;
    const TKeywordEntry* entry = Match(source, false, length, startPosition, startColumn, false);
    if (!entry) return false;
    word.clear();
    // Example: caret 10 and a three-character match read positions 7, 8 and 9 forwards, giving the
    // word as typed.
    source.SetPosition(caret - length);
    for (int32_t i = 0; i < length; ++i) {
        word += static_cast<char>(source.Peek());
        source.Next();
    }
    text = reinterpret_cast<const TMacroEntry*>(entry->Data)->text;
    return true;
}

bool TMacroKeywords::IsTriggerKey(uint16_t key, TKeyShift shift) const {
    // The whole chord, modifiers included, must equal the hot key.
    return enabled_ && ShortCut(key, shift) == hotKey_;
}

void TMacroKeywords::SaveToStream(TStream& stream) const {
    stream.WriteInt32(static_cast<int32_t>(entries_.size()));
    for (const auto& [name, entry] : entries_) {
        stream.WriteShortString(name);
        stream.WriteShortString(entry.description);
        stream.WriteLongString(entry.text);
    }
    // The hot key is written as shortcut text with the stored modifier names, not as a number.
    stream.WriteLongString(ShortCutToText(hotKey_));
    stream.WriteInt32(enabled_ ? 1 : 0);
}

void TMacroKeywords::LoadFromStream(TStream& stream) {
    Clear();
    // An entry takes at least six bytes.
    int32_t count =
        stream.ReadCount(static_cast<int32_t>(std::min<int64_t>(stream.Remaining() / 6, INT32_MAX)));
    for (int32_t i = 0; i < count; ++i) {
        std::string name = stream.ReadShortString();
        std::string description = stream.ReadShortString();
        std::string text = stream.ReadLongString();
        // Names are added with caseSensitive false, so one saved with capitals is read back
        // lower-cased.
        AddEntry(name, description, false, text);
    }
    // Text naming no key gives hot key 0.
    hotKey_ = TextToShortCut(stream.ReadLongString(kMaxShortString));
    enabled_ = stream.ReadInt32() != 0;
}

void TMacroKeywords::Assign(const TSM_Base* source) {
    if (source && std::string(source->ClassName()) != ClassName())
        throw ETintEdit(Format("Cannot assign %s to %s", source->ClassName(), ClassName()));
    TSM_Base::Assign(source);
}

}  // namespace tintora
