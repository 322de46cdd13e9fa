// The Qt host and a real control: an exception from inside an event stops at the host's guard,
// shows the error box and leaves a window that paints and a control that edits.
#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>
#include <QMessageBox>
#include <QTimer>
#include <functional>
#include <memory>
#include <new>
#include <stdexcept>

#include "base/exceptions.h"
#include "control/tint_edit.h"
#include "platform/qt/control_host.h"

namespace tintora::qt {
namespace {

class ControlBoundary : public ::testing::Test {
protected:
    void SetUp() override {
        host.resize(300, 200);
        host.SetControl(&edit);
        host.show();
        QApplication::processEvents();
        edit.SetText("alpha\r\nbeta");
    }

    // Closes the error box as soon as it is up, keeping its text.
    void AnswerTheNextBox() {
        auto poll = std::make_shared<std::function<void(int)>>();
        std::weak_ptr<std::function<void(int)>> self = poll;
        *poll = [this, self](int triesLeft) {
            if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
                boxes << box->text();
                box->done(QMessageBox::Ok);
                return;
            }
            // No box within a second: the test sees none, and the poll ends.
            if (auto again = self.lock(); again && triesLeft > 0)
                QTimer::singleShot(5, [again, triesLeft] { (*again)(triesLeft - 1); });
        };
        QTimer::singleShot(0, [poll] { (*poll)(200); });
    }

    TTintEdit edit;
    TControlHost host;
    QStringList boxes;
};

TEST_F(ControlBoundary, AThrowingKeyHandlerIsReportedAndTheControlGoesOn) {
    edit.OnKeyPress = [](TCustomTintEdit&, uint8_t&) { throw ETintEdit("key failed"); };
    AnswerTheNextBox();
    QKeyEvent press(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, "a");
    QApplication::sendEvent(&host, &press);
    ASSERT_EQ(boxes.size(), 1);
    EXPECT_EQ(boxes.first(), "key failed");
    edit.OnKeyPress = nullptr;

    EXPECT_EQ(edit.Text(), "alpha\r\nbeta");
    QImage shot = host.Snapshot();
    EXPECT_FALSE(shot.isNull());
    edit.SetSelStart(0);
    edit.SetSelText("Z");
    EXPECT_EQ(edit.Text(), "Zalpha\r\nbeta");
}

TEST_F(ControlBoundary, OutOfMemoryInAResizeIsReported) {
    edit.OnChange = [](TCustomTintEdit&) { throw std::bad_alloc(); };
    AnswerTheNextBox();
    host.resize(320, 220);
    QApplication::processEvents();
    ASSERT_EQ(boxes.size(), 1);
    EXPECT_EQ(boxes.first(), "Out of memory");
    edit.OnChange = nullptr;
    EXPECT_FALSE(host.Snapshot().isNull());
    EXPECT_EQ(edit.Text(), "alpha\r\nbeta");
}

}  // namespace
}  // namespace tintora::qt
