// Drag and drop on real widgets: a selection dragged with the mouse through Qt's own drag to a
// later place in the same text and onto itself, text dropped from elsewhere, and the events of
// a drag that a file manager or a browser sends.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDrag>
#include <QDropEvent>
#include <QMimeData>
#include <QUrl>
#include <QtTest/QTest>

#include "control/tint_edit.h"
#include "parser/settings.h"
#include "platform/qt/control_host.h"

namespace tintora {
namespace {

// A drag from another program, as its events arrive.
Qt::DropAction SendDrop(QWidget* target, const QMimeData& data, QPoint at, Qt::KeyboardModifiers modifiers,
                        Qt::DropActions actions = Qt::CopyAction | Qt::MoveAction) {
    QDragEnterEvent enter(at, actions, &data, Qt::LeftButton, modifiers);
    QApplication::sendEvent(target, &enter);
    if (!enter.isAccepted()) return Qt::IgnoreAction;
    QDragMoveEvent move(at, actions, &data, Qt::LeftButton, modifiers);
    QApplication::sendEvent(target, &move);
    QDropEvent drop(QPointF(at), actions, &data, Qt::LeftButton, modifiers);
    QApplication::sendEvent(target, &drop);
    return drop.isAccepted() ? drop.dropAction() : Qt::IgnoreAction;
}

class DragDrop : public ::testing::Test {
protected:
    void SetUp() override {
        host.resize(400, 200);
        host.SetControl(&edit);
        host.show();
        edit.Perform(SMM_OPTIONS, SMP_SET, edit.OptionWord() | OptionMask(smoOLEDragSource));
        QApplication::processEvents();
    }
    void TearDown() override { host.SetControl(nullptr); }
    void SetText(const char* text) { edit.Perform(WM_SETTEXT, 0, reinterpret_cast<TLParam>(text)); }
    void Select(int32_t anchor, int32_t caret) {
        TSelectionPair pair{anchor, caret};
        edit.Perform(SMM_SELECTION, SMP_SET, reinterpret_cast<TLParam>(&pair));
    }
    QPoint At(int32_t offset) {
        const TPoint p = edit.PosFromChar(offset);
        return QPoint(p.X + 1, p.Y + 3);
    }
    QWidget* Viewport() { return host.viewport(); }

    // Presses inside the selection and moves with the mouse. The off-screen platform has no drag
    // of its own, so the drag the control starts is played here as the window system would: the
    // drag's own data enters the text, moves over it and is dropped at `to`.
    void MouseDrag(int32_t pressAt, QPoint to) {
        const QPoint from = At(pressAt);
        int drags = 0;
        host.SetDragLoop([&](QDrag& drag, Qt::DropActions actions, Qt::DropAction) {
            ++drags;
            return SendDrop(Viewport(), *drag.mimeData(), to, Qt::NoModifier, actions);
        });
        QTest::mousePress(Viewport(), Qt::LeftButton, Qt::NoModifier, from);
        QTest::mouseMove(Viewport(), from + QPoint(QApplication::startDragDistance() + 4, 0));
        QTest::mouseRelease(Viewport(), Qt::LeftButton, Qt::NoModifier, to);
        QApplication::processEvents();
        EXPECT_EQ(drags, 1);
    }
    int UndoSteps() {
        int steps = 0;
        while (edit.CanUndo() && steps < 20) {
            edit.Undo();
            ++steps;
        }
        return steps;
    }

    qt::TControlHost host;
    TTintEdit edit;
};

TEST_F(DragDrop, ASelectionDraggedToALaterPlaceMovesThere) {
    SetText("alpha beta gamma delta");
    Select(6, 11);  // "beta "
    MouseDrag(8, At(17));
    EXPECT_EQ(edit.Text(), "alpha gamma beta delta");
    EXPECT_EQ(edit.SelText(), "beta ");
    EXPECT_EQ(UndoSteps(), 1);
    EXPECT_EQ(edit.Text(), "alpha beta gamma delta");
}

TEST_F(DragDrop, ASelectionDraggedOntoItselfStays) {
    SetText("alpha beta gamma delta");
    Select(6, 11);
    MouseDrag(7, At(9));
    EXPECT_EQ(edit.Text(), "alpha beta gamma delta");
    EXPECT_FALSE(edit.CanUndo());
}

TEST_F(DragDrop, TextFromElsewhereIsMovedOrWithCtrlCopiedIn) {
    SetText("one two");
    QMimeData data;
    data.setText(QString::fromUtf8("caf\xc3\xa9 "));
    EXPECT_EQ(SendDrop(Viewport(), data, At(4), Qt::NoModifier), Qt::MoveAction);
    EXPECT_EQ(edit.Text(), "one caf\xe9 two");
    EXPECT_EQ(SendDrop(Viewport(), data, At(0), Qt::ControlModifier), Qt::CopyAction);
    EXPECT_EQ(edit.Text(), "caf\xe9 one caf\xe9 two");

    edit.SetReadOnly(true);
    EXPECT_EQ(SendDrop(Viewport(), data, At(0), Qt::NoModifier), Qt::IgnoreAction);
    EXPECT_EQ(edit.Text(), "caf\xe9 one caf\xe9 two");
}

TEST_F(DragDrop, FilesReachTheControlOnlyWhenItTakesThem) {
    SetText("abc");
    QMimeData data;
    data.setUrls({QUrl::fromLocalFile(QStringLiteral("/tmp/some file.c"))});
    data.setText(QStringLiteral("file:///tmp/some%20file.c"));
    edit.Perform(SMM_OPTIONS, SMP_SET, edit.OptionWord() & ~OptionMask(smoProcessDroppedFiles));
    EXPECT_EQ(SendDrop(Viewport(), data, At(1), Qt::NoModifier), Qt::IgnoreAction);
    EXPECT_EQ(edit.Text(), "abc");

    edit.Perform(SMM_OPTIONS, SMP_SET, edit.OptionWord() | OptionMask(smoProcessDroppedFiles));
    std::vector<std::string> seen;
    edit.OnFilesDropped = [&](TCustomTintEdit&, std::vector<std::string>& files, TPoint) {
        seen = files;
        files.clear();
    };
    EXPECT_EQ(SendDrop(Viewport(), data, At(1), Qt::NoModifier), Qt::CopyAction);
    EXPECT_EQ(seen, std::vector<std::string>{"/tmp/some file.c"});
    EXPECT_EQ(edit.Text(), "abc");
}

}  // namespace
}  // namespace tintora
