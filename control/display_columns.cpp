// The steps between character indexes of a row and display columns, and tab expansion.
#include "control/display_columns.h"

#include <cctype>

#include "base/exceptions.h"
#include "base/utf8.h"

namespace tintora {

// Takes the first listed stop beyond the column; past the list, or with no list, the default width
// repeats from column 0, and an absent or oversized width falls back to 4.
int32_t NextTabStop(const TTabStops& stops, int32_t column) {
    // Tab settings may come from a stored language: absurd stops or widths are ignored so that
    // column arithmetic over a 2047-character row stays far from overflowing.
    constexpr int32_t kMaxTabWidth = 65535;
    for (int32_t stop : stops.columns) {
        // A non-positive entry ends the list, and so does an oversized one, so stops after it are
        // never reached.
        if (stop <= 0 || stop > kMaxTabWidth) break;
        if (stop > column) return stop;
    }
    int32_t width = stops.defaultWidth > 0 && stops.defaultWidth <= kMaxTabWidth ? stops.defaultWidth : 4;
    // The next multiple of width strictly above column: width 4 takes column 5 to 8 and column 8
    // to 12, so a tab always covers at least one cell.
    return width + column - column % width;
}

namespace {

// The position past the row's text that a caret may take: the CR of a row that ends a line
// and has a successor is the caret's last stop, and so is the last character of a wrapped
// row (its end is the next row's start).
int32_t LastCaretIndex(const TRowText& row) {
    // With a successor row the limit is the start of the last character: 2 for "abc", and also 2,
    // the CR, for "ab" followed by CR; an empty row gives 0.
    if (row.moreRows) return row.length > 0 ? PrevCharIndex(row, row.length) : 0;
    return row.EndsInCR() ? row.length - 1 : row.length;
}

// The UTF-8 character at i: its length in bytes and its width in cells (a tab's width
// depends on its column and is left to the caller).
struct TCharCell {
    int32_t length;
    int32_t cells;
    char32_t cp;
};
TCharCell Utf8Cell(const TRowText& row, int32_t i) {
    const uint8_t c = row.chars[i];
    // ASCII, tab and CR included, is one cell carrying its byte; only a byte from 0x80 up is
    // decoded, over the bytes left in the row.
    if (c < 0x80) return {1, 1, c};
    const utf8::TDecoded d = utf8::Decode(row.chars + i, static_cast<size_t>(row.length - i));
    return {d.length, utf8::CellWidth(d.cp), d.cp};
}

int32_t Utf8CharToColumn(const TRowText& row, const TTabStops& stops, int32_t index) {
    int32_t column = 0;
    const int32_t end = index < row.length ? index : row.length;
    for (int32_t i = 0; i < end;) {
        const TCharCell cell = Utf8Cell(row, i);
        // For "a" then a two-byte character at 1..2, index 2 breaks at i 1 and gives column 1.
        if (i + cell.length > end) break;  // inside a sequence: the column of its character
        column = cell.cp == 9 ? NextTabStop(stops, column) : column + cell.cells;
        i += cell.length;
    }
    // The position past a CR with a successor is drawn on the CR's cell: "ab" plus CR counts 3
    // cells, less 1 gives 2.
    if (index >= row.length && row.EndsInCR() && row.moreRows) --column;
    return column;
}

int32_t Utf8ColumnToChar(const TRowText& row, const TTabStops& stops, int32_t column) {
    int32_t col = 0;
    for (int32_t i = 0; i < row.length;) {
        // Columns at or beyond the CR fall through to the row's last caret position.
        if (row.chars[i] == 13) break;
        const TCharCell cell = Utf8Cell(row, i);
        const int32_t next = cell.cp == 9 ? NextTabStop(stops, col) : col + cell.cells;
        // The character whose cells cover the column: a tab at 0 with stop 4 answers columns 0..3,
        // and a wide character at 2 answers columns 2 and 3.
        if (column < next) return i;
        col = next;
        i += cell.length;
    }
    return LastCaretIndex(row);
}

}  // namespace

int32_t NextUtf8Index(const TRowText& row, int32_t index) {
    if (index >= row.length) return row.length;
    return index + utf8::SequenceLength(row.chars + index, static_cast<size_t>(row.length - index));
}

int32_t PrevUtf8Index(const TRowText& row, int32_t index) {
    if (index <= 0) return 0;
    return utf8::PrevStart(row.chars, std::min(index, row.length));
}

int32_t CharStartIndex(const TRowText& row, int32_t index) {
    // Windows-1252 rows and indexes at or outside the row's ends come back unchanged; a negative
    // or past-end index is not clamped.
    if (!row.Utf8() || index <= 0 || index >= row.length) return index;
    return utf8::CharStart(row.chars, 0, index, row.length);
}

bool IsMultiByteAt(const TRowText& row, int32_t index) {
    // ASCII bytes and positions outside the row are never multi-byte; a byte that does not start a
    // valid sequence answers false.
    if (!row.Utf8() || index < 0 || index >= row.length || row.chars[index] < 0x80) return false;
    return utf8::Decode(row.chars + index, static_cast<size_t>(row.length - index)).valid;
}

int32_t CharToColumn(const TRowText& row, const TTabStops& stops, int32_t index) {
    if (index < 0) index = 0;
    if (row.Utf8()) return Utf8CharToColumn(row, stops, index);
    // Without tabs in Windows-1252 a byte is a cell, so index and column are equal inside the
    // text.
    if (!row.hasTab) {
        if (index < row.length) return index;
        // Past the end, a row ending in CR with a successor maps to the CR's column, length - 1.
        return row.EndsInCR() && row.moreRows ? row.length - 1 : row.length;
    }
    int32_t column = 0;
    int32_t end = index < row.length ? index : row.length;
    for (int32_t i = 0; i < end; ++i) column = row.chars[i] == 9 ? NextTabStop(stops, column) : column + 1;
    if (index >= row.length && row.EndsInCR() && row.moreRows) --column;
    return column;
}

int32_t ColumnToChar(const TRowText& row, const TTabStops& stops, int32_t column) {
    if (column < 0) column = 0;
    if (row.Utf8()) return Utf8ColumnToChar(row, stops, column);
    if (!row.hasTab) return column < row.length ? column : LastCaretIndex(row);
    int32_t col = 0;
    for (int32_t i = 0; i < row.length; ++i) {
        if (row.chars[i] == 13) break;
        int32_t next = row.chars[i] == 9 ? NextTabStop(stops, col) : col + 1;
        if (column < next) return i;
        col = next;
    }
    return LastCaretIndex(row);
}

int32_t DisplayLength(const TRowText& row, const TTabStops& stops) {
    // The trailing CR is left out: a tab then "ab" at width 4 gives 4 + 2 = 6.
    int32_t len = row.EndsInCR() ? row.length - 1 : row.length;
    if (row.Utf8()) return Utf8CharToColumn(row, stops, len);
    if (!row.hasTab) return len;
    int32_t col = 0;
    for (int32_t i = 0; i < len; ++i) col = row.chars[i] == 9 ? NextTabStop(stops, col) : col + 1;
    return col;
}

void TDisplayRow::Expand(const TRowText& row, const TTabStops& stops, const uint8_t* styles) {
    text_.clear();
    styles_.clear();
    tabBlank_.clear();
    chars_.clear();
    // One entry per source index plus one for the end, so ColumnOf(length) gives the display
    // length.
    toColumn_.resize(static_cast<size_t>(row.length) + 1);
    toIndex_.clear();
    if (row.Utf8()) {
        ExpandUtf8(row, stops, styles);
        return;
    }
    // Each character writes one column and a tab writes blanks up to its stop: "a", tab, "b" at
    // width 4 gives text "a   b", toColumn_ 0,1,4,5 and toIndex_ 0,1,1,1,2,3.
    for (int32_t i = 0; i < row.length; ++i) {
        uint8_t c = row.chars[i];
        uint8_t style = styles ? styles[i] : 0;
        int32_t col = static_cast<int32_t>(text_.size());
        toColumn_[i] = col;
        int32_t next = c == 9 ? NextTabStop(stops, col) : col + 1;
        for (int32_t k = col; k < next; ++k) {
            text_.push_back(c == 9 ? ' ' : static_cast<char>(c));
            styles_.push_back(style);
            toIndex_.push_back(i);
            tabBlank_.push_back(c == 9);
        }
    }
    toColumn_[row.length] = static_cast<int32_t>(text_.size());
    // The closing entry lets IndexAt at the display length answer the source length.
    toIndex_.push_back(row.length);
}

void TDisplayRow::ExpandUtf8(const TRowText& row, const TTabStops& stops, const uint8_t* styles) {
    // Text() keeps one byte per column for the code that looks for blanks: ASCII as it is, a
    // blank for a tab, and a stand-in for every other character's cells.
    constexpr char kOtherCell = 'x';
    const auto reserve = static_cast<size_t>(row.length) + 8;
    text_.reserve(reserve);
    chars_.reserve(reserve);
    styles_.reserve(reserve);
    toIndex_.reserve(reserve + 1);
    for (int32_t i = 0; i < row.length;) {
        // The fast run stops at bytes below 0x20 too, so tabs, CRs and other control bytes take
        // the per-character path below.
        int32_t j = i;
        while (j < row.length && row.chars[j] >= 0x20 && row.chars[j] < 0x80) ++j;
        if (j > i) {
            // A run of printable ASCII, the bulk of most text: a byte a cell, copied in one go.
            const auto n = static_cast<size_t>(j - i);
            const auto col = static_cast<int32_t>(text_.size());
            text_.append(reinterpret_cast<const char*>(row.chars + i), n);
            chars_.append(row.chars + i, row.chars + j);
            if (styles)
                styles_.insert(styles_.end(), styles + i, styles + j);
            else
                styles_.insert(styles_.end(), n, 0);
            tabBlank_.insert(tabBlank_.end(), n, false);
            for (int32_t k = i; k < j; ++k) {
                toColumn_[k] = col + (k - i);
                toIndex_.push_back(k);
            }
            i = j;
            continue;
        }
        const TCharCell cell = Utf8Cell(row, i);
        const uint8_t style = styles ? styles[i] : 0;
        const int32_t col = static_cast<int32_t>(text_.size());
        // Every byte of a sequence maps to the character's first column, so ColumnOf on a
        // continuation byte gives where the character starts, and its style is its first byte's.
        for (int32_t k = 0; k < cell.length; ++k) toColumn_[i + k] = col;
        const bool tab = cell.cp == 9;
        const int32_t next = tab ? NextTabStop(stops, col) : col + cell.cells;
        for (int32_t k = col; k < next; ++k) {
            const bool first = k == col;
            text_.push_back(tab ? ' ' : cell.cp < 0x80 ? static_cast<char>(cell.cp) : kOtherCell);
            chars_.push_back(tab ? U' ' : first ? cell.cp : U'\0');
            styles_.push_back(style);
            toIndex_.push_back(i);
            tabBlank_.push_back(tab);
        }
        i += cell.length;
    }
    toColumn_[row.length] = static_cast<int32_t>(text_.size());
    toIndex_.push_back(row.length);
}

int32_t TDisplayRow::ColumnOf(int32_t index) const {
    // Before any Expand the maps are empty and every query answers 0; indexes outside the map
    // clamp to its first or last entry.
    if (toColumn_.empty()) return 0;
    if (index < 0) return 0;
    if (index >= static_cast<int32_t>(toColumn_.size())) return toColumn_.back();
    return toColumn_[index];
}

int32_t TDisplayRow::IndexAt(int32_t column) const {
    if (toIndex_.empty()) return 0;
    if (column < 0) return 0;
    if (column >= static_cast<int32_t>(toIndex_.size())) return toIndex_.back();
    return toIndex_[column];
}

bool TDisplayRow::IsTabBlank(int32_t column) const {
    return column >= 0 && column < static_cast<int32_t>(tabBlank_.size()) && tabBlank_[column];
}

TTabColumns ParseTabColumns(std::string_view text) {
    TTabColumns result;
    // Unused entries stay -1, which ends the list for NextTabStop and FormatTabColumns; empty or
    // all-separator text gives no stops.
    result.fill(-1);
    int count = 0;
    int64_t previous = 0;
    size_t i = 0;
    auto isSeparator = [](char c) { return c == ' ' || c == ';' || c == '\t'; };
    while (true) {
        while (i < text.size() && isSeparator(text[i])) ++i;
        if (i >= text.size()) break;
        if (!std::isdigit(static_cast<unsigned char>(text[i])))
            throw ETintEdit("Tab stop column value expected");
        int64_t value = 0;
        while (i < text.size() && std::isdigit(static_cast<unsigned char>(text[i]))) {
            // Digits past 100000000 are read but not added, so a long number stays within int32
            // and still passes as a large column.
            if (value < 100000000) value = value * 10 + (text[i] - '0');
            ++i;
        }
        if (i < text.size() && !isSeparator(text[i])) throw ETintEdit("Tab stop column value expected");
        // Column 1 would be stored as 0, which the lists read as their end, so only columns from 2
        // are taken.
        if (value <= 1) throw ETintEdit("Tab column must be > 1");
        if (value <= previous) throw ETintEdit("Tab columns must be in order and unique");
        if (count >= static_cast<int>(result.size())) throw ETintEdit("Too many tab stops - maximum of 32");
        // Stored zero-based: "2 4;9" gives 1, 3, 8.
        result[count++] = static_cast<int32_t>(value - 1);
        previous = value;
    }
    return result;
}

std::string FormatTabColumns(const TTabColumns& columns) {
    std::string out;
    for (int32_t c : columns) {
        // The first non-positive entry ends the text: 1, 3, 8 then -1 gives "2 4 9".
        if (c <= 0) break;
        if (!out.empty()) out += ' ';
        out += std::to_string(c + 1);
    }
    return out;
}

}  // namespace tintora
