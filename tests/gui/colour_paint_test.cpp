// A C file opened in the main window is painted in its language's colours: the pixels of a
// comment carry the comment colour, and a comment opened at the top colours the rows below.
#include <gtest/gtest.h>

#include <QApplication>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <cstdlib>
#include <deque>
#include <memory>

#include "app/form_dialogs.h"
#include "app/main_form.h"
#include "control/tint_edit.h"
#include "parser/settings.h"
#include "platform/memory_settings_store.h"
#include "platform/qt/control_host.h"
#include "tests/gui/quiet_dialogs.h"

using namespace tintora;
using namespace tintora::app;

namespace {

// TColor keeps red in its lowest byte, green in the next and blue in the third. For example,
// 0x0000FF gives qRgb(255, 0, 0).
QRgb ToQRgb(TColor c) { return qRgb(c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF); }

// Pixels of colour in the text area of a row.
int CountInRow(const QImage& shot, TCustomTintEdit& edit, int row, QRgb colour) {
    // Scans the pixel rows of text row "row", clipped to the image height, from the text's left
    // edge to the right border, so anything left of the text is not counted. A pixel counts when
    // each channel is within 40 of the colour.
    int n = 0;
    const int top = row * edit.RowHeight();
    for (int y = top; y < top + edit.RowHeight() && y < shot.height(); ++y)
        for (int x = edit.TextLeftEdge(); x < shot.width(); ++x) {
            // Glyph edges are smoothed: a pixel near the colour counts.
            const QRgb p = shot.pixel(x, y);
            n += std::abs(qRed(p) - qRed(colour)) < 40 && std::abs(qGreen(p) - qGreen(colour)) < 40 &&
                 std::abs(qBlue(p) - qBlue(colour)) < 40;
        }
    return n;
}

TEST(ColourPaint, ACFileShowsItsCommentInTheCommentColour) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath("main.c");
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("// the comment line of this file\nint main(void) { return 0; }\nint x;\n");
    }
    TMemorySettingsStore store;
    TQuietDialogs dialogs;
    auto form = std::make_unique<TForm1>(store, dialogs, BuiltinLanguageValues());
    form->resize(800, 600);
    form->show();
    // The quiet dialogs answer the open dialog with this path. The event loop then runs a few
    // times before the window is inspected.
    dialogs.names.push_back(path);
    form->ffnen1->trigger();
    for (int i = 0; i < 3; ++i) QCoreApplication::processEvents();

    TCustomTintEdit& edit = *form->TintEdit1;
    ASSERT_TRUE(edit.CurrentParser());
    ASSERT_TRUE(edit.Store().Styles(edit.Store().First()));
    // The first style of the first row is mapped to its display style, which must be 6. Its
    // foreground must differ from style 0's, or the pixel counts below would not tell comment from
    // code.
    const int commentStyle = edit.Settings().GetTokenStyle(edit.Store().Styles(edit.Store().First())[0]);
    EXPECT_EQ(commentStyle, 6);
    const QRgb comment = ToQRgb(edit.Settings().StyleForeground(commentStyle));
    ASSERT_NE(comment, ToQRgb(edit.Settings().StyleForeground(0)));
    QImage shot = form->TintEdit1Window->grab().toImage();
    EXPECT_GT(CountInRow(shot, edit, 0, comment), 20);
    EXPECT_EQ(CountInRow(shot, edit, 1, comment), 0);

    // "/*" typed at the top: the code below turns into comment, and back when it goes.
    TSelectionPair at{0, 0};
    edit.Perform(SMM_SELECTION, SMP_SET, reinterpret_cast<TLParam>(&at));
    edit.Perform(EM_REPLACESEL, 0, reinterpret_cast<TLParam>("/*"));
    QCoreApplication::processEvents();
    shot = form->TintEdit1Window->grab().toImage();
    EXPECT_GT(CountInRow(shot, edit, 1, comment), 20);
    TSelectionPair opener{0, 2};
    edit.Perform(SMM_SELECTION, SMP_SET, reinterpret_cast<TLParam>(&opener));
    edit.Perform(EM_REPLACESEL, 0, reinterpret_cast<TLParam>(""));
    QCoreApplication::processEvents();
    shot = form->TintEdit1Window->grab().toImage();
    EXPECT_EQ(CountInRow(shot, edit, 1, comment), 0);
}

TEST(ColourPaint, ABigTextIsRestyledInIdleTimeThroughTheHostTimer) {
    TMemorySettingsStore store;
    TQuietDialogs dialogs;
    auto form = std::make_unique<TForm1>(store, dialogs, BuiltinLanguageValues());
    form->show();
    form->LanguageItems[7]->trigger();  // ANSI C
    TCustomTintEdit& edit = *form->TintEdit1;
    std::string text;
    // 300000 rows are too many to style at once. After SetText a restyle must still be pending,
    // and a row near the end must still have no styles.
    for (int i = 0; i < 300000; ++i) text += "int v = 1; /* c */\r\n";
    edit.SetText(text);
    const int32_t last = edit.Store().RowCount() - 2;
    ASSERT_TRUE(edit.RestylePending());
    EXPECT_EQ(edit.Store().Styles(edit.Store().RowAt(last)), nullptr);
    // Each pass of the event loop lets the host timer style more rows. The loop stops once nothing
    // is pending, or after 100000 passes.
    for (int i = 0; i < 100000 && edit.RestylePending(); ++i) QCoreApplication::processEvents();
    EXPECT_FALSE(edit.RestylePending());
    EXPECT_NE(edit.Store().Styles(edit.Store().RowAt(last)), nullptr);
}

}  // namespace
