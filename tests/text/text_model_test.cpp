// A model-based test: random edits, undos and redos against a plain string, with the row
// invariants and the undo round trip checked after every step.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "fake_view.h"
#include "store_check.h"
#include "text/text_editor.h"
#include "text/text_normaliser.h"

namespace tintora {
namespace {

std::string RandomText(std::mt19937& rng) {
    static const char alphabet[] = "abcdefgh \t\r\n\r\n";
    size_t len;
    switch (rng() % 8) {
        case 0: len = 1; break;
        case 1: len = 2500 + rng() % 4000; break;  // long enough to make full rows
        default: len = rng() % 12; break;
    }
    std::string s(len, 'a');
    for (auto& c : s) c = alphabet[rng() % (sizeof alphabet - 1)];
    if (len > 1000)  // a long line with few breaks, so that rows fill up to their limit
        for (auto& c : s)
            if ((c == '\r' || c == '\n') && rng() % 2048) c = 'x';
    if (rng() % 20 == 0 && !s.empty()) s[rng() % s.size()] = '\0';
    return s;
}

TEST(TextModel, RandomEditsUndoAndRedoAgreeWithAPlainString) {
    TTextStore store;
    test::FakeView view;
    TTextEditor ed(store, view);
    std::mt19937 rng(12345);
    std::vector<std::string> states{""};
    size_t at = 0;  // index of the current state

    for (int step = 0; step < 3000; ++step) {
        const std::string& current = states[at];
        const int32_t size = static_cast<int32_t>(current.size());
        const unsigned op = rng() % 10;
        if (op < 6) {
            int32_t a = size ? static_cast<int32_t>(rng() % (size + 1)) : 0;
            int32_t c = rng() % 3 ? a : (size ? static_cast<int32_t>(rng() % (size + 1)) : 0);
            if (rng() % 8 == 0 && size > 200) c = std::min(size, a + 2100);  // spans rows
            std::string ins = op < 5 ? RandomText(rng) : std::string();
            if (a == c && ins.empty()) continue;
            view.anchor = a;
            view.caret = c;
            ed.ReplaceSelection(ins);
            const int32_t s = std::min(a, c), e = std::max(a, c);
            std::string next = current.substr(0, s) + TTextNormaliser::NormaliseBlock(ins) + current.substr(e);
            states.resize(at + 1);
            states.push_back(next);
            ++at;
            ASSERT_EQ(store.Text(), states[at]) << "step " << step;
            ASSERT_TRUE(test::RowsAreSound(store)) << "step " << step;
            // The round trip: undo gives the previous text, redo this one again.
            ed.Undo();
            ASSERT_EQ(store.Text(), states[at - 1]) << "undo at step " << step;
            ASSERT_TRUE(test::RowsAreSound(store));
            ed.Redo();
            ASSERT_EQ(store.Text(), states[at]) << "redo at step " << step;
        } else if (op < 8) {
            ed.Undo();
            if (at > 0) --at;
        } else {
            ed.Redo();
            if (at + 1 < states.size()) ++at;
        }
        ASSERT_EQ(store.Text(), states[at]) << "step " << step;
        ASSERT_TRUE(test::RowsAreSound(store)) << "step " << step;
        ASSERT_EQ(ed.CanUndo(), at > 0);
        ASSERT_EQ(ed.CanRedo(), at + 1 < states.size());
        ASSERT_EQ(view.beeps, 0);
    }
}

}  // namespace
}  // namespace tintora
