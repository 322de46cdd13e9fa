// Style records: how the characters of a token are drawn (font style, colours, hotspot).
#pragma once

#include <cstdint>

#include "base/stream.h"

namespace tintora {

// Font style bits of a style record and of a font description.
enum : uint8_t {
    kFontBold = 1,
    kFontItalic = 2,
    kFontUnderline = 4,
    kFontStrikeOut = 8,
};

// Colours are 0x00BBGGRR, or a system colour with the high bit set and the system colour
// index in the low byte; the host resolves system colours when drawing.
inline constexpr uint32_t kSysColorFlag = 0x80000000u;
inline constexpr uint32_t kClScrollBar = 0x80000000u;
inline constexpr uint32_t kClWindow = 0x80000005u;
inline constexpr uint32_t kClWindowText = 0x80000008u;
inline constexpr uint32_t kClHighlight = 0x8000000Du;
inline constexpr uint32_t kClHighlightText = 0x8000000Eu;
inline constexpr uint32_t kClBtnFace = 0x8000000Fu;
inline constexpr uint32_t kClBlack = 0x000000u;
inline constexpr uint32_t kClWhite = 0xFFFFFFu;

inline constexpr int kStyleCount = 256;
inline constexpr int kEditableStyleCount = 50;
inline constexpr int kEditableStyleNameMax = 25;

struct TSM_Style {
    uint8_t FontStyle = 0;
    uint32_t Foreground = kClBlack;
    uint32_t Background = kClWhite;
    uint8_t ForegroundAsDefault = 0;
    uint8_t BackgroundAsDefault = 0;
    uint8_t Hotspot = 0;
    int32_t InUse = 0;

    bool operator==(const TSM_Style&) const = default;

    // 16 bytes: font style, foreground, background, the three flags, in-use word.
    void SaveToStream(TStream& stream) const;
    void LoadFromStream(TStream& stream);
};

inline constexpr int kStyleStreamSize = 16;

}  // namespace tintora
