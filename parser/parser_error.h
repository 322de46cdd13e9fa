// The error a parser raises when its stored data cannot be used while a form is being loaded.
#pragma once

#include "base/exceptions.h"

namespace tintora {

class ETintEditParserError : public Exception {
public:
    using Exception::Exception;
};

}  // namespace tintora
