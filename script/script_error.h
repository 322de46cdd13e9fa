// The exception a syntax-script compile stops with.
#pragma once

#include <string>

#include "base/exceptions.h"

namespace tintora {

// Raised for every error found while reading or compiling a syntax script. The message is
// already formatted ("** ERROR near line L, Column C: text"); Line() and Column() give the
// same one-based position, or 0 for the errors that carry no position.
class ESYM_COMP_ERROR : public Exception {
public:
    ESYM_COMP_ERROR(const std::string& message, const std::string& text, int line, int column)
        : Exception(message), text_(text), line_(line), column_(column) {}
    // The error text without the position prefix.
    const std::string& Text() const { return text_; }
    int Line() const { return line_; }
    int Column() const { return column_; }

private:
    std::string text_;
    int line_;
    int column_;
};

}  // namespace tintora
