// The control's typing aids: code templates expanded by their hot key or chosen from the
// pop-up list, and auto-replace words replaced when an act key follows them. The key-down path
// offers every key here first (templates, then auto-replace, then the key map).
#include <algorithm>

#include "base/rollback.h"
#include "commands/auto_replace.h"
#include "control/tint_edit.h"
#include "highlight/keywords.h"
#include "parser/settings.h"
#include "platform/list_popup.h"
#include "text/ed_stream.h"
#include "text/text_editor.h"

namespace tintora {

namespace {

// The undo tag of an insertion by a typing aid.
constexpr int32_t kMacroUndoGroup = 18;

bool StartsWithNoCase(const std::string& name, const std::string& prefix) {
    return name.size() >= prefix.size() &&
           KeywordLower(name.substr(0, prefix.size())) == KeywordLower(prefix);
}

// Continuation lines line up under the first: column blanks after every line break. A
// template of very many lines far right would grow without bound; it goes in unindented.
std::string IndentContinuationLines(const std::string& text, int32_t column) {
    constexpr size_t kLongestIndented = size_t{16} << 20;
    const std::string indent(static_cast<size_t>(std::max(0, column)), ' ');
    const auto lines = static_cast<size_t>(std::count(text.begin(), text.end(), '\r'));
    if (indent.empty() || text.size() + lines * indent.size() > kLongestIndented) return text;
    std::string indented;
    indented.reserve(text.size() + lines * indent.size());
    for (char c : text) {
        indented += c;
        if (c == '\r') indented += indent;
    }
    return indented;
}

}  // namespace

// The open template list: the items, the type-ahead search, and what the list does to the
// control while it is open.
class TTemplateList final : public TListPopupEvents {
public:
    TTemplateList(TCustomTintEdit& edit, TListPopup& popup, TMacroKeywords& store, std::string prefix)
        : edit_(edit), popup_(popup), store_(store), prefix_(std::move(prefix)) {}
    ~TTemplateList() override {
        // The control goes away with the list open: close the window without calling back.
        dying_ = true;
        if (popup_.IsOpen()) popup_.Close();
    }

    void Open(const TListPopupPlace& place) {
        int selected = -1;
        for (const auto& [name, entry] : store_.Entries()) {
            if (selected < 0 && name.find(prefix_) != std::string::npos)
                selected = static_cast<int>(items_.size());
            items_.push_back({entry.description, name});
            texts_.push_back(entry.text);
        }
        popup_.Open(this, items_, std::max(selected, 0), place);
    }

    bool PopupChar(uint8_t ch) override {
        search_ += static_cast<char>(ch);
        if (SelectByName()) return true;
        if (search_.size() > 1) {
            // Start again from this character alone; the character is used up either way.
            search_.assign(1, static_cast<char>(ch));
            SelectByName();
            return true;
        }
        search_.clear();
        return false;
    }

    void PopupChoose(int index) override {
        if (index < 0 || index >= static_cast<int>(items_.size())) return;
        edit_.Operate([&] {
            // A name without the typed prefix keeps the prefix: the template goes after it.
            if (items_[index].name.find(prefix_) == std::string::npos) CollapseToEnd();
            edit_.InsertMacroText(store_, std::string(), texts_[index]);
        });
        if (edit_.host_) edit_.host_->SetFocus();
    }

    void PopupClosed() override {
        if (dying_) return;
        edit_.Operate([&] {
            edit_.SetHideSelection(hideSelection_);
            CollapseToEnd();
        });
        // Last: this destroys the list.
        edit_.templateList_.reset();
    }

    bool hideSelection_ = true;

private:
    bool SelectByName() {
        for (size_t i = 0; i < items_.size(); ++i) {
            if (StartsWithNoCase(items_[i].name, search_)) {
                popup_.SetSelected(static_cast<int>(i));
                return true;
            }
        }
        return false;
    }
    void CollapseToEnd() {
        const int32_t end = edit_.sel_.End();
        edit_.SelectRange(end, end);
    }

    TCustomTintEdit& edit_;
    TListPopup& popup_;
    TMacroKeywords& store_;
    std::string prefix_;
    std::vector<TListPopupItem> items_;
    std::vector<std::string> texts_;
    std::string search_;
    bool dying_ = false;
};

void TTemplateListDeleter::operator()(TTemplateList* list) const { delete list; }

bool TCustomTintEdit::TryCodeTemplate(uint16_t key, keys::TShiftState shift) {
    if (readOnly_ || !settings_) return false;
    bool handled = false;
    return Operate([&] {
        // The pop-up takes the key too: it has done its job by opening the list.
        bool opened = false;
        if (!ExpandMacro(settings_->Templates(), key, shift, handled)) opened = templateList_ != nullptr;
        return handled || opened;
    });
}

bool TCustomTintEdit::TryAutoReplace(uint16_t key, keys::TShiftState shift) {
    if (readOnly_ || !settings_) return false;
    bool handled = false;
    Operate([&] { ExpandMacro(settings_->AutoReplace(), key, shift, handled); });
    return handled;
}

uint8_t TCustomTintEdit::CharAt(int32_t offset) {
    if (offset < 0 || offset >= store_->CharCount()) return 0;
    TEdStream stream(*store_);
    stream.SetPosition(offset);
    return stream.Peek();
}

bool TCustomTintEdit::ExpandMacro(TMacroKeywords& store, uint16_t key, keys::TShiftState shift,
                                  bool& handled) {
    handled = false;
    if (!store.IsTriggerKey(key, shift & keys::scModifiers)) return false;
    std::string prefix;
    if (!store.Empty()) {
        const int32_t caret = sel_.Caret();
        TEdStream stream(*store_);
        std::string word, text;
        if (store.MatchBeforeCaret(stream, caret, word, text)) {
            InsertMacroText(store, word, text);
            handled = store.ConsumesKey();
            return true;
        }
        // Nothing matched: the word before the caret, unless the caret stands inside a word.
        if (!CharIsInWord(CharAt(caret))) {
            int32_t start = caret;
            while (start > 0 && CharIsInWord(CharAt(start - 1))) --start;
            prefix = KeywordLower(store_->GetText(start, caret));
        }
    }
    if (store.PopupList() && store.Count() > 0) OpenTemplateListAt(store, prefix);
    return false;
}

void TCustomTintEdit::OpenTemplateListAt(TMacroKeywords& store, const std::string& prefix) {
    TListPopup* popup = host_ ? host_->ListPopup() : nullptr;
    if (!popup) return;
    templateList_.reset();
    auto list =
        std::unique_ptr<TTemplateList, TTemplateListDeleter>(new TTemplateList(*this, *popup, store, prefix));
    // The prefix shows selected, so that a chosen template replaces it.
    list->hideSelection_ = hideSelection_;
    SetHideSelection(false);
    if (!prefix.empty()) {
        const int32_t end = sel_.End();
        SelectRange(end, std::max(0, end - static_cast<int32_t>(prefix.size())));
    }
    EnsureMetrics();
    const TPoint at = PosFromChar(sel_.Caret());
    TListPopupPlace place{at.X, at.Y, metrics_.RowHeight(), metrics_.ClientWidth(), metrics_.ClientHeight()};
    templateList_ = std::move(list);
    templateList_->Open(place);
}

void TCustomTintEdit::InsertMacroText(TMacroKeywords& source, const std::string& word, std::string text) {
    int32_t start = sel_.Start();
    const int32_t end = sel_.End();
    const auto wordLength = static_cast<int32_t>(word.size());
    if (&source == &settings_->Templates()) {
        if (OnTemplateEvent) OnTemplateEvent(*this, word, text);
    } else if (&source == &settings_->AutoReplace()) {
        // Only a whole word is replaced: not when a word character follows it, nor when it is
        // the tail of a longer word.
        const int32_t wordStart = end - wordLength;
        bool doReplace = true;
        if (!word.empty() && CharIsInWord(static_cast<uint8_t>(word.back())))
            doReplace = !CharIsInWord(CharAt(end));
        if (doReplace && wordStart > 0 && !text.empty() && CharStartsWord(static_cast<uint8_t>(text[0])) &&
            CharIsInWord(CharAt(wordStart - 1)))
            doReplace = false;
        if (OnAutoReplace) OnAutoReplace(*this, wordStart, doReplace, text, word);
        if (!doReplace) return;
    }
    if (start >= wordLength) {
        start -= wordLength;
        SelectRange(start, end);
    }
    if (source.SmartIndent() && !text.empty()) {
        // At the end of a text that ends with a line break the caret stands on a line of its
        // own, which the last row does not describe.
        const bool freshLine = start > 0 && start == store_->CharCount() && CharAt(start - 1) == '\r';
        text = IndentContinuationLines(text, freshLine ? 0 : ColumnOfOffset(start));
    }
    size_t marker = std::string::npos;
    if (source.CaretMarker()) {
        marker = text.find('|');
        if (marker != std::string::npos) text.erase(marker, 1);
    }
    editor_->OpenGroup(kMacroUndoGroup);
    TRollback close([&] { editor_->CloseGroup(kMacroUndoGroup); });
    Perform(SMM_REPLACESEL, 0, reinterpret_cast<TLParam>(text.c_str()));
    if (marker != std::string::npos) {
        const int32_t at = start + static_cast<int32_t>(marker);
        SelectRange(at, at);
    }
}

}  // namespace tintora
