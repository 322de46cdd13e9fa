// The exception classes of the editor core: one base carrying the message text.
#pragma once

#include <stdexcept>
#include <string>

namespace tintora {

// Root of every error the core raises; what() is the program's own message text.
class Exception : public std::runtime_error {
public:
    explicit Exception(const std::string& message) : std::runtime_error(message) {}
    std::string Message() const { return what(); }
};

// Short reads, writes to read-only streams and other stream misuse.
class EStreamError : public Exception {
public:
    using Exception::Exception;
};

class EReadError : public EStreamError {
public:
    using EStreamError::EStreamError;
};

class EFOpenError : public EStreamError {
public:
    using EStreamError::EStreamError;
};

class EFCreateError : public EStreamError {
public:
    using EStreamError::EStreamError;
};

class EFileSaveError : public Exception {
public:
    using Exception::Exception;
};

// The editor control's general exception.
class ETintEdit : public Exception {
public:
    using Exception::Exception;
};

}  // namespace tintora
