// Random access to a character source for the searches.
#include "search/text_reader.h"

#include <algorithm>

namespace tintora {

namespace {
// The window starts small, since a search often ends close to where it starts, and grows
// with every refill while the reader keeps moving.
constexpr int32_t kFirstWindow = 256;
constexpr int32_t kMaxWindow = 16384;
}

TTextReader::TTextReader(TCharSource& source) : source_(source) {
    length_ = std::max<int32_t>(0, source.Length());
    chunks_ = dynamic_cast<TChunkProvider*>(&source);
    if ((chunks_ || source.HasWindow()) && length_ > 0) {
        // Asking for a chunk may move the source; the caller's position is kept. The chunk is
        // asked for where the source stands, so that a source over many rows is not walked to
        // the start and back for every search.
        const int32_t position = source.Position();
        TTextChunk c = RawChunkAt(std::clamp<int32_t>(position, 0, length_ - 1));
        source.SetPosition(position);
        if (c.data && c.start == 0 && c.length >= length_) {
            whole_ = c.data;
            data_ = c.data;
            base_ = 0;
            count_ = length_;
        }
    }
}

TTextChunk TTextReader::ChunkAt(int32_t pos) {
    if (pos < 0 || pos >= length_ || !(chunks_ || source_.HasWindow())) return {};
    TTextChunk c = RawChunkAt(pos);
    return Trusted(c, pos) ? c : TTextChunk{};
}

TTextChunk TTextReader::ChunkAfter(const TTextChunk& chunk) {
    const int32_t pos = chunk.start + chunk.length;
    if (pos >= length_) return {};
    TTextChunk c;
    if (chunks_) {
        c = chunks_->ChunkAfter(chunk);
    } else if (source_.HasWindow()) {
        c = RawChunkAt(pos);
    }
    return Trusted(c, pos) && c.start == pos ? c : TTextChunk{};
}

int TTextReader::ChunksAfter(const TTextChunk& chunk, TTextChunk* out, int max) {
    if (!chunks_) {
        out[0] = ChunkAfter(chunk);
        return out[0].data ? 1 : 0;
    }
    if (chunk.start + chunk.length >= length_) return 0;
    const int n = chunks_->ChunksAfter(chunk, out, max);
    // Only the run of chunks that follow each other and lie inside the text is used.
    int32_t pos = chunk.start + chunk.length;
    for (int i = 0; i < n; ++i) {
        if (!Trusted(out[i], pos) || out[i].start != pos) return i;
        pos += out[i].length;
    }
    return n;
}

int TTextReader::SkipQuietChunks(const TTextChunk& chunk, const TEdgeFilter& filter, TTextChunk& stop) {
    if (!chunks_) return -1;
    const int32_t end = chunk.start + chunk.length;
    const int r = chunks_->SkipQuietChunks(chunk, filter, stop);
    if (r == 1) return Trusted(stop, stop.start) && stop.start >= end ? 1 : -1;
    if (r == 0) return stop.start == length_ ? 0 : -1;
    return -1;
}

int TTextReader::SkipQuietChunksBefore(const TTextChunk& chunk, const TEdgeFilter& filter, TTextChunk& stop) {
    if (!chunks_) return -1;
    const int r = chunks_->SkipQuietChunksBefore(chunk, filter, stop);
    if (r == 1) return Trusted(stop, stop.start) && stop.start + stop.length <= chunk.start ? 1 : -1;
    if (r == 0) return stop.start == 0 ? 0 : -1;
    return -1;
}

TTextChunk TTextReader::RawChunkAt(int32_t pos) {
    if (chunks_) return chunks_->ChunkAt(pos);
    // A source's window is the same thing as a chunk: text in memory around pos.
    TTextChunk c;
    if (!source_.WindowAt(pos, c.data, c.start, c.length)) return {};
    return c;
}

uint8_t TTextReader::Fetch(int32_t pos) {
    if (pos < 0 || pos >= length_) return 0;
    if (chunks_ || source_.HasWindow()) {
        TTextChunk c = RawChunkAt(pos);
        // A chunk that does not hold pos, or reaches past the text, is not trusted.
        if (Trusted(c, pos)) {
            data_ = c.data;
            base_ = c.start;
            count_ = c.length;
            return data_[pos - base_];
        }
    }
    // Fill a window around pos from the source, leaning in the direction the reader moves.
    windowSize_ = windowSize_ == 0 ? kFirstWindow : std::min(kMaxWindow, windowSize_ * 2);
    int32_t margin = windowSize_ / 16;
    int32_t start = pos < base_ ? pos - (windowSize_ - margin) : pos - margin;
    start = std::clamp<int32_t>(start, 0, std::max<int32_t>(0, length_ - 1));
    int32_t n = std::min(windowSize_, length_ - start);
    window_.resize(static_cast<size_t>(windowSize_));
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
