// Reading a stream into the blocks a text is loaded into, ahead of the rows being cut from them.
#pragma once

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <exception>
#include <mutex>
#include <thread>

#include "base/stream.h"
#include "base/utf8.h"

namespace tintora {

// Hands out blocks of a stream's bytes, each with `front` bytes left free at its start (the
// loader moves a row that is still open at the end of one block there). A block's bytes arrive
// in pieces, and the cutting of rows may follow close behind the reading.
//
// Reading starts in the caller's thread. Once a text has proved large, StartThread moves it to
// a thread of its own that stays one block ahead: copying out of the system's file cache and
// the first touch of fresh memory then run beside the cutting, on a second core. Small texts
// never start a thread.
class TBlockReader {
public:
    struct TBlock {
        char* base = nullptr;
        size_t size = 0;
    };

    TBlockReader(TStream& stream, size_t front, size_t firstBlock, size_t largestBlock);
    ~TBlockReader();  // stops the thread; frees every block not taken
    TBlockReader(const TBlockReader&) = delete;
    TBlockReader& operator=(const TBlockReader&) = delete;

    // The next block, once its first bytes are in or the stream has ended; false when the
    // stream ended without a byte for it. The caller owns the block from then on, and must
    // have waited for the whole of the block before (Wait returned `complete`).
    bool Next(TBlock& block);
    // The end of the bytes read into the current block, once it is past `have` or the block is
    // complete (filled, or the stream ended). Rethrows what the reading raised.
    size_t Wait(size_t have, bool& complete);
    void StartThread();
    // The encoding the detection rule gives for every byte read, once the stream has ended.
    // Line ends and control bytes are ASCII and end any sequence whether they are kept,
    // replaced or dropped, so this is also what the rule gives for the loaded rows.
    TTextEncoding Detected() const { return detector_.Result(); }
    bool OnlyAscii() const { return detector_.OnlyAscii(); }

private:
    struct TSlot {
        char* base = nullptr;
        size_t size = 0;
        size_t filled = 0;
        bool complete = false;
        bool taken = false;
    };
    // One step of the reading: a new block, or one piece read into it. False at the end of the
    // stream or when told to stop. Called with the lock held; reads without it.
    bool Step(std::unique_lock<std::mutex>& lock);
    void Run();
    void Rethrow();
    // Instead of waiting for the thread: the caller touches fresh memory of the block being
    // read, a piece ahead of the reading, so that the thread finds it in place. False when
    // there is none left to touch. Called with the lock held; touches without it.
    bool TouchAhead(std::unique_lock<std::mutex>& lock);
    // Waits for the reading thread, or helps it.
    void AwaitThread(std::unique_lock<std::mutex>& lock);

    TStream& stream_;
    const size_t front_;
    const size_t largest_;
    size_t nextSize_;
    std::mutex mutex_;
    std::condition_variable changed_;
    std::deque<TSlot> slots_;  // the caller's current block first, then the one being read
    TSlot* filling_ = nullptr;
    bool ended_ = false;
    bool stop_ = false;
    const char* touched_ = nullptr;  // the block TouchAhead works in, and how far it got
    size_t touchedEnd_ = 0;
    std::exception_ptr error_;
    utf8::TDetector detector_;  // only the reading side feeds it
    std::thread thread_;
};

}  // namespace tintora
