// Message texts of the regular-expression engine.
#include "search/re_error.h"

namespace tintora {

// The ids leave gaps in their numbering; any id without a case here, kReInternalError included,
// gets the default text.
const char* RegexMessage(int id) {
    switch (id) {
        case kReNoError: return "No errors detected";
        case kReNotFound: return "Expression not found";
        case kReInvalidParameter: return "Invalid parameter";
        case kReOutOfMemory: return "Out of memory";
        case kReTooManySubExpressions: return "Too many sub-expressions";
        case kReUnmatchedParenthesis: return "Unmatched parenthesis";
        case kReInvalidRepeat: return "Invalid repeat";
        case kReNestedRepeat: return "Nested repeat";
        case kReInvalidRange: return "Invalid range";
        case kReUnmatchedBracket: return "Unmatched bracket";
        case kReHexDigitExpected: return "Hex digit expected";
        case kReUnexpectedEnd: return "Unexpected end of input";
        // The text begins with the quote character itself, the closing delimiter a quoted string
        // lacks.
        case kReQuoteExpected: return "' expected";
        case kReIndexRange: return "Index range error";
        // These two are raised while searching, after the pattern compiled, when a step limit or
        // the stack budget runs out.
        case kReTooMuchBacktracking: return "Search aborted: the pattern needs too much backtracking";
        case kReTooDeep: return "Search aborted: the pattern nests too deeply";
        default: return "Internal error";
    }
}

}  // namespace tintora
