// The Qt side of the platform layer: text conversion, keys, settings, surfaces, the host widget.
#include <gtest/gtest.h>

#include <QApplication>
#include <QFile>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QThread>
#include <algorithm>
#include <string>
#include <vector>

#include "platform/glyphs.h"
#include "platform/qt/ansi.h"
#include "platform/qt/control_host.h"
#include "platform/qt/key_translation.h"
#include "platform/qt/painter_surface.h"
#include "platform/qt/qt_clipboard.h"
#include "platform/qt/qt_printer.h"
#include "platform/qt/qt_settings_store.h"

using namespace tintora;
using namespace tintora::keys;
using namespace tintora::qt;

namespace {

TEST(Ansi, EveryByteSurvivesTheRoundTrip) {
    std::string all;
    // All bytes from 1 to 255; byte 0 is left out.
    for (int i = 1; i < 256; ++i) all.push_back(static_cast<char>(i));
    EXPECT_EQ(ToAnsi(FromAnsi(all)), all);
    EXPECT_EQ(FromAnsi("\x80\x9f\xe4"), QString::fromUtf8("€Ÿä"));
    // ToAnsi writes '?' for a character that has no single-byte code, while the € that FromAnsi
    // made from \x80 goes back to that byte.
    EXPECT_EQ(ToAnsi(QString::fromUtf8("Ж€")), "?\x80");
}

// One row of the key table: the Qt key and modifiers that are fed in, and the virtual key expected
// back, where 0 means no translation.
struct TKeyCase {
    int QtKey;
    Qt::KeyboardModifiers Mods;
    uint16_t Vk;
};

// Letters and digits keep their ASCII codes; the keypad modifier turns a digit or minus into its
// numpad key; Backtab comes out as plain Tab, with Shift reported separately; and both Return and
// keypad Enter become VK_RETURN.
TEST(KeyTranslation, QtKeysBecomeVirtualKeys) {
    const TKeyCase cases[] = {
        {Qt::Key_A, Qt::NoModifier, 'A'},
        {Qt::Key_Z, Qt::ControlModifier, 'Z'},
        {Qt::Key_5, Qt::NoModifier, '5'},
        {Qt::Key_5, Qt::KeypadModifier, VK_NUMPAD0 + 5},
        {Qt::Key_F3, Qt::NoModifier, VK_F1 + 2},
        {Qt::Key_Left, Qt::NoModifier, VK_LEFT},
        {Qt::Key_PageDown, Qt::NoModifier, VK_NEXT},
        {Qt::Key_Home, Qt::NoModifier, VK_HOME},
        {Qt::Key_Return, Qt::NoModifier, VK_RETURN},
        {Qt::Key_Enter, Qt::KeypadModifier, VK_RETURN},
        {Qt::Key_Backtab, Qt::ShiftModifier, VK_TAB},
        {Qt::Key_Escape, Qt::NoModifier, VK_ESCAPE},
        {Qt::Key_Delete, Qt::NoModifier, VK_DELETE},
        {Qt::Key_Insert, Qt::NoModifier, VK_INSERT},
        {Qt::Key_Backspace, Qt::NoModifier, VK_BACK},
        {Qt::Key_Minus, Qt::KeypadModifier, VK_SUBTRACT},
        {Qt::Key_Minus, Qt::NoModifier, VK_OEM_MINUS},
        {Qt::Key_BracketLeft, Qt::NoModifier, VK_OEM_4},
        {Qt::Key_Adiaeresis, Qt::NoModifier, 0},
    };
    // On failure the Qt key is printed in hex so the failing row can be told apart.
    for (const auto& c : cases) EXPECT_EQ(VirtualKeyFromQt(c.QtKey, c.Mods), c.Vk) << std::hex << c.QtKey;
    // ShiftFromQt merges keyboard modifiers and, from its optional second argument, mouse buttons
    // into one TShiftState bit set.
    EXPECT_EQ(ShiftFromQt(Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier),
              scShift | scCtrl | scAlt);
    EXPECT_EQ(ShiftFromQt(Qt::NoModifier, Qt::LeftButton | Qt::RightButton), ssLeft | ssRight);
}

// The inner block destroys the first store before a second store opens the same file, so every
// value below must come from the file itself and not from the first object.
TEST(QtSettingsStore, ValuesSurviveAFreshStoreOnTheSameFile) {
    QTemporaryDir dir;
    const QString file = dir.filePath("t.conf");
    // Backslash, slash, two bytes above 127 and a comma: characters a settings file could escape,
    // quote or re-encode.
    const std::string bytes = "C:\\Pfad/\xe4\x80 mit, Komma";
    {
        TQtSettingsStore s(file);
        ASSERT_TRUE(s.OpenKey("Software\\Kelvaro\\Tintora", true));
        s.WriteInteger("Left", -5);
        s.WriteString("LastDoc1", bytes);
        s.WriteBool("WordWrap", true);
        s.WriteBinary("Blob", {0, 1, 255});
        ASSERT_TRUE(s.OpenKey("Software\\Kelvaro\\Tintora\\Suchen", true));
        s.WriteString("Item0", "abc");
    }
    TQtSettingsStore s(file);
    // Opening with false must not create the key, so a missing subkey reports failure.
    EXPECT_FALSE(s.OpenKey("Software\\Kelvaro\\Tintora\\Nothing", false));
    ASSERT_TRUE(s.OpenKey("Software\\Kelvaro\\Tintora", false));
    EXPECT_EQ(s.ReadInteger("Left"), -5);
    EXPECT_EQ(s.ReadString("LastDoc1"), bytes);
    EXPECT_EQ(s.ReadBool("WordWrap"), true);
    // A bool reads back as the integer 1.
    EXPECT_EQ(s.ReadInteger("WordWrap"), 1);
    EXPECT_EQ(s.ReadBinary("Blob"), (std::vector<uint8_t>{0, 1, 255}));
    // The read methods give an empty, false-testing result instead of 0 or "" when a value is
    // missing or has the wrong kind.
    EXPECT_FALSE(s.ReadInteger("LastDoc1")) << "text is no number";
    EXPECT_FALSE(s.ReadInteger("Top")) << "absent";
    // Values belong to the key they were written under: Item0 lives in the Suchen subkey, so the
    // parent key does not see it.
    EXPECT_FALSE(s.ReadString("Item0")) << "values of a subkey stay in it";
    ASSERT_TRUE(s.OpenKey("Software\\Kelvaro\\Tintora\\Suchen", false));
    EXPECT_EQ(s.ReadString("Item0"), "abc");
    // ValueNames lists only the names in the open key.
    EXPECT_EQ(s.ValueNames(), std::vector<std::string>{"Item0"});
}

namespace {
// Returns a marker that can never equal the expected file content when the file cannot be opened,
// so the comparison fails instead of passing on empty bytes.
QByteArray FileBytes(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<unreadable>");
}
}  // namespace

// The key path opened here maps to the [General] section; WriteText stores the text so that each
// character appears as its own UTF-8 bytes, and a value containing a comma is put in double
// quotes.
TEST(QtSettingsStore, TextIsWrittenAsItReads) {
    // The file shows the characters, each as its UTF-8 bytes (the source is UTF-8).
    const std::string path = "/home/jö/Übung/€ Ж.txt";
    QTemporaryDir dir;
    const QString file = dir.filePath("t.ini");
    {
        TQtSettingsStore s(file);
        ASSERT_TRUE(s.OpenKey("Software\\Kelvaro\\Tintora", true));
        s.WriteText("LastDoc1", path);
        s.WriteText("LastDoc2", "/tmp/a, b.txt");
    }
    EXPECT_EQ(FileBytes(file),
              QByteArray("[General]\n"
                         "LastDoc1=/home/j\xc3\xb6/\xc3\x9c\x62ung/\xe2\x82\xac \xd0\x96.txt\n"
                         "LastDoc2=\"/tmp/a, b.txt\"\n"));
    TQtSettingsStore s(file);
    ASSERT_TRUE(s.OpenKey("Software\\Kelvaro\\Tintora", false));
    EXPECT_EQ(s.ReadText("LastDoc1"), path);
    EXPECT_EQ(s.ReadText("LastDoc2"), "/tmp/a, b.txt");
    // A name that was never written reads as empty.
    EXPECT_FALSE(s.ReadText("LastDoc3"));
}

TEST(QtSettingsStore, TextWrittenByEarlierVersionsStillReads) {
    // Earlier versions kept each UTF-8 byte as the Windows-1252 character of that value, so the
    // file said "Ãœbung" for "Übung".
    struct TCase {
        const char* Stored;  // what the line said after "LastDoc1="
        std::string Text;    // what it meant
    };
    // Each case pairs the bytes on the line with the text ReadText must return; the last two are
    // ordinary UTF-8, so ReadText must tell the doubled form apart from plain text and leave plain
    // text unchanged.
    const TCase cases[] = {
        {"/home/jÃ¶/Ãœbung", "/home/jö/Übung"},
        {"/â‚¬ Ð–.txt", "/€ Ж.txt"},
        {"/plain/ascii.txt", "/plain/ascii.txt"},
        // Text written as itself is no such disguise and stays as it is.
        {"/home/jö/Übung", "/home/jö/Übung"},
        {"/Жä", "/Жä"},
    };
    QTemporaryDir dir;
    int n = 0;
    for (const auto& c : cases) {
        // One file per case: QSettings caches a file by name and may miss a rewrite in the same second.
        const QString file = dir.filePath(QStringLiteral("old%1.ini").arg(++n));
        {
            QFile f(file);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            // The INI file is written by hand, bypassing the store, and the Left=5 line after the
            // text shows the rest of the file still parses.
            f.write(QByteArray("[General]\nLastDoc1=") + c.Stored + "\nLeft=5\n");
        }
        TQtSettingsStore s(file);
        ASSERT_TRUE(s.OpenKey("Software\\Kelvaro\\Tintora", false));
        EXPECT_EQ(s.ReadText("LastDoc1"), c.Text) << c.Stored;
        EXPECT_EQ(s.ReadInteger("Left"), 5);
    }
}

// Courier New gives "iiii" and "WWWW" the same width, while Arial's narrow i makes its string
// shorter; TextMetrics must report this as FixedPitch.
TEST(PainterSurface, CourierNewIsFixedPitchAndArialIsNot) {
    TImageSurface s(200, 40);
    TLogFont f;
    f.Name = "Courier New";
    f.Height = -13;
    s.SetFont(f);
    TTextMetrics m = s.TextMetrics();
    EXPECT_TRUE(m.FixedPitch);
    EXPECT_GT(m.AveCharWidth, 5);
    EXPECT_EQ(s.TextExtent("iiii").Width, s.TextExtent("WWWW").Width);
    f.Name = "Arial";
    s.SetFont(f);
    EXPECT_FALSE(s.TextMetrics().FixedPitch);
    EXPECT_LT(s.TextExtent("iiii").Width, s.TextExtent("WWWW").Width);
}

// Counts the pixels of a colour inside a rectangle of the image.
int CountColor(const QImage& img, const QRect& r, QRgb c) {
    int n = 0;
    for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x)
            if ((img.pixel(x, y) & 0xFFFFFF) == (c & 0xFFFFFF)) ++n;
    return n;
}

TEST(PainterSurface, OpaqueClippedTextStaysInsideItsRectangle) {
    TImageSurface s(100, 30, 96, {}, clWhite);
    s.SetTextColor(clBlack);
    s.SetBkColor(RGB(0, 0, 255));
    TRect r{10, 5, 40, 25};
    // Eight advances of 8 pixels make the string 64 pixels wide, reaching x 74, well past the clip
    // rectangle's right edge at 40, so only the clipping keeps the strip to its right white.
    const int32_t adv[] = {8, 8, 8, 8, 8, 8, 8, 8};
    // ETO_OPAQUE fills the rectangle with the background colour before drawing, and ETO_CLIPPED
    // cuts the text to the rectangle.
    s.ExtTextOut(10, 5, ETO_OPAQUE | ETO_CLIPPED, &r, "WWWWWWWW", adv);
    const QImage& img = s.Image();
    // QRect(10, 5, 30, 20) covers x 10..39 and y 5..24, the area of TRect{10, 5, 40, 25}; at least
    // one pixel there must be the blue background or the black text.
    EXPECT_EQ(CountColor(img, QRect(10, 5, 30, 20), qRgb(0, 0, 255)) +
                      CountColor(img, QRect(10, 5, 30, 20), qRgb(0, 0, 0)) >
                  0,
              true);
    EXPECT_EQ(CountColor(img, QRect(41, 0, 59, 30), qRgb(255, 255, 255)), 59 * 30)
        << "nothing right of the clip";
    EXPECT_GT(CountColor(img, QRect(10, 5, 30, 20), qRgb(0, 0, 255)), 100) << "the background is filled";
}

TEST(PainterSurface, XorLineDrawnTwiceRestoresThePixels) {
    // XOR with white flips every RGB bit: (10, 20, 30) becomes (255-10, 255-20, 255-30) = (245,
    // 235, 225), and a second XOR gives back the original pixels.
    TImageSurface s(50, 50, 96, {}, RGB(10, 20, 30));
    QImage before = s.Image().copy();
    TPen pen{clWhite, 1, TPenStyle::Solid, TPenMode::Xor};
    s.Line(5, 0, 5, 50, pen);
    QImage once = s.Image().copy();
    EXPECT_NE(once, before);
    EXPECT_EQ(once.pixel(5, 10) & 0xFFFFFF, qRgb(245, 235, 225) & 0xFFFFFF);
    s.Line(5, 0, 5, 50, pen);
    EXPECT_EQ(s.Image(), before);
}

// In Transparent mode, DrawImage skips the pixels that have the given mask colour; the test
// expects the glyph's pixel (0,0) to be mask colour, so the background stays, and (7,8) to be
// drawn.
TEST(PainterSurface, TransparentImagesLeaveMaskPixelsAlone) {
    TImageSurface s(20, 20, 96, {}, RGB(1, 2, 3));
    s.DrawImage(0, 0, GutterGlyph(10), TImageMode::Transparent, GlyphMaskColor);
    const QImage& img = s.Image();
    EXPECT_EQ(img.pixel(0, 0) & 0xFFFFFF, qRgb(1, 2, 3) & 0xFFFFFF);
    EXPECT_NE(img.pixel(7, 8) & 0xFFFFFF, qRgb(1, 2, 3) & 0xFFFFFF);
}

// CreateCompatible gives an off-screen surface; DrawSurface copies its 30x20 source rectangle to x
// 10, so columns 10..39 turn red and columns 9 and 40 stay white.
TEST(PainterSurface, ComposedSurfaceIsCopiedInOneStep) {
    TImageSurface s(60, 20, 96, {}, clWhite);
    auto gutter = s.CreateCompatible(30, 20);
    gutter->FillRect(TRect{0, 0, 30, 20}, RGB(200, 0, 0));
    s.DrawSurface(10, 0, *gutter, TRect{0, 0, 30, 20});
    const QImage& img = s.Image();
    EXPECT_EQ(img.pixel(9, 5) & 0xFFFFFF, qRgb(255, 255, 255) & 0xFFFFFF);
    EXPECT_EQ(img.pixel(10, 5) & 0xFFFFFF, qRgb(200, 0, 0) & 0xFFFFFF);
    EXPECT_EQ(img.pixel(39, 5) & 0xFFFFFF, qRgb(200, 0, 0) & 0xFFFFFF);
    EXPECT_EQ(img.pixel(40, 5) & 0xFFFFFF, qRgb(255, 255, 255) & 0xFFFFFF);
}

TEST(QtClipboard, FormatsTravelTogether) {
    TQtClipboard clip;
    // SetData puts several formats on the clipboard in one step; each reads back exactly as given,
    // and a format that was never set reads as empty.
    clip.SetData({{TClipFormat::Text, "caf\xe9"}, {TClipFormat::Rtf, "{\\rtf1 x}"}});
    EXPECT_TRUE(clip.HasFormat(TClipFormat::Text));
    EXPECT_TRUE(clip.HasFormat(TClipFormat::Rtf));
    EXPECT_FALSE(clip.HasFormat(TClipFormat::Html));
    EXPECT_EQ(clip.GetText(TClipFormat::Text), "caf\xe9");
    EXPECT_EQ(clip.GetText(TClipFormat::Rtf), "{\\rtf1 x}");
    EXPECT_FALSE(clip.GetText(TClipFormat::Html));
    // SetText for a single format replaces the whole clipboard content, so the Rtf that was set
    // before is gone.
    clip.SetText(TClipFormat::Html, "<b>x</b>");
    EXPECT_FALSE(clip.HasFormat(TClipFormat::Rtf)) << "a new content replaces the old";
    EXPECT_EQ(clip.GetText(TClipFormat::Html), "<b>x</b>");
}

// A second BeginDoc fails while a document is open, pages count from 1 and NewPage advances the
// count, drawing after EndDoc is expected to go nowhere, and the file must begin with the PDF
// signature "%PDF".
TEST(QtPrinter, PagesGoToAPdfFile) {
    QTemporaryDir dir;
    const QString file = dir.filePath("out.pdf");
    TQtPrinter printer;
    printer.SetOutputFile(file);
    EXPECT_GT(printer.PageSize().Width, 0);
    EXPECT_GT(printer.PixelsPerInch(), 0);
    ASSERT_TRUE(printer.BeginDoc("Test"));
    EXPECT_FALSE(printer.BeginDoc("again")) << "one document at a time";
    EXPECT_EQ(printer.PageNumber(), 1);
    printer.Surface().TextOut(100, 100, "page one");
    printer.NewPage();
    EXPECT_EQ(printer.PageNumber(), 2);
    printer.Surface().TextOut(100, 100, "page two");
    printer.EndDoc();
    EXPECT_FALSE(printer.Printing());
    printer.Surface().TextOut(0, 0, "after the end goes nowhere");
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_TRUE(f.read(4) == "%PDF");
}

// Records what the host forwards.
class TRecordingControl final : public TControlEvents {
public:
    // The host hands itself to the control when SetControl is called; the first test checks this
    // pointer.
    void AttachHost(THostWindow* h) override { host = h; }
    // Paint fills the requested rectangle with green and counts the calls, so a test can see both
    // what was drawn and how often.
    void Paint(TSurface& s, const TRect& r) override {
        ++paints;
        s.FillRect(r, RGB(0, 128, 0));
    }
    void Resize(int32_t w, int32_t h) override {
        // Each forwarded event is logged as one text line, with key codes and shift states as
        // decimal numbers, so the tests compare against lines like "down 65 8192".
        log.push_back("resize " + std::to_string(w) + "x" + std::to_string(h));
    }
    bool KeyDown(uint16_t key, TShiftState shift) override {
        log.push_back("down " + std::to_string(key) + " " + std::to_string(shift));
        // Returning true, and only for takeKey, tells the host that the key ran a command, so no
        // KeyPress follows it.
        return key == takeKey;
    }
    void KeyPress(uint8_t ch) override { log.push_back("press " + std::to_string(ch)); }
    void KeyUp(uint16_t key, TShiftState) override { log.push_back("up " + std::to_string(key)); }
    // Asking for Tab, arrows and characters makes the host keep Tab inside the control instead of
    // moving focus.
    uint32_t DlgCode() override { return DLGC_WANTTAB | DLGC_WANTARROWS | DLGC_WANTCHARS; }
    void MouseDown(TMouseButton b, TShiftState s, int32_t x, int32_t y) override {
        log.push_back("mdown " + std::to_string(int(b)) + " " + std::to_string(s) + " " + std::to_string(x) +
                      "," + std::to_string(y));
    }
    void MouseMove(TShiftState, int32_t, int32_t) override {}
    void MouseUp(TMouseButton, TShiftState, int32_t, int32_t) override { log.push_back("mup"); }
    void DoubleClick(TMouseButton, TShiftState s, int32_t, int32_t) override {
        // Also logs whether ssDouble came with the double click.
        log.push_back(std::string("dbl") + ((s & ssDouble) ? " double" : ""));
    }
    bool MouseWheel(int32_t, TShiftState, int32_t, int32_t) override { return false; }
    void MouseLeave() override {}
    void FocusIn() override { log.push_back("focusin"); }
    void FocusOut() override { log.push_back("focusout"); }
    void Scroll(TScrollBarKind bar, TScrollCode code, int32_t pos) override {
        log.push_back("scroll " + std::to_string(int(bar)) + " " + std::to_string(int(code)) + " " +
                      std::to_string(pos));
    }
    void Timer(int32_t id) override { log.push_back("timer " + std::to_string(id)); }
    TDropEffect DragEnter(const TDropData&, TShiftState, int32_t, int32_t) override { return TDropEffect::Copy; }
    TDropEffect DragOver(const TDropData&, TShiftState, int32_t, int32_t) override { return TDropEffect::Copy; }
    void DragLeave() override {}
    TDropEffect Drop(const TDropData&, TShiftState, int32_t, int32_t) override { return TDropEffect::Copy; }

    THostWindow* host = nullptr;
    std::vector<std::string> log;
    int paints = 0;
    uint16_t takeKey = 0;
    // Whether this exact line appears anywhere in the log, for events whose order or neighbours do
    // not matter.
    bool Has(const std::string& s) const { return std::find(log.begin(), log.end(), s) != log.end(); }
};

class ControlHost : public ::testing::Test {
protected:
    // processEvents lets the show, resize and first paint events arrive before the test body runs.
    void SetUp() override {
        host.resize(300, 200);
        host.SetControl(&control);
        host.show();
        QApplication::processEvents();
    }
    // Sends only a key press, with no release, straight to the host; sendEvent handles it
    // synchronously, so the log is complete when Key returns.
    void Key(int key, Qt::KeyboardModifiers mods, const QString& text) {
        QKeyEvent press(QEvent::KeyPress, key, mods, text);
        QApplication::sendEvent(&host, &press);
    }
    TRecordingControl control;
    TControlHost host;
};

TEST_F(ControlHost, KeysArriveAsVirtualKeysAndCharacters) {
    ASSERT_EQ(control.host, &host);
    control.log.clear();
    Key(Qt::Key_A, Qt::ShiftModifier, "A");
    EXPECT_EQ(control.log, (std::vector<std::string>{"down 65 8192", "press 65"}));
    control.log.clear();
    control.takeKey = 'C';
    // Ctrl+C arrives with the control character "\x03" as its text; because the control claims C,
    // the host must not pass it on as a KeyPress.
    Key(Qt::Key_C, Qt::ControlModifier, "\x03");
    EXPECT_EQ(control.log, (std::vector<std::string>{"down 67 16384"}))
        << "a key that ran a command types nothing";
    control.log.clear();
    Key(Qt::Key_Return, Qt::NoModifier, "\r");
    Key(Qt::Key_Escape, Qt::NoModifier, "\x1b");
    Key(Qt::Key_Adiaeresis, Qt::NoModifier, QString::fromUtf8("ä"));
    Key(Qt::Key_X, Qt::AltModifier, "x");
    EXPECT_TRUE(control.Has("press 13"));
    EXPECT_TRUE(control.Has("press 27"));
    // The ä arrives as the Windows-1252 byte 228, not as its UTF-8 bytes.
    EXPECT_TRUE(control.Has("press 228")) << "text is Windows-1252";
    EXPECT_FALSE(control.Has("press 120")) << "Alt chords type nothing";
    control.log.clear();
    Key(Qt::Key_Tab, Qt::NoModifier, "\t");
    EXPECT_TRUE(control.Has("press 9")) << "the control wants Tab, so focus stays";
}

TEST_F(ControlHost, MouseAndScrollBarsAreForwarded) {
    control.log.clear();
    // A Shift+left press at viewport point (12, 7); the log must show button 0 and a shift state
    // that combines the keyboard Shift with the pressed left button.
    QPointF p(12, 7);
    QMouseEvent press(QEvent::MouseButtonPress, p, host.viewport()->mapToGlobal(p), Qt::LeftButton,
                      Qt::LeftButton, Qt::ShiftModifier);
    QApplication::sendEvent(host.viewport(), &press);
    QMouseEvent dbl(QEvent::MouseButtonDblClick, p, host.viewport()->mapToGlobal(p), Qt::LeftButton,
                    Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(host.viewport(), &dbl);
    EXPECT_TRUE(control.Has("mdown 0 " + std::to_string(scShift | ssLeft) + " 12,7"));
    EXPECT_TRUE(control.Has("dbl double"));

    // Range 0..99 with a page of 10 at position 5: the Qt bar's maximum becomes 99 - 10 + 1 = 90,
    // so the page fits at the last position, and GetScrollInfo must return the four values
    // unchanged.
    host.SetScrollInfo(TScrollBarKind::Vertical, TScrollInfo{0, 99, 10, 5});
    EXPECT_EQ(host.verticalScrollBar()->maximum(), 90);
    EXPECT_EQ(host.verticalScrollBar()->value(), 5);
    EXPECT_EQ(host.GetScrollInfo(TScrollBarKind::Vertical), (TScrollInfo{0, 99, 10, 5}));
    QApplication::processEvents();
    EXPECT_TRUE(host.verticalScrollBar()->isVisible()) << "a range shows the bar";
    // A page of 40 is larger than the range 0..20, so the host hides the horizontal bar.
    host.SetScrollInfo(TScrollBarKind::Horizontal, TScrollInfo{0, 20, 40, 0});
    QApplication::processEvents();
    EXPECT_FALSE(host.horizontalScrollBar()->isVisible()) << "a page larger than the range hides it";
    control.log.clear();
    // A single step down from 5 must reach the control as "scroll 1 1 6" (bar, code, new
    // position); for the page step only the bar and code are checked.
    host.verticalScrollBar()->triggerAction(QAbstractSlider::SliderSingleStepAdd);
    host.verticalScrollBar()->triggerAction(QAbstractSlider::SliderPageStepSub);
    EXPECT_EQ(control.log[0], "scroll 1 1 6");
    EXPECT_EQ(control.log[1].substr(0, 11), "scroll 1 2 ");
}

TEST_F(ControlHost, PaintsOnlyWhatTheControlInvalidatedAndDrawsTheCaret) {
    // Snapshot renders the host; with the green control, pixel (5,5) is green, a second snapshot
    // with nothing invalidated calls Paint no more, and invalidating a 10x10 rectangle causes
    // exactly one more Paint.
    QImage shot = host.Snapshot();
    EXPECT_EQ(shot.pixel(5, 5) & 0xFFFFFF, qRgb(0, 128, 0) & 0xFFFFFF);
    int paints = control.paints;
    host.Snapshot();
    EXPECT_EQ(control.paints, paints) << "nothing invalidated, nothing painted";
    TRect r{0, 0, 10, 10};
    host.Invalidate(&r);
    host.Snapshot();
    EXPECT_EQ(control.paints, paints + 1);

    // A caret starts hidden, appears as a 2x16 rectangle at (20,30) once shown, and after
    // DestroyCaret, ShowCaret has nothing left to show.
    host.CreateCaret(2, 16);
    host.SetCaretPos(20, 30);
    EXPECT_FALSE(host.CaretShown());
    host.ShowCaret();
    EXPECT_TRUE(host.CaretShown());
    EXPECT_EQ(host.CaretRect(), QRect(20, 30, 2, 16));
    host.HideCaret();
    EXPECT_FALSE(host.CaretShown());
    host.DestroyCaret();
    host.ShowCaret();
    EXPECT_FALSE(host.CaretShown());
}

TEST_F(ControlHost, TimersReachTheControl) {
    // A 1 ms timer; the loop pumps events at most 50 times, each up to 20 ms plus a 2 ms sleep, so
    // it waits at most about 1.1 s before giving up.
    host.SetTimer(7, 1);
    for (int i = 0; i < 50 && !control.Has("timer 7"); ++i) {
        QApplication::processEvents(QEventLoop::AllEvents, 20);
        QThread::msleep(2);
    }
    EXPECT_TRUE(control.Has("timer 7"));
    // The timer is stopped so it cannot fire after the control is gone.
    host.KillTimer(7);
}

}  // namespace
