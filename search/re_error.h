// Errors of the regular-expression engine: message ids, their texts and the exception carrying them.
#pragma once

#include <string>

#include "base/exceptions.h"

namespace tintora {

enum RegexMessageId : int {
    kReNoError = 4246,
    kReNotFound = 4247,
    kReInvalidParameter = 4248,
    kReOutOfMemory = 4250,
    kReTooManySubExpressions = 4251,
    kReUnmatchedParenthesis = 4252,
    kReInvalidRepeat = 4253,
    kReNestedRepeat = 4254,
    kReInvalidRange = 4255,
    kReUnmatchedBracket = 4256,
    kReHexDigitExpected = 4258,
    kReUnexpectedEnd = 4259,
    kReQuoteExpected = 4260,
    kReIndexRange = 4261,
    kReInternalError = 4262,
    // A search that would take unreasonably long or nest too deeply is stopped rather than
    // freezing the editor.
    kReTooMuchBacktracking = 4263,
    kReTooDeep = 4264,
};

// The text of a regular-expression message id; an unknown id gives "Internal error".
const char* RegexMessage(int id);

// Raised by compiling and searching; carries the message id and the pattern position at which a
// compile error was found (the index just past the offending character).
class ERegularExpression : public Exception {
public:
    ERegularExpression(int id, int position) : Exception(RegexMessage(id)), id_(id), position_(position) {}
    int Id() const { return id_; }
    int Position() const { return position_; }

private:
    int id_;
    int position_;
};

}  // namespace tintora
