// Re-wrapping logical lines into rows: the rows of each line in a range are laid out again so
// that each fits the wrap width, broken after the blanks that end a word. Works on a bare text
// store; the control supplies the measurements and calls it on each trigger.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "text/text_store.h"

namespace tintora {

// The built-in word-break rule: every character of code 32 or less and 160 is a delimiter.
inline bool IsWrapDelimiter(uint8_t c) { return c <= 32 || c == 160; }

struct TWrapParams {
    bool wordWrap = false;
    bool overrideOn = false;       // lines starting with an override character stay whole
    std::string overrideChars = ">|:";
    int32_t wrapWidth = 8;         // pixels; below 1 counts as 8
    int32_t cellWidth = 7;         // pixels of one cell (tabs, and fixed pitch)
    // The pixel width of a run of characters; empty means fixed pitch (count x cell width).
    std::function<int32_t(const char* text, int32_t count)> measure;
    // The display column a tab at `column` advances to; empty means stops every 8.
    std::function<int32_t(int32_t column)> nextTabStop;
    // Replaces the built-in rule: the start of the word at `pos` in `line` (the break).
    std::function<int32_t(std::string_view line, int32_t pos)> wordStart;
    // UTF-8: a break never falls inside a sequence.
    TTextEncoding encoding = TTextEncoding::Windows1252;
};

struct TWrapResult {
    int32_t widest = 0;          // the longest row made, in characters
    int32_t rowsBefore = 0;      // rows of the range before and after
    int32_t rowsAfter = 0;
    bool changed = false;        // any row boundary moved
};

// The wrap width in pixels: the wrap column's cells, or the room between the text's left edge
// and two scroll bar widths from the right edge. A result below 1 becomes 8.
int32_t WrapWidthPixels(int32_t wrapAtColumn, int32_t cellWidth, int32_t controlWidth,
                        int32_t textLeft, int32_t scrollBarWidth);

// Where the row starting at `start` of a logical line ends (exclusive): the line is `line`
// (its CR, if any, as its last character). Always advances, never past 2047 characters.
int32_t WrapBreak(std::string_view line, int32_t start, const TWrapParams& params);

// Re-wraps every logical line from the one holding row `firstIndex` through the one holding
// row `lastIndex` (both clamped; a negative first index means the whole text).
TWrapResult RewrapRows(TTextStore& store, int32_t firstIndex, int32_t lastIndex,
                       const TWrapParams& params);

}  // namespace tintora
