// Printing through the control onto the recording printer: the geometry of the page, header
// and footer, line numbers, print wrap, selection printing, page breaks, and the screen state
// coming back however a job ends.
#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "control/print_job.h"
#include "control_fixture.h"
#include "parser/settings.h"

namespace tintora::testing {
namespace {

constexpr int32_t kCell = 8;  // the recording surface's fixed-pitch cell
constexpr int32_t kRow = 17;  // its cell height 16 + external leading 0 + 1

// Lines joined by '\n' with no trailing break: Lines(3) gives "line1\nline2\nline3".
std::string Lines(int n, const std::string& prefix = "line") {
    std::string s;
    for (int i = 1; i <= n; ++i) s += prefix + std::to_string(i) + (i < n ? "\n" : "");
    return s;
}

class PrintTest : public ControlTest {
protected:
    // The title and the clock are fixed so header text is the same on every run. Use({}) starts
    // each test with all five print options off.
    void SetUp() override {
        ControlTest::SetUp();
        edit.SetPrinter(&printer);
        edit.SetTitle("notes.txt");
        edit.PrintSetup().dateTime = [] { return std::string("13.12.26 - 07:30:00"); };
        Use({});
    }
    // Exactly these of the five print options on.
    void Use(std::initializer_list<TSMOption> on) {
        // The five print options are removed and then the listed ones added, so options outside
        // these five keep their values.
        TSMOptions options = edit.Options();
        for (TSMOption o : {smoPrintWrap, smoPrintLineNos, smoPrintFilename, smoPrintDate, smoPrintPageNos})
            options.Exclude(o);
        for (TSMOption o : on) options.Include(o);
        edit.SetOptions(options);
    }
    void UseRect(const TRect& rect) {
        // The given rectangle is only used with the printer page flag off; a later test shows the
        // printer's page used otherwise.
        edit.SetUsePrinterPage(false);
        edit.SetPrintRect(rect);
    }
    const TRecordingSurface& Page(size_t i) const { return *printer.Pages().at(i); }
    std::vector<TDrawCall> Texts(size_t page) const { return Page(page).CallsOf(TDrawKind::Text); }
    // The first text call on a page that shows exactly `text`.
    std::shared_ptr<TDrawCall> Find(size_t page, const std::string& text) const {
        // The call is returned as a copy, and null means no call shows that text.
        for (const TDrawCall& c : Texts(page))
            if (c.Text == text) return std::make_shared<TDrawCall>(c);
        return nullptr;
    }
    // Each text call is followed by '|', so order and splitting can be compared in one string.
    std::string Joined(size_t page) const {
        std::string s;
        for (const TDrawCall& c : Texts(page)) s += c.Text + "|";
        return s;
    }

    // Each page of a job is recorded as its own surface.
    TFakePrinter printer;
};

// ---------------------------------------------------------------- geometry of the page

struct GeometryCase {
    const char* name;
    std::initializer_list<TSMOption> on;
    int32_t textLeft;  // x of the first row's text
    int32_t textTop;   // y of the first row
    int32_t rowsPerPage;
};

// The rectangle holds 20 rows. Line numbers move the text 10 cells right, to 180. A file name or
// date header takes 3 rows (17 left), a page-number footer takes 4 (16 left), and all of them
// leave 20 - 3 - 4 = 13.
TEST_F(PrintTest, TheTextAreaFollowsTheHeaderFooterAndLineNumbers) {
    // A rectangle 800 wide and 20 rows high, away from the page's corner.
    const TRect rect{100, 50, 900, 50 + 20 * kRow};
    const GeometryCase cases[] = {
        {"nothing", {}, 100, 50, 20},
        {"line numbers", {smoPrintLineNos}, 100 + 10 * kCell, 50, 20},
        {"file name", {smoPrintFilename}, 100, 50 + 3 * kRow, 17},
        {"date", {smoPrintDate}, 100, 50 + 3 * kRow, 17},
        {"page numbers", {smoPrintPageNos}, 100, 50, 16},
        {"all",
         {smoPrintLineNos, smoPrintFilename, smoPrintDate, smoPrintPageNos},
         100 + 10 * kCell,
         50 + 3 * kRow,
         13},
    };
    SetText(Lines(45));
    for (const GeometryCase& c : cases) {
        SCOPED_TRACE(c.name);
        Use(c.on);
        UseRect(rect);
        ASSERT_TRUE(edit.Print());
        auto first = Find(0, "line1");
        ASSERT_NE(first, nullptr);
        EXPECT_EQ(first->X, c.textLeft);
        EXPECT_EQ(first->Y, c.textTop);
        // The last row of page 1 is the one that still fits above the text area's bottom.
        const std::string lastOnPage = "line" + std::to_string(c.rowsPerPage);
        ASSERT_NE(Find(0, lastOnPage), nullptr);
        EXPECT_EQ(Find(0, lastOnPage)->Y, c.textTop + (c.rowsPerPage - 1) * kRow);
        EXPECT_EQ(Find(0, "line" + std::to_string(c.rowsPerPage + 1)), nullptr);
        ASSERT_NE(Find(1, "line" + std::to_string(c.rowsPerPage + 1)), nullptr);
        EXPECT_EQ(Find(1, "line" + std::to_string(c.rowsPerPage + 1))->Y, c.textTop);
        // This is the page count rounded up: 45 lines at 13 rows a page give (45 + 12) / 13 = 4
        // pages.
        EXPECT_EQ(printer.Pages().size(), static_cast<size_t>((45 + c.rowsPerPage - 1) / c.rowsPerPage));
    }
}

TEST_F(PrintTest, PrintWrapCutsAtThePrintableWidth) {
    // (900 - text left) / cell - 1 columns: 99 without line numbers, 89 with them.
    UseRect(TRect{100, 0, 900, 3000});
    // 150 'x' with no blank must be cut hard: 99 + 51 without line numbers, 89 + 61 with them.
    SetText(std::string(150, 'x'));
    struct {
        std::initializer_list<TSMOption> on;
        size_t firstPiece;
    } cases[] = {{{smoPrintWrap}, 99}, {{smoPrintWrap, smoPrintLineNos}, 89}};
    for (const auto& c : cases) {
        Use(c.on);
        ASSERT_TRUE(edit.Print());
        std::vector<std::string> rows;
        for (const TDrawCall& t : Texts(0))
            if (t.Text[0] == 'x') rows.push_back(t.Text);
        ASSERT_EQ(rows.size(), 2u);
        EXPECT_EQ(rows[0].size(), c.firstPiece);
        EXPECT_EQ(rows[1].size(), 150 - c.firstPiece);
    }
    // Without print wrap the row is one print row, cut at the right edge.
    Use({});
    ASSERT_TRUE(edit.Print());
    ASSERT_EQ(Texts(0).size(), 1u);
    // Without wrap, the single text call is clipped at the rectangle's right edge.
    EXPECT_EQ(Texts(0)[0].Rect.Right, 900);
}

// With the printer page flag on, the print rectangle is ignored and text starts at the page
// origin.
TEST_F(PrintTest, UsePrinterPageTakesThePrintersPage) {
    edit.SetPrintRect(TRect{500, 500, 600, 600});
    SetText("abc");
    ASSERT_TRUE(edit.Print());  // the flag is on by default
    EXPECT_EQ(Find(0, "abc")->X, 0);
    EXPECT_EQ(Find(0, "abc")->Y, 0);
    edit.SetUsePrinterPage(false);
    ASSERT_TRUE(edit.Print());
    EXPECT_EQ(Find(0, "abc")->X, 500);
    EXPECT_EQ(Find(0, "abc")->Y, 500);
}

// ---------------------------------------------------------------- header and footer

TEST_F(PrintTest, TheBuiltInHeaderAndFooter) {
    Use({smoPrintFilename, smoPrintDate, smoPrintPageNos});
    const TRect rect{100, 50, 900, 50 + 20 * kRow};
    UseRect(rect);
    // The rectangle holds 20 rows, and the header takes 3 and the footer 4.
    SetText(Lines(20));  // 13 rows a page: two pages
    ASSERT_TRUE(edit.Print());
    ASSERT_EQ(printer.Pages().size(), 2u);
    EXPECT_EQ(printer.Title(), "notes.txt");
    for (size_t page = 0; page < 2; ++page) {
        SCOPED_TRACE(page);
        auto title = Find(page, "notes.txt");
        ASSERT_NE(title, nullptr);
        EXPECT_EQ(title->X, 100);
        EXPECT_EQ(title->Y, 50);
        const std::string date = "13.12.26 - 07:30:00";
        auto when = Find(page, date);
        ASSERT_NE(when, nullptr);
        // The date is 19 characters, 152 wide, so it starts at 748.
        EXPECT_EQ(when->X, 900 - static_cast<int32_t>(date.size()) * kCell);  // right-aligned
        // The date's background leaves the title beside it alone.
        EXPECT_GE(when->Rect.Left, title->X + 9 * kCell);
        const std::string number = "- " + std::to_string(page + 1) + " -";
        auto footer = Find(page, number);
        ASSERT_NE(footer, nullptr);
        // rect.Bottom is 390 and 17 * 5 / 2 is 42 in integer division, so the footer text sits at
        // y 348.
        EXPECT_EQ(footer->Y, rect.Bottom - kRow * 5 / 2);
        // "- 1 -" is 5 cells (40) wide: (800 - 40) / 2 = 380, so x is 480.
        EXPECT_EQ(footer->X, 100 + (800 - 5 * kCell) / 2);  // centred
        for (const TDrawCall* c : {title.get(), when.get(), footer.get()}) {
            EXPECT_EQ(c->TextColor, clBlack);
            EXPECT_EQ(c->BkColor, clWhite);
        }
        std::vector<int32_t> rules;
        for (const TDrawCall& l : Page(page).CallsOf(TDrawKind::Line))
            if (l.X == 100 && l.X2 == 900 && l.Y == l.Y2) rules.push_back(l.Y);
        // One rule sits under the header at 84 and one above the footer at 390 - 51 = 339.
        EXPECT_EQ(rules, (std::vector<int32_t>{50 + 2 * kRow, rect.Bottom - 3 * kRow}));
    }
}

// The handler draws its own header and footer in place of the built-in ones and sets the text
// rectangle itself. It runs once per page: 8 lines at five rows a page give 2 calls.
TEST_F(PrintTest, OnPrintHeaderFooterReplacesTheBuiltInOnes) {
    Use({smoPrintFilename, smoPrintDate, smoPrintPageNos, smoPrintLineNos});
    UseRect(TRect{0, 0, 800, 20 * kRow});
    int calls = 0;
    edit.OnPrintHeaderFooter = [&](TCustomTintEdit&, TSurface& canvas, TRect& rect, bool& transparent) {
        ++calls;
        // transparent arrives false; setting it true makes the text print with a transparent
        // background and without ETO_OPAQUE.
        EXPECT_FALSE(transparent);
        canvas.TextOut(0, 0, "mine");
        rect = TRect{40, 2 * kRow, 600, 7 * kRow};  // five rows a page
        transparent = true;
    };
    SetText(Lines(8));
    ASSERT_TRUE(edit.Print());
    EXPECT_EQ(calls, 2);
    ASSERT_EQ(printer.Pages().size(), 2u);
    EXPECT_EQ(Find(0, "notes.txt"), nullptr);
    EXPECT_EQ(Find(0, "- 1 -"), nullptr);
    auto first = Find(0, "line1");
    ASSERT_NE(first, nullptr);
    // Line numbers still take 10 cells inside the handler's rectangle: numbers at x 40, text at x
    // 120.
    EXPECT_EQ(first->X, 40 + 10 * kCell);
    EXPECT_EQ(first->Y, 2 * kRow);
    EXPECT_EQ(first->BkMode, TBkMode::Transparent);
    EXPECT_EQ(first->Options & ETO_OPAQUE, 0u);
    EXPECT_EQ(Find(0, "     1:")->X, 40);
    EXPECT_NE(Find(1, "line6"), nullptr);
}

// ---------------------------------------------------------------- line numbers and wrap

TEST_F(PrintTest, AWrappedLineCarriesItsNumberOnlyOnItsFirstRow) {
    Use({smoPrintWrap, smoPrintLineNos});
    // 21 columns of text after the numbers: (256 - 80) / 8 - 1.
    UseRect(TRect{0, 0, 10 * kCell + 22 * kCell, 3000});
    SetText("short\nalpha beta gamma delta epsilon zeta eta theta\nend");
    ASSERT_TRUE(edit.Print());
    std::vector<std::pair<int32_t, std::string>> rows;
    // Each call is tagged with its print row, y / kRow.
    for (const TDrawCall& c : Texts(0)) rows.push_back({c.Y / kRow, c.Text});
    const std::vector<std::pair<int32_t, std::string>> expected = {
        {0, "     1:"},   {0, "short"},   {1, "     2:"}, {1, "alpha beta gamma"}, {2, "delta epsilon zeta"},
        {3, "eta theta"}, {4, "     3:"}, {4, "end"},
    };
    EXPECT_EQ(rows, expected);
}

TEST_F(PrintTest, ShowAllCharsPrintsTheRowEndGlyphsButNotTheBlanks) {
    Use({smoPrintWrap});
    TSMOptions options = edit.Options();
    options.Include(smoShowAllChars);
    edit.SetOptions(options);
    // 88 / 8 - 1 gives 10 columns. "aaaa bbbb cccc" is cut after "bbbb", and the marker after a
    // wrapped row differs from the one after a line's end. Blanks print as plain spaces.
    UseRect(TRect{0, 0, 11 * kCell, 3000});  // 10 columns
    SetText("aaaa bbbb cccc\nd e");
    ASSERT_TRUE(edit.Print());
    EXPECT_EQ(Joined(0), "aaaa bbbb|\xAC|cccc|\xB6|d e|\xB6|");
}

TEST_F(PrintTest, PrintSelectionPrintsTheSelectedLines) {
    Use({smoPrintLineNos});
    SetText(Lines(8));
    // From the middle of line 3 to the start of line 6: lines 3 to 5.
    const int32_t line3 = edit.Perform(EM_LINEINDEX, 2), line6 = edit.Perform(EM_LINEINDEX, 5);
    Select(line3 + 2, line6);
    ASSERT_TRUE(edit.PrintSelection());
    EXPECT_EQ(Joined(0), "     3:|line3|     4:|line4|     5:|line5|");
    // Into line 6 takes line 6 along; backwards selections print the same.
    Select(line6 + 1, line3 + 2);
    ASSERT_TRUE(edit.PrintSelection());
    EXPECT_EQ(Joined(0), "     3:|line3|     4:|line4|     5:|line5|     6:|line6|");
    // An empty selection prints the caret's line.
    Select(line6, line6);
    ASSERT_TRUE(edit.PrintSelection());
    EXPECT_EQ(Joined(0), "     6:|line6|");
}

// With mono printing off, text takes the default style colours; with it on, it prints black on
// white.
TEST_F(PrintTest, MonoPrintIsBlackOnWhiteElseTheStyleColours) {
    const TColor red = RGB(0xC0, 0, 0), yellow = RGB(0xFF, 0xFF, 0xE0);
    edit.SetDefTextColor(red);
    edit.SetDefBackColor(yellow);
    SetText("abc");
    edit.SetMonoPrint(false);
    ASSERT_TRUE(edit.Print());
    EXPECT_EQ(Find(0, "abc")->TextColor, red);
    EXPECT_EQ(Find(0, "abc")->BkColor, yellow);
    edit.SetMonoPrint(true);
    ASSERT_TRUE(edit.Print());
    EXPECT_EQ(Find(0, "abc")->TextColor, clBlack);
    EXPECT_EQ(Find(0, "abc")->BkColor, clWhite);
}

TEST_F(PrintTest, PagesFollowTheText) {
    Use({smoPrintPageNos});
    // 14 rows less the 4-row footer leaves 10 rows: 25 lines give 3 pages, and 20 give exactly 2.
    UseRect(TRect{0, 0, 800, 14 * kRow});  // 10 rows a page
    SetText(Lines(25));                    // two and a half pages
    ASSERT_TRUE(edit.Print());
    ASSERT_EQ(printer.Pages().size(), 3u);
    for (size_t p = 0; p < 3; ++p) EXPECT_NE(Find(p, "- " + std::to_string(p + 1) + " -"), nullptr);
    EXPECT_NE(Find(2, "line25"), nullptr);
    // Exactly full pages leave no empty page behind.
    SetText(Lines(20));
    ASSERT_TRUE(edit.Print());
    EXPECT_EQ(printer.Pages().size(), 2u);
}

// ---------------------------------------------------------------- the cut rules

struct CutCase {
    const char* name;
    const char* text;
    int32_t width;
    std::vector<std::string> pieces;
};

// Each piece is a [from, to) range into the tab-expanded row, and width counts display columns.
TEST(PrintRowCut, BreakRules) {
    const CutCase cases[] = {
        {"fits", "abc def", 7, {"abc def"}},
        {"at the last blank", "abc def ghi", 9, {"abc def", "ghi"}},
        {"blanks after the break are dropped", "abc    def", 5, {"abc ", "def"}},
        {"hard cut without a blank", "abcdefghij", 4, {"abcd", "efgh", "ij"}},
        {"control character breaks",
         "abc\x01"
         "defg",
         5,
         {"abc",
          "\x01"
          "defg"}},
        {"empty row", "", 5, {""}},
        {"a blank at the start is no break", " abcdefgh", 4, {" abc", "defg", "h"}},
        // Tabs: break after the last blank before width - tab width (4), display columns.
        {"tab row", "ab\tcd ef gh", 9, {"ab  cd ", "ef gh"}},
        {"tab row hard cut", "\tabcdefghijk", 6, {"  ", "abcd", "efgh", "ijk"}},
    };
    TTabStops stops;
    // With a tab width of 2, "ab\tcd ef gh" expands to "ab  cd ef gh".
    stops.defaultWidth = 2;
    for (const CutCase& c : cases) {
        SCOPED_TRACE(c.name);
        std::string text = c.text;
        // The third field tells the expansion and the cut whether the row holds a tab.
        TRowText row{reinterpret_cast<const uint8_t*>(text.data()), static_cast<int32_t>(text.size()),
                     text.find('\t') != std::string::npos, false};
        TDisplayRow display;
        display.Expand(row, stops);
        std::vector<TPrintPiece> pieces;
        CutPrintRow(display, display.Length(), row.hasTab, c.width, stops.defaultWidth, pieces);
        std::vector<std::string> got;
        for (const TPrintPiece& p : pieces) got.push_back(display.Text().substr(p.from, p.to - p.from));
        EXPECT_EQ(got, c.pieces);
    }
}

// ---------------------------------------------------------------- failures and restoring

TEST_F(PrintTest, DuringAJobTheGeometryIsThePrintersAndAfterwardsTheScreensAgain) {
    // Screen metrics of cell 10 and height 20 give a row of 21, so the values seen during the job
    // can be told apart from the printer's cell of 8.
    TTextMetrics screen;
    screen.Height = 20;
    screen.Ascent = 16;
    screen.Descent = 4;
    screen.AveCharWidth = 10;
    screen.MaxCharWidth = 10;
    screen.FixedPitch = true;
    host.Measure().SetMetrics(screen);
    host.Measure().SetCharWidth([](const TLogFont&, uint8_t) { return 10; });
    edit.Perform(SMM_APPLYSETTINGS);
    SetText(Lines(3));
    ASSERT_EQ(edit.CellWidth(), 10);
    ASSERT_EQ(edit.RowHeight(), 21);
    int32_t cellInJob = 0, fontInJob = 0;
    bool printingInJob = false;
    // The handler runs inside the job, so it sees the printer's geometry and fonts.
    edit.OnPrintHeaderFooter = [&](TCustomTintEdit& e, TSurface&, TRect&, bool&) {
        cellInJob = e.CellWidth();
        printingInJob = e.Printing();
        fontInJob = e.Settings().StyleLogFont(0).Height;
    };
    ASSERT_TRUE(edit.Print());
    EXPECT_EQ(cellInJob, kCell);
    EXPECT_TRUE(printingInJob);
    // The style fonts are made for the printer's 300 pixels per inch, then for the screen's again.
    const int32_t size = edit.Settings().FontSize();
    EXPECT_EQ(fontInJob, FontHeightFromSize(size, 300));
    EXPECT_EQ(edit.Settings().StyleLogFont(0).Height, FontHeightFromSize(size, 96));
    EXPECT_EQ(edit.CellWidth(), 10);
    EXPECT_EQ(edit.RowHeight(), 21);
    EXPECT_FALSE(edit.Printing());

    // A handler that fails: the error reaches the caller after the document was ended and the
    // screen's state came back, and the screen paints again.
    edit.OnPrintHeaderFooter = [&](TCustomTintEdit&, TSurface&, TRect&, bool&) {
        throw std::runtime_error("out of paper");
    };
    // The thrown error must still leave the job ended: one more finished document, and neither
    // printer nor control still printing.
    const int finished = printer.DocumentsFinished();
    EXPECT_THROW(edit.Print(), std::runtime_error);
    EXPECT_EQ(printer.DocumentsFinished(), finished + 1);
    EXPECT_FALSE(printer.Printing());
    EXPECT_FALSE(edit.Printing());
    EXPECT_EQ(edit.Settings().StyleLogFont(0).Height, FontHeightFromSize(size, 96));
    EXPECT_EQ(edit.CellWidth(), 10);
    EXPECT_EQ(edit.RowHeight(), 21);
    TRecordingSurface screenSurface(TSize{640, 480});
    edit.Paint(screenSurface, TRect{0, 0, 640, 480});
    bool painted = false;
    // Painting the screen after the failure must still draw text, proving the screen state came
    // back.
    for (const TDrawCall& c : screenSurface.CallsOf(TDrawKind::Text)) painted |= c.Text == "line1";
    EXPECT_TRUE(painted);
}

TEST_F(PrintTest, AHandlerCannotStartASecondJobInsideTheFirst) {
    SetText(Lines(2));
    bool inner = true;
    // The nested Print returns false while the outer job carries on, so one document is finished
    // and line2 is still printed.
    edit.OnPrintHeaderFooter = [&](TCustomTintEdit& e, TSurface&, TRect&, bool&) { inner = e.Print(); };
    ASSERT_TRUE(edit.Print());
    EXPECT_FALSE(inner);
    EXPECT_EQ(printer.DocumentsFinished(), 1);
    EXPECT_NE(Find(0, "line2"), nullptr);
    EXPECT_FALSE(edit.Printing());
}

TEST_F(PrintTest, APrinterThatFailsToStartPrintsNothingAndSaysSo) {
    SetText("abc");
    // When BeginDoc fails, Print returns false, sets lastError and shows it in one message box. A
    // later good job clears lastError.
    printer.SetFailBeginDoc(true);
    EXPECT_FALSE(edit.Print());
    EXPECT_FALSE(edit.PrintSetup().lastError.empty());
    ASSERT_EQ(host.MessageBoxes().size(), 1u);
    EXPECT_EQ(host.MessageBoxes()[0].Text, edit.PrintSetup().lastError);
    EXPECT_FALSE(edit.Printing());
    printer.SetFailBeginDoc(false);
    EXPECT_TRUE(edit.Print());
    EXPECT_TRUE(edit.PrintSetup().lastError.empty());
}

TEST_F(PrintTest, APrintRectangleSmallerThanOneCharacterPrintsNothing) {
    SetText(Lines(3));
    Use({smoPrintWrap, smoPrintPageNos});
    // Too low holds less than one row. Too narrow gives 8 / 8 - 1 = 0 columns. Four rows are all
    // taken by the page-number footer. Empty and upside-down rectangles hold nothing. Each case
    // aborts the started job and reports once.
    struct {
        const char* name;
        TRect rect;
    } cases[] = {
        {"too low", {0, 0, 800, kRow - 1}},
        {"too narrow", {0, 0, kCell, 800}},
        {"footer eats the page", {0, 0, 800, 4 * kRow}},
        {"empty", {0, 0, 0, 0}},
        {"upside down", {800, 800, 0, 0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        UseRect(c.rect);
        const size_t boxes = host.MessageBoxes().size();
        EXPECT_FALSE(edit.Print());
        EXPECT_TRUE(printer.Aborted());
        EXPECT_FALSE(printer.Printing());
        EXPECT_EQ(host.MessageBoxes().size(), boxes + 1);
        EXPECT_FALSE(edit.PrintSetup().lastError.empty());
        EXPECT_FALSE(edit.Printing());
    }
}

TEST_F(PrintTest, AFontThatReportsNoSizePrintsWithTheFallbackCell) {
    // All-zero printer metrics make the control use a fallback cell of 7, so 10 cells of line
    // numbers put the text at x 70.
    printer.SetPageMetrics(TTextMetrics{});
    Use({smoPrintLineNos});
    SetText(Lines(2));
    ASSERT_TRUE(edit.Print());
    // Cell 7, row 17 + 0 leading + 1.
    EXPECT_EQ(Find(0, "line1")->X, 70);
    EXPECT_EQ(Find(0, "line2")->Y, 18);
}

TEST_F(PrintTest, OneLineOfAHundredThousandCharacters) {
    // One line far longer than a page must wrap across several pages and carry its number only
    // once.
    Use({smoPrintWrap, smoPrintLineNos, smoPrintPageNos});
    std::string line;
    while (line.size() < 100000) line += "word" + std::to_string(line.size() % 97) + " ";
    line.resize(100000);
    SetText(line);
    ASSERT_TRUE(edit.Print());
    size_t numbers = 0, characters = 0;
    for (const auto& page : printer.Pages())
        for (const TDrawCall& c : page->CallsOf(TDrawKind::Text)) {
            if (c.Text == "     1:")
                ++numbers;
            else if (c.Text.rfind("- ", 0) != 0)
                characters += c.Text.size();
        }
    EXPECT_EQ(numbers, 1u);
    // Every character but the blanks dropped at the breaks is printed.
    EXPECT_GT(characters, 98000u);
    EXPECT_LE(characters, 100000u);
    EXPECT_GT(printer.Pages().size(), 1u);
}

}  // namespace
}  // namespace tintora::testing
