// The control's HTML export with a real language: the rows of the range are restyled first,
// also those the idle-time restyle has not reached yet.
#include <gtest/gtest.h>

#include <string>

#include "base/stream.h"
#include "control/tint_edit.h"
#include "languages/builtin_languages.h"
#include "parser/tintedit_parser.h"
#include "platform/fake_host.h"

namespace tintora::testing {
namespace {

TEST(ExportColour, SaveRestylesRowsNotYetStyled) {
    TTintEditParser parser("Parser");
    LoadBuiltinLanguage(parser, *FindBuiltinLanguage("c"));
    TFakeHost host{TSize{640, 480}};
    TTintEdit edit;
    edit.AttachHost(&host);
    edit.SetParser(1, &parser);
    std::string text;
    for (int i = 0; i < 200000; ++i) text += "x = y;\r\n";
    text += "int z; /* end */";
    edit.Perform(WM_SETTEXT, 0, reinterpret_cast<TLParam>(text.c_str()));

    // The idle-time restyle has not reached the end yet.
    ASSERT_TRUE(edit.RestylePending());
    ASSERT_EQ(edit.Store().Styles(edit.Store().Last()), nullptr);
    edit.SetSaveFormat(sfHTML);
    TMemoryStream out;
    edit.SaveToStream(out);
    std::string doc(static_cast<size_t>(out.Size()), '\0');
    out.Seek(0, SeekOrigin::Begin);
    out.Read(doc.data(), doc.size());
    const size_t last = doc.rfind("int");
    ASSERT_NE(last, std::string::npos);
    EXPECT_EQ(doc.substr(last - 3, 10), "<B>int</B>") << doc.substr(last - 40);
    EXPECT_NE(doc.find("<I>/* end */", last), std::string::npos) << doc.substr(last - 40);
    edit.SetParser(1, nullptr);
}

}  // namespace
}  // namespace tintora::testing
