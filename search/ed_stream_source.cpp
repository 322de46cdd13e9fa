// The control's text as a search source with its rows as memory chunks.
#include "search/ed_stream_source.h"

#include "search/edge_filter.h"
#include "text/line_node.h"

namespace tintora {

TTextChunk TEdStreamSource::ChunkAt(int32_t position) {
    stream_.SetPosition(position);
    const TLineNode* row = stream_.CursorRow();
    if (!row || stream_.Position() != position || stream_.OffsetInRow() >= row->length) return {};
    row_ = row;
    rowStart_ = position - stream_.OffsetInRow();
    return {reinterpret_cast<const uint8_t*>(row->Chars()), rowStart_, row->length};
}

TTextChunk TEdStreamSource::ChunkAfter(const TTextChunk& chunk) {
    TTextChunk next;
    return ChunksAfter(chunk, &next, 1) ? next : TTextChunk{};
}

bool TEdStreamSource::Holds(const TTextChunk& chunk) {
    if (row_ && chunk.data == reinterpret_cast<const uint8_t*>(row_->Chars()) && chunk.start == rowStart_) return true;
    // The search may have read other rows through ChunkAt since (a match running on past a
    // row's end): the row is found again from where the stream stands, a row or two away.
    const TTextChunk c = ChunkAt(chunk.start);
    return c.data && c.data == chunk.data && c.start == chunk.start && c.length == chunk.length;
}

int TEdStreamSource::SkipQuietRows(const TTextChunk& chunk, const TEdgeFilter& filter, TTextChunk& stop,
                                   bool forward) {
    if (!Holds(chunk)) return -1;
    const TTextStore& store = stream_.Store();
    const TLineNode* r = row_;
    int32_t start = rowStart_;
    // Rows are never empty. After a load they follow each other in memory: the walk runs at the
    // speed of reading them, with the test of each row done while the next one is on its way.
    auto step = [&](TTextChunk& c) {
        if (forward) {
            start += r->length;
            r = store.Next(r);
        } else {
            r = store.Prev(r);
            if (r) start -= r->length;
        }
        if (!r) return false;
        c = {reinterpret_cast<const uint8_t*>(r->Chars()), start, r->length};
        return true;
    };
    stop = chunk;
    if (!filter.SkipQuiet(stop, step)) {
        stop = {nullptr, start, 0};
        return 0;
    }
    row_ = r;
    rowStart_ = start;
    return 1;
}

int TEdStreamSource::SkipQuietChunks(const TTextChunk& chunk, const TEdgeFilter& filter, TTextChunk& stop) {
    return SkipQuietRows(chunk, filter, stop, true);
}

int TEdStreamSource::SkipQuietChunksBefore(const TTextChunk& chunk, const TEdgeFilter& filter, TTextChunk& stop) {
    return SkipQuietRows(chunk, filter, stop, false);
}

int TEdStreamSource::ChunksAfter(const TTextChunk& chunk, TTextChunk* out, int max) {
    if (!row_ || chunk.data != reinterpret_cast<const uint8_t*>(row_->Chars()) || chunk.start != rowStart_) {
        out[0] = ChunkAt(chunk.start + chunk.length);
        return out[0].data ? 1 : 0;
    }
    const TLineNode* r = row_;
    const TLineNode* last = nullptr;
    int32_t start = rowStart_, lastStart = 0;
    int n = 0;
    while (n < max) {
        start += r->length;
        r = stream_.Store().Next(r);
        if (!r) break;
        if (r->length > 0) {
            out[n++] = {reinterpret_cast<const uint8_t*>(r->Chars()), start, r->length};
            last = r;
            lastStart = start;
        }
    }
    // The next call goes on from the last row handed out.
    if (last) {
        row_ = last;
        rowStart_ = lastStart;
    }
    return n;
}

}  // namespace tintora
