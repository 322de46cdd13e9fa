// An optional fast path for the searches: a character source that can hand out runs of text in
// memory, and a source over one contiguous buffer that does.
#pragma once

#include <cstdint>
#include <string_view>

#include "base/char_source.h"

namespace tintora {

class TEdgeFilter;

// A run of the text in memory: characters [start, start + length) at data.
struct TTextChunk {
    const uint8_t* data = nullptr;
    int32_t start = 0;
    int32_t length = 0;
};

// Implemented beside TCharSource by sources that keep their text in memory (the whole text, or
// one row at a time). The searches find it with dynamic_cast and then read memory directly
// instead of calling Peek/Next per character. The chunk must contain `position`
// (0 <= position < Length()) and stay valid until the source is moved or the text changes.
class TChunkProvider {
public:
    virtual ~TChunkProvider() = default;
    virtual TTextChunk ChunkAt(int32_t position) = 0;
    // The chunk that starts where `chunk` (the last one this provider handed out) ends; empty at
    // the end of the text. A provider over rows steps to the next row here without looking the
    // position up again.
    virtual TTextChunk ChunkAfter(const TTextChunk& chunk) { return ChunkAt(chunk.start + chunk.length); }
    // Up to `max` (at least 1) chunks that follow `chunk` one after another, into out; returns
    // how many (0 at the end of the text). One call for many short rows.
    virtual int ChunksAfter(const TTextChunk& chunk, TTextChunk* out, int max) {
        (void)max;
        out[0] = ChunkAfter(chunk);
        return out[0].data ? 1 : 0;
    }
    // Passes over the chunks that follow `chunk` (the last one this provider handed out) while
    // filter.Quiet() holds for them, reading each and testing it in one loop, which for many
    // short rows is much faster than handing them out. Returns 1 with `stop` the first chunk
    // it does not pass over; 0 when it passed over all of them to the end of the text (then
    // stop.start is the text's length); -1 when the provider does not do this.
    virtual int SkipQuietChunks(const TTextChunk& chunk, const TEdgeFilter& filter, TTextChunk& stop) {
        (void)chunk;
        (void)filter;
        (void)stop;
        return -1;
    }
    // The same towards the start of the text, over the chunks that come before `chunk`: 1 with
    // `stop` the nearest chunk it does not pass over; 0 when it passed over all of them to the
    // start of the text (stop.start is 0); -1 when the provider does not do this.
    virtual int SkipQuietChunksBefore(const TTextChunk& chunk, const TEdgeFilter& filter, TTextChunk& stop) {
        (void)chunk;
        (void)filter;
        (void)stop;
        return -1;
    }
};

// A character source over one contiguous buffer that also provides it as a single chunk; the
// command-line tool and the benchmarks search through it.
class TSpanCharSource final : public TCharSource, public TChunkProvider {
public:
    explicit TSpanCharSource(std::string_view text) : text_(text) {}
    uint8_t Peek() override { return pos_ < text_.size() ? static_cast<uint8_t>(text_[pos_]) : 0; }
    int32_t Position() override { return static_cast<int32_t>(pos_); }
    void SetPosition(int32_t position) override {
        pos_ = position < 0 ? 0 : static_cast<size_t>(position) > text_.size() ? text_.size()
                                                                                : static_cast<size_t>(position);
    }
    bool AtEnd() override { return pos_ >= text_.size(); }
    void Next() override {
        if (pos_ < text_.size()) ++pos_;
    }
    void Previous() override {
        if (pos_ > 0) --pos_;
    }
    int32_t Length() override { return static_cast<int32_t>(text_.size()); }
    TTextChunk ChunkAt(int32_t) override {
        return {reinterpret_cast<const uint8_t*>(text_.data()), 0, static_cast<int32_t>(text_.size())};
    }

private:
    std::string_view text_;
    size_t pos_ = 0;
};

}  // namespace tintora
