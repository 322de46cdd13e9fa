// Typing into the real main window through real key events: auto indent, undo and redo by
// keystroke, word selections, two-key sequences, bookmarks, overwrite mode and tab to column.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QTest>
#include <memory>
#include <string>

#include "app/form_dialogs.h"
#include "app/main_form.h"
#include "control/tint_edit.h"
#include "parser/settings.h"
#include "platform/memory_settings_store.h"
#include "platform/qt/control_host.h"
#include "tests/gui/quiet_dialogs.h"

namespace tintora::app {
namespace {

// Each test builds a fresh main window over an in-memory settings store and the test dialogs, then
// drives its edit control with key events sent straight to the control's widget.
class Typing : public ::testing::Test {
protected:
    void SetUp() override {
        // The form is declared after store and dialogs, so it is destroyed before them at the end
        // of each test.
        form = std::make_unique<TForm1>(store, dialogs);
        form->show();
        edit = form->TintEdit1;
        widget = form->TintEdit1Window;
        widget->setFocus();
        // Processing events lets the show and the focus change take effect before the first key
        // arrives.
        QApplication::processEvents();
    }
    // The stored text with line breaks as CR, as the control holds it.
    std::string Text() { return edit->Store().Text(); }
    // keyClicks sends each Latin-1 character of the text as its own press and release, so each
    // character is a separate keystroke.
    void Keys(const char* text) { QTest::keyClicks(widget, QString::fromLatin1(text)); }
    void Key(Qt::Key key, Qt::KeyboardModifiers mods = Qt::NoModifier) { QTest::keyClick(widget, key, mods); }

    TMemorySettingsStore store;
    TQuietDialogs dialogs;
    std::unique_ptr<TForm1> form;
    TTintEdit* edit = nullptr;
    QWidget* widget = nullptr;
};

TEST_F(Typing, ACFunctionWithAutoIndentUndoneAndRedoneByKeystroke) {
    Keys("int f() {");
    Key(Qt::Key_Return);
    Keys("    return 1;");
    Key(Qt::Key_Return);
    Keys("x;");
    // The window's options fill the indent with a tab where a tab stop is reached.
    const std::string typed = "int f() {\r    return 1;\r\tx;";
    // Each Enter comes back as a single CR. The second line's four spaces were typed literally,
    // while the third line's indent comes from the Enter alone.
    EXPECT_EQ(Text(), typed);
    // Once typing has happened, Rckgngig1 must be enabled.
    EXPECT_TRUE(form->Rckgngig1->isEnabled());
    // "x;" and the Enter before it (with its indent) are three keystrokes.
    for (int i = 0; i < 3; ++i) Key(Qt::Key_Z, Qt::ControlModifier);
    // Three undos remove "x;", the tab and the CR, which leaves the end of the second line.
    EXPECT_EQ(Text(), "int f() {\r    return 1;");
    EXPECT_TRUE(form->WiederholenBefehl1->isEnabled());
    // Ctrl+Shift+Z redoes the same three steps and brings back the exact text, tab included.
    for (int i = 0; i < 3; ++i) Key(Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(Text(), typed);
    // The status bar follows the typing.
    EXPECT_TRUE(edit->Modified());
}

TEST_F(Typing, ShiftCtrlRightSelectsWordsAndTheMenuFollows) {
    Keys("alpha beta gamma");
    Key(Qt::Key_Home);
    // With only a caret and no selection, Kopieren1 is disabled.
    EXPECT_FALSE(form->Kopieren1->isEnabled());
    // Each Ctrl+Shift+Right extends the selection by one word together with the blank after it.
    Key(Qt::Key_Right, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(edit->SelText(), "alpha ");
    EXPECT_TRUE(form->Kopieren1->isEnabled());
    EXPECT_TRUE(form->Ausschneiden1->isEnabled());
    Key(Qt::Key_Right, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(edit->SelText(), "alpha beta ");
    // A plain Left collapses the selection, so the copy item turns off again.
    Key(Qt::Key_Left);
    EXPECT_FALSE(form->Kopieren1->isEnabled());
}

TEST_F(Typing, CtrlKIIndentsTheSelectedLines) {
    edit->SetIndentStep(2);
    Keys("a");
    Key(Qt::Key_Return);
    Keys("b");
    // Ctrl+Shift+Home selects from the caret at the end of "b" back to the start, which covers
    // both lines.
    Key(Qt::Key_Home, Qt::ControlModifier | Qt::ShiftModifier);
    Key(Qt::Key_K, Qt::ControlModifier);
    Key(Qt::Key_I);
    EXPECT_EQ(Text(), "  a\r  b");
    // Ctrl+K followed by X is expected to leave only "x", so the whole text is replaced.
    Key(Qt::Key_K, Qt::ControlModifier);
    Key(Qt::Key_X);
    EXPECT_EQ(Text(), "x");
}

TEST_F(Typing, BookmarkSetAndGoneTo) {
    for (int i = 0; i < 100; ++i) {
        Keys("line");
        Key(Qt::Key_Return);
    }
    Key(Qt::Key_Home, Qt::ControlModifier);
    // Sixty Downs from row 0 put the caret on row 60.
    for (int i = 0; i < 60; ++i) Key(Qt::Key_Down);
    Key(Qt::Key_K, Qt::ControlModifier);
    Key(Qt::Key_3);
    // Bookmarks are read from the low ten bits of marks, and bookmark 3 is bit 3, which is the
    // value 8.
    EXPECT_EQ(edit->Store().RowAt(60)->marks & 0x3FF, 1u << 3);
    Key(Qt::Key_End, Qt::ControlModifier);
    Key(Qt::Key_Q, Qt::ControlModifier);
    Key(Qt::Key_3);
    EXPECT_EQ(edit->Caret(), edit->Store().RowStart(60));
    // The jump centres the row. For example, with 20 visible rows the top row is 50.
    EXPECT_EQ(edit->TopRow(), 60 - edit->VisibleRows() / 2);
    EXPECT_EQ(edit->Store().RowCount(), 100);
}

// Ctrl+Y removes the caret's line together with its break, so "one" and its CR are gone.
TEST_F(Typing, CtrlYDeletesTheLine) {
    Keys("one");
    Key(Qt::Key_Return);
    Keys("two");
    Key(Qt::Key_Up);
    Key(Qt::Key_Y, Qt::ControlModifier);
    EXPECT_EQ(Text(), "two");
}

TEST_F(Typing, OverwriteModeReplacesCharacters) {
    Keys("abcd");
    Key(Qt::Key_Home);
    // Insert switches to overwrite. "xy" then replaces "ab", and a second Insert switches back, so
    // "z" is inserted before "c".
    Key(Qt::Key_Insert);
    EXPECT_FALSE(edit->InsertMode());
    Keys("xy");
    EXPECT_EQ(Text(), "xycd");
    Key(Qt::Key_Insert);
    Keys("z");
    EXPECT_EQ(Text(), "xyzcd");
}

TEST_F(Typing, TabGoesToTheColumnOfTheWordAbove) {
    TSMOptions o = edit->Options();
    o.Exclude(smoUseTAB);
    edit->SetOptions(o);
    Keys("abcd efg");
    Key(Qt::Key_Return);
    Key(Qt::Key_Tab);
    Keys("x");
    // Without smoUseTAB, Tab pads with spaces to the column where "efg" starts above, which is
    // column 5, so five spaces.
    EXPECT_EQ(Text(), "abcd efg\r     x");
}

TEST_F(Typing, CharactersOutsideWindows1252AreNotTyped) {
    // As a keyboard layout delivers them: key events that carry the character's text.
    for (QChar ch : QString::fromUtf8("a\u00e4\u20ac\u4e00b")) {
        // The key code is 0, so only the event's text carries the character.
        QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(ch));
        QApplication::sendEvent(widget, &press);
        QKeyEvent release(QEvent::KeyRelease, 0, Qt::NoModifier, QString(ch));
        QApplication::sendEvent(widget, &release);
    }
    // "a", "ä" (0xE4), "€" (0x80) and "b" arrive as Windows-1252 bytes, and U+4E00 is dropped. The
    // literal is split so that "\x80" does not run on into "b" as a longer hex escape.
    EXPECT_EQ(Text(),
              "a\xe4\x80"
              "b");
}

TEST_F(Typing, ReadOnlyIgnoresEveryKey) {
    Keys("abc");
    edit->SetReadOnly(true);
    Keys("xyz");
    Key(Qt::Key_Backspace);
    Key(Qt::Key_Delete);
    Key(Qt::Key_Return);
    Key(Qt::Key_Y, Qt::ControlModifier);
    // Typed characters, Backspace, Delete, Enter, Ctrl+Y and Ctrl+Z all leave the text unchanged
    // while it is read-only.
    Key(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(Text(), "abc");
}

TEST_F(Typing, StatusBarFollowsTypingAndClosingAsksAboutTheChanges) {
    Keys("ab");
    Key(Qt::Key_Return);
    Keys("c");
    EXPECT_EQ(form->StatusText(0), "Zeilen: 2");
    // "ab", the CR and "c" make four characters, so the line break counts as one.
    EXPECT_EQ(form->StatusText(1), "Zeichen: 4");
    form->close();
    // Closing with unsaved changes asks the dialogs exactly one question.
    EXPECT_EQ(dialogs.questions, 1);
}

}  // namespace
}  // namespace tintora::app
