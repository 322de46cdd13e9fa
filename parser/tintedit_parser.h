// TTintEditParser: one language definition with its tables, settings block and users.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "base/sm_base.h"
#include "base/stream.h"
#include "highlight/tokenizer.h"
#include "parser/parser_client.h"
#include "parser/parser_error.h"
#include "parser/settings.h"

namespace tintora {

class TSettingsStore;

// Page set of the editor options dialog.
enum : int {
    ppOptions = 1,
    ppHighlighting = 2,
    ppKeys = 4,
    ppAutoCorrect = 8,
    ppTemplates = 16,
    ppAll = 31,
};

// The tables and scan come from TTokenizer; the component adds the settings block, the stored
// data, the script hook and the controls that use it.
class TTintEditParser : public TTokenizer {
public:
    // The version of the stored data this build writes, and the oldest it reads.
    static constexpr int kDataVersion = 51;
    static constexpr int kOldestDataVersion = 50;

    // Compiles script text into a parser (tables and settings). Installed by the script layer,
    // which sits above this one. Compile errors propagate to the caller of ReloadScript.
    using ScriptCompiler = std::function<void(TTintEditParser& parser, const std::string& scriptText,
                                              const std::string& scriptPath)>;
    // Shows an information message (the version error outside form loading, without a handler).
    using MessageHandler = std::function<void(const std::string& text)>;
    // The control's options dialog: edits a copy of the settings block for the page set and
    // returns true on OK. Installed by the control layer.
    using OptionsDialog = std::function<bool(TSM_Settings& copy, int pages)>;

    explicit TTintEditParser(const std::string& name = std::string());
    ~TTintEditParser() override;
    TTintEditParser(const TTintEditParser&) = delete;
    TTintEditParser& operator=(const TTintEditParser&) = delete;

    const char* ClassName() const { return "TTintEditParser"; }
    const std::string& Name() const { return name_; }
    void SetName(const std::string& name) { name_ = name; }

    // --- published properties
    const std::string& Script() const { return script_; }
    // Stores the path; at design time (outside loading) a non-empty path recompiles at once.
    void SetScript(const std::string& path);
    bool AutoScriptUpdate() const { return autoScriptUpdate_; }
    void SetAutoScriptUpdate(bool on) { autoScriptUpdate_ = on; }
    const std::string& Compile() const { return compile_; }
    void SetCompile(const std::string& marker) { compile_ = marker; }
    bool UseRegistry() const { return useRegistry_; }
    void SetUseRegistry(bool on) { useRegistry_ = on; }
    const std::string& RegistryKey() const { return registryKey_; }
    void SetRegistryKey(const std::string& key) { registryKey_ = key; }

    // --- events
    std::function<void(TTintEditParser& sender, int readVersion, int expectedVersion)> OnParserVersionError;
    std::function<void(TTintEditParser& sender, int pages)> OnModifyProperties;

    // --- component state
    bool Loading() const { return loading_; }
    // Between BeginLoading and Loaded the component is being read from its form.
    void BeginLoading() { loading_ = true; }
    // After the form has been read: optional script reload, then refresh the controls.
    void Loaded();
    bool Designing() const { return designing_; }
    void SetDesigning(bool on) { designing_ = on; }

    // --- the stored data
    // Version 51, the inner length, then the settings block and the tables compressed by block
    // coding. Errors of the inner stream are raised again as "<name>: <message>".
    void WriteData(TStream& stream) const;
    // Clears everything, checks the version (see OnParserVersionError) and reads. Compressor
    // errors arrive unchanged; errors of the inner stream as "<name>: <message>", with the
    // tables filled up to the failure.
    void ReadData(TStream& stream);
    // Copies the compiled data of another parser through its stored form.
    void Assign(const TTintEditParser& source);
    // Anything else raises ETintEdit "Cannot assign a %s to %s".
    void Assign(const TSM_Base* source);
    // Empty tables and a settings block in its reset state.
    void ClearAll();
    static void SetMessageHandler(MessageHandler handler);

    // A scan step that first attaches a control the parser does not know yet.
    int NextToken(TParserClient* control, TCharSource& source, int32_t& length);
    using TTokenizer::NextToken;

    // --- the settings block
    TSM_Settings& Settings() { return *settings_; }
    const TSM_Settings& Settings() const { return *settings_; }

    // --- controls using the parser
    const std::vector<TParserClient*>& AttachedControls() const { return attached_; }
    bool IsAttached(const TParserClient* control) const;
    // Adds an unknown control, attaches it to the settings block and applies the settings.
    void AttachControl(TParserClient* control);
    void DetachControl(TParserClient* control);
    // Asks every control to select its active parser again; one failing control does not stop
    // the others.
    void RefreshControls();

    // --- script
    // Recompiles from Script when it names an existing file; a missing file changes nothing.
    void ReloadScript();
    static void SetScriptCompiler(ScriptCompiler compiler);
    static const ScriptCompiler& GetScriptCompiler();

    // --- options dialog and registry
    // With OnModifyProperties set, calls it and returns false; otherwise runs the options
    // dialog on a copy of the settings, and on OK takes the copy, refreshes the controls and
    // saves to the registry when enabled. Returns whether OK was chosen.
    bool ModifyProperties(int pages = ppAll);
    static void SetOptionsDialog(OptionsDialog dialog);

    // Writes "Highlighting - <language>" (the settings text) and "Key Assignments - <language>"
    // (the key bindings) under RegistryKey. Raises ETintEdit when the registry is not enabled.
    void SaveToRegistry(TSettingsStore& store);
    // As above, on the store installed with SetSettingsStore.
    void SaveToRegistry();
    static void SetSettingsStore(TSettingsStore* store);
    // The binary "Key Assignments" value: "Vendra6:" as a short string, then the key bindings.
    std::vector<uint8_t> KeyAssignmentValue() const;

private:
    void VersionError(int readVersion);

    std::string name_;
    std::string script_;
    bool autoScriptUpdate_ = false;
    std::string compile_;
    bool useRegistry_ = false;
    std::string registryKey_;
    bool loading_ = false;
    bool designing_ = false;
    bool destroying_ = false;
    std::unique_ptr<TSM_Settings> settings_;
    std::vector<TParserClient*> attached_;
};

}  // namespace tintora
