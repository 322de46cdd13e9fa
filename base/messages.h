// The numbered message table of the control and the language engine (4096 and up).
#pragma once

namespace tintora {

enum MessageId : int {
    kMsgEqualsExpected = 4096,
    kMsgOpenParenExpected = 4097,
    kMsgCloseParenExpected = 4098,
    kMsgCommaExpected = 4099,
    kMsgOpenBracketExpected = 4100,
    kMsgCloseBracketExpected = 4101,
    kMsgStringValueExpected = 4102,
    kMsgScriptSyntaxError = 4103,
    kMsgExpressionExpected = 4104,
    kMsgTooManyEditableStyles = 4105,
    kMsgValueMustBe0To255 = 4106,
    kMsgCharacterRangeError = 4107,
    kMsgDuplicateWordEntry = 4108,
    kMsgSingleCharSpecifierExpected = 4109,
    kMsgMaxFourSpecifiers = 4110,
    kMsgNumericValueOutOfRange = 4111,
    kMsgDuplicateHandlerEntry = 4112,
    kMsgAmbiguousStartSet = 4113,
    kMsgDuplicateEffectEntry = 4114,
    kMsgBadFontStyle = 4115,
    kMsgUnexpectedEof = 4116,
    kMsgUnknownScriptIdentifier = 4117,
    kMsgKeyFunctionNameBlank = 4118,
    kMsgKeySpecificationRequired = 4119,
    kMsgNotImplementedYet = 4120,
    kMsgRecursiveMacro = 4121,
    kMsgErrorNear = 4122,
    kMsgIncludeMissingTerminator = 4123,
    kMsgUnableToOpenInclude = 4124,
    kMsgIdentifier = 4125,
    kMsgUnknown = 4126,
    kMsgUnknownCharacter = 4127,
    kMsgParserVersion = 4129,
    kMsgRangeError = 4130,
    kMsgTokenRespecified = 4131,
    kMsgMacroNameAfterIfdef = 4134,
    kMsgIncludeNotEnclosed = 4135,
    kMsgMacroNameExpected = 4136,
};

// The text of a numbered message, a printf format where it takes arguments;
// an unknown id gives an empty string.
const char* LoadStr(int id);

}  // namespace tintora
