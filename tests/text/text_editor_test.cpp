// Tests of the editing operations: undo and redo, the recording protocol, bookmarks, saving.
#include "text/text_editor.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "base/exceptions.h"
#include "fake_view.h"
#include "store_check.h"

namespace tintora {
namespace {

using test::FakeView;

// store and view are declared before ed, so they are constructed first and already exist when ed
// is built from them.
struct Editor : ::testing::Test {
    TTextStore store;
    FakeView view;
    TTextEditor ed{store, view};

    // Issues one ReplaceSelection call per character. In NewEditDropsTheRedoHistory, two undos
    // after typing "abc" leave "a", so each typed character is its own undo step there.
    void Type(const std::string& s) {
        for (char c : s) ed.ReplaceSelection(std::string(1, c));
    }
    void Select(int32_t a, int32_t c) { ed.SetSelection(a, c); }
};

TEST_F(Editor, TypingUndoRedoRestoresTextSelectionAndModified) {
    // The CRLF is stored as a single CR, and loading text this way starts out unmodified.
    ed.SetText("ab\r\ncd");
    EXPECT_FALSE(ed.Modified());
    Select(1, 1);
    Type("X");
    EXPECT_EQ(store.Text(), "aXb\rcd");
    EXPECT_TRUE(ed.Modified());
    ed.Undo();
    EXPECT_EQ(store.Text(), "ab\rcd");
    // Undo puts the caret back at 1, where it was before typing. Redo then leaves both ends at 2,
    // just after the X.
    EXPECT_EQ(view.caret, 1);
    EXPECT_FALSE(ed.Modified());
    EXPECT_FALSE(ed.CanUndo());
    EXPECT_TRUE(ed.CanRedo());
    ed.Redo();
    EXPECT_EQ(store.Text(), "aXb\rcd");
    EXPECT_EQ(view.anchor, 2);
    EXPECT_EQ(view.caret, 2);
    EXPECT_TRUE(ed.Modified());
    EXPECT_FALSE(ed.CanRedo());
}

TEST_F(Editor, ReplacingASelectionIsOneStep) {
    ed.SetText("hello world");
    Select(6, 11);
    // The LF in the replacement is stored as CR, and the deletion plus the insertion make a single
    // undo step.
    ed.ReplaceSelection("there\nfolks");
    EXPECT_EQ(store.Text(), "hello there\rfolks");
    ed.Undo();
    EXPECT_EQ(store.Text(), "hello world");
    EXPECT_EQ(view.anchor, 6);
    EXPECT_EQ(view.caret, 11);
    EXPECT_FALSE(ed.CanUndo());
}

TEST_F(Editor, NewEditDropsTheRedoHistory) {
    Type("abc");
    ed.Undo();
    ed.Undo();
    EXPECT_TRUE(ed.CanRedo());
    // The new edit lands after "a" and discards the redo entries for "b" and "c".
    Type("Z");
    EXPECT_FALSE(ed.CanRedo());
    EXPECT_EQ(store.Text(), "aZ");
    ed.Undo();
    ed.Undo();
    EXPECT_EQ(store.Text(), "");
    ed.Redo();
    ed.Redo();
    EXPECT_EQ(store.Text(), "aZ");
}

TEST_F(Editor, GroupIsUndoneAndRedoneAsOne) {
    ed.SetText("line");
    Select(2, 2);
    ed.OpenGroup(13);
    ed.OpenGroup(17);  // nested: merges into the outer group
    Type("12");
    Select(0, 1);
    ed.ReplaceSelection("");
    ed.CloseGroup(17);  // not the open group: no effect
    Type("!");
    ed.CloseGroup(13);
    // Trace: typing "12" at 2 gives "li12ne", deleting 0..1 gives "i12ne", and "!" typed at caret
    // 0 gives "!i12ne".
    EXPECT_EQ(store.Text(), "!i12ne");
    ed.Undo();
    EXPECT_EQ(store.Text(), "line");
    // Undoing the group restores the selection from before the outer group opened.
    EXPECT_EQ(view.anchor, 2);
    EXPECT_EQ(view.caret, 2);
    EXPECT_FALSE(ed.CanUndo());
    ed.Redo();
    EXPECT_EQ(store.Text(), "!i12ne");
    // Redo leaves the caret after the "!", at offset 1.
    EXPECT_EQ(view.caret, 1);
    EXPECT_FALSE(ed.CanRedo());
}

// An open and close with no edit in between adds no step, so one Undo removes the typed "a".
TEST_F(Editor, EmptyGroupLeavesNoStep) {
    Type("a");
    ed.OpenGroup(20);
    ed.CloseGroup(20);
    ed.Undo();
    EXPECT_EQ(store.Text(), "");
}

TEST_F(Editor, ReplayOfABrokenLogClearsItAndBeeps) {
    Type("ab");
    // A transaction marker with nothing under it: the replay runs off the bottom.
    store.UndoStack()->Clear();
    store.UndoStack()->Push(TUndoRecord::Marker(umPlain, kTransText));
    // The replay finds no records below the marker. It beeps, empties the whole log and leaves the
    // text as it was.
    ed.Undo();
    EXPECT_EQ(view.beeps, 1);
    EXPECT_FALSE(ed.CanUndo());
    EXPECT_FALSE(ed.CanRedo());
    EXPECT_EQ(store.Text(), "ab");
    // A record where a marker belongs.
    store.UndoStack()->Push(TUndoRecord::Selection(0, 0));
    ed.Undo();
    EXPECT_EQ(view.beeps, 2);
    EXPECT_FALSE(ed.CanUndo());
    // An unknown transaction code.
    store.UndoStack()->Push(TUndoRecord::Marker(umPlain, 7));
    ed.Undo();
    EXPECT_EQ(view.beeps, 3);
    // Each of the three broken logs costs one beep and ends with an empty stack.
    EXPECT_EQ(store.UndoStack()->Count(), 0);
}

TEST_F(Editor, StackUnderflowMessages) {
    // Uses a bare stack, apart from the fixture's editor. Every stepping or popping call on an
    // empty stack throws.
    TUndoStack s;
    try {
        s.StepDown();
        FAIL();
    } catch (const EUndoError& e) {
        EXPECT_STREQ(e.what(), "Stack underflow");
    }
    EXPECT_THROW(s.StepUp(), EUndoError);
    EXPECT_THROW(s.PopTop(), EUndoError);
    // The failed calls leave the empty stack counting as at its top.
    EXPECT_TRUE(s.AtTop());
}

TEST_F(Editor, TransactionProtocol) {
    ed.SetText("abcdef");
    Select(1, 3);
    // The sequence is: BeginTransaction before the store changes, the store edits made directly,
    // then EndTransaction. The whole sequence undoes and redoes as one step.
    ed.BeginTransaction(kTransText, "XYZ\n");
    store.Delete(1, 3);
    // Insert returns the stored length: "XYZ\n" becomes 4 characters, so the caret goes to 5.
    int32_t n = store.Insert(1, "XYZ\n");
    ed.SetSelection(1 + n, 1 + n);
    ed.EndTransaction(kTransText);
    EXPECT_EQ(store.Text(), "aXYZ\rdef");
    ed.Undo();
    EXPECT_EQ(store.Text(), "abcdef");
    ed.Redo();
    EXPECT_EQ(store.Text(), "aXYZ\rdef");

    try {
        ed.EndTransaction(kTransText);  // nothing pending
        FAIL();
    } catch (const ETintEdit& e) {
        EXPECT_STREQ(e.what(), "Bad transaction log entry");
    }
    EXPECT_EQ(view.beeps, 1);
    // After the failed EndTransaction, CanUndo is false, so the failure also left nothing to undo.
    EXPECT_FALSE(ed.CanUndo());
    ed.BeginTransaction(kTransText, "q");
    EXPECT_THROW(ed.BeginTransaction(kTransText, "q"), ETintEdit);
    // This BeginTransaction succeeds, so the one that threw just before left no transaction
    // pending.
    ed.BeginTransaction(kTransText, "q");
    EXPECT_THROW(ed.EndTransaction(kTransStream), ETintEdit);
    // Each of the three protocol failures beeps once.
    EXPECT_EQ(view.beeps, 3);
}

TEST_F(Editor, ShorthandRecorders) {
    ed.SetText("a    b");
    store.Delete(1, 5);
    // Made after store.Delete has already removed the four blanks. Undo later brings back the four
    // spaces and selects them as (1, 5).
    ed.RecordBlanksRemoved(1, 4);
    store.Insert(2, "cd");
    ed.RecordInserted(2, "cd");
    EXPECT_EQ(store.Text(), "abcd");
    ed.Undo();
    EXPECT_EQ(store.Text(), "ab");
    ed.Undo();
    EXPECT_EQ(store.Text(), "a    b");
    EXPECT_EQ(view.anchor, 1);
    EXPECT_EQ(view.caret, 5);
    ed.Redo();
    ed.Redo();
    EXPECT_EQ(store.Text(), "abcd");
}

TEST_F(Editor, StreamTransaction) {
    ed.SetText("0123");
    Select(1, 3);
    TMemoryStream in(std::string("x\r\ny").data(), 4);
    // The four bytes replace offsets 1..3, and the CRLF becomes one CR, giving "0x\ry3".
    ed.ReplaceSelectionFromStream(in);
    EXPECT_EQ(store.Text(), "0x\ry3");
    ed.Undo();
    EXPECT_EQ(store.Text(), "0123");
    ed.Redo();
    EXPECT_EQ(store.Text(), "0x\ry3");
}

TEST_F(Editor, UndoIsExactForAnyStoredByte) {
    ed.SetText("ab");
    Select(1, 1);
    ed.ReplaceSelection(std::string(1, '\0'));  // one character is stored as it is
    Select(0, 3);
    ed.ReplaceSelection("");
    // Undoing the deletion brings back the NUL itself rather than a dot, so the undo record keeps
    // the stored characters.
    ed.Undo();
    EXPECT_EQ(store.Text(), std::string("a\0b", 3));
}

TEST_F(Editor, DetachedLogRecordsNothing) {
    auto log = store.DetachUndoStack();
    // With the stack detached, typing records no steps at all.
    Type("ab");
    EXPECT_FALSE(ed.CanUndo());
    ed.Undo();
    EXPECT_EQ(store.Text(), "ab");
    store.AttachUndoStack(std::move(log));
    Type("c");
    ed.Undo();
    // Only the "c" typed after reattaching was recorded, so one undo leaves "ab".
    EXPECT_EQ(store.Text(), "ab");
}

TEST_F(Editor, LoadingClearsTheLogAndResetsTheView) {
    Type("abc");
    view.anchor = view.caret = 2;
    // Loading empties the log, moves the caret to 0 and notifies the view once. Every row is left
    // without style bytes and flagged for rescan.
    ed.SetText("new\r\ntext");
    EXPECT_FALSE(ed.CanUndo());
    EXPECT_EQ(view.caret, 0);
    EXPECT_EQ(view.loads, 1);
    for (const TLineNode* r = store.First(); r; r = store.Next(r)) {
        EXPECT_EQ(store.Styles(r), nullptr);
        EXPECT_TRUE(r->flags & kRowRescan);
    }
}

// ---------------------------------------------------------------- bookmarks

TEST_F(Editor, BookmarkToggleAndGoto) {
    ed.SetText("zero\r\none\r\ntwo\r\nthree");
    ed.SetBookmark(3, 2, 2);
    EXPECT_EQ(store.RowAt(1)->marks & kMarkBookmarks, 1 << 3);
    EXPECT_EQ(view.bookmarksSet, std::vector<int>{3});
    Select(0, 0);
    ed.GotoBookmark(3);
    // Row start 5 plus column 2 minus 1 gives 6, so columns count from 1.
    EXPECT_EQ(view.caret, 6);  // row 1 starts at 5, column 2
    // With 10 visible rows the requested top row is 1 - 5 = -4, and the view receives it as is.
    EXPECT_EQ(view.topRow, 1 - view.visibleRows / 2);
    ed.SetBookmark(3, 2, 4);  // same row: removed
    EXPECT_EQ(store.RowAt(1)->marks & kMarkBookmarks, 0);
    EXPECT_EQ(view.bookmarksCleared, std::vector<int>{3});
    Select(0, 0);
    ed.GotoBookmark(3);
    EXPECT_EQ(view.caret, 0);
    // Index 10 is rejected both when setting and when going to a bookmark.
    EXPECT_THROW(ed.SetBookmark(10), ETintEdit);
    try {
        ed.GotoBookmark(10);
        FAIL();
    } catch (const ETintEdit& e) {
        EXPECT_STREQ(e.what(), "Bookmark index range error");
    }
}

TEST_F(Editor, OneBookmarkPerRowAndCaretDefaults) {
    ed.SetText("aaaa\r\nbbbb");
    Select(7, 7);
    // The caret at 7 is on row 1, which starts at 5, so the stored column is 7 - 5 + 1 = 3.
    ed.SetBookmark(2);  // the caret's row and column
    EXPECT_EQ(store.BookmarkColumns()[2], 3);
    ed.SetBookmark(1, 2, 99);  // same row: replaces bookmark 2's mark
    EXPECT_EQ(store.Last()->marks & kMarkBookmarks, 1 << 1);
    Select(0, 0);
    // Bookmark 2 lost its row mark, so going to it leaves the caret at 0.
    ed.GotoBookmark(2);
    EXPECT_EQ(view.caret, 0);
    ed.GotoBookmark(1);  // column beyond the row: its last character
    // Column 99 is limited to the row's last character: 5 + 3 = 8.
    EXPECT_EQ(view.caret, 8);
    ed.SetBookmark(4, 0, 0);  // line below 1: the first row
    EXPECT_EQ(store.First()->marks & kMarkBookmarks, 1 << 4);
}

TEST_F(Editor, BookmarksFollowJoinsAndSplits) {
    ed.SetText("first\r\nsecond\r\nthird");
    ed.SetBookmark(0, 1, 1);
    ed.SetBookmark(5, 2, 1);
    Select(5, 6);  // the break between the two marked rows
    // Deleting the CR at 5 joins the two marked rows. The joined row keeps bookmark 0, and
    // bookmark 5 no longer moves the caret.
    ed.ReplaceSelection("");
    EXPECT_EQ(store.First()->marks & kMarkBookmarks, 1 << 0);
    ed.GotoBookmark(5);
    EXPECT_EQ(view.caret, 5);  // nothing happened
    // Splitting keeps the mark on the first part.
    Select(2, 2);
    ed.ReplaceSelection("\r");
    EXPECT_EQ(store.First()->marks & kMarkBookmarks, 1 << 0);
    EXPECT_EQ(store.Next(store.First())->marks & kMarkBookmarks, 0);
    // Deleting a whole row takes its bookmark along; the next row keeps its own.
    ed.SetBookmark(7, 3, 1);
    Select(0, store.RowStart(1));
    ed.ReplaceSelection("");
    EXPECT_EQ(store.First()->marks & kMarkBookmarks, 0);
    EXPECT_EQ(store.RowAt(1)->marks & kMarkBookmarks, 1 << 7);
}

TEST_F(Editor, BookmarkOnWrappedLineGoesToItsFirstRow) {
    ed.SetText("aaaa bbbb\r\nc");
    // Gives rows "aaaa ", "bbbb\r" and "c". Row 2 is a continuation of the first line.
    store.SplitRow(store.First(), 5);  // word wrap cut the line in two rows
    view.wordWrap = true;
    ed.SetBookmark(6, 2, 3);
    EXPECT_EQ(store.First()->marks & kMarkBookmarks, 1 << 6);
    EXPECT_EQ(store.BookmarkColumns()[6], 3);
    ed.SetBookmark(6, 2, 3);  // again on the continuation row: toggled off
    EXPECT_EQ(store.First()->marks & kMarkBookmarks, 0);
    EXPECT_EQ(store.BookmarkColumns()[6], 0);
    // Here the view saw BookmarkSet both when the mark was placed and when it was toggled off.
    EXPECT_EQ(view.bookmarksSet, (std::vector<int>{6, 6}));
}

TEST_F(Editor, NamedBookmarkCreation) {
    ed.SetText("abcdef");
    // Offset 99 is limited to the text's length, 6.
    ed.AddNamedBookmark("m", 99);
    EXPECT_EQ(store.Bookmarks().Find("m"), 6);
    ed.AddNamedBookmark("m", 1);
    EXPECT_EQ(store.Bookmarks().Count(), 1);
    Select(0, 0);
    ed.ReplaceSelection("zz");
    // The second add kept one entry and moved it to 1. Inserting "zz" at 0 shifts it to 3.
    EXPECT_EQ(store.Bookmarks().Find("m"), 3);
}

// ---------------------------------------------------------------- saving

class ShortStream : public TMemoryStream {
public:
    int failures = 0;
    // While failures is positive, each call stores only half of n and reports that shorter count.
    size_t Write(const void* b, size_t n) override {
        if (failures > 0) {
            --failures;
            return TMemoryStream::Write(b, n / 2);
        }
        return TMemoryStream::Write(b, n);
    }
};

// Saves into a fresh memory stream and returns the written bytes as a string.
std::string Saved(TTextEditor& ed, TSaveFormat f) {
    TMemoryStream s;
    ed.SaveToStream(&s, f);
    return std::string(s.Data().begin(), s.Data().end());
}

TEST_F(Editor, SaveFormats) {
    ed.SetText("ab\ncd\n");
    // By default, sfTEXT writes CRLF and sfUNIX writes LF.
    EXPECT_EQ(Saved(ed, sfTEXT), "ab\r\ncd\r\n");
    EXPECT_EQ(Saved(ed, sfUNIX), "ab\ncd\n");
    store.SetSelLineStyle(lsLF);
    // After SetSelLineStyle, sfTEXT follows the store's line style, and here it writes bare CR
    // breaks.
    EXPECT_EQ(Saved(ed, sfTEXT), "ab\rcd\r");
    ed.SetExporter([](TStream& s, TSaveFormat f, int32_t start, int32_t end) {
        std::string out = (f == sfHTML ? "<html>" : "{\\rtf}") + std::to_string(start) + "-" + std::to_string(end);
        s.WriteBuffer(out.data(), out.size());
    });
    // HTML and RTF go through the exporter, which receives the whole text's range, 0 to 6.
    EXPECT_EQ(Saved(ed, sfHTML), "<html>0-6");
    EXPECT_EQ(Saved(ed, sfRTF), "{\\rtf}0-6");
}

TEST_F(Editor, SaveClearsTheHistoryAndKeepsTheSelection) {
    ed.SetText("abc");
    Select(1, 2);
    Type("x");
    Select(1, 2);
    Saved(ed, sfTEXT);
    // Saving marks the text unmodified and drops the redo history while the selection stays in
    // place.
    EXPECT_FALSE(ed.Modified());
    EXPECT_FALSE(ed.CanRedo());
    EXPECT_EQ(view.anchor, 1);
    EXPECT_EQ(view.caret, 2);
}

TEST_F(Editor, SaveErrors) {
    ed.SetText("abcdef");
    try {
        ed.SaveToStream(nullptr);
        FAIL();
    } catch (const EFileSaveError& e) {
        EXPECT_STREQ(e.what(), "Bad TStream instance");
    }
    ShortStream always;
    always.failures = 100;
    try {
        ed.SaveToStream(&always, sfUNIX);
        FAIL();
    } catch (const EFileSaveError& e) {
        EXPECT_STREQ(e.what(), "Could not save text to stream");
    }
    // A retry starts again where the save started: no doubled text.
    ShortStream once;
    once.failures = 1;
    ed.SaveToStream(&once, sfUNIX);
    // After one short write the output is exactly "abcdef", so the retry rewrites from where the
    // save began.
    EXPECT_EQ(std::string(once.Data().begin(), once.Data().end()), "abcdef");
}

struct FileSave : Editor {
    std::filesystem::path dir;
    void SetUp() override {
        // Each process gets its own directory under TempDir, cleared before and after each test.
        dir = std::filesystem::path(::testing::TempDir()) / ("tintora-save-" + std::to_string(::getpid()));
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
    }
    void TearDown() override { std::filesystem::remove_all(dir); }
    static std::string Read(const std::filesystem::path& p) {
        std::ifstream in(p, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    static void Write(const std::filesystem::path& p, const std::string& s) {
        std::ofstream(p, std::ios::binary) << s;
    }
    // Counts the directory's entries so a test can show that no temporary file remains.
    int Entries() {
        return static_cast<int>(std::distance(std::filesystem::directory_iterator(dir), {}));
    }
};

TEST_F(FileSave, WritesAndReadsBack) {
    ed.SetText("one\rtwo");
    ed.SaveToFile((dir / "a.txt").string());
    // The default format writes CRLF, and loading turns it back into CR.
    EXPECT_EQ(Read(dir / "a.txt"), "one\r\ntwo");
    ed.SetText("");
    ed.LoadFromFile((dir / "a.txt").string());
    EXPECT_EQ(store.Text(), "one\rtwo");
    EXPECT_EQ(Entries(), 1);
}

TEST_F(FileSave, FailedWriteLeavesTheOriginal) {
    Write(dir / "doc.html", "original");
    ed.SetText("new text");
    ed.SetExporter([](TStream& s, TSaveFormat, int32_t, int32_t) {
        s.WriteBuffer("<html>half", 10);
        throw EStreamError("Stream write error");
    });
    EXPECT_THROW(ed.SaveToFile((dir / "doc.html").string(), sfHTML), EStreamError);
    EXPECT_EQ(Read(dir / "doc.html"), "original");
    // The exporter writes half a document and then throws. The target keeps its old bytes, and the
    // folder holds only that file.
    EXPECT_EQ(Entries(), 1);  // no temporary file left behind
}

TEST_F(FileSave, KeepsModeAndFollowsSymbolicLinks) {
    Write(dir / "real.txt", "old");
    ::chmod((dir / "real.txt").c_str(), 0640);
    std::filesystem::create_symlink("real.txt", dir / "link.txt");
    ed.SetText("fresh");
    ed.SaveToFile((dir / "link.txt").string());
    EXPECT_TRUE(std::filesystem::is_symlink(dir / "link.txt"));
    EXPECT_EQ(Read(dir / "real.txt"), "fresh");
    struct stat st {};
    ASSERT_EQ(::stat((dir / "real.txt").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0640u);
    // The link stays a link, the target receives the text and keeps mode 0640, and only the file
    // and the link exist.
    EXPECT_EQ(Entries(), 2);
}

TEST_F(FileSave, NewFileGetsTheUsualMode) {
    // With umask 022 a new file gets 0644. The mask is restored before the checks so later tests
    // see the old one.
    mode_t mask = ::umask(022);
    ed.SetText("x");
    ed.SaveToFile((dir / "new.txt").string());
    ::umask(mask);
    struct stat st {};
    ASSERT_EQ(::stat((dir / "new.txt").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0644u);
}

TEST_F(FileSave, ReadOnlyFileIsNotReplaced) {
    // Root can write a file whatever its mode, so the check would not hold there.
    if (::geteuid() == 0) GTEST_SKIP() << "root may write any file";
    Write(dir / "ro.txt", "keep");
    ::chmod((dir / "ro.txt").c_str(), 0444);
    ed.SetText("x");
    // A read-only target raises EFCreateError and keeps its content.
    EXPECT_THROW(ed.SaveToFile((dir / "ro.txt").string()), EFCreateError);
    EXPECT_EQ(Read(dir / "ro.txt"), "keep");
}

TEST_F(FileSave, UnwritableFolderRaises) {
    ed.SetText("x");
    // The folder "missing" is never created, so no file can be made in it.
    EXPECT_THROW(ed.SaveToFile((dir / "missing" / "f.txt").string()), EFCreateError);
}

}  // namespace
}  // namespace tintora
