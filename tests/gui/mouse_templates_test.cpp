// Real mouse events and the template keys in the real main window on the offscreen platform:
// clicks, double and triple clicks, Shift+click and a drag through QTest; a template expanded
// with Ctrl+J and one chosen from the pop-up list with the keyboard and with the mouse.
#include <gtest/gtest.h>

#include <QApplication>
#include <QListWidget>
#include <QStyleHints>
#include <QTest>
#include <QWindow>
#include <memory>

#include "app/form_dialogs.h"
#include "app/main_form.h"
#include "commands/code_templates.h"
#include "control/tint_edit.h"
#include "parser/settings.h"
#include "platform/memory_settings_store.h"
#include "platform/qt/control_host.h"
#include "platform/qt/qt_list_popup.h"
#include "tests/gui/quiet_dialogs.h"

using namespace tintora;
using namespace tintora::app;

namespace {

class MouseAndTemplates : public ::testing::Test {
protected:
    void SetUp() override {
        form = std::make_unique<TForm1>(store, dialogs);
        form->resize(700, 500);
        form->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
        form->activateWindow();
        edit = form->TintEdit1;
        host = form->TintEdit1Window;
        host->setFocus();
        QCoreApplication::processEvents();
    }
    void TearDown() override { edit->SetModified(false); }

    // The middle of a character cell, in the viewport that receives the mouse.
    QPoint At(int column, int row) const {
        return QPoint(edit->TextLeftEdge() + column * edit->CellWidth() + edit->CellWidth() / 4,
                      row * edit->RowHeight() + edit->RowHeight() / 2);
    }
    QWidget* Viewport() const { return host->viewport(); }
    // Waits out the double-click time so that the next press counts as a first click.
    void Pause() const { QTest::qWait(QGuiApplication::styleHints()->mouseDoubleClickInterval() + 50); }

    // Real input goes through the window, as the window system delivers it: a double click
    // arrives as press, release, double click, release.
    QWindow* Window() const { return form->windowHandle(); }
    QPoint InWindow(QPoint p) const { return Viewport()->mapTo(form.get(), p); }
    void Click(QPoint p, Qt::KeyboardModifiers mods = {}) {
        QTest::mouseClick(Window(), Qt::LeftButton, mods, InWindow(p));
    }
    void DoubleClick(QPoint p) { QTest::mouseDClick(Window(), Qt::LeftButton, {}, InWindow(p)); }
    // The text with its line ends as one CR each, whatever form the window reads them in.
    static std::string Plain(std::string s) {
        for (size_t i; (i = s.find("\r\n")) != std::string::npos;) s.erase(i + 1, 1);
        return s;
    }

    void CaretAtEnd(const std::string& text) {
        edit->SetText(text);
        edit->SetSelStart(edit->CharCount());
    }

    TMemorySettingsStore store;
    TQuietDialogs dialogs;
    std::unique_ptr<TForm1> form;
    TTintEdit* edit = nullptr;
    qt::TControlHost* host = nullptr;
};

TEST_F(MouseAndTemplates, TheHostGivesTheStyleHintsDoubleClickTime) {
    EXPECT_EQ(host->DoubleClickTime(),
              static_cast<uint32_t>(QGuiApplication::styleHints()->mouseDoubleClickInterval()));
}

TEST_F(MouseAndTemplates, ClicksSelectAsTheUserExpects) {
    edit->SetText("say don't e-mail now\r\nsecond row here");
    // A click places the caret.
    Click(At(2, 0));
    EXPECT_EQ(edit->Caret(), 2);
    EXPECT_EQ(edit->SelLength(), 0);
    // Double clicks select whole words with an apostrophe or a hyphen inside.
    Pause();
    DoubleClick(At(6, 0));
    EXPECT_EQ(edit->SelText(), "don't");
    Pause();
    DoubleClick(At(13, 0));
    EXPECT_EQ(edit->SelText(), "e-mail");
    // A third click right after a double click selects the row, a fourth places the caret.
    Pause();
    DoubleClick(At(3, 1));
    EXPECT_EQ(edit->SelText(), "second");
    Click(At(3, 1));
    EXPECT_EQ(edit->SelText(), "second row here");
    Click(At(3, 1));
    EXPECT_EQ(edit->SelLength(), 0);
    // Shift+click extends from the selection's start.
    Pause();
    Click(At(4, 0));
    Pause();
    Click(At(9, 0), Qt::ShiftModifier);
    EXPECT_EQ(edit->SelText(), "don't");
    EXPECT_EQ(Plain(edit->Text()), "say don't e-mail now\rsecond row here");
}

TEST_F(MouseAndTemplates, DragSelectsAndAClickInTheMarginStripSelectsTheRow) {
    edit->SetText("first line\r\nsecond line\r\nthird");
    QTest::mousePress(Window(), Qt::LeftButton, {}, InWindow(At(6, 0)));
    QTest::mouseMove(Window(), InWindow(At(6, 1)));
    QTest::mouseRelease(Window(), Qt::LeftButton, {}, InWindow(At(6, 1)));
    EXPECT_EQ(Plain(edit->SelText()), "line\rsecond");
    Pause();
    Click(QPoint(edit->TextLeftEdge() - 1, At(0, 2).y()));
    EXPECT_EQ(edit->SelText(), "third");
    EXPECT_EQ(Plain(edit->Text()), "first line\rsecond line\rthird");
}

TEST_F(MouseAndTemplates, CtrlJExpandsTheTemplateNamedBeforeTheCaret) {
    edit->Settings().Templates().AddTemplate("fori", "for loop", "for (i = 0; i < |; i++) {\r\n}");
    CaretAtEnd("  fori");
    QTest::keyClick(host, Qt::Key_J, Qt::ControlModifier);
    EXPECT_EQ(Plain(edit->Text()), "  for (i = 0; i < ; i++) {\r  }");
    EXPECT_EQ(edit->Caret(), 18);
    EXPECT_FALSE(host->QtListPopup() && host->QtListPopup()->isVisible());
}

TEST_F(MouseAndTemplates, TemplateChosenFromThePopUpWithTheKeyboard) {
    TCodeTemplates& t = edit->Settings().Templates();
    t.AddTemplate("begin", "block", "begin\r\nend");
    t.AddTemplate("beta", "greek letter", "beta()");
    t.AddTemplate("while", "loop", "while | do");
    CaretAtEnd("x = be");
    QTest::keyClick(host, Qt::Key_J, Qt::ControlModifier);
    qt::TQtListPopup* list = host->QtListPopup();
    ASSERT_NE(list, nullptr);
    ASSERT_TRUE(list->isVisible());
    EXPECT_TRUE(list->hasFocus());
    EXPECT_EQ(list->count(), 3);
    EXPECT_EQ(list->currentRow(), 0);
    EXPECT_EQ(edit->SelText(), "be");
    // Below the caret line, at the prefix.
    EXPECT_EQ(list->y(), edit->RowHeight());
    EXPECT_EQ(list->x(), edit->TextLeftEdge() + 4 * edit->CellWidth());
    QTest::keyClicks(list, "bet");
    EXPECT_EQ(list->currentRow(), 1);
    QTest::keyClick(list, Qt::Key_Return);
    EXPECT_FALSE(list->isVisible());
    EXPECT_EQ(edit->Text(), "x = beta()");
    EXPECT_TRUE(host->hasFocus());
    EXPECT_EQ(edit->SelLength(), 0);
    // Escape closes the list and leaves the text.
    CaretAtEnd("y ");
    QTest::keyClick(host, Qt::Key_J, Qt::ControlModifier);
    ASSERT_TRUE(list->isVisible());
    QTest::keyClick(list, Qt::Key_Escape);
    EXPECT_FALSE(list->isVisible());
    EXPECT_EQ(edit->Text(), "y ");
    EXPECT_TRUE(host->hasFocus());
}

TEST_F(MouseAndTemplates, TemplateChosenFromThePopUpWithTheMouse) {
    TCodeTemplates& t = edit->Settings().Templates();
    t.AddTemplate("alpha", "first", "alpha;");
    t.AddTemplate("omega", "last", "omega;");
    CaretAtEnd("go ");
    QTest::keyClick(host, Qt::Key_J, Qt::ControlModifier);
    qt::TQtListPopup* list = host->QtListPopup();
    ASSERT_NE(list, nullptr);
    ASSERT_TRUE(list->isVisible());
    const QPoint second = list->viewport()->mapTo(form.get(), list->visualItemRect(list->item(1)).center());
    QTest::mouseClick(Window(), Qt::LeftButton, {}, second);
    EXPECT_EQ(list->currentRow(), 1);
    EXPECT_TRUE(list->isVisible());
    Pause();
    QTest::mouseDClick(Window(), Qt::LeftButton, {}, second);
    EXPECT_FALSE(list->isVisible());
    EXPECT_EQ(edit->Text(), "go omega;");
    // A click back into the text closes an open list without a choice.
    CaretAtEnd("go ");
    QTest::keyClick(host, Qt::Key_J, Qt::ControlModifier);
    ASSERT_TRUE(list->isVisible());
    Click(At(1, 0));
    EXPECT_FALSE(list->isVisible());
    EXPECT_EQ(edit->Text(), "go ");
}

}  // namespace

namespace {

// Run by hand on a real X server (--gtest_also_run_disabled_tests) to look at the list: it
// stays open for ten seconds.
TEST_F(MouseAndTemplates, DISABLED_ListStaysOpenForALook) {
    TCodeTemplates& t = edit->Settings().Templates();
    t.AddTemplate("for", "for loop", "for (|; ; ) {\r\n}");
    t.AddTemplate("fori", "for loop with index", "for (int i = 0; i < |; i++) {\r\n}");
    t.AddTemplate("if", "if statement", "if (|) {\r\n}");
    t.AddTemplate("ife", "if else", "if (|) {\r\n} else {\r\n}");
    t.AddTemplate("main", "main function", "int main(int argc, char** argv) {\r\n    |\r\n}");
    t.AddTemplate("while", "while loop", "while (|) {\r\n}");
    t.AddTemplate("switch", "switch statement", "switch (|) {\r\ncase :\r\n}");
    edit->SetText("#include <stdio.h>\r\n\r\nint main(void) {\r\n    printf(\"hello\\n\");\r\n    wh");
    Click(At(6, 4));
    edit->SetSelStart(edit->CharCount());
    QTest::keyClick(host, Qt::Key_J, Qt::ControlModifier);
    QTest::keyClicks(host->QtListPopup(), "w");
    QTest::qWait(10000);
}

}  // namespace
