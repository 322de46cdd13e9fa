// TSM_Settings: defaults, styles and the stored form of the editor settings block.
#include "parser/settings.h"

#include <algorithm>

#include "base/exceptions.h"

namespace tintora {

namespace {

// Largest count that can still fit in the bytes left when every item takes at least itemSize.
int32_t MaxCount(TStream& stream, int64_t itemSize) {
    // Caps a count stored in the data by the bytes still unread. For example, 100 bytes left and
    // items of at least 2 bytes give 50; the result is capped at INT32_MAX. LoadFromStream passes
    // it to ReadCount as the largest count it will accept.
    return static_cast<int32_t>(std::min<int64_t>(stream.Remaining() / itemSize, INT32_MAX));
}

// Used by Reset for both the auto-replace store and the template store: it empties the store, sets
// its hot key to Ctrl plus J and enables it.
void ResetMacroStore(TMacroKeywords& store) {
    store.Clear();
    store.SetHotKey(kShortCutCtrl | 'J');
    store.SetEnabled(true);
}

}  // namespace

// These getter helpers clamp to the nearest bound. For example, Gutter(-5) gives 0 and
// Gutter(5000) gives 4096.
int32_t TSettingsLimits::Gutter(int32_t v) { return std::clamp(v, 0, kMaxGutter); }
int32_t TSettingsLimits::LeftMargin(int32_t v) { return std::clamp(v, 0, kMaxLeftMargin); }
int32_t TSettingsLimits::RightMargin(int32_t v) { return std::clamp(v, 0, kMaxRightMargin); }
int32_t TSettingsLimits::IndentStep(int32_t v) { return std::clamp(v, kMinIndentStep, kMaxIndentStep); }
// Unlike the others, this does not clamp: 0 or 70000 both give 4, not 1 or 65535.
int32_t TSettingsLimits::TabDefault(int32_t v) {
    return v >= 1 && v <= kMaxTabDefault ? v : kFallbackTabDefault;
}
int32_t TSettingsLimits::FontSize(int32_t v) { return std::clamp(v, kMinFontSize, kMaxFontSize); }

// The stores must exist before Reset runs, because Reset refills them in place through these
// pointers.
TSM_Settings::TSM_Settings()
    : autoReplace_(std::make_unique<TAutoReplace>()),
      templates_(std::make_unique<TCodeTemplates>()),
      keyBindings_(std::make_unique<TKeyboardActionContoller>()) {
    Reset();
}

TSM_Settings::~TSM_Settings() = default;

// Keeps the three store objects and the word-list object, so pointers a control holds to them stay
// valid.
void TSM_Settings::Reset() {
    exampleText_.clear();
    languageName_ = "<Custom language>";
    wrapOverride_ = ">|:";
    optionWord_ = kDefaultOptionWord;
    tabDefault_ = 4;
    leftMargin_ = 2;
    rightMargin_ = 80;
    wrapColumn_ = 0;
    gutterWidth_ = 34;
    indentStep_ = 1;
    marginColor_ = kClWhite;
    gutterColor_ = kClBtnFace;
    // Kept as system colours so that they follow the desktop's colours when drawn.
    selTextColor_ = kClHighlightText;
    selTextBack_ = kClHighlight;
    // -1 marks every tab stop as unused.
    tabColumns_.fill(-1);
    tokenStyles_.fill(0);
    for (auto& n : editableNames_) n.clear();
    editableStyles_.fill(0);
    styles_.fill(TSM_Style{});
    // Style 0 is what "as default" colours resolve against. After a reset it is the only style
    // SaveToStream writes.
    styles_[0].InUse = 1;
    fontName_ = "Courier New";
    fontSize_ = 10;
    charset_ = kDefaultCharset;
    marginColorFlag_ = selTextColorFlag_ = selTextBackFlag_ = gutterColorFlag_ = 0;
    wordLists_.Clear();
    gutterFont_ = DefaultGutterFont();
    // Tells the control that its style fonts must be rebuilt.
    stylesChanged_ = true;
    ResetMacroStore(*autoReplace_);
    ResetMacroStore(*templates_);
    keyBindings_->Assign(DefaultKeyboardController());
}

// Changes only the word-wrap bit; the other bits of the option word, published or not, keep their
// values.
void TSM_Settings::SetWordWrap(bool on) {
    if (on)
        optionWord_ |= OptionMask(smoWordWrap);
    else
        optionWord_ &= ~OptionMask(smoWordWrap);
}

// Only the returned copy is clamped; the stored size is kept, so it is written back unchanged.
TFontDesc TSM_Settings::GutterFont() const {
    TFontDesc f = gutterFont_;
    f.Size = TSettingsLimits::FontSize(f.Size);
    return f;
}

// n is masked to its low byte. The colour comes from StyleForeground, so the "as default" flags
// are already resolved.
TFontDesc TSM_Settings::StyleFont(int n) const {
    return TFontDesc{fontName_, FontSize(), charset_, styles_[n & 0xFF].FontStyle, StyleForeground(n)};
}

// The plain font has no style bits and colour 0. Each style not in use gets that plain font; each
// style in use gets a font of its own.
void TSM_Settings::BuildStyleFonts(int32_t pixelsPerInch) {
    TLogFont plain = ToLogFont(TFontDesc{fontName_, FontSize(), charset_, 0, 0}, pixelsPerInch);
    for (int i = 0; i < kStyleCount; ++i)
        styleFonts_[i] = styles_[i].InUse ? ToLogFont(StyleFont(i), pixelsPerInch) : plain;
}

void TSM_Settings::SetStyle(int n, const TSM_Style& s) {
    styles_[n & 0xFF] = s;
    stylesChanged_ = true;
}

// i is 1-based, so entry 1 is stored at index 0.
bool TSM_Settings::GetEditableStyle(int i, std::string& name, int& style) const {
    if (i < 1 || i > kEditableStyleCount) return false;
    name = editableNames_[i - 1];
    style = editableStyles_[i - 1];
    return true;
}

void TSM_Settings::SetEditableStyle(int i, const std::string& name, int style) {
    if (i < 1 || i > kEditableStyleCount) return;
    editableNames_[i - 1] = name.substr(0, kEditableStyleNameMax);
    editableStyles_[i - 1] = static_cast<uint8_t>(style);
}

// A hotspot flag on a style that is not in use is ignored.
bool TSM_Settings::HasHotspots() const {
    return std::any_of(styles_.begin(), styles_.end(),
                       [](const TSM_Style& s) { return s.InUse != 0 && s.Hotspot != 0; });
}

// Worked case: style 5 has ForegroundAsDefault, and style 0 has an explicit foreground; style 5
// then gets style 0's foreground. If style 0 also has the flag, it gets the window-text colour.
uint32_t TSM_Settings::StyleForeground(int s) const {
    const TSM_Style& st = styles_[s & 0xFF];
    if (!st.ForegroundAsDefault) return st.Foreground;
    return styles_[0].ForegroundAsDefault ? kClWindowText : styles_[0].Foreground;
}

uint32_t TSM_Settings::StyleBackground(int s) const {
    const TSM_Style& st = styles_[s & 0xFF];
    if (!st.BackgroundAsDefault) return st.Background;
    return styles_[0].BackgroundAsDefault ? kClWindow : styles_[0].Background;
}

// There is no duplicate check; the same control pushed twice occupies two slots.
int TSM_Settings::AttachControl(TParserClient* control) {
    attached_.push_back(control);
    return AttachCount();
}

// Removes only the first matching slot, so a control attached twice must be detached twice.
int TSM_Settings::DetachControl(TParserClient* control) {
    auto it = std::find(attached_.begin(), attached_.end(), control);
    if (it != attached_.end()) attached_.erase(it);
    return AttachCount();
}

// The field order must stay the same as in LoadFromStream, because the stream holds no field tags.
void TSM_Settings::SaveToStream(TStream& stream) const {
    stream.WriteLongString(exampleText_);
    stream.WriteLongString(languageName_);
    stream.WriteLongString(wrapOverride_);

    stream.WriteInt32(static_cast<int32_t>(optionWord_));
    stream.WriteInt32(leftMargin_);
    stream.WriteInt32(rightMargin_);
    stream.WriteInt32(wrapColumn_);
    stream.WriteInt32(gutterWidth_);
    stream.WriteInt32(indentStep_);
    stream.WriteInt32(static_cast<int32_t>(marginColor_));
    stream.WriteInt32(static_cast<int32_t>(gutterColor_));
    stream.WriteInt32(static_cast<int32_t>(selTextColor_));
    stream.WriteInt32(static_cast<int32_t>(selTextBack_));
    stream.WriteInt32(tabDefault_);

    // Only styles in use are written, each as its index byte followed by its record. The count
    // comes first so the reader knows how many records follow.
    int32_t inUse = static_cast<int32_t>(
        std::count_if(styles_.begin(), styles_.end(), [](const TSM_Style& s) { return s.InUse != 0; }));
    stream.WriteInt32(inUse);
    for (int i = 0; i < kStyleCount; ++i) {
        if (styles_[i].InUse == 0) continue;
        stream.WriteByte(static_cast<uint8_t>(i));
        styles_[i].SaveToStream(stream);
    }

    // Only non-zero token-to-style entries are written, as token and style byte pairs.
    int32_t mapped = static_cast<int32_t>(
        std::count_if(tokenStyles_.begin(), tokenStyles_.end(), [](uint8_t v) { return v != 0; }));
    stream.WriteInt32(mapped);
    for (int t = 0; t < kStyleCount; ++t) {
        if (tokenStyles_[t] == 0) continue;
        stream.WriteByte(static_cast<uint8_t>(t));
        stream.WriteByte(tokenStyles_[t]);
    }

    // Entry positions are not stored. Named entries at positions 3 and 7 reload as entries 1 and
    // 2.
    int32_t named = static_cast<int32_t>(std::count_if(editableNames_.begin(), editableNames_.end(),
                                                       [](const std::string& s) { return !s.empty(); }));
    stream.WriteInt32(named);
    for (int i = 0; i < kEditableStyleCount; ++i) {
        if (editableNames_[i].empty()) continue;
        stream.WriteLongString(editableNames_[i]);
        stream.WriteByte(editableStyles_[i]);
    }

    // All 32 stops are always written, with no count before them.
    for (int32_t c : tabColumns_) stream.WriteInt32(c);

    stream.WriteLongString(fontName_);
    stream.WriteInt32(fontSize_);
    stream.WriteByte(charset_);
    stream.WriteByte(marginColorFlag_);
    stream.WriteByte(selTextColorFlag_);
    stream.WriteByte(selTextBackFlag_);
    stream.WriteByte(gutterColorFlag_);

    wordLists_.SaveToStream(stream);

    autoReplace_->SaveToStream(stream);
    templates_->SaveToStream(stream);
    keyBindings_->SaveToStream(stream);

    // formatVersion_ is below the newest value only while a parser reads or writes compiled data
    // of an older version.
    if (formatVersion_ > 50) {
        stream.WriteLongString(gutterFont_.Name);
        stream.WriteInt32(gutterFont_.Size);
        stream.WriteByte(gutterFont_.Charset);
        stream.WriteInt32(static_cast<int32_t>(gutterFont_.Color));
        stream.WriteByte(gutterFont_.Style);
    }
}

// Resetting first means every part not present in the stream keeps its default.
void TSM_Settings::LoadFromStream(TStream& stream) {
    Reset();
    exampleText_ = stream.ReadLongString();
    languageName_ = stream.ReadLongString();
    wrapOverride_ = stream.ReadLongString();

    optionWord_ = static_cast<uint32_t>(stream.ReadInt32());
    leftMargin_ = stream.ReadInt32();
    rightMargin_ = stream.ReadInt32();
    // The stored 32-bit value is cut to 16 bits. For example, 70000 becomes 4464.
    wrapColumn_ = static_cast<uint16_t>(stream.ReadInt32());
    gutterWidth_ = stream.ReadInt32();
    indentStep_ = stream.ReadInt32();
    marginColor_ = static_cast<uint32_t>(stream.ReadInt32());
    gutterColor_ = static_cast<uint32_t>(stream.ReadInt32());
    selTextColor_ = static_cast<uint32_t>(stream.ReadInt32());
    selTextBack_ = static_cast<uint32_t>(stream.ReadInt32());
    tabDefault_ = stream.ReadInt32();

    // An index may repeat in damaged data; the last record read wins.
    int32_t inUse = stream.ReadCount(MaxCount(stream, 1 + kStyleStreamSize));
    for (int32_t i = 0; i < inUse; ++i) {
        uint8_t index = stream.ReadByte();
        styles_[index].LoadFromStream(stream);
    }

    // Each mapping entry is two bytes, token then style. A repeated token keeps the last style
    // read.
    int32_t mapped = stream.ReadCount(MaxCount(stream, 2));
    for (int32_t i = 0; i < mapped; ++i) {
        uint8_t token = stream.ReadByte();
        tokenStyles_[token] = stream.ReadByte();
    }

    // Entries past the 50th have no place to go; they are read and dropped.
    int32_t named = stream.ReadCount(MaxCount(stream, 5));
    for (int32_t i = 0; i < named; ++i) {
        std::string name = stream.ReadLongString();
        uint8_t style = stream.ReadByte();
        // SetEditableStyle is 1-based, hence i + 1; it also cuts the name to its maximum length.
        if (i < kEditableStyleCount) SetEditableStyle(i + 1, name, style);
    }

    // Exactly 32 values are read, matching SaveToStream.
    for (int32_t& c : tabColumns_) c = stream.ReadInt32();

    fontName_ = stream.ReadLongString();
    fontSize_ = stream.ReadInt32();
    charset_ = stream.ReadByte();
    marginColorFlag_ = stream.ReadByte();
    selTextColorFlag_ = stream.ReadByte();
    selTextBackFlag_ = stream.ReadByte();
    gutterColorFlag_ = stream.ReadByte();

    wordLists_.LoadFromStream(stream);

    autoReplace_->LoadFromStream(stream);
    templates_->LoadFromStream(stream);
    keyBindings_->LoadFromStream(stream);

    // This condition must match the one in SaveToStream, or every later read would be out of step.
    if (formatVersion_ > 50) {
        gutterFont_.Name = stream.ReadLongString();
        gutterFont_.Size = stream.ReadInt32();
        gutterFont_.Charset = stream.ReadByte();
        gutterFont_.Color = static_cast<uint32_t>(stream.ReadInt32());
        gutterFont_.Style = stream.ReadByte();
    }
    // Reset already set this flag, but it is set again after the styles were read.
    stylesChanged_ = true;
}

}  // namespace tintora
