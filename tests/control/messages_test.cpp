// The control's message replies, selection rules, undo and redo, loading and saving.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <vector>

#include "base/exceptions.h"
#include "control/tint_edit_strings.h"
#include "control_fixture.h"
#include "text/undo_stack.h"

namespace tintora::testing {
namespace {

// One row of the reply table: the message, its two parameters and the result expected. The name is
// printed when the row fails.
struct Reply {
    const char* name;
    uint32_t msg;
    TWParam wParam;
    TLParam lParam;
    TLResult expected;
};

// The store keeps "ab\r\ncd" as a, b, CR, c, d (offsets 0..4, end 5), and Select(4, 4) puts the
// caret on row 1. So EM_LINEINDEX for row 1 is 3, a row past the end gives the end offset 5, and
// -1 means the caret's row. The CR at offset 2 still belongs to row 0.
TEST_F(ControlTest, MessageRepliesOnTwoLines) {
    SetText("ab\r\ncd");
    Select(4, 4);
    const Reply replies[] = {
        {"WM_GETTEXTLENGTH counts CR LF", WM_GETTEXTLENGTH, 0, 0, 6},
        {"EM_GETLINECOUNT", EM_GETLINECOUNT, 0, 0, 2},
        {"EM_LINEINDEX row 1", EM_LINEINDEX, 1, 0, 3},
        {"EM_LINEINDEX past the end", EM_LINEINDEX, 7, 0, 5},
        {"EM_LINEINDEX caret row", EM_LINEINDEX, static_cast<TWParam>(-1), 0, 3},
        {"EM_LINELENGTH without CR", EM_LINELENGTH, 1, 0, 2},
        {"EM_LINELENGTH last row", EM_LINELENGTH, 4, 0, 2},
        {"EM_LINEFROMCHAR", EM_LINEFROMCHAR, 2, 0, 0},
        {"EM_LINEFROMCHAR caret", EM_LINEFROMCHAR, static_cast<TWParam>(-1), 0, 1},
        {"EM_GETFIRSTVISIBLELINE", EM_GETFIRSTVISIBLELINE, 0, 0, 0},
        {"EM_GETMODIFY after load", EM_GETMODIFY, 0, 0, 0},
        {"EM_CANUNDO after load", EM_CANUNDO, 0, 0, 0},
        {"SMM_CANREDO", SMM_CANREDO, 0, 0, 0},
        {"SMM_MODIFIED get", SMM_MODIFIED, 0, 0, 0},
        {"SMM_OPTIONS get", SMM_OPTIONS, 0, 0, 0x03FFDBF0},
        {"SMM_UPDATELOCK get", SMM_UPDATELOCK, 0, 0, 0},
        {"SMM_TOPROW get", SMM_TOPROW, 0, 0, 0},
        {"SMM_LEFTCOLUMN get", SMM_LEFTCOLUMN, 0, 0, 0},
        {"WM_GETDLGCODE", WM_GETDLGCODE, 0, 0, DLGC_WANTARROWS | DLGC_WANTCHARS | DLGC_WANTTAB},
        {"unknown message", 0x0C3F, 0, 0, 0},
    };
    // Every reply is checked, even after a failure, so one run shows all mismatches.
    for (const Reply& r : replies) EXPECT_EQ(edit.Perform(r.msg, r.wParam, r.lParam), r.expected) << r.name;

    // With the LF line style a line end counts once, so the length falls from 6 to 5.
    edit.SetSelLineStyle(lsLF);
    EXPECT_EQ(edit.Perform(WM_GETTEXTLENGTH), 5);
    // SMM_VERSION returns a pointer to the same text that Version() gives.
    EXPECT_STREQ(reinterpret_cast<const char*>(edit.Perform(SMM_VERSION)), edit.Version().c_str());
}

// An empty control answers EM_GETLINECOUNT with 1, while Lines() reports no rows at all.
TEST_F(ControlTest, EmptyTextRepliesAndLinesCount) {
    EXPECT_EQ(edit.Perform(EM_GETLINECOUNT), 1);
    EXPECT_EQ(edit.Lines().Count(), 0);
    EXPECT_EQ(edit.Perform(EM_LINEINDEX, 0), 0);
    EXPECT_EQ(edit.Perform(EM_LINELENGTH, 0), 0);
    EXPECT_EQ(edit.Perform(WM_GETTEXTLENGTH), 0);
}

// EM_GETLINE takes its capacity from the buffer's first two bytes (low byte first), so buf[0] = 3
// copies only "hel". The copy overwrites those bytes, which is why the capacity is written again
// before each call. A row that does not exist returns 0.
TEST_F(ControlTest, GetLineHonoursTheCapacityWord) {
    SetText("hello\r\nx");
    char buf[16] = {};
    buf[0] = 3;
    EXPECT_EQ(edit.Perform(EM_GETLINE, 0, reinterpret_cast<TLParam>(buf)), 3);
    EXPECT_EQ(std::string(buf, 3), "hel");
    buf[0] = 16;
    buf[1] = 0;
    EXPECT_EQ(edit.Perform(EM_GETLINE, 0, reinterpret_cast<TLParam>(buf)), 5);
    EXPECT_EQ(std::string(buf, 5), "hello");
    buf[0] = 16;
    buf[1] = 0;
    EXPECT_EQ(edit.Perform(EM_GETLINE, 2, reinterpret_cast<TLParam>(buf)), 0);
}

// The LF typed in the text comes back as CR LF. A buffer size of 4 leaves room for three
// characters and the terminator, and the count returned excludes the terminator. With the LF style
// the line end is written as a lone CR.
TEST_F(ControlTest, GetTextWritesLineEndsAndCutsToTheCount) {
    SetText("ab\ncd");
    char buf[32];
    EXPECT_EQ(edit.Perform(WM_GETTEXT, sizeof buf, reinterpret_cast<TLParam>(buf)), 6);
    EXPECT_STREQ(buf, "ab\r\ncd");
    EXPECT_EQ(edit.Perform(WM_GETTEXT, 4, reinterpret_cast<TLParam>(buf)), 3);
    EXPECT_STREQ(buf, "ab\r");
    edit.SetSelLineStyle(lsLF);
    EXPECT_EQ(edit.Perform(WM_GETTEXT, sizeof buf, reinterpret_cast<TLParam>(buf)), 5);
    EXPECT_STREQ(buf, "ab\rcd");
}

// EM_SETSEL(0, -1) selects everything, and EM_GETSEL writes the anchor and caret through its two
// pointers. Select clamps both ends into 0..6. An anchor of -1 selects the whole text, (50, -3)
// becomes anchor 6 and caret 0, and SelStart reports the lower end.
TEST_F(ControlTest, SelectionMessagesClampAndSelectAll) {
    SetText("abcdef");
    edit.Perform(EM_SETSEL, 0, -1);
    int32_t a = -5, c = -5;
    edit.Perform(EM_GETSEL, reinterpret_cast<TWParam>(&a), reinterpret_cast<TLParam>(&c));
    EXPECT_EQ(a, 0);
    EXPECT_EQ(c, 6);

    Select(-1, 0);
    EXPECT_EQ(edit.SelLength(), 6);
    Select(50, -3);
    TSelectionPair got{};
    edit.Perform(SMM_SELECTION, 0, reinterpret_cast<TLParam>(&got));
    EXPECT_EQ(got.anchor, 6);
    EXPECT_EQ(got.caret, 0);
    EXPECT_EQ(edit.SelStart(), 0);

    // SetSelStart puts the anchor at the start, and SetSelLength then puts the caret that many
    // store characters further on.
    edit.SetSelStart(2);
    edit.SetSelLength(3);
    EXPECT_EQ(edit.Anchor(), 2);
    EXPECT_EQ(edit.Caret(), 5);
    EXPECT_EQ(edit.SelText(), "cde");
}

// From offset 1, a length of 3 covers b, CR, c, so the caret lands at 4. SelLength still reports 4
// because the CR inside counts as CR LF.
TEST_F(ControlTest, SelLengthCountsLineEndsByLineStyle) {
    SetText("ab\r\ncd");
    edit.SelectAll();
    EXPECT_EQ(edit.SelLength(), 6);
    EXPECT_EQ(edit.SelText(), "ab\r\ncd");
    edit.SetSelLineStyle(lsLF);
    EXPECT_EQ(edit.SelLength(), 5);
    // Setting the length counts store characters whatever the style.
    edit.SetSelLineStyle(lsCRLF);
    edit.SetSelStart(1);
    edit.SetSelLength(3);
    EXPECT_EQ(edit.Caret(), 4);
    EXPECT_EQ(edit.SelLength(), 4);

    // A line end counts twice only when its CR lies inside the selection: not when the
    // selection stops just before it. The shell saves with CR LF, so this is the usual case.
    SetText("ab\r\n\r\ncd");  // stored as a b CR CR c d
    // Offsets are a0 b1 CR2 CR3 c4 d5, end 6. For example, 0..3 holds a, b, CR and counts 2 + 2 =
    // 4, while 0..2 stops before the CR and counts 2. Reversed ends, as in (4, 2), count the same,
    // and an empty selection counts 0.
    struct Case {
        int32_t anchor, caret, length;
    } cases[] = {{0, 2, 2}, {1, 2, 1}, {0, 3, 4}, {2, 3, 2}, {3, 4, 2}, {2, 4, 4},
                 {4, 2, 4}, {4, 6, 2}, {0, 6, 8}, {3, 3, 0}};
    for (const Case& c : cases) {
        Select(c.anchor, c.caret);
        EXPECT_EQ(edit.SelLength(), c.length) << c.anchor << ".." << c.caret;
        // SelText must write each enclosed CR as CR LF, so that its size always equals SelLength.
        EXPECT_EQ(static_cast<int32_t>(edit.SelText().size()), c.length) << c.anchor << ".." << c.caret;
    }
}

// Replacing "two" (4..7) with "three" leaves the caret after the insert, at 4 + 5 = 9. Undoing
// back to the loaded state also clears the modified flag, and a redo uses up the only redo step.
TEST_F(ControlTest, ReplaceUndoRedoAndModified) {
    SetText("one two");
    Select(4, 7);
    Replace("three");
    EXPECT_EQ(GetText(), "one three");
    EXPECT_EQ(edit.Caret(), 9);
    EXPECT_EQ(edit.Perform(EM_GETMODIFY), 1);
    EXPECT_EQ(edit.Perform(EM_CANUNDO), 1);

    EXPECT_EQ(edit.Perform(EM_UNDO), 1);
    EXPECT_EQ(GetText(), "one two");
    EXPECT_EQ(edit.Perform(EM_GETMODIFY), 0);
    EXPECT_EQ(edit.Perform(SMM_CANREDO), 1);
    EXPECT_EQ(edit.Perform(SMM_REDO), 1);
    EXPECT_EQ(GetText(), "one three");
    EXPECT_EQ(edit.Perform(SMM_CANREDO), 0);

    // SMM_REPLACESEL with a null text deletes the selection.
    Select(0, 4);
    // With SMP_SET and a null text pointer the selection "one " is deleted.
    edit.Perform(SMM_REPLACESEL, SMP_SET, 0);
    EXPECT_EQ(GetText(), "three");

    // Clearing the modified flag also empties the undo history, which is why EM_CANUNDO reads 0
    // afterwards.
    edit.SetModified(true);
    EXPECT_TRUE(edit.Modified());
    edit.SetModified(false);
    EXPECT_FALSE(edit.Modified());
    EXPECT_EQ(edit.Perform(EM_CANUNDO), 0);
}

// Setting the flag is ignored while nothing has changed, and the SMM_MODIFIED set reply reports
// the resulting 0.
TEST_F(ControlTest, ModifiedTrueOnAnUnchangedControlStaysFalse) {
    edit.SetModified(true);
    EXPECT_FALSE(edit.Modified());
    EXPECT_EQ(edit.Perform(SMM_MODIFIED, SMP_SET, 1), 0);
}

// OnTextChange gets the offset and a signed extent: positive for the characters inserted and
// negative for those removed. Inserting "xyz" at 2 gives (2, 3), and deleting 1..4 gives (1, -3).
// Clear ends with (0, 0).
TEST_F(ControlTest, TextChangeReportsStartAndExtent) {
    std::vector<std::pair<int32_t, int32_t>> seen;
    edit.OnTextChange = [&](TCustomTintEdit&, int32_t start, int32_t extent) {
        seen.emplace_back(start, extent);
    };
    SetText("abcdef");
    seen.clear();
    Select(2, 2);
    Replace("xyz");
    Select(1, 4);
    Replace("");
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[0], std::make_pair(2, 3));
    EXPECT_EQ(seen[1], std::make_pair(1, -3));
    seen.clear();
    edit.Clear();
    ASSERT_FALSE(seen.empty());
    EXPECT_EQ(seen.back(), std::make_pair(0, 0));
}

// Each step runs one action and gives how many OnChange calls it must cause. Setting the same
// selection again and a plain query cause none.
TEST_F(ControlTest, OnChangeFiresOncePerOperation) {
    int changes = 0;
    edit.OnChange = [&](TCustomTintEdit&) { ++changes; };
    struct Step {
        const char* name;
        std::function<void()> run;
        int expected;
    };
    const Step steps[] = {
        {"load", [&] { SetText("alpha\r\nbeta\r\ngamma"); }, 1},
        {"select", [&] { Select(0, 3); }, 1},
        {"same selection again", [&] { Select(0, 3); }, 0},
        {"replace", [&] { Replace("A"); }, 1},
        {"put a line", [&] { edit.Lines().Put(1, "BETA"); }, 1},
        {"delete a line", [&] { edit.Lines().Delete(0); }, 1},
        {"undo", [&] { edit.Undo(); }, 1},
        {"scroll", [&] { edit.Perform(EM_LINESCROLL, 0, 1); }, 1},
        {"options", [&] { edit.Perform(SMM_OPTIONS, SMP_SET, 0x10); }, 1},
        {"a query", [&] { edit.Perform(EM_GETLINECOUNT); }, 0},
    };
    // The counter is reset before every step, so each step is counted on its own.
    for (const Step& s : steps) {
        changes = 0;
        s.run();
        EXPECT_EQ(changes, s.expected) << s.name;
    }
}

// While the update lock is set, changes raise no OnChange, and releasing the lock raises exactly
// one. Lines().BeginUpdate/EndUpdate behaves the same way. "abc" with 0..2 replaced is "xc", and
// two added lines make three rows.
TEST_F(ControlTest, OnChangeWaitsForTheUpdateLockAndRedraw) {
    int changes = 0;
    edit.OnChange = [&](TCustomTintEdit&) { ++changes; };
    edit.Perform(SMM_UPDATELOCK, SMP_SET, 1);
    EXPECT_EQ(edit.Perform(SMM_UPDATELOCK), 1);
    SetText("abc");
    Select(0, 2);
    Replace("x");
    EXPECT_EQ(changes, 0);
    edit.Perform(SMM_UPDATELOCK, SMP_SET, 0);
    EXPECT_EQ(changes, 1);

    changes = 0;
    edit.Lines().BeginUpdate();
    edit.Lines().Add("more");
    edit.Lines().Add("lines");
    EXPECT_EQ(changes, 0);
    edit.Lines().EndUpdate();
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(edit.Lines().Count(), 3);
}

// The wParam bits pick the line end written: SMS_CRLF gives CR LF, no bits give a lone CR, and
// SMS_LF gives LF. The mixed endings loaded are written out uniformly. A null stream throws
// EFileSaveError.
TEST_F(ControlTest, SaveStreamFollowsTheLineEndBits) {
    SetText("a\r\nb\nc");
    struct Case {
        TWParam form;
        const char* bytes;
    };
    const Case cases[] = {{SMS_CRLF, "a\r\nb\r\nc"}, {0, "a\rb\rc"}, {SMS_LF, "a\nb\nc"}};
    for (const Case& c : cases) {
        TMemoryStream out;
        // The stream is passed as a TStream pointer, the base type the control reads lParam as.
        edit.Perform(SMM_SAVESTREAM, c.form, reinterpret_cast<TLParam>(static_cast<TStream*>(&out)));
        EXPECT_EQ(std::string(out.Data().begin(), out.Data().end()), c.bytes) << c.form;
    }
    EXPECT_THROW(edit.Perform(SMM_SAVESTREAM, SMS_CRLF, 0), EFileSaveError);
}

// Text format follows the line style (CR LF, or a lone CR for lsLF). The Unix format writes LF
// whatever the style.
TEST_F(ControlTest, SaveFormatsAndLineStyles) {
    SetText("x\r\ny");
    struct Case {
        TSaveFormat format;
        TSelLineStyle style;
        const char* bytes;
    };
    const Case cases[] = {{sfTEXT, lsCRLF, "x\r\ny"}, {sfTEXT, lsLF, "x\ry"}, {sfUNIX, lsCRLF, "x\ny"}};
    for (const Case& c : cases) {
        edit.SetSaveFormat(c.format);
        edit.SetSelLineStyle(c.style);
        TMemoryStream out;
        edit.SaveToStream(out);
        EXPECT_EQ(std::string(out.Data().begin(), out.Data().end()), c.bytes);
    }
}

// The directory is named after the process id, so runs in parallel use different files.
TEST_F(ControlTest, FilesRoundTripAndClearTheHistory) {
    namespace fs = std::filesystem;
    fs::path dir = fs::temp_directory_path() / ("tintora_control_" + std::to_string(::getpid()));
    fs::create_directories(dir);
    std::string path = (dir / "doc.txt").string();
    SetText("first\r\nsecond");
    Select(0, 0);
    Replace("X");
    ASSERT_TRUE(edit.Modified());
    // The title option is ORed into the current option word, so the other options stay as they
    // were.
    edit.Perform(SMM_OPTIONS, SMP_SET, edit.OptionWord() | OptionMask(smoTitleAsFilename));
    // Saving clears the modified flag and, with smoTitleAsFilename, sets the title to the saved
    // path.
    edit.SaveToFile(path);
    EXPECT_FALSE(edit.Modified());
    EXPECT_EQ(edit.Title(), path);

    TTintEdit other;
    other.LoadFromFile(path);
    EXPECT_EQ(other.Text(), "Xfirst\r\nsecond");
    EXPECT_FALSE(other.Modified());

    std::string missing = (dir / "missing.txt").string();
    // A failed load throws EFOpenError with the file's name in the message and leaves the loaded
    // text as it was.
    try {
        other.LoadFromFile(missing);
        FAIL() << "no error";
    } catch (const EFOpenError& e) {
        EXPECT_EQ(std::string(e.what()), "File '" + missing + "' cannot be opened for reading");
    }
    EXPECT_EQ(other.Text(), "Xfirst\r\nsecond");
    fs::remove_all(dir);
}

// The stream's "XY" takes the place of the selected "b", and a single undo restores "abc".
TEST_F(ControlTest, LoadStreamReplacesTheSelectionAsOneUndoStep) {
    SetText("abc");
    Select(1, 2);
    TMemoryStream in(std::string("XY").data(), 2);
    edit.Perform(SMM_LOADSTREAM, 0, reinterpret_cast<TLParam>(static_cast<TStream*>(&in)));
    EXPECT_EQ(GetText(), "aXYc");
    edit.Undo();
    EXPECT_EQ(GetText(), "abc");
}

// A null buffer only asks for the length of the selection (5). A 4-byte buffer receives three
// characters plus a terminator, and 3 is returned.
TEST_F(ControlTest, GetTextBufCopiesTheSelectionWithinTheCapacity) {
    SetText("hello world");
    Select(6, 11);
    EXPECT_EQ(edit.Perform(SMM_GETTEXTBUF, 0, 0), 5);
    char buf[4];
    EXPECT_EQ(edit.Perform(SMM_GETTEXTBUF, sizeof buf, reinterpret_cast<TLParam>(buf)), 3);
    EXPECT_STREQ(buf, "wor");
}

// Getting SMM_UNDOSTACK returns the control's log. Setting 0 detaches that log, returns it, and
// leaves nothing to undo. Setting it back returns 0 and makes the earlier edit undoable again.
TEST_F(ControlTest, UndoStackCanBeDetachedAndPutBack) {
    SetText("abc");
    Select(3, 3);
    Replace("d");
    auto* log = reinterpret_cast<TUndoStack*>(edit.Perform(SMM_UNDOSTACK));
    ASSERT_NE(log, nullptr);
    auto* detached = reinterpret_cast<TUndoStack*>(edit.Perform(SMM_UNDOSTACK, SMP_SET, 0));
    EXPECT_EQ(detached, log);
    EXPECT_EQ(edit.Perform(EM_CANUNDO), 0);
    EXPECT_EQ(edit.Perform(SMM_UNDOSTACK, SMP_SET, reinterpret_cast<TLParam>(detached)), 0);
    EXPECT_EQ(edit.Perform(EM_CANUNDO), 1);
    edit.Undo();
    EXPECT_EQ(GetText(), "abc");
}

// wParam 0 writes the control's store pointer through lParam. wParam 1 makes another control show
// that store and returns 1. An edit made through either control is seen by both.
TEST_F(ControlTest, AControlCanShowAnotherControlsStore) {
    SetText("shared text");
    TTextStore* store = nullptr;
    edit.Perform(SMM_TEXTSTORE, 0, reinterpret_cast<TLParam>(&store));
    ASSERT_EQ(store, &edit.Store());
    TTintEdit other;
    EXPECT_EQ(other.Perform(SMM_TEXTSTORE, 1, reinterpret_cast<TLParam>(store)), 1);
    EXPECT_EQ(other.Text(), "shared text");
    other.SelectAll();
    other.SetSelText("changed");
    EXPECT_EQ(GetText(), "changed");
}

// After the control that made the store is destroyed, the viewer can still read and edit it.
TEST_F(ControlTest, ASharedStoreOutlivesTheControlThatMadeIt) {
    auto owner = std::make_unique<TTintEdit>();
    owner->SetText("kept");
    TTextStore* store = nullptr;
    owner->Perform(SMM_TEXTSTORE, 0, reinterpret_cast<TLParam>(&store));
    TTintEdit viewer;
    ASSERT_EQ(viewer.Perform(SMM_TEXTSTORE, 1, reinterpret_cast<TLParam>(store)), 1);
    owner.reset();
    EXPECT_EQ(viewer.Text(), "kept");
    viewer.SelectAll();
    viewer.SetSelText("still here");
    EXPECT_EQ(viewer.Text(), "still here");
}

// Insert at -1 is ignored. Deleting the last row leaves the line break that ended the row before
// it. SetText turns a lone LF into CR LF.
TEST_F(ControlTest, LinesWorkThroughTheMessages) {
    TTintEditStrings& lines = edit.Lines();
    lines.Add("one");
    lines.Add("three");
    lines.Insert(1, "two");
    EXPECT_EQ(lines.Count(), 3);  // no row is empty: the final line break adds no row
    EXPECT_EQ(lines.Get(1), "two");
    lines.Put(0, "ONE");
    lines.Delete(2);
    EXPECT_EQ(edit.Text(), "ONE\r\ntwo\r\n");
    lines.Insert(-1, "never");
    EXPECT_EQ(edit.Text(), "ONE\r\ntwo\r\n");
    lines.SetText("a\nb");
    EXPECT_EQ(edit.Text(), "a\r\nb");
    lines.Clear();
    EXPECT_EQ(lines.Count(), 0);
}

// OnKeyPress sees each character before it is typed, and setting the key to 0 drops it. Here 'x'
// goes in at the caret, 'y' never does, and the arrow key raises no key-press event.
TEST_F(ControlTest, KeyPressFiresTheEventBeforeTheCharacterIsTyped) {
    SetText("abc");
    std::vector<uint8_t> keys;
    edit.OnKeyPress = [&](TCustomTintEdit&, uint8_t& key) {
        keys.push_back(key);
        if (key == 'y') key = 0;
    };
    edit.KeyPress('x');
    edit.KeyPress('y');
    EXPECT_TRUE(edit.KeyDown(keys::VK_LEFT, 0));
    EXPECT_EQ(keys, (std::vector<uint8_t>{'x', 'y'}));
    EXPECT_EQ(GetText(), "xabc");
}

}  // namespace
}  // namespace tintora::testing

namespace tintora::testing {
namespace {

// EM_SETSEL(-1, 0) collapses the selection onto the caret at 5, and an end of -1 means the end of
// the text. WM_CLEAR deletes the selection and WM_UNDO restores it.
TEST_F(ControlTest, MoreEditMessages) {
    SetText("0123456789");
    edit.Perform(EM_SETSEL, 2, 5);
    EXPECT_EQ(edit.SelText(), "234");
    edit.Perform(EM_SETSEL, static_cast<TWParam>(-1), 0);  // drops the selection, keeps the caret
    EXPECT_EQ(edit.Anchor(), 5);
    EXPECT_EQ(edit.Caret(), 5);
    edit.Perform(EM_SETSEL, 7, -1);  // to the end
    EXPECT_EQ(edit.SelText(), "789");
    edit.Perform(WM_CLEAR);
    EXPECT_EQ(GetText(), "0123456");
    edit.Perform(WM_UNDO);
    EXPECT_EQ(GetText(), "0123456789");

    // Once tabs are not wanted, DLGC_WANTTAB drops out of the dialog code.
    edit.SetWantTab(false);
    EXPECT_EQ(edit.Perform(WM_GETDLGCODE), DLGC_WANTARROWS | DLGC_WANTCHARS);
}

// The caret sits on row 100 while the view is at the top. EM_SCROLLCARET returns 1 and scrolls
// until row 100 lies between TopRow and TopRow + VisibleRows.
TEST_F(ControlTest, ScrollCaretBringsTheCaretBack) {
    std::string text;
    for (int i = 0; i < 200; ++i) text += "line\r\n";
    SetText(text);
    Select(edit.Perform(EM_LINEINDEX, 100), edit.Perform(EM_LINEINDEX, 100));
    edit.Perform(SMM_TOPROW, SMP_SET, 0);
    EXPECT_EQ(edit.TopRow(), 0);
    EXPECT_EQ(edit.Perform(EM_SCROLLCARET), 1);
    EXPECT_LE(edit.TopRow(), 100);
    EXPECT_GT(edit.TopRow() + edit.VisibleRows(), 100);
}

}  // namespace
}  // namespace tintora::testing

namespace tintora::testing {
namespace {

// The earlier load is cleared from the log, so only the second load's report is counted.
TEST_F(ControlTest, ALoadReportsTheWholeTextOnce) {
    std::vector<std::pair<int32_t, int32_t>> seen;
    edit.OnTextChange = [&](TCustomTintEdit&, int32_t start, int32_t extent) {
        seen.emplace_back(start, extent);
    };
    SetText("old");
    seen.clear();
    std::string big(20000, 'a');  // more than one 8192-byte block
    SetText(big);
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0], std::make_pair(0, 20000));
}

}  // namespace
}  // namespace tintora::testing
