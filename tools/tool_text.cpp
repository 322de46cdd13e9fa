// tintora-tool: loading an input file the way the editor control loads text.
#include "tools/tool_text.h"

#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <iterator>
#include <new>
#include <utility>

#include "base/exceptions.h"
#include "base/format.h"
#include "base/stream.h"
#include "control/encoding_detection.h"
#include "tools/tool.h"
#include "text/text_normaliser.h"

namespace tintora::tool {

namespace {

// Bytes already in memory as a stream, read in place.
class TBytesStream final : public TStream {
public:
    explicit TBytesStream(std::string_view bytes) : bytes_(bytes) {}
    size_t Read(void* buffer, size_t count) override {
        const size_t n = std::min(count, bytes_.size() - pos_);
        std::memcpy(buffer, bytes_.data() + pos_, n);
        pos_ += n;
        return n;
    }
    size_t Write(const void*, size_t) override { throw EStreamError("Stream write error"); }
    int64_t Seek(int64_t offset, SeekOrigin origin) override {
        const int64_t base = origin == SeekOrigin::Begin     ? 0
                             : origin == SeekOrigin::Current ? static_cast<int64_t>(pos_)
                                                             : static_cast<int64_t>(bytes_.size());
        pos_ = static_cast<size_t>(std::clamp<int64_t>(base + offset, 0, static_cast<int64_t>(bytes_.size())));
        return static_cast<int64_t>(pos_);
    }

private:
    std::string_view bytes_;
    size_t pos_ = 0;
};

}  // namespace

std::unique_ptr<TTextStore> LoadTextStore(const std::string& path) {
    return LoadTextStore(path, TTextEncoding::Windows1252);
}

std::unique_ptr<TTextStore> LoadTextStore(const std::string& path, std::optional<TTextEncoding> encoding,
                                          TTextEncoding* chosen) {
    auto store = std::make_unique<TTextStore>();
    TLoadedText bytes;
    const bool standardInput = path == "-";
    // Standard input: read whole, then loaded as a file's bytes would be (and again if need be).
    if (standardInput) bytes = ReadInput(path, false);
    auto load = [&] {
        if (standardInput) {
            TBytesStream in(bytes);
            store->LoadFromStream(in);
        } else {
            store->LoadFromFile(path);
        }
    };
    store->SetEncoding(encoding.value_or(TTextEncoding::Windows1252));
    load();
    if (!encoding && DetectStoredEncoding(*store) == TTextEncoding::Utf8) {
        store->SetEncoding(TTextEncoding::Utf8);
        // The rows were cut as Windows-1252; where a cut fell inside a sequence, the text is
        // loaded again and cut between characters.
        if (!store->LoadCutsFitUtf8()) load();
    }
    if (chosen) *chosen = store->Encoding();
    return store;
}

std::optional<TTextEncoding> TakeEncoding(std::vector<std::string>& args) {
    std::string value;
    if (!TakeOption(args, "--encoding", value) || value == "auto") return std::nullopt;
    if (value == "utf-8") return TTextEncoding::Utf8;
    if (value == "windows-1252") return TTextEncoding::Windows1252;
    throw UsageError("unknown encoding: " + value);
}

TLoadedText::TLoadedText(TLoadedText&& other) noexcept : data_(other.data_), size_(other.size_) {
    other.data_ = nullptr;
    other.size_ = 0;
}

TLoadedText& TLoadedText::operator=(TLoadedText&& other) noexcept {
    if (this != &other) {
        std::free(data_);
        data_ = std::exchange(other.data_, nullptr);
        size_ = std::exchange(other.size_, 0);
    }
    return *this;
}

TLoadedText::~TLoadedText() { std::free(data_); }

TLoadedText LoadText(const std::string& path) { return ReadInput(path, true); }

TLoadedText ReadInput(const std::string& path, bool normalise) {
    constexpr size_t kPiece = 1u << 20;
    constexpr size_t kMostChars = static_cast<size_t>(INT32_MAX) - 1;  // offsets are 32-bit, as in the control
    const ETintEdit noMemory("Not enough memory for operation");
    const bool standardInput = path == "-";
    std::unique_ptr<TStream> file;
    size_t planned = 0;
    if (!standardInput) {
        file = TTextStore::OpenForReading(path);
        const int64_t size = file->Size();
        if (size > 0 && static_cast<uint64_t>(size) <= kMostChars) planned = static_cast<size_t>(size) + kPiece;
    }
    TLoadedText text;
    size_t capacity = 0, used = 0;
    TTextNormaliser normaliser;
    for (;;) {
        if (capacity - used < kPiece) {
            // realloc, not a string: a block this large is grown by remapping its pages, so
            // standard input of unknown size never needs room for two copies.
            const size_t want = std::max(planned, std::max(capacity + capacity / 2, used + kPiece));
            if (want > kMostChars + kPiece) throw noMemory;
            char* grown = static_cast<char*>(std::realloc(text.data_, want));
            if (!grown) throw noMemory;
            text.data_ = grown;
            capacity = want;
        }
        size_t got = 0;
        if (file) {
            got = file->Read(text.data_ + used, kPiece);
        } else {
            got = std::fread(text.data_ + used, 1, kPiece, stdin);
            // A failed read must not pass for the end of the text.
            if (got == 0 && std::ferror(stdin)) throw EFOpenError(Format("File '%s' cannot be opened for reading", "-"));
        }
        if (got == 0) break;
        used += normalise ? normaliser.Feed(text.data_ + used, got, text.data_ + used) : got;
        if (used > kMostChars) throw noMemory;
    }
    // Giving back the room not used costs no copy either.
    if (used > 0 && used < capacity) {
        if (char* shrunk = static_cast<char*>(std::realloc(text.data_, used))) text.data_ = shrunk;
    }
    text.size_ = used;
    return text;
}

}  // namespace tintora::tool
