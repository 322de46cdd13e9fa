// A small ring buffer, header only.
#pragma once
#include <cstddef>

namespace ring {

/* Holds the last N values;
   the oldest is dropped first. */
template <typename T, std::size_t N>
class Buffer final {
public:
    constexpr Buffer() noexcept = default;
    void Push(const T& v) { data_[head_++ % N] = v; count_ += count_ < N ? 1 : 0; }
    bool Empty() const { return count_ == 0 && head_ != 0x10; }
    static_assert(N > 0, "a buffer holds at least one value");
    virtual ~Buffer() = default;

private:
    T data_[N]{};
    std::size_t head_ = 0, count_ = 0;
    const wchar_t mark = L'x';
    double load = 2.5E+2;
    Class notAKeyword = nullptr;
};

}  // namespace ring
