// The numbered message table, text by text.
#include "base/messages.h"

#include <gtest/gtest.h>

#include <string>

#include "base/format.h"

namespace tintora {
namespace {

struct Expected {
    int id;
    const char* text;
};

// Texts without arguments keep a doubled "%%": they are shown as they stand.
constexpr Expected kTable[] = {
    {4096, "'=' expected"},
    {4097, "'(' expected"},
    {4098, "')' expected"},
    {4099, "',' expected"},
    {4100, "'[' expected"},
    {4101, "']' expected"},
    {4102, "String value expected"},
    {4103, "Script syntax error"},
    {4104, "Expression expected"},
    {4105, "Too many editable styles"},
    {4106, "Value must be 0..255"},
    {4107, "Character range error"},
    {4108, "Duplicate entry in %%word table"},
    {4109, "Single character specifier expected"},
    {4110, "Maximum of 4 character specifier allowed"},
    {4111, "Numeric value out of range"},
    {4112, "Duplicate entry in %%handler table"},
    {4113, "Ambigious start set in %%token table"},
    {4114, "Duplicate %%effect entry"},
    {4115, "Bad font style specifier"},
    {4116, "Unexpected EOF"},
    {4117, "Unknown script identifier"},
    {4118, "Key function name cannot be blank"},
    {4119, "Key specification required"},
    {4120, "Not implemented yet"},
    {4121, "Recursive expansion of macro '%s'"},
    {4122, "** ERROR near line %d, Column %d: %s"},
    {4123, "#include filename missing terminating %s"},
    {4124, "Unable to open #include file %s%s%s"},
    {4125, "Identifier"},
    {4126, "Unknown"},
    {4127, "Unknown character in input stream: #$%.2x"},
    {4129,
     "%s: DFM file saved by different version of TTintEditParser.\n\r"
     "Recompile script to update DFM file.\n\r"
     "Expected version was %d read version was %d"},
    {4130, "Range error, value outwith %d .. %d"},
    {4131, "Token value %d re-specified in ContextState"},
    {4134, "Macro name expected after #ifdef"},
    {4135, "#include filename not enclosed in \"...\" or <...>"},
    {4136, "Macro name expected"},
};

TEST(Messages, EveryNumberedTextIsExact) {
    for (const Expected& e : kTable) {
        SCOPED_TRACE(e.id);
        EXPECT_EQ(std::string(LoadStr(e.id)), e.text);
    }
    EXPECT_STREQ(LoadStr(4095), "");
    EXPECT_STREQ(LoadStr(9999), "");
}

TEST(Messages, FormattedTextsTakeTheirArgumentsInOrder) {
    EXPECT_EQ(Format(LoadStr(kMsgUnknownCharacter), 0x3b), "Unknown character in input stream: #$3b");
    EXPECT_EQ(Format(LoadStr(kMsgParserVersion), "HTMLParser", 51, 49),
              "HTMLParser: DFM file saved by different version of TTintEditParser.\n\rRecompile script to "
              "update DFM file.\n\rExpected version was 51 read version was 49");
    EXPECT_EQ(Format(LoadStr(kMsgErrorNear), 3, 7, "Unexpected EOF"),
              "** ERROR near line 3, Column 7: Unexpected EOF");
}

}  // namespace
}  // namespace tintora
