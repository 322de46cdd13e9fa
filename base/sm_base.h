// TSM_Base: the engine's streamable objects, copied only through their stream form.
#pragma once

#include <memory>
#include <string>

#include "base/stream.h"

namespace tintora {

class TSM_Base {
public:
    virtual ~TSM_Base() = default;

    // A new object of the same class, loaded from this object's stream form.
    std::unique_ptr<TSM_Base> Clone() const;
    // Copies source into this object through a temporary memory stream. A null source raises
    // ETintEdit "Cannot assign a %s to %s".
    void Assign(const TSM_Base* source);

    virtual void SaveToStream(TStream& /*stream*/) const {}
    virtual void LoadFromStream(TStream& /*stream*/) {}

    // The class name used in messages ("TSM_CharGroup", ...).
    virtual const char* ClassName() const { return "TSM_Base"; }

protected:
    // A fresh, empty object of the most derived class, for Clone.
    virtual std::unique_ptr<TSM_Base> NewInstance() const { return std::make_unique<TSM_Base>(); }
};

}  // namespace tintora
