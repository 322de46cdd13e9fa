// tintora-tool: loading an input file the way the editor control loads text.
#include "tools/tool_text.h"

#include <climits>
#include <iostream>
#include <iterator>
#include <new>

#include "base/exceptions.h"
#include "base/stream.h"
#include "control/encoding_detection.h"
#include "tools/tool.h"
#include "text/text_normaliser.h"

namespace tintora::tool {

std::unique_ptr<TTextStore> LoadTextStore(const std::string& path) {
    return LoadTextStore(path, TTextEncoding::Windows1252);
}

std::unique_ptr<TTextStore> LoadTextStore(const std::string& path, std::optional<TTextEncoding> encoding,
                                          TTextEncoding* chosen) {
    auto store = std::make_unique<TTextStore>();
    std::string bytes;
    const bool standardInput = path == "-";
    // Standard input: read whole, then loaded as a file's bytes would be (and again if need be).
    if (standardInput) bytes.assign(std::istreambuf_iterator<char>(std::cin), std::istreambuf_iterator<char>());
    auto load = [&] {
        if (standardInput) {
            TMemoryStream in(bytes.data(), bytes.size());
            store->LoadFromStream(in);
        } else {
            store->LoadFromFile(path);
        }
    };
    store->SetEncoding(encoding.value_or(TTextEncoding::Windows1252));
    load();
    if (!encoding && DetectStoredEncoding(*store) == TTextEncoding::Utf8) {
        // The rows were cut as Windows-1252: loaded again, they are cut between characters.
        store->SetEncoding(TTextEncoding::Utf8);
        load();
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

std::string LoadText(const std::string& path) {
    // The characters the store would hold, read straight into one string and normalised in
    // place: the searches need only this one copy of the file.
    constexpr size_t kPiece = 1u << 20;
    std::string text;
    try {
        if (path == "-") {
            // Standard input has no size to plan for: read it whole, then normalise in place.
            text.assign(std::istreambuf_iterator<char>(std::cin), std::istreambuf_iterator<char>());
            if (text.size() > static_cast<size_t>(INT32_MAX) - 1) throw ETintEdit("Not enough memory for operation");
            TTextNormaliser normaliser;
            text.resize(normaliser.Feed(text.data(), text.size(), text.data()));
            return text;
        }
        std::unique_ptr<TStream> file = TTextStore::OpenForReading(path);
        const int64_t size = file->Size();
        if (size > 0 && size < INT32_MAX) text.reserve(static_cast<size_t>(size) + kPiece);
        TTextNormaliser normaliser;
        size_t used = 0;
        for (;;) {
            if (text.size() < used + kPiece) text.resize(used + kPiece);
            const size_t got = file->Read(text.data() + used, kPiece);
            if (got == 0) break;
            used += normaliser.Feed(text.data() + used, got, text.data() + used);
            // Offsets are 32-bit, as in the control.
            if (used > static_cast<size_t>(INT32_MAX) - 1) throw ETintEdit("Not enough memory for operation");
        }
        text.resize(used);  // no shrink_to_fit: it would copy the whole text once more
    } catch (const std::bad_alloc&) {
        throw ETintEdit("Not enough memory for operation");
    }
    return text;
}

}  // namespace tintora::tool
