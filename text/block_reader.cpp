/*
 * Reads a stream into a chain of heap blocks that a caller takes one at a time, with a background
 * thread, when one can be started, filling up to one block ahead of the caller. Each block leaves
 * its first front_ bytes unread and is filled up to a piece at a time, and block sizes double from
 * the first size up to the largest. Next hands over the oldest block once it holds data past the
 * front, and Wait lets the caller follow that block as it fills. Reader and caller share the slot
 * list under one mutex and one condition variable, and an exception thrown while reading is
 * rethrown in the caller.
 */
#include "text/block_reader.h"

#include <algorithm>
#include <cstdlib>
#include <new>
#include <system_error>

#if __has_include(<sys/mman.h>)
#include <sys/mman.h>
#endif
#if __has_include(<unistd.h>)
#include <unistd.h>
#endif

namespace tintora {

namespace {
constexpr size_t kPiece = 1u << 20;  // read at a time: the cutting follows while it is in the cache
}

TBlockReader::TBlockReader(TStream& stream, size_t front, size_t firstBlock, size_t largestBlock)
    : stream_(stream), front_(front), largest_(largestBlock), nextSize_(std::max(firstBlock, front + 1)) {}

// stop_ is set under the lock so that a waiting thread sees it when it wakes; blocks that Next
// never handed over are freed here, while taken ones are left to the caller.
TBlockReader::~TBlockReader() {
    {
        std::lock_guard lock(mutex_);
        stop_ = true;
    }
    changed_.notify_all();
    if (thread_.joinable()) thread_.join();
    for (TSlot& s : slots_)
        if (!s.taken) std::free(s.base);
}

void TBlockReader::Rethrow() {
    if (error_) std::rethrow_exception(error_);
}

bool TBlockReader::Step(std::unique_lock<std::mutex>& lock) {
    if (ended_ || stop_) return false;
    if (!filling_) {
        const size_t size = nextSize_;
        // Sizes double up to largest_, but a first size already above it is kept: with a 1 MiB
        // first block and a 4 MiB largest, the blocks are 1, 2, 4, 4 MiB.
        nextSize_ = std::min(nextSize_ * 2, std::max(largest_, size));
        auto* base = static_cast<char*>(std::malloc(size));
        if (!base) throw std::bad_alloc();
        // A new block counts as filled up to front_, so reads land after the front, and Next
        // treats the block as empty until filled goes past front_.
        slots_.push_back({base, size, front_, false, false});
        filling_ = &slots_.back();
        changed_.notify_all();
        return true;
    }
    TSlot& s = *filling_;
    const size_t want = std::min(kPiece, s.size - s.filled);
    char* const to = s.base + s.filled;
    // The read runs without the lock so the caller can take and look at blocks meanwhile;
    // detector_ is fed each piece until it has decided.
    lock.unlock();
    const size_t got = stream_.Read(to, want);
    if (got && !detector_.Decided()) detector_.Feed(reinterpret_cast<const uint8_t*>(to), got);
    lock.lock();
    s.filled += got;
    if (got == 0) ended_ = true;
    // A zero-byte read ends the stream; the block is closed then or when it is full, and the next
    // Step allocates a fresh one.
    if (got == 0 || s.filled == s.size) {
        s.complete = true;
        filling_ = nullptr;
    }
    changed_.notify_all();
    return true;
}

void TBlockReader::Run() {
    std::unique_lock lock(mutex_);
    while (!stop_ && !ended_) {
        // One block ahead of the caller at most: the memory a load takes stays bounded.
        if (!filling_ && slots_.size() >= 2) {
            changed_.wait(lock);
            continue;
        }
        try {
            Step(lock);
        } catch (...) {
            // The read can throw with the lock released and the allocation with it held, so the
            // lock is taken back only when needed before the error is stored for the caller.
            if (!lock.owns_lock()) lock.lock();
            error_ = std::current_exception();
            changed_.notify_all();
            return;
        }
    }
}

// While the caller waits, it prefaults the pages one piece beyond the read position of the block
// being filled, instead of sleeping; touched_ and touchedEnd_ let the next call go on from there
// in the same block. It returns false when nothing is left to touch, so that the caller waits.
bool TBlockReader::TouchAhead(std::unique_lock<std::mutex>& lock) {
#if defined(MADV_POPULATE_WRITE)
    if (!filling_) return false;
    char* const base = filling_->base;
    const size_t size = filling_->size;
    size_t from = filling_->filled + kPiece;
    if (touched_ == base) from = std::max(from, touchedEnd_);
    if (from >= size) return false;
    const size_t to = std::min(from + kPiece, size);
    touched_ = base;
    touchedEnd_ = to;
    static const auto page = static_cast<uintptr_t>(sysconf(_SC_PAGESIZE));
    // Only whole pages inside the range are advised: with 4096-byte pages, a start 0x100 past a
    // page boundary rounds up to the next page, and the end rounds down.
    const uintptr_t first = (reinterpret_cast<uintptr_t>(base + from) + page - 1) & ~(page - 1);
    const uintptr_t last = reinterpret_cast<uintptr_t>(base + to) & ~(page - 1);
    // The range holds no whole page, yet true sends the caller back to check the blocks rather
    // than sleep.
    if (last <= first) return true;
    // The block stays allocated while the caller waits for it: only the caller frees blocks.
    lock.unlock();
    // Pages the thread has written already are left as they are; a failure only means the
    // thread touches them itself.
    madvise(reinterpret_cast<void*>(first), last - first, MADV_POPULATE_WRITE);
    lock.lock();
    return true;
#else
    (void)lock;
    return false;
#endif
}

void TBlockReader::AwaitThread(std::unique_lock<std::mutex>& lock) {
    if (!TouchAhead(lock)) changed_.wait(lock);
}

void TBlockReader::StartThread() {
    std::lock_guard lock(mutex_);
    // There is at most one thread, and none is started once the stream has ended or failed.
    if (thread_.joinable() || ended_ || error_) return;
    try {
        thread_ = std::thread(&TBlockReader::Run, this);
    } catch (const std::system_error&) {
        // No thread to be had: the reading goes on in the caller's thread.
    }
}

bool TBlockReader::Next(TBlock& block) {
    std::unique_lock lock(mutex_);
    if (!slots_.empty()) {
        // The caller's previous block: complete, and the caller's now.
        slots_.pop_front();
        changed_.notify_all();
    }
    for (;;) {
        Rethrow();
        if (!slots_.empty()) {
            TSlot& s = slots_.front();
            // Data past the front makes a block ready before it is complete; Wait follows the
            // rest.
            if (s.filled > front_) {
                s.taken = true;
                block = {s.base, s.size};
                return true;
            }
            // A block completed with nothing past its front means the stream ended exactly at the
            // end of the previous block.
            if (s.complete) {
                std::free(s.base);
                slots_.pop_front();
                return false;
            }
        } else if (ended_) {
            return false;
        }
        // Without a thread, the caller does the reading itself, one Step at a time.
        if (thread_.joinable()) AwaitThread(lock);
        else Step(lock);
    }
}

// Call this only after Next has returned true: it watches the front block until it holds more than
// have bytes or is complete, and returns the filled length, front included.
size_t TBlockReader::Wait(size_t have, bool& complete) {
    std::unique_lock lock(mutex_);
    const TSlot& s = slots_.front();
    for (;;) {
        Rethrow();
        if (s.filled > have || s.complete) {
            complete = s.complete;
            return s.filled;
        }
        if (thread_.joinable()) AwaitThread(lock);
        else Step(lock);
    }
}

}  // namespace tintora
