// The steps between character indexes of a row and display columns, and tab expansion.
#include "control/display_columns.h"

#include <cctype>

#include "base/exceptions.h"

namespace tintora {

int32_t NextTabStop(const TTabStops& stops, int32_t column) {
    // Tab settings may come from a stored language: absurd stops or widths are ignored so that
    // column arithmetic over a 2047-character row stays far from overflowing.
    constexpr int32_t kMaxTabWidth = 65535;
    for (int32_t stop : stops.columns) {
        if (stop <= 0 || stop > kMaxTabWidth) break;
        if (stop > column) return stop;
    }
    int32_t width = stops.defaultWidth > 0 && stops.defaultWidth <= kMaxTabWidth ? stops.defaultWidth : 4;
    return width + column - column % width;
}

namespace {

// The position past the row's text that a caret may take: the CR of a row that ends a line
// and has a successor is the caret's last stop, and so is the last character of a wrapped
// row (its end is the next row's start).
int32_t LastCaretIndex(const TRowText& row) {
    if (row.moreRows) return row.length > 0 ? row.length - 1 : 0;
    return row.EndsInCR() ? row.length - 1 : row.length;
}

}  // namespace

int32_t CharToColumn(const TRowText& row, const TTabStops& stops, int32_t index) {
    if (index < 0) index = 0;
    if (!row.hasTab) {
        if (index < row.length) return index;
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
    int32_t len = row.EndsInCR() ? row.length - 1 : row.length;
    if (!row.hasTab) return len;
    int32_t col = 0;
    for (int32_t i = 0; i < len; ++i) col = row.chars[i] == 9 ? NextTabStop(stops, col) : col + 1;
    return col;
}

void TDisplayRow::Expand(const TRowText& row, const TTabStops& stops, const uint8_t* styles) {
    text_.clear();
    styles_.clear();
    tabBlank_.clear();
    toColumn_.resize(static_cast<size_t>(row.length) + 1);
    toIndex_.clear();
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
    toIndex_.push_back(row.length);
}

int32_t TDisplayRow::ColumnOf(int32_t index) const {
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
            if (value < 100000000) value = value * 10 + (text[i] - '0');
            ++i;
        }
        if (i < text.size() && !isSeparator(text[i])) throw ETintEdit("Tab stop column value expected");
        if (value <= 1) throw ETintEdit("Tab column must be > 1");
        if (value <= previous) throw ETintEdit("Tab columns must be in order and unique");
        if (count >= static_cast<int>(result.size())) throw ETintEdit("Too many tab stops - maximum of 32");
        result[count++] = static_cast<int32_t>(value - 1);
        previous = value;
    }
    return result;
}

std::string FormatTabColumns(const TTabColumns& columns) {
    std::string out;
    for (int32_t c : columns) {
        if (c <= 0) break;
        if (!out.empty()) out += ' ';
        out += std::to_string(c + 1);
    }
    return out;
}

}  // namespace tintora
