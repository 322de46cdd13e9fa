// The control's text as a search source with its rows as memory chunks.
#include "search/ed_stream_source.h"

#include "text/line_node.h"

namespace tintora {

TTextChunk TEdStreamSource::ChunkAt(int32_t position) {
    stream_.SetPosition(position);
    const TLineNode* row = stream_.CursorRow();
    if (!row || stream_.Position() != position || stream_.OffsetInRow() >= row->length) return {};
    return {reinterpret_cast<const uint8_t*>(row->text), position - stream_.OffsetInRow(), row->length};
}

}  // namespace tintora
