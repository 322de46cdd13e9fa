// TSM_Base: the engine's streamable objects, copied only through their stream form.
#include "base/sm_base.h"

#include "base/exceptions.h"
#include "base/format.h"

namespace tintora {

std::unique_ptr<TSM_Base> TSM_Base::Clone() const {
    std::unique_ptr<TSM_Base> copy = NewInstance();
    TMemoryStream stream;
    SaveToStream(stream);
    stream.SetPosition(0);
    copy->LoadFromStream(stream);
    return copy;
}

void TSM_Base::Assign(const TSM_Base* source) {
    if (!source) throw ETintEdit(Format("Cannot assign a %s to %s", "nil", ClassName()));
    TMemoryStream stream;
    source->SaveToStream(stream);
    stream.SetPosition(0);
    LoadFromStream(stream);
}

}  // namespace tintora
