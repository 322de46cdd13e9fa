// A real control on the Qt surface: where the glyphs land in the painted image agrees with where
// the control puts the caret and where it takes a click, far into a row; and the gutter numbers
// lines, not rows, below a line long enough to be held in several rows.
#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QMouseEvent>
#include <QStyleHints>
#include <QThread>
#include <string>
#include <vector>

#include "control/tint_edit.h"
#include "platform/qt/control_host.h"

namespace tintora::qt {
namespace {

constexpr int32_t kColumns = 201;  // columns 0..200

TLogFont CourierNew() {
    TLogFont f;
    f.Name = "Courier New";
    f.Height = -13;
    return f;
}

class TextGeometry : public ::testing::Test {
protected:
    void SetUp() override {
        doubleClickTime = QGuiApplication::styleHints()->mouseDoubleClickInterval();
        QGuiApplication::styleHints()->setMouseDoubleClickInterval(1);
        edit.SetFont(CourierNew());
        host.SetControl(&edit);
    }
    void Show(int width, int height) {
        host.resize(width, height);
        host.show();
        QApplication::processEvents();
    }
    // A single click: the control counts quick presses as double and triple clicks whatever
    // their place, so each click waits out a shortened double-click time.
    void Click(int x, int y) {
        QThread::msleep(3);
        QPointF p(x, y);
        QMouseEvent press(QEvent::MouseButtonPress, p, host.viewport()->mapToGlobal(p), Qt::LeftButton,
                          Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(host.viewport(), &press);
        QMouseEvent release(QEvent::MouseButtonRelease, p, host.viewport()->mapToGlobal(p), Qt::LeftButton,
                            Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(host.viewport(), &release);
    }

    void TearDown() override { QGuiApplication::styleHints()->setMouseDoubleClickInterval(doubleClickTime); }

    int doubleClickTime = 400;
    TTintEdit edit;
    TControlHost host;
};

// The centre of each bar of ink along a pixel row, in order.
std::vector<double> InkCentres(const QImage& image, int y, int from) {
    std::vector<double> centres;
    int start = -1;
    for (int x = from; x <= image.width(); ++x) {
        const bool ink = x < image.width() && qGray(image.pixel(x, y)) < 128;
        if (ink && start < 0) start = x;
        if (!ink && start >= 0) {
            centres.push_back((start + x - 1) / 2.0);
            start = -1;
        }
    }
    return centres;
}

TEST_F(TextGeometry, GlyphsCaretAndClicksAgreeUpToColumn200) {
    edit.SetText(std::string(kColumns, '|'));
    const int32_t left = edit.PosFromChar(0).X;
    const int32_t advance = edit.PosFromChar(1).X - left;
    ASSERT_GT(advance, 0);
    Show(left + kColumns * advance + 60, 120);
    ASSERT_GE(host.viewport()->width(), left + kColumns * advance) << "the whole row must be on screen";
    const QImage shot = host.Snapshot();
    const int32_t y = edit.PosFromChar(0).Y + edit.RowHeight() / 2;

    const std::vector<double> bars = InkCentres(shot, y, left);
    ASSERT_EQ(bars.size(), static_cast<size_t>(kColumns)) << "one bar of ink per character";
    // Column n's x measured from the image: the bar sits at the same place in every cell.
    const double inCell = bars[0] - left;
    EXPECT_GE(inCell, 0);
    EXPECT_LT(inCell, advance);
    for (int32_t n = 0; n < kColumns; ++n)
        EXPECT_EQ(bars[static_cast<size_t>(n)] - inCell, edit.PosFromChar(n).X) << "column " << n;

    // A click just left of a drawn bar is in the left half of its character and puts the caret
    // before it; just right of it, after it. The caret then stands at the cell's left edge.
    edit.FocusIn();
    const int32_t columns[] = {0, 65, 130, 199, 1, 64};
    for (int32_t n : columns) {
        const double bar = bars[static_cast<size_t>(n)];
        Click(static_cast<int>(bar) - 1, y);
        EXPECT_EQ(edit.SelStart(), n) << "click left of bar " << n;
        host.Snapshot();
        EXPECT_EQ(host.CaretRect().x(), static_cast<int>(bar - inCell)) << "caret at column " << n;
    }
    for (int32_t n : columns) {
        Click(static_cast<int>(bars[static_cast<size_t>(n)]) + 2, y);
        EXPECT_EQ(edit.SelStart(), n + 1) << "click right of bar " << n;
    }
}

// The gutter with line numbers and nothing else in it.
void NumberLines(TTintEdit& edit) {
    TSMOptions o = edit.Options();
    o.Include(smoShowGutter);
    o.Include(smoLineNumbers);
    o.Exclude(smoShowWrapGlyph);
    edit.SetOptions(o);
}

// `count` short lines.
std::string ShortLines(int count) {
    std::string s;
    for (int i = 0; i < count; ++i) s += "x\r\n";
    return s;
}

TEST_F(TextGeometry, GutterNumbersLinesBelowALineHeldInSeveralRows) {
    // Rows: line 1 is row 0, the 50,000 characters of line 2 rows 1..25, lines 3.. rows 26...
    NumberLines(edit);
    edit.SetText("a\r\n" + std::string(50000, 'x') + "\r\n" + ShortLines(40));
    ASSERT_EQ(edit.Perform(EM_GETLINECOUNT), 66);
    // The same gutter over 60 short lines, where rows are lines.
    TTintEdit plain;
    plain.SetFont(CourierNew());
    NumberLines(plain);
    plain.SetText(ShortLines(60));
    TControlHost plainHost;
    plainHost.SetControl(&plain);
    plainHost.resize(300, 120);
    plainHost.show();
    Show(300, 120);

    const int32_t gutter = edit.PosFromChar(0).X - 2;  // the margin strip of 2 follows the gutter
    const int32_t rowHeight = edit.RowHeight();
    auto band = [&](TControlHost& h, int32_t row) {
        return h.Snapshot().copy(0, row * rowHeight, gutter, rowHeight);
    };
    auto topRow = [](TTintEdit& e, int32_t row) {
        e.SetTopRow(row);
        ASSERT_EQ(e.TopRow(), row);
    };

    // The long line's last row at the top: no number on it, 3 on the row after it.
    topRow(edit, 25);
    topRow(plain, 0);
    EXPECT_EQ(band(host, 1), band(plainHost, 2)) << "the row after the long line shows 3";
    EXPECT_NE(band(host, 1), band(plainHost, 1)) << "the bands tell numbers apart";
    topRow(plain, 59);
    EXPECT_EQ(band(host, 0), band(plainHost, 2)) << "a continuation row shows no number, like a row past the text";
    // Line 3 and 4 at the top ("top row + 1" would show 27 and 28).
    topRow(edit, 26);
    topRow(plain, 2);
    EXPECT_EQ(band(host, 0), band(plainHost, 0));
    EXPECT_EQ(band(host, 1), band(plainHost, 1));
}

}  // namespace
}  // namespace tintora::qt
