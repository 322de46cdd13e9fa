// TKeyStore: the tree of key sequences (one chord, or a chord and a second key) bound to commands.
#include "commands/key_store.h"

#include <algorithm>
#include <cstdint>
#include <vector>

#include "base/format.h"
#include "commands/keyboard_action_controller.h"

namespace tintora {

namespace {

// Map key of a chord in one list: the list id plus one in the upper bits, so kRootList (-1)
// becomes 0, and the chord in the low 16 bits. Chord 0x4A in the root list gives 0x4A; under node
// 3 it gives (4 << 16) | 0x4A = 0x4004A.
uint64_t Key(int parent, TShortCut chord) {
    return (static_cast<uint64_t>(static_cast<uint32_t>(parent + 1)) << 16) | chord;
}

}  // namespace

void TKeyStore::Clear() {
    nodes_.clear();
    index_.clear();
    rootFirst_ = rootLast_ = kNone;
    matchList_ = kIdle;
    cursor_ = 0;
    orderValid_ = false;
}

int TKeyStore::Find(int parent, TShortCut chord) const {
    auto it = index_.find(Key(parent, chord));
    return it == index_.end() ? kNone : it->second;
}

int TKeyStore::Append(int parent, TShortCut chord, bool terminal) {
    int n = static_cast<int>(nodes_.size());
    // First-level nodes store kNone as parent, which BindingOf uses to tell the two levels apart;
    // command -1 marks a node with no command yet.
    nodes_.push_back(Node{chord, parent == kRootList ? kNone : parent, kNone, kNone, kNone, terminal, -1});
    // The references into nodes_ are taken after push_back, which may reallocate the vector.
    int& first = parent == kRootList ? rootFirst_ : nodes_[parent].child;
    int& last = parent == kRootList ? rootLast_ : nodes_[parent].lastChild;
    if (first == kNone)
        first = n;
    else
        nodes_[last].next = n;
    last = n;
    index_.emplace(Key(parent, chord), n);
    orderValid_ = false;
    return n;
}

void TKeyStore::Conflict(int32_t adding, int32_t existing) const {
    std::string a = owner_ ? owner_->GetCommandName(adding) : std::string();
    std::string b = owner_ ? owner_->GetCommandName(existing) : std::string();
    throw EAmbigiousKeyPair(
        Format("Duplicate key sequence definition for\r\n\"%s\" and \"%s\"", a.c_str(), b.c_str()));
}

void TKeyStore::AddBinding(TShortCut first, TShortCut second, int32_t command) {
    bool single = BareKey(second) == 0;
    int node = Find(kRootList, first);
    if (node == kNone) {
        node = Append(kRootList, first, single);
    } else if (single && nodes_[node].child != kNone) {
        Conflict(command, nodes_[nodes_[node].child].command);
    }
    nodes_[node].terminal = nodes_[node].terminal || single;
    int target = node;
    // When the first chord already has its own command, target stays on that node and the check
    // below raises, so binding Ctrl+K alone and then Ctrl+K, B conflicts either way round.
    if (!single && nodes_[node].command == -1) {
        TShortCut key = BareKey(second);
        target = Find(node, key);
        // Second keys are stored without modifiers, matching how ProcessKey strips them.
        if (target == kNone) target = Append(node, key, true);
    }
    if (nodes_[target].command != -1) Conflict(command, nodes_[target].command);
    nodes_[target].command = command;
}

int TKeyStore::ProcessKey(TShortCut chord) {
    int list = kRootList;
    if (matchList_ != kIdle) {
        list = matchList_;
        chord = BareKey(chord);
    }
    // Cleared before the lookup, so every result except kpPrefix leaves the store idle.
    matchList_ = kIdle;
    int node = Find(list, chord);
    if (node == kNone) return kpNoBinding;
    // AddBinding never lets a node have both second keys and its own command, so a node with
    // children is always a prefix.
    if (nodes_[node].child != kNone) {
        matchList_ = node;
        return kpPrefix;
    }
    if (!nodes_[node].terminal) return kpNoBinding;
    lastCommand_ = nodes_[node].command;
    return kpComplete;
}

// A node is visited before its next sibling, and the sibling before the node's own second keys;
// so all first-level bindings come first, then the second-key lists from the last prefix back.
const std::vector<int>& TKeyStore::Order() const {
    if (orderValid_) return order_;
    order_.clear();
    std::vector<int> prefixes;
    for (int n = rootFirst_; n != kNone; n = nodes_[n].next) {
        order_.push_back(n);
        if (nodes_[n].child != kNone) prefixes.push_back(n);
    }
    // Example: roots A, B and C, where B and C have second keys, give A, B, C, then C's second
    // keys, then B's.
    for (auto p = prefixes.rbegin(); p != prefixes.rend(); ++p)
        for (int n = nodes_[*p].child; n != kNone; n = nodes_[n].next) order_.push_back(n);
    orderValid_ = true;
    return order_;
}

TKeyStore::TBinding TKeyStore::BindingOf(int node) const {
    const Node& n = nodes_[node];
    if (n.parent != kNone) return TBinding{nodes_[n.parent].chord, n.chord, n.command};
    return TBinding{n.chord, 0, n.command};
}

bool TKeyStore::FindFirstKeys(int32_t command, TShortCut& first, TShortCut& second) {
    cursor_ = 0;
    return FindFromCursor(command, first, second);
}

bool TKeyStore::FindNextKeys(int32_t command, TShortCut& first, TShortCut& second) {
    // Steps past the binding the last call returned; at the end it stays, so further calls keep
    // returning false.
    if (cursor_ < Order().size()) ++cursor_;
    return FindFromCursor(command, first, second);
}

// Leaves the cursor on the binding it returns, so the next search starts after it.
bool TKeyStore::FindFromCursor(int32_t command, TShortCut& first, TShortCut& second) {
    const std::vector<int>& order = Order();
    for (; cursor_ < order.size(); ++cursor_) {
        const Node& n = nodes_[order[cursor_]];
        if (n.terminal && n.command == command) {
            TBinding b = BindingOf(order[cursor_]);
            first = b.first;
            second = b.second;
            return true;
        }
    }
    first = second = 0;
    return false;
}

int TKeyStore::Count() const {
    int count = 0;
    // Each binding ends in exactly one terminal node: a one-chord binding at the first level or a
    // second key below a prefix.
    for (const Node& n : nodes_) count += n.terminal ? 1 : 0;
    return count;
}

std::vector<TKeyStore::TBinding> TKeyStore::Bindings() const {
    std::vector<TBinding> result;
    for (int n : Order())
        if (nodes_[n].terminal) result.push_back(BindingOf(n));
    return result;
}

void TKeyStore::SaveToStream(TStream& stream) const {
    std::vector<TBinding> bindings = Bindings();
    stream.WriteInt32(static_cast<int32_t>(bindings.size()));
    for (const TBinding& b : bindings) {
        stream.WriteUInt16(b.first);
        stream.WriteUInt16(b.second);
        stream.WriteInt32(b.command);
    }
}

void TKeyStore::LoadFromStream(TStream& stream) {
    Clear();
    // Each binding takes 8 bytes (two uint16 and one int32), so the remaining bytes bound the
    // count passed to ReadCount.
    int64_t room = stream.Remaining() / 8;
    int32_t count = stream.ReadCount(static_cast<int32_t>(std::min<int64_t>(room, INT32_MAX)));
    struct Binding {
        TShortCut first, second;
        int32_t command;
        bool added;
    };
    std::vector<Binding> bindings;
    bindings.reserve(static_cast<size_t>(count));
    for (int32_t i = 0; i < count; ++i) {
        TShortCut first = stream.ReadUInt16();
        TShortCut second = stream.ReadUInt16();
        int32_t command = stream.ReadInt32();
        bindings.push_back({first, second, command, false});
    }
    // The writer lists the children of later prefixes first. Creating the prefixes in the
    // reverse order of their first appearance rebuilds a tree that writes the same bytes
    // again; otherwise every read would swap the prefix groups of the stored form.
    std::vector<size_t> prefixStarts;
    std::vector<bool> seen(65536, false);
    for (size_t i = 0; i < bindings.size(); ++i) {
        if (bindings[i].second == 0 || seen[bindings[i].first]) continue;
        seen[bindings[i].first] = true;
        prefixStarts.push_back(i);
    }
    // Example: stored groups C1, C2, then B1 give prefix starts [C1, B1]; adding B1 first and then
    // C1 makes B the earlier root, so Order again lists C's group before B's. Prefix nodes are not
    // terminal, so creating them ahead of the one-chord bindings changes no written byte.
    for (auto it = prefixStarts.rbegin(); it != prefixStarts.rend(); ++it) {
        Binding& b = bindings[*it];
        AddBinding(b.first, b.second, b.command);
        b.added = true;
    }
    for (Binding& b : bindings)
        if (!b.added) AddBinding(b.first, b.second, b.command);
    ResetMatch();
}

}  // namespace tintora
