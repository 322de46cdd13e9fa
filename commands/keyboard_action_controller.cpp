// TKeyboardActionContoller: a key map (key store plus command descriptions) and its dispatcher.
#include "commands/keyboard_action_controller.h"

#include <algorithm>
#include <cstdint>

#include "base/exceptions.h"
#include "base/format.h"
#include "commands/command_table.h"

namespace tintora {

// onAction_ is kept; only the map's contents go.
void TKeyboardActionContoller::Reset() {
    keys_.Clear();
    names_.clear();
    nameIndex_.clear();
}

void TKeyboardActionContoller::SetCommandName(int32_t command, const std::string& text) {
    auto it = nameIndex_.find(command);
    // Erasing the old entry first moves a renamed command to the end, so the list order is the
    // order of the last SetCommandName per code.
    if (it != nameIndex_.end()) names_.erase(it->second);
    names_.push_back(TCommandName{text, command});
    // std::list iterators survive erasing and appending other elements, so the index stays valid.
    nameIndex_[command] = std::prev(names_.end());
}

std::string TKeyboardActionContoller::GetCommandName(int32_t command) const {
    auto it = nameIndex_.find(command);
    return it == nameIndex_.end() ? std::string() : it->second->text;
}

void TKeyboardActionContoller::HandleKeyDown(uint16_t& key, TKeyShift& shift, bool& handled) {
    TShortCut chord = ShortCut(key, shift);
    handled = false;
    switch (keys_.ProcessKey(chord)) {
        case kpPrefix:
            handled = true;
            key = 0;
            shift = 0;
            break;
        case kpComplete: {
            handled = true;
            key = 0;
            shift = 0;
            int32_t action = keys_.LastCommand();
            if (onAction_) onAction_(*this, action);
            keys_.ResetMatch();
            break;
        }
        default:
            // kpNoBinding: handled stays false and key and shift are left for the caller.
            keys_.ResetMatch();
            break;
    }
}

void TKeyboardActionContoller::Assign(const TKeyboardActionContoller& source) {
    if (&source == this) return;
    // Going through the stream form reproduces the source's name order and binding order.
    TMemoryStream stream;
    source.SaveToStream(stream);
    stream.SetPosition(0);
    LoadFromStream(stream);
}

void TKeyboardActionContoller::Assign(const TSM_Base* source) {
    // Always throws; source may be null, which prints as nil.
    throw ETintEdit(Format("Cannot assign a %s to a %s", source ? source->ClassName() : "nil", ClassName()));
}

void TKeyboardActionContoller::SaveToStream(TStream& stream) const {
    stream.WriteInt32(static_cast<int32_t>(names_.size()));
    for (const TCommandName& n : names_) {
        stream.WriteInt32(n.command);
        stream.WriteShortString(n.text);
    }
    keys_.SaveToStream(stream);
}

void TKeyboardActionContoller::LoadFromStream(TStream& stream) {
    // Reset first, so names and bindings already present do not mix with those read.
    Reset();
    // Each name takes at least five bytes, so the count cannot promise more than remain.
    int32_t count =
        stream.ReadCount(static_cast<int32_t>(std::min<int64_t>(stream.Remaining() / 5, INT32_MAX)));
    for (int32_t i = 0; i < count; ++i) {
        int32_t command = stream.ReadInt32();
        SetCommandName(command, stream.ReadShortString());
    }
    keys_.LoadFromStream(stream);
}

const TKeyboardActionContoller& DefaultKeyboardController() {
    static TKeyboardActionContoller controller;
    // The function-local static initialiser runs on the first call and its lambda fills the map; a
    // conflicting default binding would throw from the call that builds it.
    static const bool built = [] {
        controller.Reset();
        for (const TCommandInfo& info : CommandTable())
            controller.SetCommandName(info.code, info.description);
        for (int32_t code : DefaultBindingOrder()) {
            // The code indexes CommandTable directly, so each entry's code must equal its position
            // in the table.
            const TCommandInfo& info = CommandTable()[static_cast<size_t>(code)];
            controller.AddBinding(info.firstKey, info.secondKey, info.code);
        }
        return true;
    }();
    (void)built;
    return controller;
}

TShiftExtendKeys InitialShiftExtendKeys() {
    TShiftExtendKeys keys;
    for (uint16_t k : {kVkBack, kVkPageUp, kVkPageDown, kVkEnd, kVkHome, kVkLeft, kVkUp, kVkRight, kVkDown})
        keys.set(k);
    return keys;
}

TShiftExtendKeys ShiftExtendKeysOf(TKeyboardActionContoller& controller) {
    TShiftExtendKeys keys;
    for (int32_t command : {caLEFT, caRIGHT, caUP, caDOWN, caLINEHOME, caLINEEND, caPAGEUP, caPAGEDOWN,
                            caWORDLEFT, caWORDRIGHT, caDOCSTART, caDOCEND, caBACKSPACE}) {
        TShortCut first;
        TShortCut second;
        for (bool found = controller.FindFirstKeys(command, first, second); found;
             found = controller.FindNextKeys(command, first, second))
            keys.set(BareKey(first));
    }
    return keys;
}

}  // namespace tintora
