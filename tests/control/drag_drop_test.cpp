// Drag and drop with the fake host and in-memory drop data: the control as the target of drags
// from elsewhere (text, HTML, files, hostile blocks) and as the source of a drag of its
// selection, dropped within itself or elsewhere.
#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

#include "base/exceptions.h"
#include "control/data_block.h"
#include "control_fixture.h"
#include "parser/settings.h"
#include "platform/memory_drop_data.h"

namespace tintora::testing {
namespace {

using keys::TMouseButton;

// Every test here starts with the drag-source option on, so a press and move inside the selection
// hands a drag to the fake host; a test that needs the option off clears it again.
class DragDropTest : public ControlTest {
protected:
    void SetUp() override {
        ControlTest::SetUp();
        SetOption(smoOLEDragSource, true);
    }
    void SetOption(TSMOption option, bool on) {
        // Only the one option's bit changes, so the other options in the word keep their values.
        const uint32_t word = edit.OptionWord();
        edit.Perform(SMM_OPTIONS, SMP_SET, on ? word | OptionMask(option) : word & ~OptionMask(option));
    }
    // A point whose press lands on the offset.
    TPoint At(int32_t offset) {
        // PosFromChar's point is moved one pixel right and two down so the press falls inside the
        // character's cell and not on the border it shares with a neighbour.
        TPoint p = edit.PosFromChar(offset);
        return TPoint{p.X + 1, p.Y + 2};
    }
    TDropEffect DropAt(const TDropData& data, int32_t offset, keys::TShiftState shift = 0) {
        const TPoint p = At(offset);
        // A refused enter ends the sequence at once, so DragOver and Drop are never called with
        // data the control has said it will not take.
        if (edit.DragEnter(data, shift, p.X, p.Y) == TDropEffect::None) return TDropEffect::None;
        edit.DragOver(data, shift, p.X, p.Y);
        return edit.Drop(data, shift, p.X, p.Y);
    }
    // Presses inside the selection and moves: the drag the control starts runs `script`.
    void DragSelection(int32_t pressAt, const TFakeHost::TDragScript& script) {
        // The script runs once the control starts its drag; it gets the dragged text and whether a
        // move is allowed, and the effect it returns is what the control treats as the drop's
        // result.
        host.SetDragScript(script);
        host.AdvanceTicks(5000);  // a press of its own, not the second of a double click
        const TPoint p = At(pressAt);
        // The press must fall inside the selection, and moving six pixels with the left button
        // held starts the drag; the release then ends the gesture.
        edit.MouseDown(TMouseButton::Left, 0, p.X, p.Y);
        edit.MouseMove(keys::ssLeft, p.X + 6, p.Y);
        edit.MouseUp(TMouseButton::Left, 0, p.X + 6, p.Y);
    }
    // A drag script that drops the dragged text onto this control at an offset.
    TFakeHost::TDragScript DropHere(int32_t offset, keys::TShiftState shift = 0) {
        // The lambda captures this, so the drop lands on the same control that started the drag,
        // which is how a drag within the control is played.
        return [this, offset, shift](const std::string& text, bool) {
            return DropAt(TMemoryDropData(text), offset, shift);
        };
    }
    int UndoSteps() {
        int steps = 0;
        // The count of 20 stops the loop if CanUndo kept reporting true, so the result is the
        // number of undo steps the earlier actions left.
        while (edit.CanUndo() && steps < 20) {
            edit.Undo();
            ++steps;
        }
        return steps;
    }
};

TEST_F(DragDropTest, MovingASelectionToALaterPlaceIsOneUndoStep) {
    SetText("alpha beta gamma");
    Select(6, 11);  // "beta "
    // Dropped at the end: the offset is measured in the text before the deletion.
    DragSelection(8, DropHere(16));
    // The drop offset 16 is counted before the five characters of "beta " are taken out, so the
    // text goes in at 16 - 5 = 11, where it then starts and stays selected.
    EXPECT_EQ(GetText(), "alpha gammabeta ");
    EXPECT_EQ(edit.SelStart(), 11);
    EXPECT_EQ(edit.SelLength(), 5);
    ASSERT_EQ(host.Dragged().size(), 1u);
    EXPECT_EQ(host.Dragged()[0], "beta ");
    // The deletion and the insertion make a single undo step, so one Undo restores the whole text.
    EXPECT_EQ(UndoSteps(), 1);
    EXPECT_EQ(GetText(), "alpha beta gamma");
}

TEST_F(DragDropTest, MovingASelectionToAnEarlierPlaceAcrossLines) {
    // Each CR counts as one character in the offsets, so 4 to 8 covers "two" and its break, while
    // Text() gives every break back as CR LF.
    SetText("one\rtwo\rthree");
    Select(4, 8);  // "two\r"
    DragSelection(5, DropHere(0));
    EXPECT_EQ(GetText(), "two\r\none\r\nthree");
    EXPECT_EQ(UndoSteps(), 1);
    EXPECT_EQ(GetText(), "one\r\ntwo\r\nthree");
}

TEST_F(DragDropTest, DroppingASelectionOntoItselfChangesNothing) {
    SetText("alpha beta gamma");
    Select(6, 11);
    // The drop offsets are the selection's start, a point inside it and its end; the control
    // refuses a drop at each of them.
    for (int32_t at : {6, 8, 11}) {
        TDropEffect answered = TDropEffect::Move;
        DragSelection(
            8, [&](const std::string& text, bool) { return answered = DropAt(TMemoryDropData(text), at); });
        EXPECT_EQ(answered, TDropEffect::None) << at;
        EXPECT_EQ(GetText(), "alpha beta gamma") << at;
        EXPECT_FALSE(edit.CanUndo()) << at;
        // Each round starts again from the same selection of "beta ".
        Select(6, 11);
    }
}

TEST_F(DragDropTest, CtrlCopiesWithinTheControl) {
    SetText("ab cd");
    Select(0, 2);
    // With Ctrl held at the drop, the two characters are copied to offset 5, the end of the text.
    // The original stays in place, and the copy ends up selected.
    DragSelection(1, DropHere(5, keys::scCtrl));
    EXPECT_EQ(GetText(), "ab cdab");
    EXPECT_EQ(edit.SelStart(), 5);
    EXPECT_EQ(edit.SelLength(), 2);
    EXPECT_EQ(UndoSteps(), 1);
    EXPECT_EQ(GetText(), "ab cd");
}

TEST_F(DragDropTest, WhatTheDropElsewhereDidDecidesWhetherTheSelectionGoes) {
    struct Case {
        TDropEffect result;
        const char* want;
    };
    // When the drop goes elsewhere, only a returned Move takes the dragged "cd" out of the source;
    // Copy and None leave the text whole.
    for (const Case& c : {Case{TDropEffect::Move, "ab "}, Case{TDropEffect::Copy, "ab cd"},
                          Case{TDropEffect::None, "ab cd"}}) {
        SetText("ab cd");
        Select(3, 5);
        DragSelection(4, [&](const std::string&, bool) { return c.result; });
        EXPECT_EQ(GetText(), c.want) << static_cast<int>(c.result);
    }
}

TEST_F(DragDropTest, WithoutTheDragSourceOptionAMoveSelectsInstead) {
    SetOption(smoOLEDragSource, false);
    SetText("alpha beta gamma");
    Select(6, 11);
    // With the option off, no drag reaches the host and the text stays the same.
    DragSelection(8, DropHere(16));
    EXPECT_TRUE(host.Dragged().empty());
    EXPECT_EQ(GetText(), "alpha beta gamma");
}

TEST_F(DragDropTest, AReadOnlyControlOnlyCopiesOutAndTakesNothingIn) {
    SetText("alpha beta");
    edit.SetReadOnly(true);
    Select(0, 5);
    bool moveAllowed = true;
    TDropEffect answered = TDropEffect::Move;
    // A read-only control offers its text for copy only, so the script sees allowMove false, and
    // the drop back into the control itself is refused.
    DragSelection(2, [&](const std::string& text, bool allowMove) {
        moveAllowed = allowMove;
        return answered = DropAt(TMemoryDropData(text), 10);
    });
    EXPECT_FALSE(moveAllowed);
    EXPECT_EQ(answered, TDropEffect::None);
    // A drop from elsewhere is refused as well, so its source keeps a text that went nowhere.
    EXPECT_EQ(DropAt(TMemoryDropData("xyz"), 3), TDropEffect::None);
    const TPoint p = At(3);
    // DragEnter alone already answers None, so a host never gets as far as DragOver.
    EXPECT_EQ(edit.DragEnter(TMemoryDropData("xyz"), 0, p.X, p.Y), TDropEffect::None);
    EXPECT_EQ(GetText(), "alpha beta");
    EXPECT_FALSE(edit.CanUndo());
}

TEST_F(DragDropTest, ADropFromElsewhereIsInsertedWhereTheMouseIs) {
    SetText("one two");
    Select(0, 0);
    // Without a modifier, a drop from elsewhere answers Move. The inserted "new\r\nline " stores
    // its CR LF as one CR, so it takes nine characters and the caret ends at 4 + 9 = 13.
    EXPECT_EQ(DropAt(TMemoryDropData("new\r\nline "), 4), TDropEffect::Move);
    EXPECT_EQ(GetText(), "one new\r\nline two");
    EXPECT_EQ(edit.Caret(), 13) << "after the inserted text";
    EXPECT_EQ(edit.SelLength(), 0);
    EXPECT_EQ(DropAt(TMemoryDropData("x"), 0, keys::scCtrl), TDropEffect::Copy);
    EXPECT_EQ(GetText(), "xone new\r\nline two");
    EXPECT_EQ(UndoSteps(), 2) << "each drop from elsewhere is an undo step of its own";
}

TEST_F(DragDropTest, DroppedPlainTextArrivesInTheDocumentsEncoding) {
    struct Case {
        TTextEncoding encoding;
        TDropFormat offered;
        std::string bytes;
        std::string inserted;
    };
    // A format that matches the document's encoding passes its bytes through unchanged. Text
    // dropped into a UTF-8 document, and UnicodeText dropped into a Windows1252 document, are
    // converted to the document's encoding.
    const Case cases[] = {
        {TTextEncoding::Utf8, TDropFormat::UnicodeText, "\xC3\x9C", "\xC3\x9C"},
        {TTextEncoding::Utf8, TDropFormat::Text, "\xDC", "\xC3\x9C"},
        {TTextEncoding::Windows1252, TDropFormat::Text, "\xDC", "\xDC"},
        {TTextEncoding::Windows1252, TDropFormat::UnicodeText, "\xC3\x9C", "\xDC"},
    };
    for (const Case& c : cases) {
        edit.SetEncoding(c.encoding);
        SetText("ab");
        Select(0, 0);
        TMemoryDropData data;
        data.Set(c.offered, c.bytes);
        EXPECT_EQ(DropAt(data, 1), TDropEffect::Move);
        EXPECT_EQ(GetText(), "a" + c.inserted + "b") << static_cast<int>(c.encoding) << " " << c.bytes;
    }
}

TEST_F(DragDropTest, TheDropCaretFollowsTheMouseAndGoesWhenTheDragLeaves) {
    SetText("alpha\rbeta\rgamma");
    // The control is not focused, yet the drop caret still appears on the host.
    ASSERT_FALSE(host.Focused());
    TMemoryDropData data("x");
    TPoint p = At(2);
    edit.DragEnter(data, 0, p.X, p.Y);
    EXPECT_TRUE(host.Caret().Visible);
    EXPECT_EQ(host.Caret().X, edit.PosFromChar(2).X);
    EXPECT_EQ(host.Caret().Y, edit.PosFromChar(2).Y);
    p = At(8);
    edit.DragOver(data, 0, p.X, p.Y);
    EXPECT_EQ(host.Caret().X, edit.PosFromChar(8).X);
    EXPECT_EQ(host.Caret().Y, edit.PosFromChar(8).Y);
    edit.DragLeave();
    EXPECT_FALSE(host.Caret().Exists);
    // The caret shown while hovering is the host's, placed at the hovered offset; DragLeave
    // destroys it, and the control's own caret never moves from 0.
    EXPECT_EQ(edit.Caret(), 0) << "hovering never moves the caret itself";
}

TEST_F(DragDropTest, ADragNearTheBottomScrollsOneRowPerMove) {
    std::string text;
    for (int i = 0; i < 200; ++i) text += "row " + std::to_string(i) + "\r";
    SetText(text);
    TMemoryDropData data("x");
    // Two pixels above the client area's lower border counts as near the bottom.
    const int32_t bottom = host.ClientSize().Height - 2;
    edit.DragEnter(data, 0, 100, bottom);
    // Entering alone does not scroll; only DragOver does.
    EXPECT_EQ(edit.TopRow(), 0);
    edit.DragOver(data, 0, 100, bottom);
    EXPECT_EQ(edit.TopRow(), 1);
    // The mouse has moved just one pixel, yet the view scrolls another row, so the scroll comes
    // with each DragOver at the edge and not with the mouse's movement.
    edit.DragOver(data, 0, 101, bottom);
    EXPECT_EQ(edit.TopRow(), 2);
    // At y = 1 the point is near the top edge, so the view scrolls back one row.
    edit.DragOver(data, 0, 100, 1);
    EXPECT_EQ(edit.TopRow(), 1);
    edit.DragOver(data, 0, 100, 200);
    EXPECT_EQ(edit.TopRow(), 1) << "away from the edges the view stays";
}

TEST_F(DragDropTest, TheDragOverEventSeesAndMayChangeTheEffect) {
    SetText("abc");
    TMemoryDropData data("x");
    std::vector<TDropEffect> seen;
    // The handler sees the effect the control worked out for the key state (Move with no key, Copy
    // with Ctrl), and the value it assigns is what DragOver returns.
    edit.OnOLEDragOver = [&](TCustomTintEdit&, const TDropData& d, TPoint, TDropEffect& effect) {
        EXPECT_TRUE(d.Has(TDropFormat::Text));
        seen.push_back(effect);
        effect = TDropEffect::Copy;
    };
    const TPoint p = At(1);
    edit.DragEnter(data, 0, p.X, p.Y);
    EXPECT_EQ(edit.DragOver(data, 0, p.X, p.Y), TDropEffect::Copy);
    EXPECT_EQ(edit.DragOver(data, keys::scCtrl, p.X, p.Y), TDropEffect::Copy);
    EXPECT_EQ(seen, (std::vector<TDropEffect>{TDropEffect::Move, TDropEffect::Copy}));
}

// The HTML block a browser offers, with the fragment markers of the "HTML Format".
const std::string kHtmlBlock =
    "Version:0.9\r\nStartHTML:71\r\n<html><body>\r\n<!--StartFragment--><b>bold</b> and more"
    "<!--EndFragment-->\r\n</body></html>";

// The block is offered as HTML and as Text, yet the text is never inserted. With stPreserveHTML
// kept, the block goes in whole even though stHTMLFragment is set. Without it, stHTMLFromTag cuts
// the block from its first '<', and stHTMLFragment takes what lies between the markers. Markers
// that are missing, reversed or touching fall back to the cut from the first tag. A block with no
// tag at all inserts nothing.
TEST_F(DragDropTest, TheHtmlFilterBitsChooseWhatOfADroppedHtmlBlockIsInserted) {
    struct Case {
        const char* name;
        std::string block;
        TSourceTypes clear, add;
        std::string want;
    };
    const Case cases[] = {
        {"as offered: unfiltered", kHtmlBlock, 0, stHTMLFragment, kHtmlBlock},
        {"from the first tag", kHtmlBlock, stPreserveHTML, stHTMLFromTag,
         kHtmlBlock.substr(kHtmlBlock.find('<'))},
        {"the fragment", kHtmlBlock, stPreserveHTML, stHTMLFragment, "<b>bold</b> and more"},
        {"no end marker", "x<!--StartFragment-->abc", stPreserveHTML, stHTMLFragment,
         "<!--StartFragment-->abc"},
        {"end before start", "<!--EndFragment-->abc<!--StartFragment-->", stPreserveHTML, stHTMLFragment,
         "<!--EndFragment-->abc<!--StartFragment-->"},
        {"markers too close", "<!--StartFragment--><!--EndFragment-->", stPreserveHTML, stHTMLFragment,
         "<!--StartFragment--><!--EndFragment-->"},
        {"no tag at all", "plain words", stPreserveHTML, stHTMLFromTag, ""},
    };
    for (const Case& c : cases) {
        SetText("");
        edit.OnDataDrop = [&](TCustomTintEdit&, TSourceTypes& types) {
            types = static_cast<TSourceTypes>((types & ~c.clear) | c.add);
        };
        TMemoryDropData data;
        data.Set(TDropFormat::Html, c.block).Set(TDropFormat::Text, "the text instead");
        DropAt(data, 0);
        EXPECT_EQ(GetText(), c.want) << c.name;
    }
}

TEST_F(DragDropTest, TheDataDropEventMayRefuseOrNarrowTheDrop) {
    SetText("abc");
    TMemoryDropData data;
    data.Set(TDropFormat::Text, "T").Set(TDropFormat::UnicodeText, "U").Set(TDropFormat::Html, "<i>H</i>");
    std::vector<TSourceTypes> seen;
    TSourceTypes replace = 0;
    edit.OnDataDrop = [&](TCustomTintEdit&, TSourceTypes& types) {
        seen.push_back(types);
        if (replace) types = replace;
    };
    DropAt(data, 3);
    EXPECT_EQ(GetText(), "abc<i>H</i>") << "HTML comes first";
    // Before the handler changes them, the types hold every text format together with
    // stPreserveHTML and stFilesEvent, and with all of them set the HTML is inserted.
    EXPECT_EQ(seen.at(0), stUnicodeText | stText | stHTML | stPreserveHTML | stFilesEvent);
    // Narrowed to the two text formats, Text is chosen over UnicodeText; narrowed to UnicodeText
    // alone, "U" is inserted.
    replace = stUnicodeText | stText;
    DropAt(data, 0);
    EXPECT_EQ(GetText(), "Tabc<i>H</i>") << "then the text";
    replace = stUnicodeText;
    DropAt(data, 0);
    EXPECT_EQ(GetText(), "UTabc<i>H</i>");
    for (TSourceTypes refusing :
         {TSourceTypes(stText | stRefuse), TSourceTypes(stPreserveHTML), TSourceTypes(0)}) {
        // A replace value of zero means the handler leaves the types alone, so the zero case is
        // sent as stRefuse instead.
        replace = refusing ? refusing : TSourceTypes(stRefuse);
        EXPECT_EQ(DropAt(data, 0), TDropEffect::None) << refusing;
    }
    EXPECT_EQ(GetText(), "UTabc<i>H</i>");
}

TEST_F(DragDropTest, FilesGoToTheFilesEventWhenTheControlTakesThem) {
    SetText("abc");
    TMemoryDropData data;
    data.SetFiles({"/tmp/one.c", "/tmp/two words.txt"});
    SetOption(smoProcessDroppedFiles, false);
    const TPoint p = At(1);
    // Files are refused at DragEnter unless the control is set to process them.
    EXPECT_EQ(edit.DragEnter(data, 0, p.X, p.Y), TDropEffect::None) << "not without smoProcessDroppedFiles";

    SetOption(smoProcessDroppedFiles, true);
    EXPECT_EQ(edit.DragEnter(data, 0, p.X, p.Y), TDropEffect::Copy) << "files are never moved";
    std::vector<std::string> got;
    TPoint gotAt{};
    // The handler gets the dropped names and the drop point, and it may change the list it is
    // given.
    edit.OnFilesDropped = [&](TCustomTintEdit&, std::vector<std::string>& files, TPoint at) {
        got = files;
        gotAt = at;
        files = {"renamed"};
    };
    // With the preset bits the names that come back are also inserted.
    EXPECT_EQ(DropAt(data, 1), TDropEffect::Copy);
    EXPECT_EQ(got, (std::vector<std::string>{"/tmp/one.c", "/tmp/two words.txt"}));
    EXPECT_EQ(gotAt.X, p.X);
    EXPECT_EQ(GetText(), "arenamedbc");

    // Without stPreserveHTML the drop ends with the event.
    edit.OnDataDrop = [](TCustomTintEdit&, TSourceTypes& types) { types &= ~stPreserveHTML; };
    got.clear();
    // The drop still answers Copy, and the handler still sees both names, but nothing is inserted.
    EXPECT_EQ(DropAt(data, 0), TDropEffect::Copy);
    EXPECT_EQ(got.size(), 2u);
    EXPECT_EQ(GetText(), "arenamedbc");

    // Without a handler the names are inserted, one a line.
    edit.OnFilesDropped = nullptr;
    edit.OnDataDrop = nullptr;
    SetText("");
    DropAt(data, 0);
    // Without handlers the names are joined with line breaks, and none follows the last name.
    EXPECT_EQ(GetText(), "/tmp/one.c\r\n/tmp/two words.txt");
}

TEST_F(DragDropTest, HostileDropsNeverCrashAndKeepTheTextWhole) {
    std::string everyByte;
    // The bytes run from 255 down to 0, so the only NUL is the last byte and the 255 bytes before
    // it are inserted.
    for (int c = 255; c >= 0; --c) everyByte += static_cast<char>(c);
    struct Case {
        const char* name;
        std::string block;
        std::string inserted;  // before line breaks are stored as one CR
    };
    const Case cases[] = {
        {"empty", "", ""},
        {"no NUL, no line end", "abc", "abc"},
        {"stops at the first NUL", std::string("ab\0cd", 5), "ab"},
        {"every byte value, NUL last", everyByte, everyByte.substr(0, 255)},
        {"large", std::string(3 * 1024 * 1024, 'w'), std::string(3 * 1024 * 1024, 'w')},
    };
    for (const Case& c : cases) {
        for (TDropFormat format : {TDropFormat::Text, TDropFormat::UnicodeText, TDropFormat::Html}) {
            // The drop goes between "<" and ">", so both markers must survive whatever is
            // inserted.
            SetText("<>");
            TMemoryDropData data;
            data.Set(format, c.block);
            // The HTML filter bits are added while stPreserveHTML stays, so an HTML block is
            // tested as well.
            edit.OnDataDrop = [](TCustomTintEdit&, TSourceTypes& types) {
                types |= stHTMLFragment | stHTMLFromTag;
            };
            DropAt(data, 1);
            const std::string text = GetText();
            EXPECT_EQ(text.substr(0, 1), "<") << c.name;
            EXPECT_EQ(text.back(), '>') << c.name;
            // The text holds what was inserted, with its line breaks made one CR and its other
            // control characters made ".", as any text that comes in.
            EXPECT_LE(static_cast<size_t>(edit.CharCount()), c.inserted.size() + 2) << c.name;
            // The lower bound is half the inserted bytes, which leaves room for CR LF pairs
            // shrinking to one character.
            EXPECT_GE(static_cast<size_t>(edit.CharCount()), c.inserted.size() / 2 + 2) << c.name;
            EXPECT_EQ(text.find('\0'), std::string::npos) << c.name;
        }
    }
}

TEST(DataBlock, ABlockThatWouldNotFitIntoTheTextFailsBeforeTheTextIsTouched) {
    // Ten bytes added to INT32_MAX - 11 give INT32_MAX - 1, so the block fits and comes back
    // unchanged. Against INT32_MAX - 10 the sum reaches INT32_MAX, and ETintEdit is thrown.
    EXPECT_EQ(TakeDataBlock(std::string(10, 'x'), INT32_MAX - 11), std::string(10, 'x'));
    try {
        TakeDataBlock(std::string(10, 'x'), INT32_MAX - 10);
        ADD_FAILURE() << "no error";
    } catch (const ETintEdit& e) {
        EXPECT_STREQ(e.what(), "Cannot alloc memory for buffer!!");
    }
}

}  // namespace
}  // namespace tintora::testing
