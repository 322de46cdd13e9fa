// The printer as the control's printing uses it: page size, documents, pages.
#pragma once

#include <cstdint>
#include <string>

#include "platform/graphics_types.h"
#include "platform/surface.h"

namespace tintora {

class TPrinter {
public:
    virtual ~TPrinter() = default;
    // Printable area of a page in device pixels, and the device resolution.
    virtual TSize PageSize() = 0;
    virtual int32_t PixelsPerInch() = 0;
    // Starts a document with its first page; false when the printer cannot start one.
    virtual bool BeginDoc(const std::string& title) = 0;
    virtual void NewPage() = 0;
    virtual void EndDoc() = 0;
    // Drops the document being printed.
    virtual void Abort() = 0;
    virtual bool Printing() const = 0;
    // The surface of the current page, valid between BeginDoc and EndDoc.
    virtual TSurface& Surface() = 0;
    virtual int32_t PageNumber() const = 0;
};

}  // namespace tintora
