// A buffer read only through the character source's virtual calls: the scan never sees a
// window there and takes its general path, which the faster paths are checked against.
#pragma once

#include <cstdint>
#include <string_view>

#include "base/char_source.h"

namespace tintora::test {

class TNoWindowSource final : public TCharSource {
public:
    explicit TNoWindowSource(std::string_view text) : inner_(text) {}
    uint8_t Peek() override { return inner_.Peek(); }
    int32_t Position() override { return inner_.Position(); }
    void SetPosition(int32_t p) override { inner_.SetPosition(p); }
    bool AtEnd() override { return inner_.AtEnd(); }
    void Next() override { inner_.Next(); }
    void Previous() override { inner_.Previous(); }
    int32_t Length() override { return inner_.Length(); }

private:
    TBufferCharSource inner_;
};

}  // namespace tintora::test
