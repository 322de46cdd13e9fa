// The control's HTML and RTF documents: sfHTML/sfRTF saves, SMM_SAVESTREAM's format bits and
// the RTF copy.
#include <gtest/gtest.h>

#include <string>

#include "base/stream.h"
#include "tests/control/control_fixture.h"

namespace tintora::testing {
namespace {

// The string is sized from the stream, then the stream is rewound, because writing left its
// position at the end.
std::string Bytes(TMemoryStream& s) {
    std::string r(static_cast<size_t>(s.Size()), '\0');
    s.Seek(0, SeekOrigin::Begin);
    s.Read(r.data(), r.size());
    return r;
}

bool EndsWith(const std::string& s, const std::string& tail) {
    // The size check comes first so the offset passed to compare cannot wrap below zero.
    return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}

// Both endings are for the text "a<b&\r\n{c}": HTML escapes '<' and '&', while RTF escapes the
// braces and ends the first line with \line.
constexpr const char* kHtmlBody = "\">\r\na&lt;b&amp;\r\n{c}\r\n</PRE></FONT></BODY></HTML>\r\n";
constexpr const char* kRtfBody = "\\cb1 a<b&\\line \r\n\\{c\\}\r\n}}";

// Either way the whole text is written, and the selection comes back as it was.
TEST_F(ControlTest, SavesHtmlAndRtfOfTheWholeText) {
    SetText("a<b&\r\n{c}");
    struct Case {
        TSaveFormat format;
        const char* head;
        const char* tail;
    };
    const Case cases[] = {{sfHTML, "<HTML><HEAD>\r\n", kHtmlBody}, {sfRTF, "{\\rtf1 \\deff1{\\fonttbl ", kRtfBody}};
    for (const Case& c : cases) {
        // A selection of 1 to 3 is set before each save, yet the whole text is written and the
        // selection is still 1 to 3 afterwards.
        Select(1, 3);
        edit.SetSaveFormat(c.format);
        TMemoryStream out;
        edit.SaveToStream(out);
        const std::string doc = Bytes(out);
        // An rfind at position 0 only matches at the start, so a result of 0 means the document
        // begins with the head.
        EXPECT_EQ(doc.rfind(c.head, 0), 0u) << doc;
        EXPECT_TRUE(EndsWith(doc, c.tail)) << doc;
        EXPECT_EQ(edit.Anchor(), 1);
        EXPECT_EQ(edit.Caret(), 3);
    }
}

TEST_F(ControlTest, SaveStreamBitsChooseRtfOrHtml) {
    SetText("a<b&\r\n{c}");
    struct Case {
        TWParam bits;
        const char* tail;
    };
    const Case cases[] = {{SMS_RTF, kRtfBody}, {SMS_RTF | SMS_CRLF, kRtfBody}, {SMS_HTML, kHtmlBody},
                          {SMS_HTML | SMS_CRLF, kHtmlBody}};
    for (const Case& c : cases) {
        TMemoryStream out;
        // The message returns 1 for each format, and adding SMS_CRLF does not change the
        // document's ending.
        EXPECT_EQ(edit.Perform(SMM_SAVESTREAM, c.bits, reinterpret_cast<TLParam>(&out)), 1);
        const std::string doc = Bytes(out);
        EXPECT_TRUE(EndsWith(doc, c.tail)) << c.bits << ": " << doc;
    }
}

TEST_F(ControlTest, CopyPutsRtfOfTheSameRangeWhenAsked) {
    SetText("ab\r\n{d}");
    // The break is stored as one CR, so 1 to 5 covers "b", the break, "{" and "d", and the break
    // comes back as CR LF on the clipboard.
    Select(1, 5);
    edit.SetClipCopyFormats(smTEXT | smRTF);
    edit.CopyToClipboard();
    EXPECT_EQ(host.MemoryClipboard().GetText(TClipFormat::Text), "b\r\n{d");
    const auto rtf = host.MemoryClipboard().GetText(TClipFormat::Rtf);
    ASSERT_TRUE(rtf.has_value());
    EXPECT_EQ(rtf->rfind("{\\rtf1 ", 0), 0u) << *rtf;
    EXPECT_TRUE(EndsWith(*rtf, "\\cb1 b\\line \r\n\\{d\r\n}}")) << *rtf;

    // With smRTF alone, only the RTF format is put on the clipboard.
    edit.SetClipCopyFormats(smRTF);
    edit.CopyToClipboard();
    EXPECT_FALSE(host.MemoryClipboard().HasFormat(TClipFormat::Text));
    EXPECT_TRUE(host.MemoryClipboard().HasFormat(TClipFormat::Rtf));
}

}  // namespace
}  // namespace tintora::testing
