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

private:
    uint8_t Fetch(int32_t pos);
    TTextChunk ChunkAt(int32_t pos);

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
