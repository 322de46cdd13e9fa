// The editor options (smo…) and their bits in the settings block's option word.
#pragma once

#include <cstdint>
#include <initializer_list>

namespace tintora {

// Published options, in declaration order. The order is what a set of options means to the
// outside (dialogs, scripts); the bit each one occupies in the stored word is kOptionBit.
enum TSMOption : int {
    smoSyntaxHighlight,
    smoPrintWrap,
    smoPrintLineNos,
    smoPrintFilename,
    smoPrintDate,
    smoPrintPageNos,
    smoWordWrap,
    smoAutoIndent,
    smoTabToColumn,
    smoWrapOverride,
    smoWordSelect,
    smoShowRMargin,
    smoShowGutter,
    smoShowWrapColumn,
    smoTitleAsFilename,
    smoProcessDroppedFiles,
    smoBlockOverwriteCursor,
    smoShowWrapGlyph,
    smoColumnTrack,
    smoUseTAB,
    smoSmartFill,
    smoOLEDragSource,
    smoCaretAfterEOL,
    smoLineNumbers,
    smoShowAllChars,
};

inline constexpr int kOptionCount = smoShowAllChars + 1;

// Bit of each option in the stored option word (bit 0 is the lowest).
inline constexpr int kOptionBit[kOptionCount] = {
    4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 22, 23, 24, 25, 27, 0, 26,
};

// The mask of one option inside the option word.
constexpr uint32_t OptionMask(TSMOption o) { return 1u << kOptionBit[o]; }

// Bits of the option word that belong to a published option; bits 1-3 and 28-31 do not.
inline constexpr uint32_t kPublishedOptionMask = [] {
    uint32_t m = 0;
    for (int i = 0; i < kOptionCount; ++i) m |= 1u << kOptionBit[i];
    return m;
}();

// Every published option except word wrap, wrap override, caret after end of line, line
// numbers and showing all characters.
inline constexpr uint32_t kDefaultOptionWord = 0x03FFDBF0u;

// A set of published options, one bit per enumeration value (not the stored word's layout).
class TSMOptions {
public:
    constexpr TSMOptions() = default;
    constexpr TSMOptions(std::initializer_list<TSMOption> options) {
        for (TSMOption o : options) Include(o);
    }

    constexpr bool Has(TSMOption o) const { return (bits_ >> o) & 1u; }
    constexpr void Include(TSMOption o) { bits_ |= 1u << o; }
    constexpr void Exclude(TSMOption o) { bits_ &= ~(1u << o); }
    constexpr void Set(TSMOption o, bool on) { on ? Include(o) : Exclude(o); }
    constexpr uint32_t Bits() const { return bits_; }
    constexpr bool operator==(const TSMOptions&) const = default;

    // The option word holding exactly these options (every other bit 0).
    constexpr uint32_t ToWord() const {
        uint32_t w = 0;
        for (int i = 0; i < kOptionCount; ++i)
            if (Has(static_cast<TSMOption>(i))) w |= 1u << kOptionBit[i];
        return w;
    }
    // The published options of an option word; unpublished bits are dropped.
    static constexpr TSMOptions FromWord(uint32_t word) {
        TSMOptions s;
        for (int i = 0; i < kOptionCount; ++i)
            if (word & (1u << kOptionBit[i])) s.Include(static_cast<TSMOption>(i));
        return s;
    }

private:
    uint32_t bits_ = 0;
};

}  // namespace tintora
