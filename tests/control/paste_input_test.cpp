// Paste from clipboard blocks that another program made: the HTML filter, hostile blocks, and
// a block that cannot be held.
#include <gtest/gtest.h>

#include <new>
#include <string>

#include "base/exceptions.h"
#include "control_fixture.h"
#include "platform/memory_clipboard.h"
#include "text/undo_stack.h"

namespace tintora::testing {
namespace {

// The group code closing the newest undo step, as other programs reading the log see it.
int32_t NewestGroup(TTintEdit& edit) {
    // Steps down to read the newest record, then steps back up so the undo position is unchanged
    // for the test's later calls. A top record that is missing or is not a group-end marker yields
    // -1.
    TUndoStack* stack = edit.Store().UndoStack();
    TUndoRecord* top = stack->StepDown();
    const int32_t code = top && top->type == urMarker && top->value == umGroupEnd ? top->first : -1;
    stack->StepUp();
    return code;
}

// "hello world" with 5..11 selected cuts " world", leaving "hello" with the caret at its end. Each
// later paste inserts "<x>" there, so two pastes give "hello<x><x>".
TEST_F(ControlTest, CutIsUndoGroupSeventeenAndPasteGroupSixteen) {
    SetText("hello world");
    Select(5, 11);
    edit.CutToClipboard();
    EXPECT_EQ(NewestGroup(edit), 17);
    // No handler adds filter bits, so the HTML block goes in untrimmed, just like the text block.
    for (TClipFormat format : {TClipFormat::Text, TClipFormat::Html}) {
        host.MemoryClipboard().SetText(format, "<x>");
        edit.PasteFromClipboard();
        EXPECT_EQ(NewestGroup(edit), 16);
    }
    EXPECT_EQ(edit.Text(), "hello<x><x>");
}

// block is what the clipboard offers as HTML, filter is the bits the OnDataDrop handler adds, and
// expected is what ends up between the brackets.
struct HtmlCase {
    const char* name;
    std::string block;
    TSourceTypes filter;
    std::string expected;
};

TEST_F(ControlTest, PasteOfHtmlBlocksKeepsTheFragmentOnlyWhenItsMarkersAreSound) {
    const std::string frag = "<!--StartFragment-->";
    const std::string end = "<!--EndFragment-->";
    // stHTMLFromTag drops everything before the first '<', and a block with no '<' pastes nothing.
    // stHTMLFragment keeps only the text between a complete start marker and a later end marker
    // with at least one character between them; otherwise it falls back to trimming from the first
    // tag. The start marker is 20 characters long, so markers 20 apart enclose nothing, while "Q"
    // makes them 21 apart. When both bits are set, the fragment wins.
    const HtmlCase cases[] = {
        {"no filter bits: raw", "Version:0.9\r\n<b>x</b>", 0, "Version:0.9\r\n<b>x</b>"},
        {"from tag", "Version:0.9\r\n<b>x</b>", stHTMLFromTag, "<b>x</b>"},
        {"fragment", "hdr<html>" + frag + "<i>kept</i>" + end + "</html>", stHTMLFragment, "<i>kept</i>"},
        {"markers missing", "hdr<p>plain</p>", stHTMLFragment, "<p>plain</p>"},
        {"end marker missing", "hdr<p>" + frag + "tail", stHTMLFragment, "<p>" + frag + "tail"},
        {"markers out of order", "h<a>" + end + "middle text" + frag + "z", stHTMLFragment,
         "<a>" + end + "middle text" + frag + "z"},
        {"empty fragment: markers 20 apart", "h<a>" + frag + end, stHTMLFragment, "<a>" + frag + end},
        {"one character fragment", "<a>" + frag + "Q" + end, stHTMLFragment, "Q"},
        {"cut start marker", "<a><!--StartFragm" + end + "x", stHTMLFragment,
         "<a><!--StartFragm" + end + "x"},
        {"no tag at all", "no tags here", stHTMLFromTag, ""},
        {"NUL ends the block", std::string("ab<c>\0<d>", 9), stHTMLFromTag, "<c>"},
        {"both bits", "h<a>" + frag + "both" + end, stHTMLFromTag | stHTMLFragment, "both"},
    };
    for (const HtmlCase& c : cases) {
        SCOPED_TRACE(c.name);
        // The caret between the brackets makes any stray leading or trailing text visible in the
        // result.
        SetText("[]");
        Select(1, 1);
        host.MemoryClipboard().SetText(TClipFormat::Html, c.block);
        const TSourceTypes filter = c.filter;
        // The handler only adds bits to the types the control offers, so each case differs from
        // the plain paste only by its filter.
        edit.OnDataDrop = [filter](TCustomTintEdit&, TSourceTypes& types) { types |= filter; };
        edit.PasteFromClipboard();
        EXPECT_EQ(edit.Text(), "[" + c.expected + "]");
    }
}

// When text and HTML are both offered, the text is read and the HTML filter bits do not touch it.
// The handler can remove formats to steer which block is read.
TEST_F(ControlTest, PastePrefersTextAndLeavesItUnfilteredWhenHtmlIsAlsoOffered) {
    SetText("");
    host.MemoryClipboard().SetData({{TClipFormat::Text, "a < b"}, {TClipFormat::Html, "h<p>a &lt; b</p>"}});
    TSourceTypes seen = 0;
    edit.OnDataDrop = [&](TCustomTintEdit&, TSourceTypes& types) {
        seen = types;
        types |= stHTMLFromTag | stHTMLFragment;
    };
    edit.PasteFromClipboard();
    // This is the set before the handler changes it: both formats, marked as coming from the
    // clipboard.
    EXPECT_EQ(seen, stText | stHTML | stFromClipboard);
    EXPECT_EQ(edit.Text(), "a < b") << "plain text is not trimmed as if it were HTML";

    // OnDataDrop may take the text away: then the HTML is read and filtered.
    edit.Clear();
    edit.OnDataDrop = [](TCustomTintEdit&, TSourceTypes& types) {
        // With the text gone, the HTML is read and trimmed to its first tag. The entity stays as
        // written.
        types = (types & ~stText) | stHTMLFromTag;
    };
    edit.PasteFromClipboard();
    EXPECT_EQ(edit.Text(), "<p>a &lt; b</p>");

    // A set with neither format left pastes nothing.
    edit.Clear();
    edit.OnDataDrop = [](TCustomTintEdit&, TSourceTypes& types) { types &= ~(stText | stHTML); };
    edit.PasteFromClipboard();
    EXPECT_EQ(edit.Text(), "");
}

TEST_F(ControlTest, EmptyOrNulLeadingBlocksPasteNothingAndLeaveNoUndoStep) {
    for (const std::string& block : {std::string(), std::string("\0abc", 4)}) {
        for (TClipFormat format : {TClipFormat::Text, TClipFormat::Html}) {
            SetText("keep");
            // The undo buffer is emptied first, so CanUndo being false proves the paste itself
            // recorded nothing.
            edit.Perform(EM_EMPTYUNDOBUFFER);
            Select(0, 4);
            host.MemoryClipboard().SetText(format, block);
            edit.PasteFromClipboard();
            EXPECT_EQ(edit.Text(), "keep");
            EXPECT_EQ(edit.SelLength(), 4);
            EXPECT_FALSE(edit.CanUndo());
        }
    }
}

// The expected text comes from a second control loaded with the same bytes through WM_SETTEXT. The
// paste must then convert bytes exactly as loading does, whatever that conversion is.
TEST_F(ControlTest, BytesOfEveryValuePasteAsTheTextWouldLoad) {
    std::string all;
    // The bytes start at 1 because a zero byte would end the string early.
    for (int i = 1; i < 256; ++i) all += static_cast<char>(i);
    TTintEdit loaded;
    loaded.Perform(WM_SETTEXT, 0, reinterpret_cast<TLParam>(all.c_str()));
    const std::string block = all + std::string(1, '\0') + all;  // nothing after the NUL counts
    for (TClipFormat format : {TClipFormat::Text, TClipFormat::Html}) {
        for (TSourceTypes filter : {TSourceTypes{0}, TSourceTypes(stHTMLFromTag | stHTMLFragment)}) {
            SetText("");
            host.MemoryClipboard().SetText(format, block);
            edit.OnDataDrop = [filter](TCustomTintEdit&, TSourceTypes& types) { types |= filter; };
            edit.PasteFromClipboard();
            if (format == TClipFormat::Html && filter) {
                // The byte run contains '<', and the fragment markers are absent, so both filter
                // settings trim to the first '<' of the loaded text.
                EXPECT_EQ(edit.Text(), loaded.Text().substr(loaded.Text().find('<')));
            } else {
                EXPECT_EQ(edit.Text(), loaded.Text());
            }
        }
    }
}

// 200000 lines of the form "line N\r\n" are pasted in one piece and undone in one step.
TEST_F(ControlTest, LargeBlockPastesWhole) {
    std::string block;
    for (int i = 0; i < 200000; ++i) block += "line " + std::to_string(i) + "\r\n";
    SetText("");
    host.MemoryClipboard().SetText(TClipFormat::Text, block);
    edit.PasteFromClipboard();
    EXPECT_EQ(edit.Text(), block);
    EXPECT_EQ(edit.Caret(), static_cast<int32_t>(block.size()) - 200000);  // a line break is one character
    edit.Undo();
    EXPECT_EQ(edit.Text(), "");
}

// A clipboard whose block cannot be copied out: the system ran out of memory on the way.
class TStarvedClipboard final : public TClipboard {
public:
    // Every format reports as present, so the control goes on to read. The read then fails as an
    // allocation failure would.
    bool HasFormat(TClipFormat) override { return true; }
    std::optional<std::string> GetText(TClipFormat) override { throw std::bad_alloc(); }
    void SetData(const std::vector<std::pair<TClipFormat, std::string>>&) override {}
    void Clear() override {}
};

// The bad_alloc comes back as ETintEdit with the buffer message. The text, the selection 0..5 and
// the empty undo stack are all untouched.
TEST_F(ControlTest, FailedAllocationRaisesAndLeavesTheTextAsItWas) {
    SetText("hello world");
    edit.Perform(EM_EMPTYUNDOBUFFER);
    Select(0, 5);
    TStarvedClipboard starved;
    edit.SetClipboard(&starved);
    try {
        edit.PasteFromClipboard();
        FAIL() << "no exception";
    } catch (const ETintEdit& e) {
        EXPECT_STREQ(e.what(), "Cannot alloc memory for buffer!!");
    }
    EXPECT_EQ(edit.Text(), "hello world");
    EXPECT_EQ(edit.SelStart(), 0);
    EXPECT_EQ(edit.SelLength(), 5);
    EXPECT_FALSE(edit.CanUndo());
    // With the starved clipboard unset, the paste below reads from the host's memory clipboard
    // again.
    edit.SetClipboard(nullptr);

    // Afterwards paste works again and is one undo step.
    host.MemoryClipboard().SetText(TClipFormat::Text, "HELLO");
    edit.PasteFromClipboard();
    EXPECT_EQ(edit.Text(), "HELLO world");
    edit.Undo();
    EXPECT_EQ(edit.Text(), "hello world");
    // One undo restores the text and leaves nothing to undo. The failed paste left no step, and
    // the good one made exactly one.
    EXPECT_FALSE(edit.CanUndo());
}

// A read-only control inserts nothing through either paste path and never calls OnDataDrop, for
// both formats.
TEST_F(ControlTest, ReadOnlyPasteInsertsNothingAndAsksNothing) {
    SetText("abc");
    edit.SetReadOnly(true);
    Select(1, 2);
    bool asked = false;
    edit.OnDataDrop = [&](TCustomTintEdit&, TSourceTypes&) { asked = true; };
    for (TClipFormat format : {TClipFormat::Text, TClipFormat::Html}) {
        host.MemoryClipboard().SetText(format, "<b>zzz</b>");
        edit.PasteFromClipboard();
        edit.Perform(WM_PASTE);
    }
    EXPECT_EQ(edit.Text(), "abc");
    EXPECT_FALSE(asked);
    EXPECT_FALSE(edit.CanUndo());
}

}  // namespace
}  // namespace tintora::testing
