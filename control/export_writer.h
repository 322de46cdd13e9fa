// The HTML and RTF writers: a range of the text with the colours and font styles of its style
// bytes, for saving as a web page or a rich text document and for the RTF clipboard format.
//
// The writers read the style bytes as they stand; the caller brings the range's styles up to
// date first (the control through its restyler, the tool by a full restyle). A row's style
// byte is its token, mapped through the settings' token-to-style table to a style record.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>

#include "base/text_encoding.h"
#include "platform/graphics_types.h"

namespace tintora {

class TStream;
class TTextStore;
struct TLineNode;
class TSM_Settings;

// What the writers take from the document and the control rather than from the styles.
struct TExportDocument {
    std::string fileName;  // the HTML title
    std::string date;      // the HTML date element, in the short date form of the platform
    std::string fontName;
    int32_t fontSize = 10;  // points
    uint8_t charset = 0;
    // How the bytes are read: a UTF-8 document is written as its characters.
    TTextEncoding encoding = TTextEncoding::Windows1252;
    // Resolves a system colour index to an RGB colour; the platform's defaults when empty.
    std::function<TColor(int)> sysColor;
};

// The font and character set of the settings block, the platform's default system colours.
TExportDocument ExportDocumentOf(const TSM_Settings& settings);

// The characters [start, end) of store (clamped to the text) as an HTML document.
void WriteHtml(TTextStore& store, int32_t start, int32_t end, const TSM_Settings& settings,
               const TExportDocument& document, TStream& stream);
// The characters [start, end) of store (clamped to the text) as an RTF document.
void WriteRtf(TTextStore& store, int32_t start, int32_t end, const TSM_Settings& settings,
              const TExportDocument& document, TStream& stream);

namespace export_detail {

// An RGB colour (0x00BBGGRR) with system colours resolved.
TColor ResolveColor(TColor color, const TExportDocument& document);

// Collects output and hands it to the stream in large pieces.
class TOutBuffer {
public:
    explicit TOutBuffer(TStream& stream);
    ~TOutBuffer() = default;
    std::string& Text() { return text_; }
    void FlushIfFull() {
        if (text_.size() >= kFlushSize) Flush();
    }
    void Flush();

private:
    static constexpr size_t kFlushSize = 64 * 1024;
    TStream& stream_;
    std::string text_;
};

// Calls fn(row, from, to, rowStart) for each row overlapping [start, end), with [from, to) the
// part of the row's characters inside the range.
template <class Fn>
void ForEachRow(TTextStore& store, int32_t start, int32_t end, Fn&& fn);

// Calls fn(token, i, j) for each run [i, j) of equal style bytes within [from, to) of a row's
// style bytes; a row without them (null) is one run with token -1.
template <class Fn>
void ForEachRun(const uint8_t* styles, int32_t from, int32_t to, Fn&& fn);

// Appends the bytes: in Windows-1252 each through its escape; in UTF-8 a byte below 128
// through its escape, a sequence (or an invalid byte, as U+FFFD) through `character`.
void AppendCharacters(std::string& out, const char* s, size_t n, TTextEncoding encoding,
                      const std::array<std::string, 256>& escapes, std::string (*character)(char32_t));
// A run [i, j) of a UTF-8 row moved onto character boundaries: from where the last run ended
// (`done`) up to the end of the sequence holding its last byte, within `to`.
void Utf8RunBounds(const TLineNode* row, int32_t to, int32_t done, int32_t& i, int32_t& j);

}  // namespace export_detail
}  // namespace tintora

#include "text/text_store.h"

template <class Fn>
void tintora::export_detail::ForEachRow(TTextStore& store, int32_t start, int32_t end, Fn&& fn) {
    start = std::clamp(start, 0, store.CharCount());
    end = std::clamp(end, 0, store.CharCount());
    if (start >= end) return;
    TRowPos p = store.FindRow(start);
    for (TLineNode* row = p.row; row && p.start < end; row = store.Next(row)) {
        const int32_t from = std::max(start - p.start, 0);
        const int32_t to = std::min(end - p.start, static_cast<int32_t>(row->length));
        fn(row, from, to, p.start);
        p.start += row->length;
    }
}

template <class Fn>
void tintora::export_detail::ForEachRun(const uint8_t* styles, int32_t from, int32_t to, Fn&& fn) {
    if (!styles) {
        fn(-1, from, to);
        return;
    }
    for (int32_t i = from; i < to;) {
        const uint8_t token = styles[i];
        int32_t j = i + 1;
        while (j < to && styles[j] == token) ++j;
        fn(static_cast<int>(token), i, j);
        i = j;
    }
}
