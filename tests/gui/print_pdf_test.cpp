// The control on its Qt host prints through the Qt printer to a PDF file; the pages are read
// back with pdftotext -layout.
#include <gtest/gtest.h>

#include <QApplication>
#include <QFile>
#include <QTemporaryDir>
#include <cstdlib>
#include <string>
#include <vector>

#include "control/tint_edit.h"
#include "parser/settings.h"
#include "platform/qt/control_host.h"
#include "platform/qt/qt_printer.h"

using namespace tintora;
using namespace tintora::qt;

namespace {

class PrintPdf : public ::testing::Test {
protected:
    void SetUp() override {
        // `command -v` exits non-zero when pdftotext is not on the PATH; GTEST_SKIP inside SetUp
        // then skips the test body, so a machine without the tool reports skipped tests instead of
        // failures.
        if (std::system("command -v pdftotext >/dev/null 2>&1") != 0)
            GTEST_SKIP() << "pdftotext is not installed";
        ASSERT_TRUE(dir.isValid());
        host.resize(400, 300);
        host.SetControl(&edit);
        host.show();
        pdf = dir.filePath("out.pdf");
        printer.SetOutputFile(pdf);
        edit.SetPrinter(&printer);
        // Wrap, line numbers, file name and date are switched off and page numbers on, so a
        // printed page holds only the text lines and the "- n -" footer that the tests search for.
        TSMOptions options = edit.Options();
        for (TSMOption o : {smoPrintWrap, smoPrintLineNos, smoPrintFilename, smoPrintDate})
            options.Exclude(o);
        options.Include(smoPrintPageNos);
        edit.SetOptions(options);
    }
    // The pages of the PDF file as text.
    std::vector<std::string> Pages() {
        // pdftotext writes the layout text next to the PDF and ends each page with a form feed;
        // splitting at '\f' gives one chunk per page, and blank chunks such as the one after the
        // last form feed are dropped, so a two-page PDF yields two strings.
        const QString txt = dir.filePath("out.txt");
        // The single quotes keep a space in the temporary path from splitting the shell arguments.
        const std::string cmd = "pdftotext -layout '" + pdf.toStdString() + "' '" + txt.toStdString() + "'";
        EXPECT_EQ(std::system(cmd.c_str()), 0);
        QFile f(txt);
        EXPECT_TRUE(f.open(QIODevice::ReadOnly));
        std::vector<std::string> pages;
        for (const QByteArray& page : f.readAll().split('\f'))
            if (!page.trimmed().isEmpty()) pages.push_back(page.toStdString());
        return pages;
    }
    // Numbered(3) gives "entry1\nentry2\nentry3\n"; each line ends in a newline, so a search for
    // "entry1\n" cannot also match entry10 or entry12.
    static std::string Numbered(int n) {
        std::string s;
        for (int i = 1; i <= n; ++i) s += "entry" + std::to_string(i) + "\n";
        return s;
    }

    // Members are destroyed in reverse order, so the printer goes first, then the host and the
    // edit, and the directory goes last, after everything that wrote into it.
    QTemporaryDir dir;
    QString pdf;
    TTintEdit edit;
    TControlHost host;
    TQtPrinter printer;
};

TEST_F(PrintPdf, TheWholeTextOnTwoPagesWithTheirFooters) {
    edit.SetText(Numbered(90));
    // The screen's cell width and row height are kept so that, after printing, the test can check
    // the control has switched back to them.
    const int32_t cellOnScreen = edit.CellWidth(), rowOnScreen = edit.RowHeight();
    ASSERT_TRUE(edit.Print());
    const std::vector<std::string> pages = Pages();
    // Ninety lines with only a page-number footer need more than one page, and this test expects
    // exactly two.
    ASSERT_EQ(pages.size(), 2u);
    EXPECT_NE(pages[0].find("entry1\n"), std::string::npos);
    EXPECT_NE(pages[0].find("- 1 -"), std::string::npos);
    EXPECT_NE(pages[1].find("entry90"), std::string::npos);
    EXPECT_NE(pages[1].find("- 2 -"), std::string::npos);
    // The screen's geometry is back.
    EXPECT_EQ(edit.CellWidth(), cellOnScreen);
    EXPECT_EQ(edit.RowHeight(), rowOnScreen);
    EXPECT_FALSE(edit.Printing());
}

TEST_F(PrintPdf, PrintSelectionPrintsOnlyTheSelectedLines) {
    edit.SetText(Numbered(12));
    const int32_t from = edit.Perform(EM_LINEINDEX, 4) + 3, to = edit.Perform(EM_LINEINDEX, 7);
    edit.Perform(EM_SETSEL, from, to);  // the middle of line 5 to the start of line 8
    ASSERT_TRUE(edit.PrintSelection());
    const std::vector<std::string> pages = Pages();
    ASSERT_EQ(pages.size(), 1u);
    // A selection that starts in the middle of a line prints that whole line, and one that ends at
    // the start of a line leaves that line out: entry5 to entry7 must be on the page, entry8 and
    // the rest must not.
    for (int i = 1; i <= 12; ++i) {
        const bool printed = pages[0].find("entry" + std::to_string(i) + "\n") != std::string::npos;
        EXPECT_EQ(printed, i >= 5 && i <= 7) << i;
    }
}

TEST_F(PrintPdf, AnUnwritableFileIsReportedAndNothingIsPrinted) {
    // The folders in this path do not exist, so the printer cannot create the file.
    printer.SetOutputFile(dir.filePath("no/such/folder/out.pdf"));
    // A control without a window: the reason is left for the caller (a host would show it).
    TTintEdit lone;
    lone.SetPrinter(&printer);
    lone.SetText("abc\n");
    EXPECT_FALSE(lone.Print());
    EXPECT_EQ(lone.PrintSetup().lastError, "The printer could not start the document");
    EXPECT_FALSE(lone.Printing());
    // A failed start creates neither the file nor its folders.
    EXPECT_FALSE(QFile::exists(dir.filePath("no/such/folder/out.pdf")));
}

TEST_F(PrintPdf, APageTooSmallForOneRowLeavesNoFileBehind) {
    // The file must be absent beforehand, or the check after the failed print would prove nothing.
    EXPECT_FALSE(QFile::exists(pdf));
    TTintEdit lone;  // no window, so no message box to wait for
    lone.SetPrinter(&printer);
    lone.SetText("abc\n");
    lone.SetUsePrinterPage(false);
    // With the printer's page switched off, the 2x2 print rectangle is smaller than one character
    // cell, so Print must fail before any page is started.
    lone.SetPrintRect(TRect{0, 0, 2, 2});
    EXPECT_FALSE(lone.Print());
    EXPECT_EQ(lone.PrintSetup().lastError, "The print area is too small for one character");
    EXPECT_FALSE(QFile::exists(pdf));
    EXPECT_FALSE(printer.Printing());
    // The printer is free for the next job.
    lone.SetUsePrinterPage(true);
    EXPECT_TRUE(lone.Print());
    EXPECT_TRUE(QFile::exists(pdf));
}

// A copy count below one is raised to one: 3 stays 3, and 0 becomes 1.
TEST_F(PrintPdf, CopiesAreAtLeastOne) {
    printer.SetCopies(3);
    EXPECT_EQ(printer.Copies(), 3);
    printer.SetCopies(0);
    EXPECT_EQ(printer.Copies(), 1);
}

}  // namespace
