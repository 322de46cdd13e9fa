// The numbered message table: its shape, and the texts the program composes from it.
#include "base/messages.h"

#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <string>

#include "base/format.h"

namespace tintora {
namespace {

// The conversions of a printf format in order, "%%" being none: "dds" for "%d, %d: %s".
std::string Conversions(const char* text) {
    std::string out;
    for (const char* p = text; *p; ++p) {
        if (*p != '%') continue;
        ++p;
        if (*p == '%') continue;
        while (*p && std::strchr("-+ #0123456789.", *p)) ++p;
        if (!*p) break;
        out += *p;
    }
    return out;
}

// Every message id the program uses, with the arguments its users pass. The texts themselves are
// checked where the program shows them (the script reader and compiler tests, the parser's
// version message below).
struct Shape {
    MessageId id;
    const char* arguments;
};
constexpr Shape kShapes[] = {
    {kMsgEqualsExpected, ""},          {kMsgOpenParenExpected, ""},
    {kMsgCloseParenExpected, ""},      {kMsgCommaExpected, ""},
    {kMsgOpenBracketExpected, ""},     {kMsgCloseBracketExpected, ""},
    {kMsgStringValueExpected, ""},     {kMsgScriptSyntaxError, ""},
    {kMsgExpressionExpected, ""},      {kMsgTooManyEditableStyles, ""},
    {kMsgValueMustBe0To255, ""},       {kMsgCharacterRangeError, ""},
    {kMsgDuplicateWordEntry, ""},      {kMsgSingleCharSpecifierExpected, ""},
    {kMsgMaxFourSpecifiers, ""},       {kMsgNumericValueOutOfRange, ""},
    {kMsgDuplicateHandlerEntry, ""},   {kMsgAmbiguousStartSet, ""},
    {kMsgDuplicateEffectEntry, ""},    {kMsgBadFontStyle, ""},
    {kMsgUnexpectedEof, ""},           {kMsgUnknownScriptIdentifier, ""},
    {kMsgKeyFunctionNameBlank, ""},    {kMsgKeySpecificationRequired, ""},
    {kMsgNotImplementedYet, ""},       {kMsgRecursiveMacro, "s"},
    {kMsgErrorNear, "dds"},            {kMsgIncludeMissingTerminator, "s"},
    {kMsgUnableToOpenInclude, "sss"},  {kMsgIdentifier, ""},
    {kMsgUnknown, ""},                 {kMsgUnknownCharacter, "x"},
    {kMsgParserVersion, "sdd"},        {kMsgRangeError, "dd"},
    {kMsgTokenRespecified, "d"},       {kMsgMacroNameAfterIfdef, ""},
    {kMsgIncludeNotEnclosed, ""},      {kMsgMacroNameExpected, ""},
};

// Each id has its own text, taking exactly the arguments its users pass (a format given other
// arguments than it reads is undefined behaviour); the numbers between and around have none.
TEST(Messages, EveryIdHasItsOwnTextTakingItsArguments) {
    std::set<std::string> texts;
    std::set<int> ids;
    for (const Shape& s : kShapes) {
        SCOPED_TRACE(s.id);
        std::string text = LoadStr(s.id);
        EXPECT_FALSE(text.empty());
        EXPECT_TRUE(texts.insert(text).second) << "shared text: " << text;
        EXPECT_EQ(Conversions(text.c_str()), s.arguments) << text;
        ids.insert(s.id);
    }
    for (int id = 4090; id < 4200; ++id) {
        if (!ids.count(id)) {
            EXPECT_STREQ(LoadStr(id), "") << id;
        }
    }
    EXPECT_STREQ(LoadStr(-1), "");
    EXPECT_STREQ(LoadStr(0), "");
    // Texts shown as they stand keep a section name's doubled "%%".
    EXPECT_EQ(std::string(LoadStr(kMsgDuplicateWordEntry)), "Duplicate entry in %%word table");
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
