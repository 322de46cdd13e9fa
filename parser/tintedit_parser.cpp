// TTintEditParser: lifecycle, attached controls, script reload, options dialog and registry copy.
#include "parser/tintedit_parser.h"

#include <algorithm>
#include <fstream>
#include <iterator>

#include "base/exceptions.h"
#include "parser/settings_text.h"
#include "platform/settings_store.h"

namespace tintora {

namespace {

// These hooks are function-local statics, so every parser shares the same compiler, dialog and
// store, set through the static setters.
TTintEditParser::ScriptCompiler& CompilerHook() {
    static TTintEditParser::ScriptCompiler hook;
    return hook;
}

TTintEditParser::OptionsDialog& DialogHook() {
    static TTintEditParser::OptionsDialog hook;
    return hook;
}

// The store is not owned here; it starts null, so SaveToRegistry() without an installed store
// raises.
TSettingsStore*& StoreHook() {
    static TSettingsStore* store = nullptr;
    return store;
}

// Reads in binary mode so the bytes reach the compiler unchanged; false when the file cannot be
// opened.
bool ReadWholeFile(const std::string& path, std::string& text) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    text.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return true;
}

}  // namespace

TTintEditParser::TTintEditParser(const std::string& name)
    : name_(name), settings_(std::make_unique<TSM_Settings>()) {
    // The settings block is a separate heap object whose address stays fixed, so the pointer given
    // here stays valid while the parser lives.
    SetExtraKeywords(&settings_->WordLists());
}

TTintEditParser::~TTintEditParser() {
    destroying_ = true;
    // The controls empty their slots and call DetachControl, which edits the list.
    std::vector<TParserClient*> users = attached_;
    for (TParserClient* c : users) c->ParserDestroyed(this);
}

int TTintEditParser::NextToken(TParserClient* control, TCharSource& source, int32_t& length) {
    // With a null control the scan runs without attaching anything.
    if (control && !IsAttached(control)) AttachControl(control);
    return TTokenizer::NextToken(source, length);
}

void TTintEditParser::SetScript(const std::string& path) {
    script_ = path;
    // Outside design time, or while loading, only the path is stored; Loaded reloads later when
    // AutoScriptUpdate is on.
    if (!path.empty() && designing_ && !loading_) ReloadScript();
}

void TTintEditParser::Loaded() {
    // Cleared first, because both ReloadScript's refresh and RefreshControls return at once while
    // loading_ is set.
    loading_ = false;
    if (autoScriptUpdate_) ReloadScript();
    RefreshControls();
}

bool TTintEditParser::IsAttached(const TParserClient* control) const {
    return std::find(attached_.begin(), attached_.end(), control) != attached_.end();
}

void TTintEditParser::AttachControl(TParserClient* control) {
    if (!control || IsAttached(control)) return;
    attached_.push_back(control);
    // Only a newly added control gets ApplySettings; a repeated attach returns early.
    control->ApplySettings();
}

void TTintEditParser::DetachControl(TParserClient* control) {
    auto it = std::find(attached_.begin(), attached_.end(), control);
    if (it != attached_.end()) attached_.erase(it);
    // The settings block is told to detach the control even when it was not in this list.
    settings_->DetachControl(control);
}

void TTintEditParser::RefreshControls() {
    if (loading_) return;
    // Iterates a copy because a refresh can detach controls; the IsAttached check skips those
    // already removed.
    std::vector<TParserClient*> users = attached_;
    for (TParserClient* c : users) {
        if (!IsAttached(c)) continue;  // detached by an earlier refresh
        try {
            c->RefreshParser();
        } catch (const Exception&) {
            // One control that cannot take the settings must not keep the others stale.
        }
    }
}

void TTintEditParser::ReloadScript() {
    std::string text;
    // An empty path or an unreadable file returns without compiling, raising or refreshing.
    if (script_.empty() || !ReadWholeFile(script_, text)) return;
    const ScriptCompiler& compiler = CompilerHook();
    // The compiler is checked only after the file was read, so a missing file never raises this.
    if (!compiler) throw ETintEdit("No script compiler installed");
    compiler(*this, text, script_);
    RefreshControls();
}

void TTintEditParser::SetScriptCompiler(ScriptCompiler compiler) { CompilerHook() = std::move(compiler); }

const TTintEditParser::ScriptCompiler& TTintEditParser::GetScriptCompiler() { return CompilerHook(); }

void TTintEditParser::SetOptionsDialog(OptionsDialog dialog) { DialogHook() = std::move(dialog); }

bool TTintEditParser::ModifyProperties(int pages) {
    if (OnModifyProperties) {
        OnModifyProperties(*this, pages);
        // The handler replaces the dialog entirely; no OK is known, so the result is false.
        return false;
    }
    const OptionsDialog& dialog = DialogHook();
    if (!dialog) return false;
    // The dialog edits a copy, so Cancel leaves the live settings untouched.
    TSM_Settings copy;
    copy.Assign(*settings_);
    if (!dialog(copy, pages)) return false;
    settings_->Assign(copy);
    RefreshControls();
    // The save comes after the settings were taken, so a raise from it leaves the new settings in
    // place.
    if (useRegistry_ && !registryKey_.empty()) SaveToRegistry();
    return true;
}

void TTintEditParser::SetSettingsStore(TSettingsStore* store) { StoreHook() = store; }

void TTintEditParser::SaveToRegistry() {
    if (registryKey_.empty() || !useRegistry_) throw ETintEdit("Registry interface disabled in: " + name_);
    if (!StoreHook()) throw ETintEdit("No settings store installed");
    SaveToRegistry(*StoreHook());
}

void TTintEditParser::SaveToRegistry(TSettingsStore& store) {
    if (registryKey_.empty() || !useRegistry_) throw ETintEdit("Registry interface disabled in: " + name_);
    store.OpenKey(registryKey_, true);
    const std::string& language = settings_->LanguageName();
    // Both value names carry the language name, so each language keeps its own pair under the same
    // key.
    store.WriteString("Highlighting - " + language, SettingsText(*settings_));
    store.WriteBinary("Key Assignments - " + language, KeyAssignmentValue());
    store.CloseKey();
}

std::vector<uint8_t> TTintEditParser::KeyAssignmentValue() const {
    TMemoryStream m;
    // Opens with the same "Vendra6:" marker as the settings text, written here as a short string.
    m.WriteShortString("Vendra6:");
    settings_->KeyBindings().SaveToStream(m);
    return m.Data();
}

}  // namespace tintora
