// The steps between character indexes of a row and display columns, tab expansion and the
// caret's steps over characters. Every such step of the control goes through here, so that a
// multi-byte display mode stays a change of this file alone.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "base/text_encoding.h"

namespace tintora {

// The 32 tab columns of a settings block.
using TTabColumns = std::array<int32_t, 32>;

// The tab stops of a settings block: zero-based stop columns, ascending, the first entry that
// is not positive ends them; past the last stop the default width repeats.
struct TTabStops {
    TTabColumns columns;
    int32_t defaultWidth = 4;

    TTabStops() { columns.fill(-1); }
    TTabStops(const TTabColumns& cols, int32_t width) : columns(cols), defaultWidth(width) {}
};

// The display column the tab at display column `column` advances to.
int32_t NextTabStop(const TTabStops& stops, int32_t column);

// A row's characters as the helpers see them.
struct TRowText {
    const uint8_t* chars = nullptr;
    int32_t length = 0;     // characters, the trailing CR included
    bool hasTab = false;    // row flag 4
    bool moreRows = false;  // another row follows this one
    // UTF-8: a valid sequence is one character of one or two cells, any other byte one cell.
    TTextEncoding encoding = TTextEncoding::Windows1252;

    bool Utf8() const { return encoding == TTextEncoding::Utf8; }

    bool EndsInCR() const { return length > 0 && chars[length - 1] == 13; }
};

// The display column of character index `index` in the row.
int32_t CharToColumn(const TRowText& row, const TTabStops& stops, int32_t index);
// The character index shown at display column `column` (a column inside a tab's blanks gives
// the tab; a column past the text gives the row's last position the caret may take).
int32_t ColumnToChar(const TRowText& row, const TTabStops& stops, int32_t column);
// Number of display columns of the row without its line end.
int32_t DisplayLength(const TRowText& row, const TTabStops& stops);

// The caret's steps over characters within a row's bytes: a UTF-8 sequence is one step.
int32_t NextUtf8Index(const TRowText& row, int32_t index);
int32_t PrevUtf8Index(const TRowText& row, int32_t index);
inline int32_t NextCharIndex(const TRowText& row, int32_t index) {
    if (index >= row.length) return row.length;
    return row.Utf8() && row.chars[index] >= 0x80 ? NextUtf8Index(row, index) : index + 1;
}
inline int32_t PrevCharIndex(const TRowText& row, int32_t index) {
    if (index <= 0) return 0;
    return row.Utf8() ? PrevUtf8Index(row, index) : index - 1;
}
// The start of the character holding byte `index` (the index itself in Windows-1252), so that
// no position handed in from outside leaves the caret inside a sequence.
int32_t CharStartIndex(const TRowText& row, int32_t index);
// Whether the character at `index` is a multi-byte UTF-8 one (a word character in UTF-8 mode).
bool IsMultiByteAt(const TRowText& row, int32_t index);

// A row expanded for drawing: tabs replaced by blanks up to their stops, with the maps between
// source indexes and display columns. The buffers are kept and grow as rows need.
class TDisplayRow {
public:
    void Expand(const TRowText& row, const TTabStops& stops, const uint8_t* styles = nullptr);

    const std::string& Text() const { return text_; }
    int32_t Length() const { return static_cast<int32_t>(text_.size()); }
    // Style byte of each display column (all 0 for an unstyled row).
    const std::vector<uint8_t>& Styles() const { return styles_; }
    // Display column of source index i (0 ≤ i ≤ source length).
    int32_t ColumnOf(int32_t index) const;
    // Source index shown at display column c (0 ≤ c ≤ display length).
    int32_t IndexAt(int32_t column) const;
    // Whether display column c is a blank standing for a tab.
    bool IsTabBlank(int32_t column) const;
    // UTF-8 mode: the character each display column shows (the second column of a wide
    // character holds 0, an invalid byte U+FFFD); empty in Windows-1252 mode, where Text() is
    // what is drawn.
    const std::u32string& Chars() const { return chars_; }

private:
    std::string text_;
    std::vector<uint8_t> styles_;
    std::vector<int32_t> toColumn_;
    std::vector<int32_t> toIndex_;
    std::vector<bool> tabBlank_;
    std::u32string chars_;

    void ExpandUtf8(const TRowText& row, const TTabStops& stops, const uint8_t* styles);
};

// The text of the TabColumns property: one-based columns separated by blanks or semicolons.
// Raises ETintEdit with the property's messages and then changes nothing.
TTabColumns ParseTabColumns(std::string_view text);
// One-based columns separated by single blanks.
std::string FormatTabColumns(const TTabColumns& columns);

}  // namespace tintora
