// Random access to a character source for the searches.
#include "search/text_reader.h"

#include <algorithm>

namespace tintora {

namespace {
constexpr int32_t kWindow = 4096;
}

TTextReader::TTextReader(TCharSource& source) : source_(source) {
    length_ = std::max<int32_t>(0, source.Length());
    chunks_ = dynamic_cast<TChunkProvider*>(&source);
    if (chunks_ && length_ > 0) {
        TTextChunk c = chunks_->ChunkAt(0);
        if (c.data && c.start == 0 && c.length >= length_) {
            whole_ = c.data;
            data_ = c.data;
            base_ = 0;
            count_ = length_;
        }
    }
}

uint8_t TTextReader::Fetch(int32_t pos) {
    if (pos < 0 || pos >= length_) return 0;
    if (chunks_) {
        TTextChunk c = chunks_->ChunkAt(pos);
        // A chunk that does not hold pos, or reaches past the text, is not trusted.
        if (c.data && c.start <= pos && c.length > pos - c.start && c.start >= 0 &&
            c.length <= length_ - c.start) {
            data_ = c.data;
            base_ = c.start;
            count_ = c.length;
            return data_[pos - base_];
        }
    }
    // Fill a window around pos from the source, leaning in the direction the reader moves.
    int32_t start = pos < base_ ? pos - (kWindow - 64) : pos - 64;
    start = std::clamp<int32_t>(start, 0, std::max<int32_t>(0, length_ - 1));
    int32_t n = std::min(kWindow, length_ - start);
    window_.resize(kWindow);
    source_.SetPosition(start);
    for (int32_t i = 0; i < n; ++i) {
        window_[i] = source_.Peek();
        source_.Next();
    }
    data_ = window_.data();
    base_ = start;
    count_ = n;
    return data_[pos - base_];
}

}  // namespace tintora
