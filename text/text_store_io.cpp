// The text store's reading side: text extraction, writing, loading, columns and lines.
#include <algorithm>
#include <cstring>
#include <filesystem>
#include <new>

#include "base/exceptions.h"
#include "base/format.h"
#include "text/text_normaliser.h"
#include "text/text_store.h"
#include "text/text_view.h"

namespace tintora {

// Hands the characters of [start, end) to emit in pieces, each stored CR written in the given
// line-break form.
template <typename Emit>
void TTextStore::ForEachPiece(int32_t start, int32_t end, TLineBreak form, Emit&& emit) {
    TRowPos p = FindRow(start);
    int32_t local = start - p.start;
    int32_t left = end - start;
    for (TLineNode* r = p.row; r && left > 0; r = r->next, local = 0) {
        int32_t take = std::min(left, r->length - local);
        const char* s = r->text + local;
        if (form == TLineBreak::Stored || s[take - 1] != kCR) {
            emit(s, static_cast<size_t>(take));
        } else {
            emit(s, static_cast<size_t>(take - 1));
            if (form == TLineBreak::LF) emit("\n", 1);
            else emit("\r\n", 2);
        }
        left -= take;
    }
}

std::string TTextStore::GetText(int32_t start, int32_t end, TLineBreak form) {
    start = std::clamp(start, 0, charCount_);
    end = std::clamp(end, 0, charCount_);
    if (start > end) std::swap(start, end);
    std::string out;
    if (start == end) return out;
    out.reserve(static_cast<size_t>(end - start));
    ForEachPiece(start, end, form, [&](const char* s, size_t n) { out.append(s, n); });
    return out;
}

int64_t TTextStore::WriteText(TStream& stream, TSaveFormat format, int32_t start, int32_t end) {
    const TLineBreak form = format == sfUNIX                                    ? TLineBreak::LF
                            : format == sfTEXT && selLineStyle_ == lsCRLF ? TLineBreak::CRLF
                                                                            : TLineBreak::Stored;
    start = std::clamp(start, 0, charCount_);
    end = std::clamp(end, 0, charCount_);
    if (start >= end) return 0;
    std::string buffer;
    buffer.reserve(64 * 1024 + 2 * kMaxRowLength);
    int64_t written = 0;
    auto flush = [&] {
        written += static_cast<int64_t>(stream.Write(buffer.data(), buffer.size()));
        buffer.clear();
    };
    ForEachPiece(start, end, form, [&](const char* s, size_t n) {
        buffer.append(s, n);
        if (buffer.size() >= 64 * 1024) flush();
    });
    if (!buffer.empty()) flush();
    return written;
}

void TTextStore::LoadFromStream(TStream& stream) {
    try {
        Clear();
        // Read block by block; the normaliser keeps a CR that ends one block so that an LF
        // starting the next one joins it. Each block is normalised straight behind the text of
        // an unfinished last row and cut into rows from there.
        TTextNormaliser normaliser;
        char in[kBlockSize];
        std::unique_ptr<char[]> joined(new char[kMaxRowLength + kBlockSize]);
        for (;;) {
            size_t got = stream.Read(in, sizeof in);
            if (got == 0) break;
            CheckRoom(got);
            TLineNode* open = last_ && !last_->EndsInCR() ? last_ : nullptr;
            const size_t keep = open ? open->length : 0;
            if (open) std::memcpy(joined.get(), open->text, keep);
            const size_t n = normaliser.Feed(in, got, joined.get() + keep);
            if (n == 0) continue;
            const int32_t oldCount = charCount_;
            if (open)
                Splice(open->prev, nullptr, rowCount_ - 1, charCount_ - static_cast<int32_t>(keep), joined.get(),
                       keep + n, open);
            else
                Splice(last_, nullptr, rowCount_, charCount_, joined.get(), n, nullptr);
            charCount_ += static_cast<int32_t>(n);
            bookmarks_.Shift(static_cast<int32_t>(n), oldCount);
        }
    } catch (const std::bad_alloc&) {
        throw ETintEdit("Not enough memory for operation");
    }
}

std::unique_ptr<TStream> TTextStore::OpenForReading(const std::string& fileName) {
    std::error_code ec;
    const auto status = std::filesystem::status(fileName, ec);
    const std::string message = Format("File '%s' cannot be opened for reading", fileName.c_str());
    if (ec || !std::filesystem::exists(status) || std::filesystem::is_directory(status))
        throw EFOpenError(message);
    std::unique_ptr<TFileStream> file;
    try {
        file = std::make_unique<TFileStream>(fileName, TFileStream::OpenRead);
    } catch (const EStreamError&) {
        throw EFOpenError(message);
    }
    return file;
}

void TTextStore::LoadFromFile(const std::string& fileName) { LoadFromStream(*OpenForReading(fileName)); }

// ---------------------------------------------------------------- columns and lines

int32_t TTextStore::NextTabStop(int32_t column) const {
    int32_t next = view_ ? view_->NextTabStop(column) : (column / 4 + 1) * 4;
    return next > column ? next : column + 1;
}

int32_t TTextStore::ColumnToIndex(const TLineNode* row, int32_t column) const {
    if (!row) return 0;
    column = std::max(column, 0);
    // Past the text: the last character of a row that another row follows, else the end of
    // the text (before a final CR).
    const int32_t past = row->next ? row->length - 1 : row->length - (row->EndsInCR() ? 1 : 0);
    if (!row->HasTab()) return column < row->length ? column : past;
    const int32_t chars = row->length - (row->EndsInCR() ? 1 : 0);
    int32_t col = 0;
    for (int32_t i = 0; i < chars; ++i) {
        int32_t nextCol = row->text[i] == 9 ? NextTabStop(col) : col + 1;
        if (column < nextCol) return i;
        col = nextCol;
    }
    return past;
}

int32_t TTextStore::IndexToColumn(const TLineNode* row, int32_t index) const {
    if (!row) return 0;
    index = std::max(index, 0);
    const int32_t endIndex = row->length - (row->EndsInCR() && row->next ? 1 : 0);
    if (!row->HasTab()) return index >= row->length ? endIndex : index;
    const int32_t upTo = std::min(index, endIndex);
    int32_t col = 0;
    for (int32_t i = 0; i < upTo; ++i) col = row->text[i] == 9 ? NextTabStop(col) : col + 1;
    return col;
}

TLinePos TTextStore::RowToLine(int32_t row, int32_t column) {
    const int32_t target = std::max(row, 1) - 1;
    TLineCache c = lineCache_;
    if (!c.row || c.index > target) c = {first_, 0, 1, 0};
    while (c.row && c.index < target) {
        if (c.row->EndsInCR()) {
            ++c.line;
            c.chars = 0;
        } else {
            c.chars += c.row->length;
        }
        c.row = c.row->next;
        ++c.index;
    }
    if (c.row) lineCache_ = c;
    TLinePos pos;
    pos.line = c.line;
    pos.character = c.chars + (c.row ? ColumnToIndex(c.row, column - 1) : 0) + 1;
    return pos;
}

}  // namespace tintora
