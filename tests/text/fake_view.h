// A view double for the text model's tests: keeps a selection and records the notifications.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "text/text_view.h"

namespace tintora::test {

class FakeView : public TTextView {
public:
    // Hands back the stored anchor and caret. Tests write these fields directly to set the
    // selection that the editor reads.
    void GetSelection(int32_t& a, int32_t& c) override {
        a = anchor;
        c = caret;
    }
    // The third argument is ignored, and the two ends are stored as given.
    void SetSelection(int32_t a, int32_t c, bool) override {
        anchor = a;
        caret = c;
    }
    // Notifications are kept in call order as (start, extent) pairs. The store tests expect a
    // negative extent after a deletion, for example (2, -8).
    void TextChanged(int32_t start, int32_t extent) override { changes.emplace_back(start, extent); }
    void TextLoaded() override { ++loads; }
    int32_t FirstVisibleRow() override { return 0; }
    int32_t VisibleRowCount() override { return visibleRows; }
    void SetTopRow(int32_t row) override { topRow = row; }
    bool WordWrap() override { return wordWrap; }
    void Beep() override { ++beeps; }
    void BookmarkSet(int i) override { bookmarksSet.push_back(i); }
    void BookmarkClear(int i) override { bookmarksCleared.push_back(i); }
    void CustomBookmarkFree(const std::string& name) override { freed.push_back(name); }

    // Public so that tests can both set the view's state and read back what the editor did to it.
    int32_t anchor = 0, caret = 0;
    int32_t visibleRows = 10;
    // Stays -1 until SetTopRow is called, so a test can tell whether any scrolling was requested.
    int32_t topRow = -1;
    bool wordWrap = false;
    int beeps = 0, loads = 0;
    std::vector<std::pair<int32_t, int32_t>> changes;
    std::vector<int> bookmarksSet, bookmarksCleared;
    std::vector<std::string> freed;
};

}  // namespace tintora::test
