// Helpers for the text model's tests: row dumps and the row-list invariants.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "text/text_store.h"

namespace tintora::test {

// Walks forward from First through Next and copies each row's text, with its trailing CR if it has
// one, so tests can compare rows as plain strings.
inline std::vector<std::string> Rows(const TTextStore& store) {
    std::vector<std::string> rows;
    for (const TLineNode* r = store.First(); r; r = store.Next(r)) rows.emplace_back(r->Text());
    return rows;
}

// No empty row, at most 2047 characters, a CR only at a row's end, continuation marks in step
// with the previous row, links and counters consistent.
inline ::testing::AssertionResult RowsAreSound(const TTextStore& store) {
    // rows counts the rows walked so far and chars sums their lengths. Inside the loop, chars
    // minus the current row's length is that row's start offset.
    int32_t rows = 0, chars = 0;
    const TLineNode* prev = nullptr;
    for (const TLineNode* r = store.First(); r; prev = r, r = store.Next(r)) {
        ++rows;
        chars += r->length;
        // The backward link of each row must be the row walked just before it, so the first row's
        // Prev must be null.
        if (store.Prev(r) != prev) return ::testing::AssertionFailure() << "bad prev link at row " << rows - 1;
        if (r->length == 0) return ::testing::AssertionFailure() << "empty row " << rows - 1;
        if (r->length > kMaxRowLength) return ::testing::AssertionFailure() << "row " << rows - 1 << " too long";
        // The index finds the row by its number and by its start offset.
        auto& index = const_cast<TTextStore&>(store);
        // IndexOf, RowAt and FindRow are reached through the const_cast reference. Each must agree
        // with the plain walk: rows - 1 is the zero-based index.
        if (index.IndexOf(r) != rows - 1) return ::testing::AssertionFailure() << "row " << rows - 1 << " has index " << index.IndexOf(r);
        if (index.RowAt(rows - 1) != r) return ::testing::AssertionFailure() << "RowAt misses row " << rows - 1;
        // For example, with rows "ab\r" and "cd", the second row starts at 3, and FindRow(3) must
        // return that row with index 1 and start 3.
        const TRowPos found = index.FindRow(chars - r->length);
        if (found.row != r || found.index != rows - 1 || found.start != chars - r->length)
            return ::testing::AssertionFailure() << "FindRow misses row " << rows - 1;
        // The stored line-end bit must equal whether the row's last character is CR (13).
        if (r->EndsInCR() != (r->Chars()[r->length - 1] == 13))
            return ::testing::AssertionFailure() << "line-end bit of row " << rows - 1 << " is wrong";
        for (int i = 0; i + 1 < r->length; ++i)
            if (r->Chars()[i] == 13) return ::testing::AssertionFailure() << "CR inside row " << rows - 1;
        // A row is a continuation exactly when a previous row exists and does not end in CR. The
        // first row therefore never is one.
        bool cont = prev && !prev->EndsInCR();
        if (r->IsContinuation() != cont)
            return ::testing::AssertionFailure() << "continuation mark of row " << rows - 1 << " is wrong";
        // Only one direction is checked: a row containing a TAB must carry the flag, while a flag
        // on a row without a TAB passes.
        bool tab = std::string_view(r->Chars(), r->length).find('\t') != std::string_view::npos;
        if (tab && !r->HasTab()) return ::testing::AssertionFailure() << "row " << rows - 1 << " lacks the TAB flag";
    }
    // After the loop, prev is the last row walked, or null for an empty store. Last must match it.
    if (store.Last() != prev) return ::testing::AssertionFailure() << "last row is wrong";
    if (rows != store.RowCount()) return ::testing::AssertionFailure() << "row count " << store.RowCount() << " vs " << rows;
    if (chars != store.CharCount()) return ::testing::AssertionFailure() << "char count " << store.CharCount() << " vs " << chars;
    return ::testing::AssertionSuccess();
}

// The load rule written plainly over the whole input, for comparison.
inline std::string ReferenceNormalise(const std::string& in) {
    std::string out;
    for (size_t i = 0; i < in.size(); ++i) {
        unsigned char c = static_cast<unsigned char>(in[i]);
        // A break pair of either order becomes one CR: "a\r\nb" and "a\n\rb" both give "a\rb". Two
        // breaks of the same kind, "\r\r" or "\n\n", give two CRs.
        if (c == 13) {
            out += '\r';
            if (i + 1 < in.size() && in[i + 1] == '\n') ++i;
        } else if (c == 10) {
            out += '\r';
            if (i + 1 < in.size() && in[i + 1] == '\r') ++i;
        } else if (c == 9 || c >= 32) {
            out += static_cast<char>(c);
        } else {
            out += '.';
        }
    }
    return out;
}

}  // namespace tintora::test
