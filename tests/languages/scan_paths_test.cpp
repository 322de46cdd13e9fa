// The tokenizer reads a token inside the row (or buffer) at hand through plain pointers and
// falls back to its character source at the row's edges; a source without a window is read
// only the general way. All ways must give the same tokens: every sample in its language,
// randomly mutated, is scanned one token at a time through a source without a window (the
// reference), through a plain buffer, through the text store's rows, and in runs of tokens
// row by row as the restyler takes them.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include "base/char_source.h"
#include "languages/builtin_languages.h"
#include "parser/tintedit_parser.h"
#include "text/ed_stream.h"
#include "text/text_store.h"
#include "tests/highlight/no_window_source.h"

namespace {

using namespace tintora;
namespace fs = std::filesystem;

struct TToken {
    int token;
    int32_t start, end, length;
    bool operator==(const TToken&) const = default;
};

std::vector<TToken> TokensOf(TTintEditParser& parser, TCharSource& source) {
    std::vector<TToken> tokens;
    parser.ResetState(0);
    const int32_t count = source.Length();
    source.SetPosition(0);
    while (source.Position() < count) {
        const int32_t start = source.Position();
        int32_t length = 0;
        const int token = parser.NextToken(source, length);
        int32_t end = source.Position();
        // As the restyler: every token moves on by at least one character.
        if (end <= start) {
            end = start + 1;
            source.SetPosition(end);
        }
        tokens.push_back({token, start, end, length});
        if (tokens.size() > 4u * static_cast<size_t>(count) + 16) break;
    }
    return tokens;
}

std::vector<uint8_t> BytesOf(const std::vector<TToken>& tokens, int32_t count) {
    std::vector<uint8_t> bytes(static_cast<size_t>(count), 0xEE);
    for (const TToken& t : tokens)
        for (int32_t p = t.start; p < t.end && p < count; ++p) bytes[static_cast<size_t>(p)] = static_cast<uint8_t>(t.token);
    return bytes;
}

// Runs of tokens up to each row's end, one token at a time in a context, as the restyler reads.
std::vector<uint8_t> RunBytes(TTintEditParser& parser, TTextStore& store) {
    const int32_t count = store.CharCount();
    std::vector<uint8_t> bytes(static_cast<size_t>(count) + TTokenizer::kRunSlack + 8, 0xEE);
    std::vector<int32_t> rowEnds;
    for (int32_t i = 1; i < store.RowCount(); ++i) rowEnds.push_back(store.RowStart(i));
    rowEnds.push_back(count);
    TEdStream stream(store);
    parser.ResetState(0);
    size_t row = 0;
    int32_t pos = 0;
    int guard = 0;
    while (pos < count && ++guard < 4 * count + 16) {
        while (rowEnds[row] <= pos) ++row;
        int token = 0;
        int32_t start = pos;
        int32_t end = pos;
        if (parser.InContext()) {
            int32_t length = 0;
            token = parser.NextToken(stream, length);
            end = stream.Position();
        } else {
            TTokenizer::TTokenExtent last;
            parser.ScanRun(stream, rowEnds[row], bytes.data(), 0, last);
            token = last.token;
            start = last.start;
            end = last.end;
        }
        if (end <= start) {
            end = start + 1;
            stream.SetPosition(end);
        }
        for (int32_t p = start; p < end && p < count; ++p) bytes[static_cast<size_t>(p)] = static_cast<uint8_t>(token);
        pos = end;
    }
    bytes.resize(static_cast<size_t>(count));
    return bytes;
}

std::string ReadAll(const fs::path& p) {
    std::ifstream f(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>());
}

// Edits that make the constructs of any language open, close, nest and break at odd places.
std::string Mutate(const std::string& text, std::mt19937& random) {
    static const std::string kPieces[] = {"\r", "\"", "'", "/*", "*/", "//", "<!--", "-->", "<", ">", "#",
                                          "\\", "\\\r", "{", "}", "(*", "*)", "0x1F", "3.25e-2", " ", "\t",
                                          "if", "end", "begin", "<script>", "</script>", "<style>", "@",
                                          "http://a.b/c.", "x@y.z", "[", "]", "=", ";", "\x01", "\xE9", "--"};
    std::string s = text;
    const int edits = 1 + static_cast<int>(random() % 20);
    for (int e = 0; e < edits; ++e) {
        const size_t at = s.empty() ? 0 : random() % (s.size() + 1);
        switch (random() % 4) {
            case 0:
                s.insert(at, kPieces[random() % std::size(kPieces)]);
                break;
            case 1:
                s.erase(at, random() % 12);
                break;
            case 2:
                if (!s.empty()) {
                    // A piece of the text itself, moved elsewhere.
                    const size_t from = random() % s.size();
                    s.insert(at, s.substr(from, 1 + random() % 40));
                }
                break;
            default:
                if (at < s.size()) s[at] = static_cast<char>(random() % 256);
                break;
        }
    }
    return s;
}

void ExpectAllWaysAgree(TTintEditParser& parser, const std::string& raw, const std::string& what) {
    TTextStore store;
    store.Insert(0, raw);
    // The store's own characters (line ends and control characters as it keeps them).
    const std::string text = store.Text();
    const auto count = static_cast<int32_t>(text.size());
    ASSERT_EQ(count, store.CharCount());

    test::TNoWindowSource plain(text);
    const std::vector<TToken> reference = TokensOf(parser, plain);

    TBufferCharSource buffer(text);
    const std::vector<TToken> viaBuffer = TokensOf(parser, buffer);
    ASSERT_EQ(viaBuffer.size(), reference.size()) << what;
    for (size_t i = 0; i < reference.size(); ++i)
        ASSERT_EQ(viaBuffer[i], reference[i]) << what << ": token " << i << " through a buffer";

    TEdStream stream(store);
    const std::vector<TToken> viaRows = TokensOf(parser, stream);
    ASSERT_EQ(viaRows.size(), reference.size()) << what;
    for (size_t i = 0; i < reference.size(); ++i)
        ASSERT_EQ(viaRows[i], reference[i]) << what << ": token " << i << " through the store's rows";

    const std::vector<uint8_t> expected = BytesOf(reference, count);
    const std::vector<uint8_t> runs = RunBytes(parser, store);
    for (int32_t p = 0; p < count; ++p)
        ASSERT_EQ(runs[static_cast<size_t>(p)], expected[static_cast<size_t>(p)]) << what << ": runs at " << p;
}

TEST(ScanPaths, MutatedSamplesGiveTheSameTokensThroughEveryKindOfSource) {
    const fs::path dir = fs::path(TINTORA_SOURCE_DIR) / "tests" / "languages" / "samples";
    std::vector<fs::path> samples;
    for (const auto& entry : fs::directory_iterator(dir))
        if (entry.path().extension() != ".runs" && entry.path().extension() != ".new") samples.push_back(entry.path());
    std::sort(samples.begin(), samples.end());
    ASSERT_FALSE(samples.empty());
    std::mt19937 random(20261213);
    for (const fs::path& sample : samples) {
        TTintEditParser parser;
        LoadBuiltinLanguage(parser, LanguageForFile(sample.string()));
        const std::string text = ReadAll(sample);
        const std::string name = sample.filename().string();
        ExpectAllWaysAgree(parser, text, name);
        for (int round = 0; round < 40; ++round)
            ExpectAllWaysAgree(parser, Mutate(text, random), name + " mutation " + std::to_string(round));
        // One long line: rows cut at their length limit, so tokens run across continued rows.
        std::string joined = text;
        for (char& c : joined)
            if (c == '\n' || c == '\r') c = ' ';
        while (joined.size() < 5000) joined += joined;
        ExpectAllWaysAgree(parser, joined, name + " as one long line");
    }
}

}  // namespace
