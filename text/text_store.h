// The document's text as a sequence of rows, with its counters, undo log and bookmarks.
//
// How the control uses it. The control owns one TTextStore (or shares another control's) and
// registers itself with InstallView(); most edits go through TTextEditor, which records undo
// and keeps the selection. The store's own primitives work on flat character offsets (every
// line end is one CR and counts one character):
//   Insert(offset, bytes)   normalises and inserts, returns the number of characters stored;
//   Delete(start, end)      removes [start, end);
//   FindRow(offset)         the row holding an offset, with its index and start offset;
//   RowAt(index), RowStart(index), GetText(start, end [, line-break form]).
// A row's text, length, flags and marks are read directly through TLineNode; its neighbours
// (First(), Next(), Prev(), Last()), style bytes, colours, track word and object through the
// store. A row pointer stays valid until the next change of the store's rows (an edit, a split
// or join, a load, Clear); after that only the rows the change itself returned, and rows found
// anew, may be used. Styling a row, its flags, marks, colours or object change nothing else.
// The control clears kRowRepaint/kRowRescan when it has painted/re-scanned, and may split or
// join rows of one logical line for word wrap with SplitRow()/JoinWithNext(). Every insertion
// and deletion tells each installed view through TTextView::TextChanged; LoadFromStream and
// Clear do not (TTextEditor's loading ends with TTextView::TextLoaded instead). A TEdStream
// over the store must be attached again after any change.
#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "base/stream.h"
#include "base/text_encoding.h"
#include "text/custom_bookmarks.h"
#include "text/line_node.h"
#include "text/undo_stack.h"

namespace tintora {

class TTextView;

enum TSaveFormat { sfTEXT, sfRTF, sfHTML, sfUNIX };
enum TSelLineStyle { lsCRLF, lsLF };
// How GetText writes a stored CR.
enum class TLineBreak { Stored, CRLF, LF };

struct TRowPos {
    TLineNode* row = nullptr;
    int32_t index = 0;
    int32_t start = 0;
};

// A position in logical lines, both counting from 1.
struct TLinePos {
    int32_t line = 1;
    int32_t character = 1;
};

class TTextStore : public std::enable_shared_from_this<TTextStore> {
public:
    static constexpr int kBookmarkCount = 10;
    static constexpr size_t kBlockSize = 8192;

    TTextStore();
    ~TTextStore();
    TTextStore(const TTextStore&) = delete;
    TTextStore& operator=(const TTextStore&) = delete;

    // Views: a view is added once; the last installed one gets the bookmarks' free callback
    // and answers the layout questions (first visible row, visible rows).
    void InstallView(TTextView* view);
    void RemoveView(TTextView* view);
    TTextView* View() const { return view_; }

    // --- counters and rows
    TLineNode* First() const { return order_.empty() ? nullptr : order_.front()->rows; }
    TLineNode* Last() const {
        return order_.empty() ? nullptr : order_.back()->rows + order_.back()->count - 1;
    }
    // The rows around `row`, null at the ends of the text.
    TLineNode* Next(const TLineNode* row) const {
        TRowChunk* c = ChunkOf(row);
        if (row + 1 < c->rows + c->count) return const_cast<TLineNode*>(row + 1);
        return c->next ? c->next->rows : nullptr;
    }
    TLineNode* Prev(const TLineNode* row) const {
        TRowChunk* c = ChunkOf(row);
        if (row > c->rows) return const_cast<TLineNode*>(row - 1);
        return c->prev ? c->prev->rows + c->prev->count - 1 : nullptr;
    }
    int32_t RowCount() const { return rowCount_; }
    int32_t CharCount() const { return charCount_; }
    bool Empty() const { return order_.empty(); }
    // Length of the longest row seen since the last ResetLongestRow().
    int32_t LongestRow() const { return longestRow_; }
    // Recomputes the counter from the rows (after a full re-layout).
    void ResetLongestRow();
    // Number of logical lines: rows ending in CR, plus one for an unterminated last row.
    int32_t LogicalLineCount() const;

    // The row holding `offset` (clamped to 0..CharCount()); the end of the text gives the
    // last row. An empty store gives a null row.
    TRowPos FindRow(int32_t offset);
    // The row of a 0-based index (clamped to the rows), null for an empty store.
    TLineNode* RowAt(int32_t index);
    // Start offset of row `index`; the character count for an index at or past the end.
    int32_t RowStart(int32_t index);
    // Index of a row of this store; -1 for a row of another store.
    int32_t IndexOf(const TLineNode* row);
    // The cached row, which the control may point at its top row.
    void SetCachedRow(TLineNode* row, int32_t index, int32_t start);
    void ClearCachedRow() { cache_ = {}; }

    std::string GetText(int32_t start, int32_t end, TLineBreak form = TLineBreak::Stored);
    std::string Text() { return GetText(0, charCount_); }

    // --- editing primitives
    // Normalises and inserts; returns the number of characters stored.
    int32_t Insert(int32_t offset, std::string_view bytes);
    // Inserts characters already in store form (undo replay): nothing is changed on the way.
    int32_t InsertRaw(int32_t offset, std::string_view chars);
    void Delete(int32_t start, int32_t end);
    // Frees every row; bookmarks and counters are reset (no notification).
    void Clear();

    // Word-wrap helpers: they move row boundaries inside a logical line and leave the text and
    // the character count as they are.
    // Cuts `row` before character `at` (1 .. length-1) and returns the new row, a continuation
    // row; `row` and the rows before it stay where they are, the rows after it may move.
    TLineNode* SplitRow(TLineNode* row, int32_t at);
    // Joins `row` with the next row when `row` does not end in CR and the two fit in one row;
    // `row` stays where it is.
    bool JoinWithNext(TLineNode* row);

    // --- style bytes, flags and the rest of a row's state
    // The row's style bytes, one per character, or null until it is styled. They may be
    // overwritten in place; their number changes only with the row.
    uint8_t* Styles(const TLineNode* row) const {
        if (!(row->state & kStyled)) return nullptr;
        if (row->block) {
            const TLoadBlock& b = blocks_[row->block - 1u];
            return b.shadow + row->where;
        }
        return OwnTextOf(row)->styles;
    }
    // Gives the row style bytes (length bytes, copied); null drops them.
    void SetStyles(TLineNode* row, const uint8_t* styles);
    // The row's own text and background colours (-1: none) and its line-track mark word.
    int32_t TextColor(const TLineNode* row) const { return ExtraOf(row).textColor; }
    int32_t BackColor(const TLineNode* row) const { return ExtraOf(row).backColor; }
    void SetRowColors(TLineNode* row, int32_t text, int32_t back);
    uint16_t Track(const TLineNode* row) const { return ExtraOf(row).track; }
    void SetTrack(TLineNode* row, uint16_t track);
    // The object attached to the row, owned by it; setting one frees the one before.
    TRowObject* Object(const TLineNode* row) const { return ExtraOf(row).object; }
    void SetObject(TLineNode* row, TRowObject* object);
    // Drops all style bytes and flags every row for re-scan (and repaint).
    void InvalidateStyles();

    // --- columns and lines; tabs advance to the stops the installed view gives.
    int32_t ColumnToIndex(const TLineNode* row, int32_t column) const;
    int32_t IndexToColumn(const TLineNode* row, int32_t index) const;
    // Row and column count from 1; so do line and character of the result.
    TLinePos RowToLine(int32_t row, int32_t column);

    // How rows are cut: in UTF-8 mode no row ends inside a sequence. Rows already cut stay
    // as they are; re-laying them out is the view's business.
    TTextEncoding Encoding() const { return encoding_; }
    // True when the text is known to hold no byte from 128 up: a load saw none and nothing
    // changed the text since (false tells nothing).
    bool KnownAscii() const { return knownAscii_; }
    // The encoding the detection rule gives for the text as the last load read it, while
    // nothing changed the text since; empty otherwise.
    std::optional<TTextEncoding> DetectedOnLoad() const { return detectedOnLoad_; }
    void SetEncoding(TTextEncoding encoding) { encoding_ = encoding; }
    // True when the last load cut no row at 2047 characters where UTF-8 mode would cut it
    // elsewhere: the rows it gave are those a load in UTF-8 mode gives.
    bool LoadCutsFitUtf8() const { return loadCutsFitUtf8_; }

    // --- loading and saving in the store's own formats
    // Replaces the text by the stream's bytes (from its position to its end), normalised.
    // Raises ETintEdit "Not enough memory for operation" when memory or 32-bit offsets run out.
    void LoadFromStream(TStream& stream);
    // Raises EFOpenError "File '%s' cannot be opened for reading"; the text is kept then.
    void LoadFromFile(const std::string& fileName);
    // Opens a file for loading, with the same check and message.
    static std::unique_ptr<TStream> OpenForReading(const std::string& fileName);
    // Writes [start, end) in sfTEXT (per the line style) or sfUNIX form; returns bytes written.
    int64_t WriteText(TStream& stream, TSaveFormat format, int32_t start, int32_t end);

    // --- document state
    TUndoStack* UndoStack() const { return undo_.get(); }
    std::unique_ptr<TUndoStack> DetachUndoStack() { return std::move(undo_); }
    void AttachUndoStack(std::unique_ptr<TUndoStack> stack) { undo_ = std::move(stack); }
    TCustomBookmarks& Bookmarks() { return bookmarks_; }
    std::array<uint16_t, kBookmarkCount>& BookmarkColumns() { return bookmarkColumns_; }
    TSelLineStyle SelLineStyle() const { return selLineStyle_; }
    void SetSelLineStyle(TSelLineStyle style) { selLineStyle_ = style; }

    // The character-level walk used by the column helpers; public for the control's helpers.
    int32_t NextTabStop(int32_t column) const;

private:
    // Rows live in chunks: aligned blocks of kChunkBytes holding a header and up to kChunkRows
    // records, chained in text order. A record finds its chunk by masking its address, so the
    // neighbours of a row cost no link fields.
    static constexpr size_t kChunkBytes = 16384;
    struct TRowChunk;
    struct TChunkHead {
        TRowChunk* next = nullptr;
        TRowChunk* prev = nullptr;
        const TTextStore* owner = nullptr;
        int32_t count = 0;  // rows in use
        int32_t chars = 0;
        int32_t lines = 0;   // rows ending in CR
        uint32_t order = 0;  // position in order_
    };
    static constexpr int32_t kChunkRows =
        static_cast<int32_t>((kChunkBytes - ((sizeof(TChunkHead) + 15) & ~size_t{15})) / sizeof(TLineNode));
    struct TRowChunk : TChunkHead {
        // The records are written before they are read: a new chunk costs no clearing.
        TRowChunk() {}
        union {
            alignas(16) TLineNode rows[kChunkRows];
        };
    };
    static TRowChunk* ChunkOf(const TLineNode* row) {
        return reinterpret_cast<TRowChunk*>(reinterpret_cast<uintptr_t>(row) & ~uintptr_t{kChunkBytes - 1});
    }

    // Row state bits (TLineNode::state).
    static constexpr uint16_t kStyled = 1;
    static constexpr uint16_t kHasExtra = 2;

    // A text buffer of a row's own: this header, then the characters.
    struct TOwnText {
        uint8_t* styles = nullptr;  // length bytes when the row is styled
        uint16_t capacity = 0;
    };
    TOwnText* OwnTextOf(const TLineNode* row) const { return reinterpret_cast<TOwnText*>(ownSlots_[row->where]) - 1; }
    char* NewOwnText(const char* text, size_t length, size_t capacity);
    void FreeOwnText(char* text);
    // Where the row's characters are; records not yet in a chunk included.
    char* RowChars(const TLineNode& row) const {
        return row.block ? blockBases_[row.block] + row.where : ownSlots_[row.where];
    }
    // Gives the record an own text made by NewOwnText, in a slot of the table of them.
    void SetOwnChars(TLineNode& row, char* chars);
    // Points a record at characters of load block `block` (counted from 1).
    void SetBlockChars(TLineNode& row, uint8_t block, const char* chars) {
        row.block = block;
        row.where = static_cast<uint32_t>(chars - blocks_[block - 1u].base);
    }
    // Frees what the record owns besides its extras: an own text and its style bytes.
    void FreeRecordText(TLineNode& row);

    // A block the loaded text was read into, and the style bytes of its rows.
    struct TLoadBlock {
        char* base = nullptr;
        size_t size = 0;
        uint8_t* shadow = nullptr;
    };

    // What few rows have: colours, the track word, an object. Kept by record address.
    struct TRowExtra {
        TRowObject* object = nullptr;
        int32_t textColor = -1;
        int32_t backColor = -1;
        uint16_t track = 0;
        bool Plain() const { return !object && textColor == -1 && backColor == -1 && track == 0; }
    };
    const TRowExtra& ExtraOf(const TLineNode* row) const {
        static const TRowExtra none;
        if (!(row->state & kHasExtra)) return none;
        return extras_.find(row)->second;
    }
    using TExtraNode = std::unordered_map<const TLineNode*, TRowExtra>::node_type;
    TRowExtra& EditExtra(TLineNode* row);
    void DropExtraIfPlain(TLineNode* row);
    // Takes the row's extras out (to hand them to another row), leaving it plain.
    TExtraNode TakeExtra(TLineNode* row);
    void GiveExtra(TLineNode* row, TExtraNode&& extra);
    // Frees the row's extras, its object included.
    void DropExtra(TLineNode& row);
    // Moves n records, overlapping or not, and keeps the extras and objects with them.
    void MoveRecords(TLineNode* to, TLineNode* from, int32_t n);

    template <typename Emit>
    void ForEachPiece(int32_t start, int32_t end, TLineBreak form, Emit&& emit);

    // Chunks: a pool of free ones, carved from slabs.
    TRowChunk* NewChunk();
    void FreeChunk(TRowChunk* c);
    void ReserveChunks(size_t more);
    // Puts chunk c into the text order right after `after` (null: at the front).
    void LinkChunk(TRowChunk* c, TRowChunk* after);
    void UnlinkChunk(TRowChunk* c);
    void Recount(TRowChunk* c);
    void Touch(const TRowChunk* c) { validPrefix_ = std::min<size_t>(validPrefix_, c->order); }
    void EnsurePrefix();
    // Inserts n records at position `at` of chunk c; returns where the first one went.
    TLineNode* PlaceRecords(TRowChunk* c, int32_t at, const TLineNode* records, int32_t n);
    // Removes n rows from position `at` of chunk c on, with everything they own.
    void RemoveRows(TRowChunk* c, int32_t at, int32_t n);
    // The chunk holding row `index` / offset `offset` (both in range), with the row index and
    // offset of its first row.
    struct TChunkPos {
        TRowChunk* chunk;
        int32_t index;
        int32_t start;
    };
    TChunkPos ChunkOfIndex(int32_t index);
    TChunkPos ChunkOfOffset(int32_t offset);

    // Loading: the bytes are read into the load blocks and normalised and cut into rows where
    // they lie. A row may stay open across reads.
    struct TLoadState {
        char* text = nullptr;  // the open row's first character, null when no row is open
        int32_t length = 0;
        bool tab = false;
        bool continuation = false;  // the row before did not end in CR
        uint8_t pending = 0;  // the last byte was a CR (1) or an LF (2) that ended a row
        // Where the next record goes; the chunk's counters are settled when it is left.
        TRowChunk* chunk = nullptr;
        TLineNode* slot = nullptr;
        TLineNode* slotEnd = nullptr;
        int32_t chunkChars = 0;
        int32_t chunkLines = 0;
        int64_t chars = 0;  // loaded so far
        bool cutsFitUtf8 = true;
    };
    void CutRows(char* pos, char* end, TLoadState& st);
    void FinishLoadedRow(TLoadState& st);
    void NextLoadChunk(TLoadState& st);
    void SettleLoadChunk(TLoadState& st);
    // Takes a block the text is read into, within the memory allowed.
    void AdoptBlock(char* base, size_t size);
    // The most memory the rows may take: see its definition.
    static size_t LoadBudget();
    void FreeBlocks();
    // Replaces `count` rows from `index` on by rows cut from `text`; the first new row takes
    // over the marks, colours, track word and object of `heir` (taken before the change).
    void Splice(int32_t index, int32_t count, int32_t firstStart, const char* text, size_t length,
                const TLineNode* heir);
    TRowPos LocateIndex(int32_t index);
    void Notify(int32_t start, int32_t extent);
    void CheckRoom(size_t more) const;
    int32_t InsertNormalised(int32_t offset, const char* chars, size_t length);
    void InsertInPlace(TRowPos pos, int32_t local, char c);

    TRowPos cache_;
    std::vector<TTextView*> views_;
    TTextView* view_ = nullptr;
    // Where the last row-to-line walk stopped: the logical line and the characters of the
    // line before `row`. Painting asks for consecutive rows; any edit drops it.
    struct TLineCache {
        TLineNode* row = nullptr;
        int32_t index = 0;
        int32_t line = 1;
        int32_t chars = 0;
    } lineCache_;
    int32_t rowCount_ = 0;
    int32_t charCount_ = 0;
    int32_t longestRow_ = 1;
    // The counter is the longest row's length, not only a bound: a load or a recount made it,
    // and no row has shrunk or gone since (rows that grow keep it up to date).
    bool longestExact_ = false;
    TTextEncoding encoding_ = TTextEncoding::Windows1252;
    std::unique_ptr<TUndoStack> undo_;
    std::array<uint16_t, kBookmarkCount> bookmarkColumns_{};
    TCustomBookmarks bookmarks_;
    TSelLineStyle selLineStyle_ = lsCRLF;
    std::string work_;  // splice buffer, kept between edits
    std::vector<TLineNode> made_;  // rows cut by a splice before they are placed

    // The row index: the chunks in text order, and prefix sums over them, brought up to date
    // on demand from the first chunk that changed; a lookup by index or offset finds its chunk
    // by binary search.
    std::vector<TRowChunk*> order_;
    std::vector<int32_t> rowsBefore_;   // rows before order_[k]; valid for k <= validPrefix_
    std::vector<int32_t> charsBefore_;  // characters before order_[k], likewise
    std::vector<int32_t> linesBefore_;  // rows ending in CR before order_[k], likewise
    size_t validPrefix_ = 0;
    std::vector<void*> slabs_;
    size_t slabBytes_ = 0;
    size_t ownTexts_ = 0;  // rows with a text buffer of their own
    // The own texts by slot, and the free slots; a record holds its slot in 32 bits.
    std::vector<char*> ownSlots_;
    std::vector<uint32_t> freeSlots_;
    bool knownAscii_ = true;
    std::optional<TTextEncoding> detectedOnLoad_;
    bool loadCutsFitUtf8_ = true;
    std::vector<TRowChunk*> freeChunks_;
    std::unordered_map<const TLineNode*, TRowExtra> extras_;

    // Load blocks: the text of loaded rows lives here until the text is cleared.
    std::vector<TLoadBlock> blocks_;
    size_t blockBytes_ = 0;
    // The blocks' bases by the number a record names them with: one read less per row text.
    char* blockBases_[256] = {};

    friend struct TLineNode;
};

static_assert(sizeof(TLineNode) == 12, "a row record stays small: millions of them are one text");

inline char* TLineNode::Chars() const { return TTextStore::ChunkOf(this)->owner->RowChars(*this); }
inline std::string_view TLineNode::Text() const { return {Chars(), length}; }

}  // namespace tintora
