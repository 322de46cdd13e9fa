// The control's text as a search source: a TEdStream that also hands out its rows as memory
// chunks, so the searches read the rows directly instead of one virtual call per character.
//
// The control searches through it: TEdStream stream(store); TEdStreamSource source(stream);
// then passes `source` wherever a TCharSource is asked for. Valid while the text is unchanged.
#pragma once

#include "base/char_source.h"
#include "search/chunk_provider.h"
#include "text/ed_stream.h"

namespace tintora {

class TEdStreamSource final : public TCharSource, public TChunkProvider {
public:
    explicit TEdStreamSource(TEdStream& stream) : stream_(stream) {}

    uint8_t Peek() override { return stream_.Peek(); }
    int32_t Position() override { return stream_.Position(); }
    void SetPosition(int32_t position) override { stream_.SetPosition(position); }
    bool AtEnd() override { return stream_.AtEnd(); }
    void Next() override { stream_.Next(); }
    void Previous() override { stream_.Previous(); }
    int32_t Length() override { return stream_.Length(); }

    // The row holding position; moves the stream there.
    TTextChunk ChunkAt(int32_t position) override;
    // The next row with text, read from the row handed out last; does not move the stream.
    TTextChunk ChunkAfter(const TTextChunk& chunk) override;
    int ChunksAfter(const TTextChunk& chunk, TTextChunk* out, int max) override;
    int SkipQuietChunks(const TTextChunk& chunk, const TEdgeFilter& filter, TTextChunk& stop) override;
    int SkipQuietChunksBefore(const TTextChunk& chunk, const TEdgeFilter& filter, TTextChunk& stop) override;

    TEdStream& Stream() { return stream_; }

private:
    // Both directions of the two calls above.
    int SkipQuietRows(const TTextChunk& chunk, const TEdgeFilter& filter, TTextChunk& stop, bool forward);
    // Makes `chunk`, a whole row handed out before, the row the walks go on from; false when it
    // is no row of the text.
    bool Holds(const TTextChunk& chunk);

    TEdStream& stream_;
    // The row of the last chunk handed out and its start.
    const TLineNode* row_ = nullptr;
    int32_t rowStart_ = 0;
};

}  // namespace tintora
