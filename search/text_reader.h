// Random access to a character source for the searches: memory chunks when the source offers
// them (as a chunk provider or as its character window), otherwise a window filled
// sequentially through Peek/Next.
#pragma once

#include <cstdint>
#include <vector>

#include "base/char_source.h"
#include "search/chunk_provider.h"

namespace tintora {

class TTextReader {
public:
    explicit TTextReader(TCharSource& source);

    int32_t Length() const { return length_; }
    // The character at pos; 0 outside the text.
    uint8_t At(int32_t pos) {
        uint32_t offset = static_cast<uint32_t>(pos - base_);
        if (offset < static_cast<uint32_t>(count_)) return data_[offset];
        return Fetch(pos);
    }
    // The whole text as one memory block, when the source provides it; null otherwise.
    const uint8_t* Contiguous() const { return whole_; }
    TCharSource& Source() { return source_; }
    // The text in memory around pos (a chunk of the source or its window), checked to hold pos
    // and to lie inside the text; empty when the source has none there.
    TTextChunk ChunkAt(int32_t pos);
    // The chunk that follows `chunk` directly, checked the same way; empty when there is none.
    TTextChunk ChunkAfter(const TTextChunk& chunk);
    // Up to max chunks that follow `chunk` one after another, checked the same way; returns
    // how many.
    int ChunksAfter(const TTextChunk& chunk, TTextChunk* out, int max);
    // The provider's pass over quiet chunks (TChunkProvider::SkipQuietChunks), its result
    // checked: a stop chunk must lie inside the text after `chunk`, and the end must be the
    // text's end; -1 otherwise, as for a source that does not do it.
    int SkipQuietChunks(const TTextChunk& chunk, const TEdgeFilter& filter, TTextChunk& stop);
    // The same towards the start: a stop chunk must end at or before `chunk`'s start, and the
    // end of the pass must be the start of the text.
    int SkipQuietChunksBefore(const TTextChunk& chunk, const TEdgeFilter& filter, TTextChunk& stop);

private:
    uint8_t Fetch(int32_t pos);
    TTextChunk RawChunkAt(int32_t pos);
    bool Trusted(const TTextChunk& c, int32_t pos) const {
        return c.data && c.start >= 0 && c.start <= pos && c.length > pos - c.start && c.length <= length_ - c.start;
    }

    TCharSource& source_;
    TChunkProvider* chunks_ = nullptr;
    int32_t length_ = 0;
    const uint8_t* whole_ = nullptr;
    const uint8_t* data_ = nullptr;
    int32_t base_ = 0;
    int32_t count_ = 0;
    std::vector<uint8_t> window_;
    int32_t windowSize_ = 0;
};

}  // namespace tintora
