// TMacroKeywords: named texts (templates, auto-replace words) matched backwards from the caret.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <string>

#include "base/char_source.h"
#include "base/stream.h"
#include "commands/key_chord.h"
#include "highlight/keywords.h"

namespace tintora {

struct TMacroEntry {
    std::string description;  // empty when absent
    std::string text;         // line breaks are single CRs
};

// Orders entry names as the store lists them: ignoring case, exact bytes breaking ties.
struct TMacroNameLess {
    bool operator()(const std::string& a, const std::string& b) const;
};

class TMacroKeywords;

// Performs an insertion for a store: (store, the word as typed, the text to insert).
using TMacroInsertEvent =
    std::function<void(TMacroKeywords& source, const std::string& word, std::string& text)>;

class TMacroKeywords : public TKeywords {
public:
    TMacroKeywords();

    // Unless caseSensitive the name is lower-cased. An entry of the same name is replaced.
    void AddEntry(const std::string& name, const std::string& description, bool caseSensitive,
                  const std::string& text);
    // Removes the entry with that name, compared ignoring case.
    void Delete(const std::string& name);
    // Empties the list and the match tree.
    void Clear() override;
    // True when name (as given) is an entry; text receives its text.
    bool Lookup(const std::string& name, std::string& text) const;
    // The longest entry name ending just before caret, matched backwards ignoring case: word
    // receives the characters as typed, text the entry's text.
    bool MatchBeforeCaret(TCharSource& source, int32_t caret, std::string& word, std::string& text) const;
    // Whether a key press should try an expansion.
    virtual bool IsTriggerKey(uint16_t key, TKeyShift shift) const;

    const std::map<std::string, TMacroEntry, TMacroNameLess>& Entries() const { return entries_; }
    int Count() const { return static_cast<int>(entries_.size()); }

    TShortCut HotKey() const { return hotKey_; }
    void SetHotKey(TShortCut chord) { hotKey_ = chord; }
    bool Enabled() const { return enabled_; }
    void SetEnabled(bool on) { enabled_ = on; }
    bool ConsumesKey() const { return consumesKey_; }
    bool SmartIndent() const { return smartIndent_; }
    bool CaretMarker() const { return caretMarker_; }
    bool PopupList() const { return popupList_; }
    const TMacroInsertEvent& OnInsert() const { return onInsert_; }
    void SetOnInsert(TMacroInsertEvent handler) { onInsert_ = std::move(handler); }

    // Entries (name, description, text), the hot key as shortcut text, the enabled flag.
    void SaveToStream(TStream& stream) const override;
    void LoadFromStream(TStream& stream) override;
    // Copies through the stream form; a source of another class raises ETintEdit
    // "Cannot assign %s to %s".
    void Assign(const TSM_Base* source);

    const char* ClassName() const override { return "TMacroKeywords"; }

    // The text as the text store keeps inserted text: CR LF, LF CR and lone LF become CR,
    // control characters other than TAB become ".".
    static std::string NormaliseText(const std::string& text);

protected:
    std::unique_ptr<TSM_Base> NewInstance() const override { return std::make_unique<TMacroKeywords>(); }

    bool consumesKey_ = true;
    bool smartIndent_ = true;
    bool caretMarker_ = true;
    bool popupList_ = true;

private:
    void RebuildTree();
    void AddToTree(const std::string& key, const TMacroEntry& entry);

    std::map<std::string, TMacroEntry, TMacroNameLess> entries_;
    TShortCut hotKey_ = kShortCutCtrl | 'J';
    bool enabled_ = true;
    TMacroInsertEvent onInsert_;
};

}  // namespace tintora
