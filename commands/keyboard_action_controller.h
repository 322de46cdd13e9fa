// TKeyboardActionContoller: a key map (key store plus command descriptions) and its dispatcher.
#pragma once

#include <bitset>
#include <cstdint>
#include <functional>
#include <list>
#include <string>
#include <unordered_map>

#include "base/sm_base.h"
#include "base/stream.h"
#include "commands/key_chord.h"
#include "commands/key_store.h"

namespace tintora {

class TKeyboardActionContoller;

// Run when a key sequence completes; the handler may change the command code.
using TKeyboardActionEvent = std::function<void(TKeyboardActionContoller& sender, int32_t& actionCode)>;

struct TCommandName {
    std::string text;
    int32_t command;
};

class TKeyboardActionContoller {
public:
    TKeyboardActionContoller() : keys_(this) {}
    TKeyboardActionContoller(const TKeyboardActionContoller&) = delete;
    TKeyboardActionContoller& operator=(const TKeyboardActionContoller&) = delete;

    // An empty key store and no command names.
    void Reset();
    void AddBinding(TShortCut first, TShortCut second, int32_t command) {
        keys_.AddBinding(first, second, command);
    }
    // Replaces the entry of the same code, if any, and appends the new one at the end.
    void SetCommandName(int32_t command, const std::string& text);
    // Empty when the code has no name.
    std::string GetCommandName(int32_t command) const;
    const std::list<TCommandName>& CommandNames() const { return names_; }

    bool FindFirstKeys(int32_t command, TShortCut& first, TShortCut& second) {
        return keys_.FindFirstKeys(command, first, second);
    }
    bool FindNextKeys(int32_t command, TShortCut& first, TShortCut& second) {
        return keys_.FindNextKeys(command, first, second);
    }

    // Feeds one key press to the map. A prefix or a completed sequence consumes the key
    // (handled set, key and shift cleared; a completed one runs OnAction); an unbound key is
    // left untouched for normal processing.
    void HandleKeyDown(uint16_t& key, TKeyShift& shift, bool& handled);

    // Copies names and bindings through the stream form.
    void Assign(const TKeyboardActionContoller& source);
    // Any other kind of object cannot be assigned: ETintEdit "Cannot assign a %s to a %s".
    void Assign(const TSM_Base* source);

    // Names (count, then command, short-string text each), then the key store's bindings.
    void SaveToStream(TStream& stream) const;
    // Clears names and bindings and reads them; conflicting bindings raise EAmbigiousKeyPair.
    void LoadFromStream(TStream& stream);

    TKeyStore& KeyStore() { return keys_; }
    const TKeyStore& KeyStore() const { return keys_; }
    const TKeyboardActionEvent& OnAction() const { return onAction_; }
    void SetOnAction(TKeyboardActionEvent handler) { onAction_ = std::move(handler); }

    const char* ClassName() const { return "TKeyboardActionContoller"; }

private:
    TKeyStore keys_;
    std::list<TCommandName> names_;
    std::unordered_map<int32_t, std::list<TCommandName>::iterator> nameIndex_;
    TKeyboardActionEvent onAction_;
};

// The built-in key map: the 48 descriptions in code order, then the default key sequences.
// Built on first use and shared read-only afterwards.
const TKeyboardActionContoller& DefaultKeyboardController();

// Keys whose Shift is not part of the lookup but extends the selection, by virtual-key code.
using TShiftExtendKeys = std::bitset<256>;
// The set a control starts with: Backspace, PageUp, PageDown, End, Home and the arrows.
TShiftExtendKeys InitialShiftExtendKeys();
// The first keys of every sequence bound to the moving commands and Backspace.
TShiftExtendKeys ShiftExtendKeysOf(TKeyboardActionContoller& controller);

}  // namespace tintora
