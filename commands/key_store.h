// TKeyStore: the tree of key sequences (one chord, or a chord and a second key) bound to commands.
#pragma once

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "base/exceptions.h"
#include "base/stream.h"
#include "commands/key_chord.h"

namespace tintora {

class TKeyboardActionContoller;

// A key sequence bound twice, or a chord bound both alone and as a prefix.
class EAmbigiousKeyPair : public Exception {
public:
    using Exception::Exception;
};

// Results of TKeyStore::ProcessKey.
enum : int {
    kpPrefix = 0,     // a second key is awaited
    kpNoBinding = 1,  // nothing bound; the state is idle again
    kpComplete = 2    // a binding completed: LastCommand() holds its command
};

class TKeyStore {
public:
    explicit TKeyStore(const TKeyboardActionContoller* owner = nullptr) : owner_(owner) {}

    void Clear();
    // second = 0 for a one-chord binding; its modifiers are dropped. Raises EAmbigiousKeyPair
    // on a conflict; everything added before stays.
    void AddBinding(TShortCut first, TShortCut second, int32_t command);
    // kpPrefix, kpNoBinding or kpComplete.
    int ProcessKey(TShortCut chord);
    void ResetMatch() { matchList_ = kIdle; }
    bool AwaitingSecondKey() const { return matchList_ != kIdle; }
    int32_t LastCommand() const { return lastCommand_; }

    // The key sequences of a command in enumeration order; false (and 0, 0) when there is
    // none (more).
    bool FindFirstKeys(int32_t command, TShortCut& first, TShortCut& second);
    bool FindNextKeys(int32_t command, TShortCut& first, TShortCut& second);
    // Number of bindings.
    int Count() const;

    struct TBinding {
        TShortCut first;
        TShortCut second;
        int32_t command;
    };
    // Every binding in enumeration order (the order of the stream form).
    std::vector<TBinding> Bindings() const;

    // Binding count (int32), then per binding first (uint16), second (uint16), command (int32).
    void SaveToStream(TStream& stream) const;
    // Clears the store and adds every binding read; conflicts raise as in AddBinding.
    void LoadFromStream(TStream& stream);

private:
    bool FindFromCursor(int32_t command, TShortCut& first, TShortCut& second);
    static constexpr int kNone = -1;
    static constexpr int kIdle = -2;
    static constexpr int kRootList = -1;  // the parent of first-level nodes

    struct Node {
        TShortCut chord;
        int parent;  // first-level node above a second-level one, else kNone
        int next;
        int child;      // first node of the second-key list
        int lastChild;  // last node of that list, for appending
        bool terminal;
        int32_t command;
    };

    // The node of chord in the list under parent (kRootList for the first level), or kNone.
    int Find(int parent, TShortCut chord) const;
    // Appends a node at the end of the list under parent.
    int Append(int parent, TShortCut chord, bool terminal);
    [[noreturn]] void Conflict(int32_t adding, int32_t existing) const;
    const std::vector<int>& Order() const;
    TBinding BindingOf(int node) const;

    const TKeyboardActionContoller* owner_;
    std::vector<Node> nodes_;
    int rootFirst_ = kNone;
    int rootLast_ = kNone;
    // (list << 16 | chord) -> node: long lists from a stream must not make adding quadratic.
    std::unordered_map<uint64_t, int> index_;
    int matchList_ = kIdle;  // kIdle, kRootList is never stored; else the prefix node
    int32_t lastCommand_ = -1;
    size_t cursor_ = 0;
    mutable std::vector<int> order_;
    mutable bool orderValid_ = false;
};

}  // namespace tintora
