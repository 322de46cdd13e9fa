// tintora-tool print: the pages of the PDF file read back with pdftotext -layout.
#include <gtest/gtest.h>

#include <ctime>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "tests/tools/tool_test.h"

namespace {

// Skips each test when the tool cannot print or pdftotext is missing, and reads the printed PDF
// back as text split into pages and lines.
class PrintTool : public TToolTest {
protected:
    void SetUp() override {
        if (!TINTORA_TOOL_PRINTS) GTEST_SKIP() << "this tintora-tool is built without Qt";
        if (std::system("command -v pdftotext >/dev/null 2>&1") != 0)
            GTEST_SKIP() << "pdftotext is not installed";
        // The base SetUp, which makes the test folder, runs only when neither skip applies.
        TToolTest::SetUp();
    }
    // Prints IN with the options and returns the pages' text, pages split at form feeds.
    std::vector<std::string> PrintPages(const std::string& options, const std::string& in) {
        EXPECT_EQ(Run("print " + options + " " + Q(in) + " -o " + Q("out.pdf")), 0) << err_;
        const std::string cmd = "pdftotext -layout " + Q("out.pdf") + " " + Q("out.txt");
        EXPECT_EQ(std::system(cmd.c_str()), 0);
        std::vector<std::string> pages;
        std::string text = Read("out.txt"), page;
        // Each form feed closes the page gathered so far, and text after the last one becomes one
        // more page: "a\fb\f" and "a\fb" both give two pages.
        for (char c : text)
            if (c == '\f')
                pages.push_back(std::exchange(page, {}));
            else
                page += c;
        if (!page.empty()) pages.push_back(page);
        return pages;
    }
    static std::vector<std::string> LinesOf(const std::string& page) {
        std::vector<std::string> lines;
        std::istringstream in(page);
        for (std::string line; std::getline(in, line);) lines.push_back(line);
        return lines;
    }
    // Numbered(3) gives "row1\nrow2\nrow3\n", one numbered word per line, so a test can find where
    // a row landed.
    static std::string Numbered(int n, const std::string& word = "row") {
        std::string s;
        for (int i = 1; i <= n; ++i) s += word + std::to_string(i) + "\n";
        return s;
    }
};

TEST_F(PrintTool, HeaderWithTitleAndDate) {
    Write("notes.txt", "first line\nsecond line\n");
    const std::vector<std::string> pages = PrintPages("--filename --date", "notes.txt");
    ASSERT_EQ(pages.size(), 1u);
    const std::vector<std::string> lines = LinesOf(pages[0]);
    ASSERT_FALSE(lines.empty());
    // The title on the left, the date and time on the right of the first line.
    char date[64];
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    // %x writes the date in the current locale's form; the header must hold it in that form.
    std::strftime(date, sizeof date, "%x", &local);
    // The line must start with the file's full path as the title.
    EXPECT_EQ(lines[0].rfind(Path("notes.txt"), 0), 0u) << lines[0];
    EXPECT_NE(lines[0].find(std::string(date) + " - "), std::string::npos) << lines[0];
    // The time, with seconds, ends the line after " - ".
    EXPECT_TRUE(std::regex_search(lines[0], std::regex(R"( - \d\d:\d\d:\d\d\s*$)"))) << lines[0];
    EXPECT_NE(pages[0].find("first line"), std::string::npos);
    EXPECT_EQ(pages[0].find("- 1 -"), std::string::npos);  // no footer asked for
}

TEST_F(PrintTool, PageNumbersOnEveryPageAndThePageCountFollowsTheText) {
    Write("short.txt", Numbered(40));
    // Forty short rows fit on one page and ninety need two; each "- N -" footer appears only on
    // its own page.
    EXPECT_EQ(PrintPages("--page-numbers", "short.txt").size(), 1u);
    Write("two.txt", Numbered(90));
    const std::vector<std::string> two = PrintPages("--page-numbers", "two.txt");
    ASSERT_EQ(two.size(), 2u);
    EXPECT_NE(two[0].find("- 1 -"), std::string::npos);
    EXPECT_NE(two[1].find("- 2 -"), std::string::npos);
    EXPECT_EQ(two[0].find("- 2 -"), std::string::npos);
    EXPECT_NE(two[1].find("row90"), std::string::npos);
    Write("long.txt", Numbered(400));
    const std::vector<std::string> many = PrintPages("--page-numbers", "long.txt");
    // With 400 rows, the last page's footer must carry the page count, however long a page is.
    EXPECT_GT(many.size(), 4u);
    EXPECT_NE(many.back().find("- " + std::to_string(many.size()) + " -"), std::string::npos);
}

TEST_F(PrintTool, LineNumbersAndAWrappedLineWithItsContinuationUnnumbered) {
    std::string longLine;
    // Forty words, word0 to word39, make a line far longer than a printed row, so --wrap has to
    // break it.
    for (int i = 0; i < 40; ++i) longLine += "word" + std::to_string(i) + " ";
    Write("wrap.txt", "alpha\n" + longLine + "\nomega\n" + Numbered(9));
    const std::vector<std::string> pages = PrintPages("--wrap --line-numbers --filename", "wrap.txt");
    ASSERT_EQ(pages.size(), 1u);
    const std::vector<std::string> lines = LinesOf(pages[0]);
    // A numbered row starts with optional spaces, the line number and a colon; the group captures
    // the number.
    const std::regex numbered(R"(^ *(\d+): )");
    std::vector<std::string> numbers;
    size_t second = 0;
    for (size_t i = 0; i < lines.size(); ++i) {
        std::smatch m;
        if (std::regex_search(lines[i], m, numbered)) {
            numbers.push_back(m[1]);
            if (m[1] == "2") second = i;
        }
    }
    // The numbers are right-aligned in one field, so 1 and 12 end in the same column.
    EXPECT_NE(pages[0].find("     1:"), std::string::npos);
    EXPECT_NE(pages[0].find("    12:"), std::string::npos);
    ASSERT_EQ(numbers.size(), 12u);
    for (size_t i = 0; i < numbers.size(); ++i) EXPECT_EQ(numbers[i], std::to_string(i + 1));
    // Line 2 runs on over rows without a number, and no word of it is lost.
    ASSERT_GT(second, 0u);
    ASSERT_LT(second + 1, lines.size());
    EXPECT_FALSE(std::regex_search(lines[second + 1], numbered)) << lines[second + 1];
    EXPECT_NE(lines[second + 1].find("word"), std::string::npos);
    std::string all;
    for (const std::string& l : lines) all += l + " ";
    for (int i = 0; i < 40; ++i)
        EXPECT_NE(all.find(" word" + std::to_string(i) + " "), std::string::npos) << i;
    // The wrapped line starts on its numbered row.
    EXPECT_NE(lines[second].find("word0"), std::string::npos);
}

TEST_F(PrintTool, AUtf8FilePrintsItsCharactersAndWindows1252OnRequestItsBytes) {
    Write("gruss.txt", "Gr\xC3\xBC\xC3\x9F" "e aus K\xC3\xB6ln\n");
    std::vector<std::string> pages = PrintPages("", "gruss.txt");
    ASSERT_EQ(pages.size(), 1u);
    // Without --encoding the file is read as UTF-8, so pdftotext gives back the same UTF-8 text.
    EXPECT_NE(pages[0].find("Gr\xC3\xBC\xC3\x9F" "e aus K\xC3\xB6ln"), std::string::npos) << pages[0];
    pages = PrintPages("--encoding windows-1252", "gruss.txt");
    ASSERT_EQ(pages.size(), 1u);
    // Each byte read as a Windows-1252 character: "ü" shows as "Ã¼".
    EXPECT_NE(pages[0].find("Gr\xC3\x83\xC2\xBC"), std::string::npos) << pages[0];
}

TEST_F(PrintTool, Failures) {
    Write("a.txt", "abc\n");
    EXPECT_EQ(Run("print " + Q("a.txt")), 2);  // no -o
    EXPECT_EQ(Run("print " + Q("missing.txt") + " -o " + Q("out.pdf")), 1);
    EXPECT_FALSE(err_.empty());
    // A folder that does not exist leaves the PDF unwritable, which is reported as the document
    // failing to start.
    EXPECT_EQ(Run("print " + Q("a.txt") + " -o " + Q("no/such/folder/out.pdf")), 1);
    EXPECT_NE(err_.find("The printer could not start the document"), std::string::npos) << err_;
}

}  // namespace
