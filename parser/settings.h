// TSM_Settings: the editor settings a parser carries and a control applies, and their stored form.
#pragma once

#include <array>
#include <climits>
#include <cstdint>
#include <string>
#include <vector>

#include "base/sm_base.h"
#include "commands/auto_replace.h"
#include "commands/code_templates.h"
#include "commands/keyboard_action_controller.h"
#include "highlight/word_lists.h"
#include "parser/font_desc.h"
#include "parser/options.h"
#include "parser/styles.h"

namespace tintora {

class TParserClient;

inline constexpr int kTabColumnCount = 32;
inline constexpr int kLanguageNameMax = 35;
// A block made in memory behaves as the newest format.
inline constexpr int32_t kNewestFormatVersion = INT32_MAX;

// The limits the control's property setters keep layout numbers in. A block may receive any
// 32-bit value from a script, a stored parser or the registry; it keeps that value so that it is
// written back unchanged, and hands out only values inside these limits, so that no pixel or
// column arithmetic downstream can overflow and no bitmap can grow absurdly large. Upper limits
// the setters cannot state (they depend on the window or the font) are generous fixed bounds.
struct TSettingsLimits {
    // The gutter property refuses 1 ... 33, but a language may ask for a narrow gutter.
    static constexpr int32_t kMaxGutter = 4096;
    static constexpr int32_t kMaxLeftMargin = 1024;
    static constexpr int32_t kMaxRightMargin = 65535;
    static constexpr int32_t kMinIndentStep = 1;
    static constexpr int32_t kMaxIndentStep = 19;
    // A default tab width outside 1 ... 65535 falls back to 4, as the tab stops do.
    static constexpr int32_t kMaxTabDefault = 65535;
    static constexpr int32_t kFallbackTabDefault = 4;
    static constexpr int32_t kMinFontSize = 1;
    static constexpr int32_t kMaxFontSize = 1638;  // points; the largest size font dialogs offer

    static int32_t Gutter(int32_t v);
    static int32_t LeftMargin(int32_t v);
    static int32_t RightMargin(int32_t v);
    static int32_t IndentStep(int32_t v);
    static int32_t TabDefault(int32_t v);
    static int32_t FontSize(int32_t v);
};

class TSM_Settings : public TSM_Base {
public:
    TSM_Settings();
    ~TSM_Settings() override;

    // Back to the defaults: every field, every style record, the map and the stores.
    void Reset();
    // Copies another block through its stream form (attached controls are not copied).
    void Assign(const TSM_Settings& source) { TSM_Base::Assign(&source); }
    using TSM_Base::Assign;

    void SaveToStream(TStream& stream) const override;
    // Resets the block, then reads it; the gutter font is read only above format version 50.
    void LoadFromStream(TStream& stream) override;
    const char* ClassName() const override { return "TSM_Settings"; }

    // The version of the compiled data being read or written; kNewestFormatVersion otherwise.
    int32_t FormatVersion() const { return formatVersion_; }
    void SetFormatVersion(int32_t v) { formatVersion_ = v; }

    // --- texts
    const std::string& ExampleText() const { return exampleText_; }
    void SetExampleText(const std::string& s) { exampleText_ = s; }
    const std::string& LanguageName() const { return languageName_; }
    // Cut to 35 characters.
    void SetLanguageName(const std::string& s) { languageName_ = s.substr(0, kLanguageNameMax); }
    const std::string& WrapOverride() const { return wrapOverride_; }
    void SetWrapOverride(const std::string& s) { wrapOverride_ = s; }

    // --- options
    uint32_t OptionWord() const { return optionWord_; }
    void SetOptionWord(uint32_t w) { optionWord_ = w; }
    bool HasOption(TSMOption o) const { return (optionWord_ & OptionMask(o)) != 0; }
    // The published options; writing replaces the whole word (unpublished bits become 0).
    TSMOptions Options() const { return TSMOptions::FromWord(optionWord_); }
    void SetOptions(TSMOptions o) { optionWord_ = o.ToWord(); }
    bool WordWrap() const { return HasOption(smoWordWrap); }
    void SetWordWrap(bool on);

    // --- layout and colours. The setters keep what they are given, the getters answer within
    // TSettingsLimits (see there); SaveToStream and SettingsText write what was set.
    int32_t TabDefault() const { return TSettingsLimits::TabDefault(tabDefault_); }
    void SetTabDefault(int32_t v) { tabDefault_ = v; }
    int32_t LeftMargin() const { return TSettingsLimits::LeftMargin(leftMargin_); }
    void SetLeftMargin(int32_t v) { leftMargin_ = v; }
    int32_t RightMargin() const { return TSettingsLimits::RightMargin(rightMargin_); }
    void SetRightMargin(int32_t v) { rightMargin_ = v; }
    uint16_t WrapColumn() const { return wrapColumn_; }
    void SetWrapColumn(uint16_t v) { wrapColumn_ = v; }
    int32_t GutterWidth() const { return TSettingsLimits::Gutter(gutterWidth_); }
    void SetGutterWidth(int32_t v) { gutterWidth_ = v; }
    int32_t IndentStep() const { return TSettingsLimits::IndentStep(indentStep_); }
    void SetIndentStep(int32_t v) { indentStep_ = v; }
    uint32_t MarginColor() const { return marginColor_; }
    void SetMarginColor(uint32_t c) { marginColor_ = c; }
    uint32_t GutterColor() const { return gutterColor_; }
    void SetGutterColor(uint32_t c) { gutterColor_ = c; }
    uint32_t SelTextColor() const { return selTextColor_; }
    void SetSelTextColor(uint32_t c) { selTextColor_ = c; }
    uint32_t SelTextBack() const { return selTextBack_; }
    void SetSelTextBack(uint32_t c) { selTextBack_ = c; }

    // Zero-based tab stops, ascending, -1 for no stop.
    const std::array<int32_t, kTabColumnCount>& TabColumns() const { return tabColumns_; }
    void SetTabColumns(const std::array<int32_t, kTabColumnCount>& cols) { tabColumns_ = cols; }

    // Colour flags: when set the margin takes the default background, selected text the system
    // highlight-text colour, the selection background the highlight colour, the gutter the
    // scroll-bar colour.
    uint8_t MarginColorFlag() const { return marginColorFlag_; }
    void SetMarginColorFlag(uint8_t v) { marginColorFlag_ = v; }
    uint8_t SelTextColorFlag() const { return selTextColorFlag_; }
    void SetSelTextColorFlag(uint8_t v) { selTextColorFlag_ = v; }
    uint8_t SelTextBackFlag() const { return selTextBackFlag_; }
    void SetSelTextBackFlag(uint8_t v) { selTextBackFlag_ = v; }
    uint8_t GutterColorFlag() const { return gutterColorFlag_; }
    void SetGutterColorFlag(uint8_t v) { gutterColorFlag_ = v; }

    // --- fonts
    const std::string& FontName() const { return fontName_; }
    void SetFontName(const std::string& s) { fontName_ = s; }
    int32_t FontSize() const { return TSettingsLimits::FontSize(fontSize_); }
    void SetFontSize(int32_t v) { fontSize_ = v; }
    uint8_t Charset() const { return charset_; }
    void SetCharset(uint8_t v) { charset_ = v; }
    // The text font of a style: the block's name, size and character set with the style's bits.
    TFontDesc StyleFont(int n) const;
    // Makes the font of every defined style for a device of the given resolution; the fonts
    // of undefined styles are left as the block's plain font.
    void BuildStyleFonts(int32_t pixelsPerInch);
    // The font built for style n (BuildStyleFonts first).
    const TLogFont& StyleLogFont(int n) const { return styleFonts_[n & 0xFF]; }
    // The gutter font with its size within the limits.
    TFontDesc GutterFont() const;
    // The gutter font as it was set, for changing one of its parts.
    const TFontDesc& StoredGutterFont() const { return gutterFont_; }
    void SetGutterFont(const TFontDesc& f) { gutterFont_ = f; }

    // --- styles
    TSM_Style GetStyle(int n) const { return styles_[n & 0xFF]; }
    void SetStyle(int n, const TSM_Style& s);
    int GetTokenStyle(int token) const { return tokenStyles_[token & 0xFF]; }
    void SetTokenStyle(int token, int style) { tokenStyles_[token & 0xFF] = static_cast<uint8_t>(style); }
    // i from 1 to 50; false outside. An empty name marks an unused entry.
    bool GetEditableStyle(int i, std::string& name, int& style) const;
    // Names are cut to 25 characters; i outside 1..50 is ignored.
    void SetEditableStyle(int i, const std::string& name, int style);
    // True when some defined style is a hotspot.
    bool HasHotspots() const;
    // Colours of style s with the "as default" flags resolved against style 0 and, past it, the
    // system window-text and window colours.
    uint32_t StyleForeground(int s) const;
    uint32_t StyleBackground(int s) const;
    // Set whenever a style changes; the control clears it after rebuilding its fonts.
    bool StylesChanged() const { return stylesChanged_; }
    void SetStylesChanged(bool v) { stylesChanged_ = v; }

    // --- word lists and the extra keyword table built from them; the object stays the same for
    // the life of the block, so a tokenizer may keep a pointer to it.
    TWordLists& WordLists() { return wordLists_; }
    const TWordLists& WordLists() const { return wordLists_; }

    // --- controls using this block
    int AttachCount() const { return static_cast<int>(attached_.size()); }
    const std::vector<TParserClient*>& AttachedControls() const { return attached_; }
    // Returns the new attach count; attaching twice counts twice.
    int AttachControl(TParserClient* control);
    int DetachControl(TParserClient* control);

    // --- the owned stores. They live as long as the block, so a control may keep pointers and
    // install its callbacks on them; resetting or reading the block refills them in place.
    TAutoReplace& AutoReplace() { return *autoReplace_; }
    const TAutoReplace& AutoReplace() const { return *autoReplace_; }
    TCodeTemplates& Templates() { return *templates_; }
    const TCodeTemplates& Templates() const { return *templates_; }
    // A copy of the shared default key map after a reset.
    TKeyboardActionContoller& KeyBindings() { return *keyBindings_; }
    const TKeyboardActionContoller& KeyBindings() const { return *keyBindings_; }

protected:
    friend std::string SettingsText(const TSM_Settings& s);
    std::unique_ptr<TSM_Base> NewInstance() const override { return std::make_unique<TSM_Settings>(); }

private:
    std::string exampleText_;
    std::string languageName_;
    std::string wrapOverride_;
    uint32_t optionWord_ = kDefaultOptionWord;
    int32_t tabDefault_ = 4;
    int32_t leftMargin_ = 2;
    int32_t rightMargin_ = 80;
    uint16_t wrapColumn_ = 0;
    int32_t gutterWidth_ = 34;
    int32_t indentStep_ = 1;
    uint32_t marginColor_ = kClWhite;
    uint32_t gutterColor_ = kClBtnFace;
    uint32_t selTextColor_ = kClHighlightText;
    uint32_t selTextBack_ = kClHighlight;
    std::array<int32_t, kTabColumnCount> tabColumns_{};
    std::array<uint8_t, kStyleCount> tokenStyles_{};
    std::array<std::string, kEditableStyleCount> editableNames_;
    std::array<uint8_t, kEditableStyleCount> editableStyles_{};
    std::array<TSM_Style, kStyleCount> styles_;
    std::string fontName_;
    int32_t fontSize_ = 10;
    uint8_t charset_ = kDefaultCharset;
    uint8_t marginColorFlag_ = 0;
    uint8_t selTextColorFlag_ = 0;
    uint8_t selTextBackFlag_ = 0;
    uint8_t gutterColorFlag_ = 0;
    TWordLists wordLists_;
    TFontDesc gutterFont_;
    std::array<TLogFont, kStyleCount> styleFonts_;
    std::vector<TParserClient*> attached_;
    bool stylesChanged_ = true;
    int32_t formatVersion_ = kNewestFormatVersion;
    std::unique_ptr<TAutoReplace> autoReplace_;
    std::unique_ptr<TCodeTemplates> templates_;
    std::unique_ptr<TKeyboardActionContoller> keyBindings_;
};

}  // namespace tintora
