// The document's text as a doubly linked list of rows, with its counters, undo log and
// bookmarks.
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
// store. A row pointer stays valid until the next change of the store (an edit, a split or
// join, a load, Clear); after that only the rows the change itself returned, and rows found
// anew, may be used. The control clears kRowRepaint/kRowRescan when it has painted/re-scanned, and may split or
// join rows of one logical line for word wrap with SplitRow()/JoinWithNext(). Every insertion
// and deletion tells each installed view through TTextView::TextChanged; LoadFromStream and
// Clear do not (TTextEditor's loading ends with TTextView::TextLoaded instead). A TEdStream
// over the store must be attached again after any change.
#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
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
    TLineNode* First() const { return first_; }
    TLineNode* Last() const { return last_; }
    // The rows around `row`, null at the ends of the text.
    TLineNode* Next(const TLineNode* row) const { return row->next; }
    TLineNode* Prev(const TLineNode* row) const { return row->prev; }
    int32_t RowCount() const { return rowCount_; }
    int32_t CharCount() const { return charCount_; }
    bool Empty() const { return first_ == nullptr; }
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
    // Index of a row known to be in this store (walks the list).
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
    // Cuts `row` before character `at` (1 .. length-1); the new row is a continuation row.
    TLineNode* SplitRow(TLineNode* row, int32_t at);
    // Joins `row` with the next row when `row` does not end in CR and the two fit in one row.
    bool JoinWithNext(TLineNode* row);

    // --- style bytes, flags and the rest of a row's state
    // The row's style bytes, one per character, or null until it is styled. They may be
    // overwritten in place; their number changes only with the row.
    uint8_t* Styles(const TLineNode* row) const { return row->styles; }
    // Gives the row style bytes (length bytes, copied); null drops them.
    void SetStyles(TLineNode* row, const uint8_t* styles);
    // The row's own text and background colours (-1: none) and its line-track mark word.
    int32_t TextColor(const TLineNode* row) const { return row->textColor; }
    int32_t BackColor(const TLineNode* row) const { return row->backColor; }
    void SetRowColors(TLineNode* row, int32_t text, int32_t back);
    uint16_t Track(const TLineNode* row) const { return row->track; }
    void SetTrack(TLineNode* row, uint16_t track) { row->track = track; }
    // The object attached to the row, owned by it; setting one frees the one before.
    TRowObject* Object(const TLineNode* row) const { return row->object; }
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
    void SetEncoding(TTextEncoding encoding) { encoding_ = encoding; }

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
    template <typename Emit>
    void ForEachPiece(int32_t start, int32_t end, TLineBreak form, Emit&& emit);
    static TLineNode* NewRow(const char* text, size_t length);
    static void FreeRow(TLineNode* row, bool freeObject = true);
    // Loading: the bytes are normalised and cut into rows in one pass, each row written
    // straight into the load blocks behind its node. A row may stay open across reads.
    struct TLoadState {
        TLineNode* node = nullptr;  // the open row's node, not yet constructed
        char* text = nullptr;
        int32_t length = 0;
        bool tab = false;
        uint8_t pending = 0;  // the last byte was a CR (1) or an LF (2) that ended a row
    };
    void LoadBytes(const char* in, size_t size, TLoadState& st);
    void StartLoadedRow(TLoadState& st);
    void FinishLoadedRow(TLoadState& st);
    void NewBlock(size_t atLeast);
    void FreeBlocks();
    // Replaces the rows between prev and next (both exclusive, null for the list ends) by rows
    // cut from `text`; the first new row takes over the marks, colours and object of `heir`.
    TLineNode* Splice(TLineNode* prev, TLineNode* next, int32_t firstIndex, int32_t firstStart,
                      const char* text, size_t length, TLineNode* heir);
    TRowPos LocateIndex(int32_t index);

    // The row index: consecutive rows form groups of about kGroupRows rows that know their
    // first row and their row and character counts; prefix sums over the groups, brought up to
    // date on demand from the first group that changed, take a lookup by index or offset to
    // its group by binary search, and from there it walks at most one group.
    struct TRowGroup {
        TLineNode* first = nullptr;
        int32_t rows = 0;  // 0: the group is dead and waits to be dropped from the order
        int32_t chars = 0;
        int32_t lines = 0;   // rows ending in CR
        uint32_t order = 0;  // position in order_
    };
    static constexpr int32_t kGroupRows = 256;
    uint32_t NewGroup(size_t orderPos);
    void ReserveGroups(size_t more);
    // Counts a row linked into the list into group g (its previous row already counted).
    void GroupAdd(TLineNode* row, uint32_t g);
    // Uncounts a row that is still linked.
    void GroupRemove(TLineNode* row);
    void GroupChars(const TLineNode* row, int32_t delta);
    // Splits group g into groups of kGroupRows rows when it has grown past twice that.
    void GroupBalance(uint32_t g);
    void Touch(uint32_t g) { validPrefix_ = std::min<size_t>(validPrefix_, groups_[g].order); }
    void EnsurePrefix();
    void ClearIndex();
    // The first row of the group holding row `index` / offset `offset` (both in range).
    TRowPos GroupOfIndex(int32_t index);
    TRowPos GroupOfOffset(int32_t offset);
    void Notify(int32_t start, int32_t extent);
    void CheckRoom(size_t more) const;
    int32_t InsertNormalised(int32_t offset, const char* chars, size_t length);
    void InsertInPlace(TRowPos pos, int32_t local, char c);

    TLineNode* first_ = nullptr;
    TLineNode* last_ = nullptr;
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
    std::vector<TRowGroup> groups_;  // by group id
    std::vector<uint32_t> freeGroups_;
    std::vector<uint32_t> order_;  // group ids in text order
    std::vector<int32_t> rowsBefore_;   // rows before order_[k]; valid for k <= validPrefix_
    std::vector<int32_t> charsBefore_;  // characters before order_[k], likewise
    std::vector<int32_t> linesBefore_;  // rows ending in CR before order_[k], likewise
    size_t validPrefix_ = 0;
    size_t deadGroups_ = 0;
    // Load blocks: rows made by loading live here until the text is cleared.
    std::vector<void*> blocks_;
    char* blockPos_ = nullptr;
    char* blockEnd_ = nullptr;
    size_t blockBytes_ = 0;
    size_t blockSize_ = 0;  // the size of the next block; grows with the text
};

}  // namespace tintora
